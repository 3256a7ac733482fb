/*
 * Works out the kind of network in use and announces it when it changes. refresh looks for
 * NetworkManager on the system bus and queries its properties asynchronously; if the service is
 * absent or the query fails, the kernel's interface files are read instead. Both ways end in set,
 * which stays quiet when the type is the same as before.
 */
#include "StNetPath.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
// NM_STATE_CONNECTED_LOCAL and above: some path is usable.
constexpr uint kConnectedLocal = 50;

QByteArray read(const QString &path)
{
    // A file that can't be opened reads as empty and so matches none of the values compared below.
    // Trimming drops the newline that ends a sysfs value.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

} // namespace

StNetPath::StNetPath(QObject *parent)
    : QObject(parent)
{
}

QString StNetPath::fromManager(const QString &primaryType, uint state)
{
    // The state outranks the type: "802-3-ethernet" with state 20 still gives an empty result.
    if (state < kConnectedLocal)
        return {};
    if (primaryType == QLatin1String("802-11-wireless") || primaryType == QLatin1String("wifi-p2p"))
        return QStringLiteral("Wi-Fi");
    if (primaryType == QLatin1String("gsm") || primaryType == QLatin1String("cdma") ||
        primaryType == QLatin1String("bluetooth"))
        return QStringLiteral("Cellular");
    if (primaryType == QLatin1String("802-3-ethernet"))
        return QStringLiteral("Wired");
    return QStringLiteral("Other");
}

QString StNetPath::fromKernel(const QString &root)
{
    const QDir net(QDir(root).filePath(QStringLiteral("sys/class/net")));
    // Every interface is looked at before one kind is chosen, so directory order doesn't matter.
    // With Wi-Fi and Ethernet both up, the answer is Wi-Fi.
    bool wifi = false, cell = false, wired = false, other = false;
    for (const QString &name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dir = net.filePath(name);
        // The loopback interface reports "unknown" here, so it doesn't pass for a connection.
        if (read(dir + QStringLiteral("/operstate")) != "up")
            continue;
        // Virtual interfaces such as bridges can also have type 1 but have no device entry, so
        // they count as other.
        const bool device = QFileInfo::exists(dir + QStringLiteral("/device"));
        if (QFileInfo::exists(dir + QStringLiteral("/wireless")))
            wifi = true;
        else if (read(dir + QStringLiteral("/uevent")).contains("DEVTYPE=wwan"))
            cell = true;
        else if (device && read(dir + QStringLiteral("/type")) == "1")
            wired = true;
        else
            other = true;
    }
    if (wifi)
        return QStringLiteral("Wi-Fi");
    if (cell)
        return QStringLiteral("Cellular");
    if (wired)
        return QStringLiteral("Wired");
    return other ? QStringLiteral("Other") : QString();
}

void StNetPath::set(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit typeChanged(type);
}

void StNetPath::refresh()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // Each check guards the next: without a connection there may be no interface object to ask.
    const bool manager =
        m_useBus && bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value();
    if (!manager) {
        set(fromKernel(m_root));
        return;
    }
    // One query at a time; a refresh during it relies on the answer already on its way.
    if (m_asking)
        return;
    m_asking = true;
    QDBusMessage ask =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/NetworkManager"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    // GetAll takes an interface name, which here is the same text as the service name.
    ask << kService;
    // After 2000 ms without an answer the call finishes as an error, which leads to the kernel's
    // files. As a child of this object, the watcher goes away with it.
    auto *watch = new QDBusPendingCallWatcher(bus.asyncCall(ask, 2000), this);
    connect(watch, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // Cleared before the error check, so a failed query doesn't block later ones.
        m_asking = false;
        const QDBusPendingReply<QVariantMap> reply = *w;
        if (reply.isError()) {
            set(fromKernel(m_root));
            return;
        }
        // A missing property reads as empty text or 0, and state 0 means not connected.
        const QVariantMap props = reply.value();
        set(fromManager(props.value(QStringLiteral("PrimaryConnectionType")).toString(),
                        props.value(QStringLiteral("State")).toUInt()));
    });
}
