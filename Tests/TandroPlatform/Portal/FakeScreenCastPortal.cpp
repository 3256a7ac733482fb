/*
 * Plays the portal's interfaces on the bus: handleMessage() records every incoming call, answers
 * property reads and routes the portal's methods, while request() replies with a request path and
 * has the Response signal follow later. The public fields script the answers. Neither they nor the
 * call list are locked, so a test has to read and change them on the desktop's thread.
 * CreateSession fixes the session path that closeSession() later signals from.
 */
#include "FakeScreenCastPortal.h"

#include "FakePortalBus.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>

#include <unistd.h>

// The portal's stream record: node id and its properties.
struct FakePortalStream
{
    uint node = 0;
    QVariantMap props;
};
// Lets the record travel inside a QVariant; the constructor adds the D-Bus side of the
// registration.
Q_DECLARE_METATYPE(FakePortalStream)

QDBusArgument &operator<<(QDBusArgument &arg, const FakePortalStream &s)
{
    // The structure brackets make this one (ua{sv}) value instead of two loose arguments.
    arg.beginStructure();
    arg << s.node << s.props;
    arg.endStructure();
    return arg;
}

// Registration with qDBusRegisterMetaType() needs a reader as well as a writer.
const QDBusArgument &operator>>(const QDBusArgument &arg, FakePortalStream &s)
{
    arg.beginStructure();
    arg >> s.node >> s.props;
    arg.endStructure();
    return arg;
}

const QString FakeScreenCastPortal::kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString FakeScreenCastPortal::kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");

// Takes the first map among the arguments, whether it is still marshalled as a QDBusArgument or
// already a QVariantMap; a call without one gives an empty map.
QVariantMap FakeScreenCastPortal::Call::options() const
{
    for (const QVariant &a : args) {
        if (a.canConvert<QDBusArgument>()) {
            QVariantMap m;
            a.value<QDBusArgument>() >> m;
            return m;
        }
        if (a.typeId() == QMetaType::QVariantMap)
            return a.toMap();
    }
    return {};
}

FakeScreenCastPortal::FakeScreenCastPortal(QDBusConnection bus)
    : m_bus(bus)
{
    qDBusRegisterMetaType<FakePortalStream>();
    // Start answers with a list of streams, so the list type is registered besides the record.
    qDBusRegisterMetaType<QList<FakePortalStream>>();
}

QStringList FakeScreenCastPortal::members() const
{
    QStringList out;
    // Keeps the last part of the interface: "org.freedesktop.portal.ScreenCast" and "Start" give
    // "ScreenCast.Start".
    for (const Call &c : calls)
        out << c.interface.section(u'.', -1) + u'.' + c.member;
    return out;
}

// Searches from the newest call back; null when the member was never called. The pointer goes into
// `calls` and holds only until that list changes, so callers copy what they need.
const FakeScreenCastPortal::Call *FakeScreenCastPortal::last(const QString &member) const
{
    for (qsizetype i = calls.size() - 1; i >= 0; --i)
        if (calls[i].member == member)
            return &calls[i];
    return nullptr;
}

// Needs a CreateSession before it, since the signal is sent from that session's path.
void FakeScreenCastPortal::closeSession()
{
    QDBusMessage signal = QDBusMessage::createSignal(m_session, QStringLiteral("org.freedesktop.portal.Session"),
                                                     QStringLiteral("Closed"));
    signal << QVariantMap();
    m_bus.send(signal);
}

QString FakeScreenCastPortal::introspect(const QString &) const
{
    return {};
}

void FakeScreenCastPortal::request(const QDBusMessage &message, const QVariantMap &results)
{
    // handleMessage() appends the call before it dispatches, so the last entry is the one being
    // answered.
    const Call &call = calls.constLast();
    const QString path =
        FakePortalBus::requestPath(message, call.options().value(QStringLiteral("handle_token")).toString());
    // The caller learns the request's path from this reply; the outcome comes separately as a
    // signal from that path.
    m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
    // The method call has been answered by now, so the caller is left with a request that never
    // finishes, like a dialog nobody closes.
    if (call.member == answerAt && response < 0)
        return;
    const uint answer = call.member == answerAt ? uint(response) : 0u;
    // A non-zero answer carries no results, whatever the method had prepared.
    FakePortalBus::respondLater(this, m_bus, path, answer, answer == 0 ? results : QVariantMap());
}

// Every branch sends its own reply or error and returns true, which tells Qt D-Bus that the
// message is dealt with.
bool FakeScreenCastPortal::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    const QString interface = message.interface();
    const QString member = message.member();
    calls.append({message.path(), interface, member, message.arguments()});
    if (interface == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("Get")) {
        const QString of = message.arguments().value(0).toString();
        const QString name = message.arguments().value(1).toString();
        QVariant value;
        // An interface that is not offered leaves `value` invalid, which becomes the InvalidArgs
        // error below; that is how a test makes an interface look absent.
        if (offered.contains(of)) {
            if (name == QLatin1String("version"))
                value = uint(of == kScreenCast ? 4 : 2);
            else if (name == QLatin1String("AvailableCursorModes") && of == kScreenCast)
                value = cursorModes;
            else if (name == QLatin1String("AvailableSourceTypes") && of == kScreenCast)
                value = sourceTypes;
            else if (name == QLatin1String("AvailableDeviceTypes") && of == kRemoteDesktop)
                value = uint(1 | 2 | 4);
        }
        // The reply of Properties.Get is a variant by signature, hence the QDBusVariant around the
        // value.
        if (!value.isValid())
            m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                QStringLiteral("No such interface or property")));
        else
            m_bus.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        return true;
    }
    if (!offered.contains(interface)) {
        // Calls on sessions and requests, such as Close, are accepted though they are not in
        // `offered`; being recorded already, they show up in members() as "Session.Close" or
        // "Request.Close".
        if (interface == QLatin1String("org.freedesktop.portal.Session") ||
            interface == QLatin1String("org.freedesktop.portal.Request")) {
            m_bus.send(message.createReply());
            return true;
        }
        m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                            QStringLiteral("No such interface")));
        return true;
    }
    if (member == QLatin1String("CreateSession")) {
        const Call &call = calls.constLast();
        // The path follows the same scheme as a request's: ":1.42" with token "s" gives
        // ".../session/1_42/s".
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        m_session = FakePortalBus::kPath + QStringLiteral("/session/") + sender + u'/' +
                    call.options().value(QStringLiteral("session_handle_token")).toString();
        // The handle goes out as a plain string, not as an object path.
        request(message, {{QStringLiteral("session_handle"), m_session}});
        return true;
    }
    if (member == QLatin1String("SelectDevices") || member == QLatin1String("SelectSources")) {
        request(message, {});
        return true;
    }
    if (member == QLatin1String("Start")) {
        FakePortalStream stream;
        stream.node = node;
        stream.props = {{QStringLiteral("position"), QVariant::fromValue(position)},
                        {QStringLiteral("size"), QVariant::fromValue(size)},
                        {QStringLiteral("source_type"), uint(1)}};
        QVariantMap results{{QStringLiteral("streams"), QVariant::fromValue(QList<FakePortalStream>{stream})}};
        // Granted devices are reported only when the session was started through RemoteDesktop.
        if (interface == kRemoteDesktop)
            results.insert(QStringLiteral("devices"), devices);
        request(message, results);
        return true;
    }
    if (member == QLatin1String("OpenPipeWireRemote")) {
        // An unset function counts as a failure, as a negative descriptor does.
        const int fd = pipewireFd ? pipewireFd() : -1;
        if (fd < 0) {
            m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                                QStringLiteral("no PipeWire here")));
            return true;
        }
        // QDBusUnixFileDescriptor duplicates the descriptor, so the one from pipewireFd still
        // belongs to this function and is closed after the reply.
        m_bus.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fd))));
        ::close(fd);
        return true;
    }
    // Input notifications have no effect here; tests read them back from `calls`.
    if (member.startsWith(QLatin1String("Notify"))) {
        m_bus.send(message.createReply());
        return true;
    }
    m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
    return true;
}
