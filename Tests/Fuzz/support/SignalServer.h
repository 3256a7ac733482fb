#pragma once
// The server side of the room targets. An input is a series of signal messages, each two bytes
// of length and then its bytes (a short last one takes what is left), at most 64 of them. The
// first connection of an input gets the first message as the answer to its join, then a pong
// that marks where the client has read up to; the rest follow with a last pong once the client
// has come up on it. A resume or rejoin after that finds a server that hangs up.

#include "LkSignalClient.h"
#include "livekit_wire.pb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace fuzz {

constexpr int kMaxFrames = 64;
constexpr int64_t kFirstPong = 0x7ead5156;
constexpr int64_t kLastPong = 0x7ead5157;

inline QList<QByteArray> framesOf(const uint8_t *data, size_t size)
{
    QList<QByteArray> frames;
    size_t at = 0;
    while (at < size && frames.size() < kMaxFrames) {
        size_t length = size - at;
        if (length >= 2) {
            length = std::min<size_t>((size_t(data[at]) << 8 | data[at + 1]), size - at - 2);
            at += 2;
        }
        frames << QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(length));
        at += length;
    }
    return frames;
}

inline QByteArray pong(int64_t value)
{
    ::livekit::SignalResponse r;
    r.set_pong(value);
    return QByteArray::fromStdString(r.SerializeAsString());
}

class SignalServer
{
public:
    // `answer`: what the server says back to a request of the client, if anything.
    using Answer = std::function<void(QWebSocket &socket, const ::livekit::SignalRequest &request)>;

    explicit SignalServer(Answer answer = {})
        : m_answer(std::move(answer))
    {
        // Candidates stay on loopback, and no address watch runs.
        qputenv("TANDRO_ICE_LOOPBACK", "1");
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            std::abort();
        QObject::connect(&m_server, &QWebSocketServer::newConnection, [this] {
            while (QWebSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    QString url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort()); }
    const QList<QByteArray> &frames() const { return m_frames; }

    // The next input: its messages wait for the next connection.
    void take(const uint8_t *data, size_t size)
    {
        m_frames = framesOf(data, size);
        close();
        m_closed = false;
        m_read = 0;
        m_signal.clear();
        m_clock.start();
    }

    // The client's side hung up (a leave), or its connection is gone.
    bool gone() const
    {
        return !m_sockets.isEmpty() &&
               (!m_sockets.first() || m_sockets.first()->state() != QAbstractSocket::ConnectedState);
    }

    // Runs the client until it has read up to `last`, it hangs up or half a second of this input
    // has gone; `client`: the object its signal client is made under.
    bool readUpTo(QObject &client, int64_t last)
    {
        while (m_read != last && m_clock.elapsed() < 500) {
            // One pass at a time: the messages may follow the signal client's making at once.
            if (!m_signal) {
                if (auto *s = client.findChild<tandro::livekit::LkSignalClient *>()) {
                    m_signal = s;
                    QObject::connect(s, &tandro::livekit::LkSignalClient::message,
                                     [this](const ::livekit::SignalResponse &r) {
                                         if (r.has_pong() && (r.pong() == kFirstPong || r.pong() == kLastPong))
                                             m_read = r.pong();
                                     });
                }
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (gone())
                return false;
        }
        return m_read == last;
    }

    // The messages after the first, then the last pong, once the client is still there to read them.
    void sendTheRest(QObject &client)
    {
        QWebSocket *socket = m_sockets.isEmpty() ? nullptr : m_sockets.first().data();
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        for (qsizetype i = 1; i < m_frames.size(); ++i)
            socket->sendBinaryMessage(m_frames.at(i));
        socket->sendBinaryMessage(pong(kLastPong));
        socket->flush();
        readUpTo(client, kLastPong);
    }

    bool inTime() const { return m_clock.elapsed() < 500; }

    // Ends this input's connections; one that comes later (a reconnect on its way) is refused.
    void close()
    {
        for (const QPointer<QWebSocket> &s : std::as_const(m_sockets))
            if (s) {
                s->abort();
                delete s.data();
            }
        m_sockets.clear();
        m_closed = true;
    }

private:
    void accept(QWebSocket *socket)
    {
        if (m_closed) {
            socket->abort();
            delete socket;
            return;
        }
        if (!m_sockets.isEmpty()) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        m_sockets << socket;
        if (m_answer)
            QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                             [this, socket](const QByteArray &bytes) {
                                 ::livekit::SignalRequest request;
                                 if (request.ParseFromArray(bytes.constData(), int(bytes.size())))
                                     m_answer(*socket, request);
                             });
        if (!m_frames.isEmpty())
            socket->sendBinaryMessage(m_frames.first());
        socket->sendBinaryMessage(pong(kFirstPong));
        socket->flush();
    }

    QWebSocketServer m_server{QStringLiteral("fuzz"), QWebSocketServer::NonSecureMode};
    Answer m_answer;
    QList<QByteArray> m_frames;
    QList<QPointer<QWebSocket>> m_sockets;
    bool m_closed = false;
    QPointer<tandro::livekit::LkSignalClient> m_signal;
    int64_t m_read = 0;
    QElapsedTimer m_clock;
};

} // namespace fuzz
