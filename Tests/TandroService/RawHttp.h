#pragma once
// A bare HTTP/1.1 client for the service's tests: sends exactly the bytes a test gives and reads
// the answer back, so requests no ordinary client would send can be made.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QHostAddress>
#include <QPair>
#include <QTcpSocket>

#include <memory>

class RawHttp
{
public:
    struct Answer
    {
        int status = 0; // 0 when none came
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool closed = false; // the service closed the connection after it

        QByteArray header(const QByteArray &name) const;
        QJsonObject json() const;
        // The "message" as one text; a list joined by "|".
        QString message() const;
    };

    explicit RawHttp(quint16 port);

    // From the given loopback address when one is set (127.0.0.2 is another client).
    bool connect(const QHostAddress &from = QHostAddress());
    // Writes bytes as they are.
    void send(const QByteArray &bytes);
    // Reads one answer (after a "100 Continue", the final one).
    Answer read(int timeoutMs = 5000);
    // Whether the service closes the connection within the time.
    bool waitClosed(int timeoutMs);
    QTcpSocket &socket() { return *m_socket; }

    // One request on a new connection: method, target, extra header lines, body.
    static Answer request(quint16 port, const QByteArray &method, const QByteArray &target,
                          const QByteArray &headers = {}, const QByteArray &body = {},
                          const QHostAddress &from = QHostAddress());
    static Answer json(quint16 port, const QByteArray &method, const QByteArray &target, const QJsonObject &body,
                       const QString &token = {}, const QHostAddress &from = QHostAddress());

private:
    quint16 m_port;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_buffer;
};

// The subject a room token the service answered names: the participant's identity in the room.
inline QString tokenSubject(const QString &jwt)
{
    return QJsonDocument::fromJson(QByteArray::fromBase64(jwt.section(u'.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding))
        .object()
        .value(QStringLiteral("sub"))
        .toString();
}
