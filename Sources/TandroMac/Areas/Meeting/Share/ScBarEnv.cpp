#include "ScBarEnv.h"

#include "DisplayKeys.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

namespace {

class SystemBarEnv final : public ScBarEnv
{
public:
    SystemBarEnv() { m_clock.start(); }
    quint64 nowMs() const override { return quint64(m_clock.elapsed()); }
    std::optional<QPoint> pointer() const override
    {
        if (!QGuiApplication::primaryScreen())
            return std::nullopt;
        return QCursor::pos();
    }
    // The modifiers are read from the display server, so they count outside the app's windows too.
    bool altHeld() const override { return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier; }
    bool otherModifierHeld() const override
    {
        return QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
    }
    // A press on another program's window (the window manager's Alt+drag) reaches no window of
    // the app: the display says whether a button is down.
    bool mouseButtonHeld() const override
    {
        return QGuiApplication::mouseButtons() != Qt::NoButton ||
               (QGuiApplication::platformName() == QLatin1String("xcb") && DisplayKeys::buttonDown());
    }
    bool otherKeyHeld() const override
    {
        return QGuiApplication::platformName() == QLatin1String("xcb") && DisplayKeys::otherKeyDown();
    }
    QList<ScScreenArea> screens() const override
    {
        QList<ScScreenArea> out;
        QScreen *primary = QGuiApplication::primaryScreen();
        if (primary)
            out.append({primary->geometry(), primary->availableGeometry()});
        for (QScreen *s : QGuiApplication::screens())
            if (s != primary)
                out.append({s->geometry(), s->availableGeometry()});
        return out;
    }

private:
    QElapsedTimer m_clock;
};

} // namespace

ScBarEnv &ScBarEnv::system()
{
    static SystemBarEnv env;
    return env;
}
