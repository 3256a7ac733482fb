// libFuzzer target for the room client's model: each input is a series of signal messages (two
// bytes of length, then the bytes), sent over a loopback WebSocket to a LiveKit room: the first as
// the server's answer to the join (with subscriber_primary the room takes two peer connections,
// else one); once the room is connected it turns its microphone and camera
// on (the server here names them TR_mic and TR_cam), then the others follow. The room applies what
// it is told and leaves. Its session and participants are the real code; the peers, the send and
// receive branches and the devices are do-nothing ones (room_signal/FuzzPeer.cpp, FuzzMedia.cpp).
// Besides crashes and sanitizer reports it traps when what the room told its delegates differs
// from what it holds: a participant held twice or never announced, itself held as a remote, a
// track under two participants, news of a participant or track it does not hold.

#include "AudioDeviceManager.h"
#include "FuzzApp.h"
#include "LiveKitRoom.h"
#include "LkRoom.h"
#include "LkSignalClient.h"
#include "LocalTrackPublication.h"
#include "MediaDevices.h"
#include "SignalServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdlib>
#include <map>

using namespace tandro::room;
using tandro::livekit::LkSignalClient;
using namespace fuzz;

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

QByteArray bytesOf(const ::livekit::SignalResponse &r)
{
    return QByteArray::fromStdString(r.SerializeAsString());
}

// The server's side of a publish: the track is named by its source, so inputs can name it.
QByteArray published(const ::livekit::AddTrackRequest &add)
{
    ::livekit::SignalResponse r;
    auto *p = r.mutable_track_published();
    p->set_cid(add.cid());
    auto *t = p->mutable_track();
    t->set_sid(add.source() == ::livekit::MICROPHONE ? "TR_mic"
               : add.source() == ::livekit::CAMERA   ? "TR_cam"
                                                     : "TR_" + add.cid());
    t->set_type(add.type());
    t->set_source(add.source());
    t->set_name(add.name());
    t->set_width(add.width());
    t->set_height(add.height());
    return bytesOf(r);
}

// What the room told its delegates, checked against what it holds as it goes.
class Watch final : public RoomDelegate
{
public:
    explicit Watch(LiveKitRoom &room)
        : m_room(room)
    {
    }

    // Participants by sid, each with its tracks; only known once the room is connected (those
    // of the join answer are there without being announced).
    std::map<QString, QSet<QString>> remotes;
    QSet<QString> locals;
    bool counting = false;

    void roomDidUpdateConnectionState(RoomClient &, ConnectionState state) override
    {
        if (state == ConnectionState::Connected && !counting) {
            counting = true;
            for (const auto &p : m_room.remoteParticipants()) {
                check(!remotes.contains(p->sid()));
                QSet<QString> &tracks = remotes[p->sid()];
                for (const auto &pub : p->trackPublications())
                    tracks.insert(pub->sid());
            }
        } else if (state == ConnectionState::Disconnected) {
            counting = false;
            remotes.clear();
            locals.clear();
        }
        verify();
    }
    void participantDidConnect(RoomClient &, RemoteParticipant &p) override
    {
        check(counting && !remotes.contains(p.sid()) && !isLocal(p.sid()));
        remotes[p.sid()];
        for (const auto &pub : p.trackPublications())
            remotes[p.sid()].insert(pub->sid());
    }
    void participantDidDisconnect(RoomClient &, RemoteParticipant &p) override
    {
        // Its tracks went first.
        const auto it = remotes.find(p.sid());
        check(counting && it != remotes.end() && it->second.isEmpty() && p.trackPublications().empty());
        remotes.erase(it);
    }
    void remoteTrackPublished(RoomClient &, RemoteParticipant &p, RemoteTrackPublication &pub) override
    {
        check(counting && remotes.contains(p.sid()) && p.publication(pub.sid()).get() == &pub);
        for (const auto &[sid, tracks] : remotes)
            check(!tracks.contains(pub.sid()));
        remotes[p.sid()].insert(pub.sid());
    }
    void remoteTrackUnpublished(RoomClient &, RemoteParticipant &p, RemoteTrackPublication &pub) override
    {
        check(counting && remotes.contains(p.sid()) && remotes[p.sid()].remove(pub.sid()) && !p.publication(pub.sid()));
    }
    void localTrackPublished(RoomClient &, LocalParticipant &, LocalTrackPublication &pub) override
    {
        check(!locals.contains(pub.sid()));
        locals.insert(pub.sid());
    }
    void localTrackUnpublished(RoomClient &, LocalParticipant &, LocalTrackPublication &pub) override
    {
        check(locals.remove(pub.sid()));
    }
    void activeSpeakersDidChange(RoomClient &, const std::vector<Participant *> &speakers) override
    {
        QSet<Participant *> seen;
        for (Participant *p : speakers) {
            check(!seen.contains(p) && held(*p));
            seen.insert(p);
        }
    }
    void participantNameDidChange(RoomClient &, Participant &p) override { check(held(p)); }
    void participantMetadataDidChange(RoomClient &, Participant &p) override { check(held(p)); }
    void participantPermissionsDidChange(RoomClient &, Participant &p) override { check(held(p)); }
    void participantConnectionQualityDidChange(RoomClient &, Participant &p) override { check(held(p)); }
    void trackMutedDidChange(RoomClient &, Participant &p, TrackPublication &pub, bool muted) override
    {
        check(held(p) && p.publication(pub.sid()).get() == &pub && pub.isMuted() == muted);
    }

    // The room holds each participant once, never itself, each track under one participant, and
    // exactly what it announced.
    void verify() const
    {
        QSet<QString> sids;
        QSet<QString> tracks;
        std::map<QString, QSet<QString>> now;
        for (const auto &p : m_room.remoteParticipants()) {
            check(!sids.contains(p->sid()) && !isLocal(p->sid()));
            sids.insert(p->sid());
            for (const auto &pub : p->trackPublications()) {
                check(!tracks.contains(pub->sid()));
                tracks.insert(pub->sid());
                now[p->sid()].insert(pub->sid());
            }
            now[p->sid()];
        }
        if (m_room.connectionState() == ConnectionState::Disconnected)
            check(sids.isEmpty());
        if (counting)
            check(now == remotes);
        QSet<QString> mine;
        for (const auto &pub : m_room.localParticipant().trackPublications())
            mine.insert(pub->sid());
        if (counting)
            check(mine == locals);
    }

private:
    bool isLocal(const QString &sid) const { return !sid.isEmpty() && sid == m_room.localParticipant().sid(); }
    bool held(Participant &p) const
    {
        if (&p == &m_room.localParticipant())
            return true;
        for (const auto &r : m_room.remoteParticipants())
            if (r.get() == &p)
                return remotes.contains(r->sid()) || !counting;
        return false;
    }

    LiveKitRoom &m_room;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApp("fuzz_room_model");
    static SignalServer server([](QWebSocket &socket, const ::livekit::SignalRequest &request) {
        if (request.has_add_track())
            socket.sendBinaryMessage(published(request.add_track()));
    });
    server.take(data, size);
    const QList<QByteArray> &frames = server.frames();

    {
        LiveKitRoom room({&MediaDevices::shared, &AudioDeviceManager::shared});
        room.session().setReconnectDelays({0});
        Watch watch(room);
        room.addDelegate(&watch);
        RoomOptions options;
        options.dynacast = true;
        // One peer connection, unless the join answer asks the subscriber to lead (two, on /rtc,
        // where the room stays connecting until a server's offer has come up).
        ::livekit::SignalResponse first;
        options.singlePeerConnection = frames.isEmpty() ||
                                       !first.ParseFromArray(frames.first().constData(), int(frames.first().size())) ||
                                       !first.join().subscriber_primary();
        auto connecting = room.connect(server.url(), QStringLiteral("token"), options);

        // Until the room has read what was sent, or the server's side has hung up (a leave).
        if (server.readUpTo(room.session(), kFirstPong)) {
            // The peer's channels open on the next passes: the room is connected, if it can be.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (room.connectionState() == ConnectionState::Connected && !server.gone()) {
                // Each completes once the server has named its track, a few passes on.
                auto mic = room.localParticipant().setMicrophoneEnabled(true);
                auto camera = room.localParticipant().setCameraEnabled(true);
                while ((!mic.isReady() || !camera.isReady()) && server.inTime() && !server.gone())
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                check(mic.isReady() && camera.isReady());
            }
            server.sendTheRest(room.session());
        }
        watch.verify();
        auto leaving = room.disconnect();
        for (int i = 0; i < 3 && !connecting.isReady(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        check(leaving.isReady() && connecting.isReady());
        watch.verify();
        room.removeDelegate(&watch);
    }
    server.close();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}
