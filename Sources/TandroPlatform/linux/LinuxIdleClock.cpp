/*
 * Gives the seconds since the last input from one of two sources, picked on the first call and
 * kept for the life of the object. The X11 source reuses one allocated info block for each query,
 * while the Mutter source makes a blocking bus call each time. Without a source, or when a query
 * fails, the answer is 0, which reads as input just now.
 */
#include "LinuxIdleClock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>

// X11 last: its macros (None, Bool, Status…) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

const QString kMutterService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kMutterPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kMutterInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
constexpr int kMutterTimeoutMs = 300;

Display *x11Display()
{
#if QT_CONFIG(xcb)
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->display();
#endif
    return nullptr;
}

} // namespace

LinuxIdleClock::LinuxIdleClock() = default;

LinuxIdleClock::~LinuxIdleClock()
{
    if (m_info)
        XFree(m_info);
}

void LinuxIdleClock::choose()
{
    // Set first, so a search that finds nothing is remembered and not repeated on each read.
    m_source = Source::Nothing;
    if (!qGuiApp)
        return;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        Display *display = x11Display();
        int eventBase = 0;
        int errorBase = 0;
        if (display && XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
            m_display = display;
            // Allocated once here, filled again by each x11Seconds() and freed in the destructor.
            m_info = XScreenSaverAllocInfo();
            if (m_info) {
                m_source = Source::X11;
                return;
            }
        }
    }
    // Also reached on X11 when the extension or its info block is not available.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (bus && bus->isServiceRegistered(kMutterService).value())
        m_source = Source::Mutter;
}

double LinuxIdleClock::x11Seconds()
{
    auto *display = static_cast<Display *>(m_display);
    auto *info = static_cast<XScreenSaverInfo *>(m_info);
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        return 0;
    // The extension counts in milliseconds: 2500 becomes 2.5 seconds.
    return double(info->idle) / 1000.0;
}

double LinuxIdleClock::mutterSeconds()
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kMutterService, kMutterPath, kMutterInterface, QStringLiteral("GetIdletime"));
    // Blocks the caller for at most the timeout.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kMutterTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    bool read = false;
    const qulonglong ms = reply.arguments().constFirst().toULongLong(&read);
    return read ? double(ms) / 1000.0 : 0;
}

double LinuxIdleClock::secondsSinceLastInput()
{
    if (m_source == Source::Unchosen)
        choose();
    switch (m_source) {
    case Source::X11:
        return x11Seconds();
    case Source::Mutter:
        return mutterSeconds();
    case Source::Unchosen:
    case Source::Nothing:
        break;
    }
    return 0;
}
