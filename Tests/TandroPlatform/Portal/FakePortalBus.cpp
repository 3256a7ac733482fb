/*
 * Runs a dbus-daemon child and a desktop-side connection to it that is used on a thread of its
 * own. start() has to succeed before serve() or serveTree(), because both go through onDesktop(),
 * which queues the work to m_anchor's thread and blocks the caller until it is done. That blocking
 * lets the work capture the caller's locals by reference. stop() takes things down from the inside
 * out: served object, connection, anchor, thread, daemon.
 */
#include "FakePortalBus.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

const QString FakePortalBus::kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString FakePortalBus::kPath = QStringLiteral("/org/freedesktop/portal/desktop");

namespace {
const QString kDesktopName = QStringLiteral("fake-portal-desktop");
}

FakePortalBus::FakePortalBus() = default;

FakePortalBus::~FakePortalBus()
{
    stop();
}

bool FakePortalBus::start(QString *why)
{
    // Runs in the child before the program starts: the kernel sends it SIGTERM when the thread
    // that started it ends, so a crashed test leaves no daemon behind.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted()) {
        *why = QStringLiteral("dbus-daemon does not start");
        return false;
    }
    const QDeadlineTimer deadline(10000);
    // The daemon prints its address as one line; wait for the whole line in slices of 100 ms, ten
    // seconds at most.
    while (!m_daemon.canReadLine() && !deadline.hasExpired())
        m_daemon.waitForReadyRead(100);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        *why = QStringLiteral("dbus-daemon told no address");
        return false;
    }
    m_desktop.start();
    m_anchor = new QObject;
    // Queued calls run in the thread their receiver lives in, so this empty object is what directs
    // work to m_desktop.
    m_anchor->moveToThread(&m_desktop);
    bool connected = false;
    onDesktop([&](QDBusConnection &desktop) { connected = desktop.isConnected(); });
    if (!connected)
        *why = QStringLiteral("the desktop side does not reach the bus");
    return connected;
}

// Not to be called from the desktop's own thread: a blocking queued call to the same thread
// deadlocks.
void FakePortalBus::onDesktop(const std::function<void(QDBusConnection &)> &work)
{
    const QString address = m_address;
    QMetaObject::invokeMethod(
        m_anchor,
        [&work, address] {
            // The first call makes the connection; later ones get the same one back by its name.
            QDBusConnection desktop = QDBusConnection::connectToBus(address, kDesktopName);
            work(desktop);
        },
        Qt::BlockingQueuedConnection);
}

bool FakePortalBus::serve(const std::function<QObject *(QDBusConnection &)> &make,
                          QDBusConnection::RegisterOptions options)
{
    bool ok = false;
    onDesktop([&](QDBusConnection &desktop) {
        m_served = make(desktop);
        ok = desktop.registerService(kService) && desktop.registerObject(kPath, m_served, options);
    });
    return ok;
}

bool FakePortalBus::serveTree(const std::function<QDBusVirtualObject *(QDBusConnection &)> &make)
{
    bool ok = false;
    onDesktop([&](QDBusConnection &desktop) {
        auto *tree = make(desktop);
        m_served = tree;
        // SubPath also routes the paths below kPath to the tree, such as those of sessions and
        // requests.
        ok = desktop.registerService(kService) && desktop.registerVirtualObject(kPath, tree, QDBusConnection::SubPath);
    });
    return ok;
}

QString FakePortalBus::requestPath(const QDBusMessage &call, const QString &token)
{
    // A caller ":1.42" with token "t" gives ".../request/1_42/t".
    QString sender = call.service().mid(1);
    sender.replace(u'.', u'_');
    return kPath + QStringLiteral("/request/") + sender + u'/' + token;
}

void FakePortalBus::respondLater(QObject *context, QDBusConnection bus, const QString &requestPath, uint response,
                                 const QVariantMap &results)
{
    // The zero timer fires only once the current handler has returned to the event loop, and not
    // at all if `context` is gone by then.
    QTimer::singleShot(0, context, [bus, requestPath, response, results] {
        QDBusMessage signal = QDBusMessage::createSignal(requestPath, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        signal << response << results;
        QDBusConnection(bus).send(signal);
    });
}

void FakePortalBus::stop()
{
    // Null when start() gave up early or stop() has already run, so the destructor may call stop()
    // again.
    if (m_anchor) {
        onDesktop([this](QDBusConnection &desktop) {
            // The object is unregistered before it is deleted, on the thread that serves its
            // calls, so no call can meet a dead object.
            desktop.unregisterObject(kPath, QDBusConnection::UnregisterTree);
            delete m_served;
            m_served = nullptr;
            QDBusConnection::disconnectFromBus(kDesktopName);
        });
        // A second call, because the anchor cannot be deleted while it is still the receiver of
        // the first.
        QMetaObject::invokeMethod(m_anchor, [anchor = m_anchor] { delete anchor; }, Qt::BlockingQueuedConnection);
        m_anchor = nullptr;
    }
    m_desktop.quit();
    m_desktop.wait();
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
        m_daemon.waitForFinished(1000);
    }
}
