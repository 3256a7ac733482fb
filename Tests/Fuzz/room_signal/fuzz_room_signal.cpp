// libFuzzer target for what the room server says to the room client: each input is a series of
// signal messages (two bytes of length, then the bytes), sent over a loopback WebSocket to a
// room session: the first as the server's answer to the join, the others once the session has
// come up on it. The session applies what it is told and leaves; its peers are do-nothing ones
// (FuzzPeer.cpp). Besides crashes and
// sanitizer reports it traps when the participants the session announces differ from those it
// holds, or when it holds itself or one participant twice.

#include "FuzzApp.h"
#include "LkRoom.h"
#include "LkSignalClient.h"
#include "SignalServer.h"

#include <QCoreApplication>
#include <QSet>

#include <cstdlib>

using tandro::livekit::LkRoom;
using tandro::livekit::LkSignalClient;
using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApp("fuzz_room_signal");
    static SignalServer server;
    server.take(data, size);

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
        room.connectTo(QUrl(server.url()), QStringLiteral("token"));

        // Until the session has read what was sent, or has hung up before (a leave).
        if (server.readUpTo(room, kFirstPong)) {
            // The peer's channels open on the next passes: the session is joined, if it can be.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            server.sendTheRest(room);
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
    server.close();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}
