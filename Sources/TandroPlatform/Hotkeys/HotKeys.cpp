/*
 * Chooses the session's hot key backend: X11 grabs if they work, else the desktop portal if the
 * session bus offers it, else an object that refuses every chord and says why.
 */
#include "HotKeys.h"

#include "linux/PortalHotKeys.h"
#include "linux/X11HotKeys.h"

namespace {

class NoHotKeys final : public HotKeys
{
public:
    QString unavailable() const override { return kNotHere; }
    bool add(int, QKeyCombination) override { return false; }
    void removeAll() override {}
};

} // namespace

std::unique_ptr<HotKeys> HotKeys::createDefault()
{
    auto x11 = std::make_unique<X11HotKeys>();
    if (x11->unavailable().isEmpty())
        return x11;
    if (PortalHotKeys::offered(QDBusConnection::sessionBus()))
        return std::make_unique<PortalHotKeys>(QDBusConnection::sessionBus());
    return std::make_unique<NoHotKeys>();
}
