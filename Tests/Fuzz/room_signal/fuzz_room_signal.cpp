// libFuzzer target for what the room server says to the room client: each input is a series of
// signal messages (two bytes of length, then the bytes), sent over a loopback WebSocket to a
// room session: the first as the server's answer to the join, the others once the session has
// come up on it. The session applies what it is told and leaves; its peers are do-nothing ones
// (FuzzPeer.cpp). Besides crashes and
// sanitizer reports it traps when the participants the session announces differ from those it
// holds, or when it holds itself or one participant twice.

#include "LkRoom.h"
#include "LkSignalClient.h"
#include "SignalFrames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdlib>

using tandro::livekit::LkRoom;
using tandro::livekit::LkSignalClient;
using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_room_signal";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QWebSocketServer server(QStringLiteral("fuzz"), QWebSocketServer::NonSecureMode);
    static QList<QByteArray> frames;
    static QList<QPointer<QWebSocket>> sockets;
    if (!server.isListening()) {
        // Candidates stay on loopback, and no address watch runs.
        qputenv("TANDRO_ICE_LOOPBACK", "1");
        if (!server.listen(QHostAddress::LocalHost, 0))
            std::abort();
        QObject::connect(&server, &QWebSocketServer::newConnection, [] {
            while (QWebSocket *socket = server.nextPendingConnection()) {
                // The first connection of an input gets its messages; a resume or rejoin after
                // them finds a server that hangs up.
                if (!sockets.isEmpty()) {
                    socket->abort();
                    socket->deleteLater();
                    continue;
                }
                sockets << socket;
                if (!frames.isEmpty())
                    socket->sendBinaryMessage(frames.first());
                socket->sendBinaryMessage(pong(kFirstPong));
                socket->flush();
            }
        });
    }
    frames = framesOf(data, size);
    sockets.clear();

    {
        LkRoom room;
        room.setReconnectDelays({0});
        QSet<QString> announced;
        QObject::connect(&room, &LkRoom::participantJoined, [&](const LkRoom::Participant &p) {
            if (announced.contains(p.sid) || p.sid == room.localSid())
                std::abort();
            announced.insert(p.sid);
        });
        QObject::connect(&room, &LkRoom::participantLeft, [&](const LkRoom::Participant &p) {
            if (!announced.remove(p.sid))
                std::abort();
        });
        int64_t read = 0;
        QPointer<LkSignalClient> signal;
        room.connectTo(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort())), QStringLiteral("token"));

        // Until the session has read what was sent, or has hung up before (a leave).
        QElapsedTimer clock;
        clock.start();
        const auto readUpTo = [&](int64_t last) {
            while (read != last && clock.elapsed() < 500) {
                // One pass at a time: the messages may follow the signal client's making at once.
                if (!signal) {
                    if (auto *s = room.findChild<LkSignalClient *>()) {
                        signal = s;
                        QObject::connect(s, &LkSignalClient::message, [&read](const ::livekit::SignalResponse &r) {
                            if (r.has_pong() && (r.pong() == kFirstPong || r.pong() == kLastPong))
                                read = r.pong();
                        });
                    }
                }
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                if (!sockets.isEmpty() && (!sockets.first() || sockets.first()->state() != QAbstractSocket::ConnectedState))
                    return false;
            }
            return read == last;
        };
        if (readUpTo(kFirstPong)) {
            // The peer's channels open on the next passes: the session is joined, if it can be.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (QWebSocket *socket = sockets.first(); socket && socket->state() == QAbstractSocket::ConnectedState) {
                for (qsizetype i = 1; i < frames.size(); ++i)
                    socket->sendBinaryMessage(frames.at(i));
                socket->sendBinaryMessage(pong(kLastPong));
                socket->flush();
                readUpTo(kLastPong);
            }
        }

        QSet<QString> held;
        for (const LkRoom::Participant &p : room.participants()) {
            if (held.contains(p.sid) || (!p.sid.isEmpty() && p.sid == room.localSid()))
                std::abort();
            held.insert(p.sid);
        }
        if (held != announced)
            std::abort();
        room.disconnectFrom();
    }
    for (const QPointer<QWebSocket> &s : std::as_const(sockets))
        if (s) {
            s->abort();
            delete s.data();
        }
    sockets.clear();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}
