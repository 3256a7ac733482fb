#include "InputInjector.h"

#include "linux/X11InputInjector.h"

#include <QGuiApplication>

namespace {

// Wayland would inject through the desktop portal's RemoteDesktop; not built yet.
class RefusingInjector final : public InputInjector
{
public:
    explicit RefusingInjector(QString why)
        : m_why(std::move(why))
    {
    }
    QString refusal() const override { return m_why; }
    bool moveTo(QPoint) override { return false; }
    bool button(Button, bool) override { return false; }
    bool wheel(int) override { return false; }
    bool key(int, bool) override { return false; }
    std::optional<QPoint> pointer() const override { return std::nullopt; }
    bool controlHeld() const override { return false; }
    bool altHeld() const override { return false; }

private:
    QString m_why;
};

} // namespace

std::unique_ptr<InputInjector> InputInjector::createDefault()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        auto x11 = std::make_unique<X11InputInjector>();
        if (x11->refusal().isEmpty())
            return x11;
        return std::make_unique<RefusingInjector>(x11->refusal());
    }
    if (platform.startsWith(QLatin1String("wayland")))
        return std::make_unique<RefusingInjector>(
            QStringLiteral("Remote control is not available on Wayland yet: share from an X11 session to let a "
                           "participant control your screen."));
    return std::make_unique<RefusingInjector>(
        QStringLiteral("Remote control needs an X11 desktop session to move the mouse and type."));
}
