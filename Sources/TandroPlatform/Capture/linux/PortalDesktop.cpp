/*
 * Opens a screen cast session with the desktop portal over D-Bus and sends pointer and keyboard
 * events into it. open() starts a chain in which request() sends a call, the portal's Response
 * signal lands in requestResponse(), and step() picks the next call from m_state. The chain ends
 * in openRemote(), which fetches the PipeWire descriptor by a plain method reply. m_state ties it
 * together: replies that arrive for a step already left are dropped by comparing against it.
 * Failures go through fail(), which closes the session before finish() reports the result.
 */
#include "PortalDesktop.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Not owned. Set once the PipeWire remote is open, and cleared in close() only by the object it
// points to, so closing an older session leaves a newer one in place.
PortalDesktop *g_active = nullptr;

// Blocks the calling thread for up to two seconds. A missing portal, an error or a time-out gives
// an invalid QVariant, which callers read as 0 through toUInt().
QVariant portalProperty(const QDBusConnection &bus, const QString &interface, const QString &name)
{
    if (!bus.isConnected())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Properties.Get wraps its value in a D-Bus variant, so it is unwrapped once more here.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// (ii) as the portal sends it.
template<typename T>
T pair(const QVariant &v)
{
    // What is left when the portal sent no value: a QPoint of (0, 0), or a QSize of (-1, -1),
    // which isValid() rejects.
    T out;
    if (v.canConvert<QDBusArgument>())
        v.value<QDBusArgument>() >> out;
    return out;
}

} // namespace

const QString PortalDesktop::kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString PortalDesktop::kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");

PortalDesktop::PortalDesktop(const QDBusConnection &bus, Timing timing, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_timing(timing)
{
    // One timer serves all steps; each new request restarts it with its own limit.
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        fail(Failure::NoAnswer, QStringLiteral("the desktop portal did not answer"));
    });
}

PortalDesktop::~PortalDesktop()
{
    // Destruction reports nothing: the callback is dropped here, and close() neither calls it nor
    // emits opened().
    m_done = {};
    close();
}

PortalDesktop *PortalDesktop::active()
{
    return g_active;
}

uint PortalDesktop::version(const QDBusConnection &bus, const QString &interface)
{
    // An interface the portal lacks has no readable version property, so the lookup fails and
    // turns into 0.
    return portalProperty(bus, interface, QStringLiteral("version")).toUInt();
}

// Predicts the object path the portal will use, so a signal can be subscribed to before the call
// is made. For the bus name ":1.42" and token "tandro_cast2", a request gets
// /org/freedesktop/portal/desktop/request/1_42/tandro_cast2.
QString PortalDesktop::ownPath(const QString &kind, const QString &token) const
{
    // The portal names its objects after the caller's bus name and the caller's token.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return kPath + u'/' + kind + u'/' + sender + u'/' + token;
}

QString PortalDesktop::token()
{
    // The serial is not reset by close(), so reopening the same object does not reuse a token of
    // its earlier session.
    return QStringLiteral("tandro_cast%1").arg(++m_serial);
}

void PortalDesktop::open(const Options &options, std::function<void(Failure, const QString &)> done)
{
    // Withdraws any session or dialog left from an earlier open() and resets the stream data
    // before the new chain starts.
    close();
    m_options = options;
    m_done = std::move(done);
    if (version(m_bus, kScreenCast) == 0) {
        // Told later, as every answer is.
        m_state = State::Failed;
        // A close() before this fires sets the state to Idle, and then nothing is reported.
        QTimer::singleShot(0, this, [this] {
            if (m_state == State::Failed)
                finish(Failure::NoPortal, QStringLiteral("the desktop portal offers no screen cast"));
        });
        return;
    }
    // With input, CreateSession, SelectDevices and Start go to the RemoteDesktop interface, while
    // SelectSources and OpenPipeWireRemote stay on ScreenCast; both work on the same session.
    m_remoteDesktop = options.input && version(m_bus, kRemoteDesktop) > 0;
    const QString sessionToken = token();
    // The session and the request each need a token of their own: on a fresh object the session
    // takes tandro_cast1 and request() takes tandro_cast2.
    request(m_remoteDesktop ? kRemoteDesktop : kScreenCast, QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), sessionToken}}, m_timing.answer, State::Creating);
}

// Sends one portal request and makes `next` the state that its Response will be judged by. The
// call's own reply only names the request object or reports an error; the result comes with the
// signal. The options map is appended as the last argument, with the handle token added.
void PortalDesktop::request(const QString &interface, const QString &method, QVariantList args, QVariantMap options,
                            std::chrono::milliseconds within, State next)
{
    m_state = next;
    const QString handle = token();
    options.insert(QStringLiteral("handle_token"), handle);
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                         SLOT(requestResponse(uint, QVariantMap)));
    // Listening before the call: the answer may come before the call's own reply.
    m_requestPath = ownPath(QStringLiteral("request"), handle);
    m_bus.connect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                  SLOT(requestResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    args.append(options);
    call.setArguments(args);
    // Runs until the Response arrives, not just until the call returns, so a request that was
    // accepted but never answered still ends.
    m_timeout.start(within);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(within.count())), this);
    const State asked = next;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        // The Response may have overtaken this reply and moved the chain on. Going further would
        // then swap the subscription of the newer request for the path of the finished one.
        if (m_state != asked)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            fail(Failure::Refused, QStringLiteral("the desktop portal refused: ") + reply.error().message());
            return;
        }
        // An older portal may name the request otherwise.
        const QString path = reply.value().path();
        if (!path.isEmpty() && path != m_requestPath) {
            m_bus.disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                             SLOT(requestResponse(uint, QVariantMap)));
            m_requestPath = path;
            m_bus.connect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                          SLOT(requestResponse(uint, QVariantMap)));
        }
    });
}

void PortalDesktop::requestResponse(uint response, const QVariantMap &results)
{
    // No portal request is outstanding in these states, so a Response delivered late is dropped.
    if (m_state == State::Idle || m_state == State::Open || m_state == State::Failed || m_state == State::Opening)
        return;
    m_bus.disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                     SLOT(requestResponse(uint, QVariantMap)));
    // The request is over once it has answered. With the path cleared, close() does not send it a
    // Close.
    m_requestPath.clear();
    m_timeout.stop();
    // The portal answers 0 for success, 1 when the user cancelled and another value when the
    // request ended some other way.
    if (response == 1) {
        fail(Failure::Cancelled, QStringLiteral("the user cancelled the system dialog"));
        return;
    }
    if (response != 0) {
        fail(Failure::Refused, QStringLiteral("the desktop portal refused the request"));
        return;
    }
    step(results);
}

// Runs after a successful Response, with m_state still naming the request that was answered. Each
// case reads its results and sends the next request, so the order is Creating, SelectingDevices,
// Selecting, Starting, then openRemote().
void PortalDesktop::step(const QVariantMap &results)
{
    const QVariant session = m_session.isEmpty() ? QVariant() : QVariant::fromValue(QDBusObjectPath(m_session));
    switch (m_state) {
    case State::Creating: {
        m_session = results.value(QStringLiteral("session_handle")).toString();
        if (m_session.isEmpty()) {
            fail(Failure::Refused, QStringLiteral("the desktop portal gave no session"));
            return;
        }
        // Subscribed as soon as the session is known, so a session the portal ends while the
        // dialog is showing is noticed too.
        m_bus.connect(kService, m_session, kSession, QStringLiteral("Closed"), this, SLOT(sessionClosed()));
        // `session` above was built while m_session was still empty, so the new path is wrapped
        // again.
        const QVariant made = QVariant::fromValue(QDBusObjectPath(m_session));
        if (m_remoteDesktop) {
            // Asks for the keyboard (1) and the pointer (2); what was granted is only known from
            // the Start results.
            request(kRemoteDesktop, QStringLiteral("SelectDevices"), {made},
                    {{QStringLiteral("types"), uint(1 | 2)}}, m_timing.answer, State::SelectingDevices);
            return;
        }
        // A plain screen cast has no devices to select, so this step counts as answered and source
        // selection follows at once.
        m_state = State::SelectingDevices;
        step({});
        return;
    }
    case State::SelectingDevices: {
        // Screens and windows, as the portal offers them; the cursor drawn into the picture.
        const uint offered = portalProperty(m_bus, kScreenCast, QStringLiteral("AvailableSourceTypes")).toUInt();
        // Keeps the monitor (1) and window (2) bits: an offer of 7 gives 3. An offer of 4, or 0
        // when the property could not be read, falls back to 1, a monitor.
        const uint types = offered & 3u ? offered & 3u : 1u;
        QVariantMap options{{QStringLiteral("types"), types}, {QStringLiteral("multiple"), false}};
        const uint cursors = portalProperty(m_bus, kScreenCast, QStringLiteral("AvailableCursorModes")).toUInt();
        // 2 embeds the cursor in the picture and 1 hides it. The mode is sent only when it is
        // among those offered; otherwise the choice is left to the portal.
        const uint wanted = m_options.cursor ? 2u : 1u;
        if (cursors & wanted)
            options.insert(QStringLiteral("cursor_mode"), wanted);
        request(kScreenCast, QStringLiteral("SelectSources"), {session}, options, m_timing.answer,
                State::Selecting);
        return;
    }
    case State::Selecting:
        // Start brings up the user's dialog, hence the longer `choose` limit: three minutes by
        // default against ten seconds for the other steps.
        request(m_remoteDesktop ? kRemoteDesktop : kScreenCast, QStringLiteral("Start"), {session, QString()}, {},
                m_timing.choose, State::Starting);
        return;
    case State::Starting: {
        // Zero without remote desktop, which makes the input methods return false.
        m_devices = m_remoteDesktop ? results.value(QStringLiteral("devices")).toUInt() : 0;
        const QVariant streams = results.value(QStringLiteral("streams"));
        bool found = false;
        if (streams.canConvert<QDBusArgument>()) {
            // Must stay const: that selects the overload of beginStructure() that reads instead of
            // writes.
            const QDBusArgument arg = streams.value<QDBusArgument>();
            arg.beginArray();
            while (!arg.atEnd()) {
                uint node = 0;
                QVariantMap props;
                arg.beginStructure();
                arg >> node >> props;
                arg.endStructure();
                // Only the first stream is used. Later ones are still read in full above, because
                // the argument advances only by reading.
                if (found)
                    continue;
                found = true;
                m_node = node;
                m_position = pair<QPoint>(props.value(QStringLiteral("position")));
                m_size = pair<QSize>(props.value(QStringLiteral("size")));
                m_sourceType = props.value(QStringLiteral("source_type"), 1u).toUInt();
            }
            arg.endArray();
        }
        // A node id of 0 is treated as no stream.
        if (!found || m_node == 0) {
            fail(Failure::NoStream, QStringLiteral("the desktop portal started no stream"));
            return;
        }
        openRemote();
        return;
    }
    default:
        return;
    }
}

// Unlike the earlier steps this is no portal request: the descriptor comes in the method's own
// reply, so there is no Response to subscribe to.
void PortalDesktop::openRemote()
{
    m_state = State::Opening;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenCast,
                                                       QStringLiteral("OpenPipeWireRemote"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap();
    m_timeout.start(m_timing.answer);
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(m_timing.answer.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        // The time-out or a close() came first; the descriptor in this late reply is not kept.
        if (m_state != State::Opening)
            return;
        m_timeout.stop();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        if (reply.isError() || !reply.value().isValid()) {
            fail(Failure::NoStream, QStringLiteral("the desktop portal opened no PipeWire remote") +
                                        (reply.isError() ? QStringLiteral(": ") + reply.error().message()
                                                         : QString()));
            return;
        }
        m_pipewire = reply.value();
        // State and g_active are set before finish(), so the callback already sees isOpen() true
        // and finds this session through active().
        m_state = State::Open;
        g_active = this;
        finish(Failure::None, {});
    });
}

void PortalDesktop::fail(Failure failure, const QString &why)
{
    // close() leaves the state Idle, so Failed has to be set after it. It also withdraws a dialog
    // that is still showing.
    close();
    m_state = State::Failed;
    finish(failure, why);
}

void PortalDesktop::finish(Failure failure, const QString &why)
{
    m_timeout.stop();
    // Taken out before it is called, so it runs once even if the callback calls open() again and
    // stores a new one.
    if (auto done = std::exchange(m_done, {}))
        done(failure, why);
    emit opened(int(failure), why);
}

// Ends what exists at this point without reporting to anyone. A second call finds both paths empty
// and sends nothing.
void PortalDesktop::close()
{
    m_timeout.stop();
    if (!m_requestPath.isEmpty()) {
        // A request still open (the dialog may show) is withdrawn with it.
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, m_requestPath, kRequest, QStringLiteral("Close"));
        m_bus.send(call);
        m_bus.disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"), this,
                         SLOT(requestResponse(uint, QVariantMap)));
        m_requestPath.clear();
    }
    if (!m_session.isEmpty()) {
        // Unsubscribed before Close is sent, so an ending of our own is not taken for one by the
        // user.
        m_bus.disconnect(kService, m_session, kSession, QStringLiteral("Closed"), this, SLOT(sessionClosed()));
        m_bus.send(QDBusMessage::createMethodCall(kService, m_session, kSession, QStringLiteral("Close")));
        m_session.clear();
    }
    if (g_active == this)
        g_active = nullptr;
    m_state = State::Idle;
    m_node = 0;
    m_devices = 0;
    m_position = {};
    m_size = {};
    m_pipewire = {};
}

void PortalDesktop::sessionClosed()
{
    // Read first, because close() resets the state. Before the session is open its loss is a
    // failed open(); afterwards it goes to the `closed` callback.
    const bool wasOpen = m_state == State::Open;
    m_bus.disconnect(kService, m_session, kSession, QStringLiteral("Closed"), this, SLOT(sessionClosed()));
    // The portal has already dropped the session, so the path is cleared to keep close() from
    // sending Close to it.
    m_session.clear();
    if (!wasOpen) {
        fail(Failure::Refused, QStringLiteral("the desktop portal closed the session"));
        return;
    }
    close();
    if (closed)
        closed();
}

// Puts the session and an empty options map in front of `args`, as the Notify methods expect. True
// means the message was handed to the bus; no reply is awaited, so a refusal by the portal goes
// unseen.
bool PortalDesktop::notify(const QString &method, const QVariantList &args, uint device)
{
    if (m_state != State::Open || !m_remoteDesktop || !(m_devices & device))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kRemoteDesktop, method);
    QVariantList all{QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap()};
    all.append(args);
    call.setArguments(all);
    return m_bus.send(call);
}

bool PortalDesktop::pointerMotionAbsolute(QPointF inStream)
{
    // The position is relative to the stream named by m_node, not to the whole desktop.
    return notify(QStringLiteral("NotifyPointerMotionAbsolute"), {m_node, inStream.x(), inStream.y()}, 2);
}

bool PortalDesktop::pointerButton(int evdevButton, bool down)
{
    return notify(QStringLiteral("NotifyPointerButton"), {evdevButton, uint(down ? 1 : 0)}, 2);
}

bool PortalDesktop::pointerAxis(double dx, double dy)
{
    // Smooth scrolling ends with each wheel step.
    if (m_state != State::Open || !m_remoteDesktop || !(m_devices & 2))
        return false;
    // Built here and not through notify(), which sends an empty options map where this call needs
    // the `finish` entry.
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kRemoteDesktop, QStringLiteral("NotifyPointerAxis"));
    call.setArguments({QVariant::fromValue(QDBusObjectPath(m_session)),
                       QVariantMap{{QStringLiteral("finish"), true}}, dx, dy});
    return m_bus.send(call);
}

bool PortalDesktop::keyboardKeysym(int keysym, bool down)
{
    // Needs device bit 1. If only the pointer was granted, m_devices is 2, 2 & 1 is 0, and the
    // call returns false.
    return notify(QStringLiteral("NotifyKeyboardKeysym"), {keysym, uint(down ? 1 : 0)}, 1);
}
