/*
 * Chooses the injector for the current session at run time. Wayland is tested first, then Qt's xcb
 * platform; where neither applies, or the X11 backend reports a refusal, the caller gets an object
 * that does nothing and carries the reason, so the result is not null.
 */
#include "InputInjector.h"

#include "linux/PortalInputInjector.h"
#include "linux/X11InputInjector.h"

#include "ScreenCapture.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace {

// Stands in where no input can be made: the actions return false and the queries answer nothing or
// not held.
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
    // On a Wayland desktop even an X11 client's events reach only other X11 clients.
    if (ScreenCapture::waylandSession())
        return std::make_unique<PortalInputInjector>(QDBusConnection::sessionBus());
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        auto x11 = std::make_unique<X11InputInjector>();
        if (x11->refusal().isEmpty())
            return x11;
        // refusal() returns the text by value, so it outlives x11, which is destroyed on return.
        return std::make_unique<RefusingInjector>(x11->refusal());
    }
    return std::make_unique<RefusingInjector>(
        QStringLiteral("Remote control needs an X11 desktop session to move the mouse and type."));
}
