#pragma once
// LiveKit signalling over a WebSocket: join by /rtc/v1 (falling back to /rtc when the server
// has no v1), then ordered protobuf messages both ways, both kinds of ping, and leave.

#include <QList>
#include <QObject>
#include <QSslError>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

#include "livekit_wire.pb.h"

class QNetworkAccessManager;
class QWebSocket;

namespace tandro::livekit {

class LkSignalClient : public QObject
{
    Q_OBJECT
public:
    enum class Error { Unauthorized, Refused, Network, Protocol, Timeout };
    Q_ENUM(Error)

    // `token` gives the room's current access token each time a socket opens; the room keeps it.
    explicit LkSignalClient(std::function<QString()> token, QObject *parent = nullptr);
    ~LkSignalClient() override;

    // `request` goes inside /rtc/v1's join_request, or becomes /rtc's query keys.
    // `tryV1` false goes to /rtc at once.
    void connectTo(const QUrl &url, const ::livekit::JoinRequest &request, bool tryV1 = true);
    void send(const ::livekit::SignalRequest &request);
    void sendLeave(::livekit::DisconnectReason reason = ::livekit::CLIENT_INITIATED);
    void close();

    bool usesV1() const { return m_v1; }
    bool isOpen() const;

Q_SIGNALS:
    void joined(const ::livekit::JoinResponse &response);
    void message(const ::livekit::SignalResponse &response);
    void failed(tandro::livekit::LkSignalClient::Error error, const QString &text);
    void closed();

private Q_SLOTS:
    // The socket's signals, connected by name: the web sockets library is opened on its first
    // call, and a connection by address would need it at start.
    void onBinary(const QByteArray &bytes);
    void onSocketConnected();
    void onSslErrors(const QList<QSslError> &errors);
    void onSocketError();
    void onSocketDisconnected();

private:
    void open(bool v1);
    void startPings(int intervalS, int timeoutS);
    void sendPings();
    void fail(Error error, const QString &text);
    QUrl signalUrl(bool v1) const;

    QWebSocket *m_socket = nullptr;
    QNetworkAccessManager *m_http = nullptr;
    // Why the last TLS handshake refused the server's certificate; empty when it did not.
    QString m_certificateRefused;
    QUrl m_base;
    std::function<QString()> m_token;
    ::livekit::JoinRequest m_request;
    bool m_v1 = true;
    bool m_joined = false;
    QTimer m_pingTimer;
    QTimer m_pongDeadline;
    QTimer m_firstMessage;
};

} // namespace tandro::livekit
