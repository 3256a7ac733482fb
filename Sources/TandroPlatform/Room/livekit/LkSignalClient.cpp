/*
 * Holds one signalling WebSocket to a LiveKit room server and turns its bytes into protobuf
 * messages and signals. A connection starts with an upgrade request whose URL carries the join
 * data, and counts as joined only once the server's join or reconnect answer is read. A failed
 * upgrade leads to an HTTP request to the validate endpoint, which either selects the older path
 * or supplies the error text. After joining, timed pings and a deadline for their answers detect a
 * silent server. Errors end in one place that closes the socket before reporting, while a joined
 * link that drops is reported as closed.
 */
#include "LkSignalClient.h"

#include <QSslError>

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QWebSocket>

namespace tandro::livekit {

namespace {
// livekit-client waits this long for the upgrade and for the server's first message.
constexpr int kUpgradeTimeoutMs = 15000;
constexpr int kFirstMessageTimeoutMs = 5000;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

// The token is taken as a function, so each URL built asks for the current one. Both deadlines are
// single-shot; the ping timer repeats.
LkSignalClient::LkSignalClient(std::function<QString()> token, QObject *parent)
    : QObject(parent)
    , m_token(std::move(token))
{
    m_pingTimer.callOnTimeout(this, &LkSignalClient::sendPings);
    m_pongDeadline.setSingleShot(true);
    m_pongDeadline.callOnTimeout(this, [this] { fail(Error::Timeout, tr("The room server stopped answering.")); });
    m_firstMessage.setSingleShot(true);
    m_firstMessage.callOnTimeout(this,
                                 [this] { fail(Error::Timeout, tr("The meeting server did not answer.")); });
}

LkSignalClient::~LkSignalClient()
{
    // The socket is cut off from this object first, since abort() can emit disconnected() and
    // would run a slot during destruction.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

bool LkSignalClient::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void LkSignalClient::connectTo(const QUrl &url, const ::livekit::JoinRequest &request, bool tryV1)
{
    // URL and request are kept because the fallback to the older path and the validate call build
    // the address again from them.
    m_base = url;
    m_request = request;
    m_joined = false;
    open(tryV1);
}

// Builds the address for either protocol path. On v1 the whole join request travels as one
// parameter; on the older path its fields are spread over separate ones. Trailing slashes go
// first, so a base path of "/" gives "/rtc/v1" and not "//rtc/v1".
QUrl LkSignalClient::signalUrl(bool v1) const
{
    QUrl url = m_base;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + (v1 ? QStringLiteral("/rtc/v1") : QStringLiteral("/rtc")));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("access_token"), m_token());
    if (v1) {
        ::livekit::WrappedJoinRequest wrapped;
        wrapped.set_compression(::livekit::WrappedJoinRequest::NONE);
        wrapped.set_join_request(m_request.SerializeAsString());
        const std::string bytes = wrapped.SerializeAsString();
        // URL-safe base64 still ends in "=" padding, so the text is percent-encoded too and "="
        // becomes "%3D".
        const QByteArray param =
            QByteArray(bytes.data(), qsizetype(bytes.size())).toBase64(QByteArray::Base64UrlEncoding);
        q.addQueryItem(QStringLiteral("join_request"),
                       QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(param))));
    } else {
        const auto &info = m_request.client_info();
        q.addQueryItem(QStringLiteral("sdk"), QStringLiteral("cpp"));
        q.addQueryItem(QStringLiteral("version"), QString::fromStdString(info.version()));
        q.addQueryItem(QStringLiteral("protocol"), QString::number(info.protocol()));
        q.addQueryItem(QStringLiteral("client_protocol"), QString::number(info.client_protocol()));
        q.addQueryItem(QStringLiteral("auto_subscribe"),
                       m_request.connection_settings().auto_subscribe() ? QStringLiteral("1") : QStringLiteral("0"));
        if (!m_request.participant_sid().empty())
            q.addQueryItem(QStringLiteral("sid"), QString::fromStdString(m_request.participant_sid()));
        if (m_request.reconnect()) {
            q.addQueryItem(QStringLiteral("reconnect"), QStringLiteral("1"));
            q.addQueryItem(QStringLiteral("reconnect_reason"), QString::number(m_request.reconnect_reason()));
        }
    }
    url.setQuery(q);
    return url;
}

void LkSignalClient::open(bool v1)
{
    m_v1 = v1;
    // A former socket is silenced before it is aborted, so its late signals cannot be taken for
    // the new one's. deleteLater() matters because this can run while that socket is still on the
    // call stack.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Signal messages stay small; a larger one is a fault on the other side.
    m_socket->setMaxAllowedIncomingMessageSize(1 << 20);
    // These string-based connections are checked only at run time: renaming a slot or changing its
    // parameters compiles but leaves the signal unconnected.
    connect(m_socket, SIGNAL(binaryMessageReceived(QByteArray)), this, SLOT(onBinary(QByteArray)));
    connect(m_socket, SIGNAL(connected()), this, SLOT(onSocketConnected()));
    // Qt's certificate checks stand: an untrusted server is refused, and the user is told why.
    m_certificateRefused.clear();
    connect(m_socket, SIGNAL(sslErrors(QList<QSslError>)), this, SLOT(onSslErrors(QList<QSslError>)));
    connect(m_socket, SIGNAL(error(QAbstractSocket::SocketError)), this, SLOT(onSocketError()));
    connect(m_socket, SIGNAL(disconnected()), this, SLOT(onSocketDisconnected()));
    QNetworkRequest request(signalUrl(v1));
    request.setTransferTimeout(kUpgradeTimeoutMs);
    m_socket->open(request);
}

void LkSignalClient::onSocketConnected()
{
    // The wait for the first message begins after the upgrade, so a slow handshake does not use it
    // up.
    m_firstMessage.start(kFirstMessageTimeoutMs);
}

void LkSignalClient::onSslErrors(const QList<QSslError> &errors)
{
    if (!errors.isEmpty())
        m_certificateRefused = errors.first().errorString();
}

void LkSignalClient::onSocketDisconnected()
{
    // Only a joined connection reports closed(). The flag is cleared before the signal, so
    // handlers already see the new state.
    if (m_joined) {
        m_pingTimer.stop();
        m_pongDeadline.stop();
        m_joined = false;
        Q_EMIT closed();
    }
}

void LkSignalClient::onSocketError()
{
    // Once joined, an error is left to the disconnected handler, so one drop is not reported
    // twice.
    if (m_joined || !m_socket || m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    // One failed upgrade can report more than one error: ask validate once.
    m_socket->disconnect(this);
    if (!m_certificateRefused.isEmpty()) {
        fail(Error::Network, tr("The room server's certificate is not trusted: %1").arg(m_certificateRefused));
        return;
    }
    // The upgrade failed: validate says why, and only a 404 on v1 means "use /rtc".
    if (!m_http)
        m_http = new QNetworkAccessManager(this);
    QUrl url = signalUrl(m_v1);
    url.setScheme(url.scheme() == QLatin1String("wss") ? QStringLiteral("https") : QStringLiteral("http"));
    url.setPath(url.path() + QStringLiteral("/validate"));
    QNetworkReply *reply = m_http->get(QNetworkRequest(url));
    // Kept by value, as m_v1 may have changed by the time the reply arrives.
    const bool wasV1 = m_v1;
    connect(reply, &QNetworkReply::finished, this, [this, reply, wasV1] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString body = QString::fromUtf8(reply->readAll()).trimmed();
        // The retry runs with v1 off, so a second 404 falls through to Refused and cannot loop.
        if (wasV1 && status == 404) {
            open(false);
        } else if (status == 401) {
            fail(Error::Unauthorized, body.isEmpty() ? tr("The room refused the access token.") : body);
        } else if (status > 0) {
            // Status is 0 when no HTTP answer came. Any other status ends here, even 200, because
            // the upgrade itself has already failed.
            fail(Error::Refused,
                 body.isEmpty() ? tr("The room server refused the connection (%1).").arg(status) : body);
        } else {
            fail(Error::Network, tr("Could not reach the room server: %1").arg(reply->errorString()));
        }
    });
}

void LkSignalClient::onBinary(const QByteArray &bytes)
{
    ::livekit::SignalResponse response;
    if (!response.ParseFromArray(bytes.constData(), int(bytes.size()))) {
        qWarning("livekit: unreadable signal message of %lld bytes", static_cast<long long>(bytes.size()));
        return;
    }
    if (!m_joined) {
        m_firstMessage.stop();
        // A join is delivered through joined() alone, while a reconnect answer also goes on to
        // message() below.
        if (response.has_join()) {
            m_joined = true;
            startPings(response.join().ping_interval(), response.join().ping_timeout());
            Q_EMIT joined(response.join());
            return;
        }
        if (response.has_reconnect()) {
            m_joined = true;
            // The timers keep their intervals when stopped, so the values of the earlier join are
            // used again: 10000 ms gives 10 s. With none set, the minimums of 1 s and 2 s apply.
            startPings(std::max(1, m_pingTimer.interval() / 1000), std::max(2, m_pongDeadline.interval() / 1000));
        }
    }
    if (response.has_pong() || response.has_pong_resp())
        m_pongDeadline.stop();
    Q_EMIT message(response);
}

void LkSignalClient::startPings(int intervalS, int timeoutS)
{
    // Without positive values from the server no pings are sent, and so no deadline runs.
    if (intervalS <= 0 || timeoutS <= 0)
        return;
    m_pingTimer.start(intervalS * 1000);
    m_pongDeadline.setInterval(timeoutS * 1000);
}

void LkSignalClient::sendPings()
{
    ::livekit::SignalRequest ping;
    ping.set_ping(nowMs());
    send(ping);
    ::livekit::SignalRequest pingReq;
    pingReq.mutable_ping_req()->set_timestamp(nowMs());
    send(pingReq);
    // A running deadline is not restarted, so it counts from the first unanswered ping. With a 5 s
    // interval and 15 s timeout, pings unanswered from second 5 on fail at second 20, though more
    // were sent between.
    if (!m_pongDeadline.isActive())
        m_pongDeadline.start();
}

void LkSignalClient::send(const ::livekit::SignalRequest &request)
{
    // Requests made while the socket is not connected are dropped, not queued.
    if (!isOpen())
        return;
    const std::string bytes = request.SerializeAsString();
    m_socket->sendBinaryMessage(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

void LkSignalClient::sendLeave(::livekit::DisconnectReason reason)
{
    ::livekit::SignalRequest leave;
    leave.mutable_leave()->set_reason(reason);
    leave.mutable_leave()->set_action(::livekit::LeaveRequest::DISCONNECT);
    send(leave);
    // Pushes the leave message towards the network now, as a close may follow at once.
    if (m_socket)
        m_socket->flush();
}

void LkSignalClient::close()
{
    m_pingTimer.stop();
    m_pongDeadline.stop();
    m_firstMessage.stop();
    m_joined = false;
    if (m_socket) {
        // Disconnecting first keeps a deliberate close from emitting closed().
        m_socket->disconnect(this);
        m_socket->close();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

void LkSignalClient::fail(Error error, const QString &text)
{
    // Closing comes before the signal, so a handler may call connectTo() without its new socket
    // being torn down here.
    close();
    Q_EMIT failed(error, text);
}

} // namespace tandro::livekit
