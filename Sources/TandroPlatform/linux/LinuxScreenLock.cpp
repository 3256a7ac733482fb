/*
 * Turns lock signals from two D-Bus buses into one callback. The watch subscribes in its
 * constructor, and its slots lead to locked(), which runs the callback. Both sources may report
 * the same lock, so the callback can run twice.
 */
#include "LinuxScreenLock.h"

#include <QDBusConnection>
#include <QObject>

namespace {

class ScreenLockWatch final : public QObject, public LockWatch
{
    Q_OBJECT

public:
    // The SLOT() names are matched at run time: renaming a slot still compiles, but its signal no
    // longer arrives.
    explicit ScreenLockWatch(std::function<void()> onLock)
        : m_onLock(std::move(onLock))
    {
        QDBusConnection system = QDBusConnection::systemBus();
        if (system.isConnected())
            system.connect(
                QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1/session/auto"),
                QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), this, SLOT(locked()));
        QDBusConnection session = QDBusConnection::sessionBus();
        if (session.isConnected()) {
            // The empty service name accepts the signal from whichever sender emits it on this
            // path.
            session.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                            SLOT(saverActive(bool)));
            session.connect(QString(), QStringLiteral("/org/gnome/ScreenSaver"),
                            QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                            SLOT(saverActive(bool)));
        }
    }

private slots:
    void locked()
    {
        if (m_onLock)
            m_onLock();
    }
    void saverActive(bool active)
    {
        // ActiveChanged(false) means the saver ended and is dropped.
        if (active)
            locked();
    }

private:
    std::function<void()> m_onLock;
};

} // namespace

std::unique_ptr<LockWatch> LinuxScreenLock::watch(std::function<void()> onLock)
{
    return std::make_unique<ScreenLockWatch>(std::move(onLock));
}

#include "LinuxScreenLock.moc"
