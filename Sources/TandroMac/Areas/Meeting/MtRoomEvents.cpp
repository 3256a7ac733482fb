/*
 * Each room callback copies what it needs into an MtRoomEvent and hands it to emitEvent, which
 * queues it and wakes the reader through ready. Copying matters because the reader runs later,
 * when the participant or publication passed by reference may have changed or gone. Callbacks
 * about a participant or a track share about and aboutTrack, while the others fill their events
 * themselves.
 */
#include "MtRoomEvents.h"

#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RoomClient.h"

using namespace tandro::room;

void MtRoomEvents::emitEvent(MtRoomEvent event)
{
    if (m_finished)
        return;
    const bool wasEmpty = m_queue.empty();
    m_queue.push_back(std::move(event));
    // Only the event that finds the queue empty posts ready, so three events in a row cause one
    // wake-up. The reader must therefore empty the queue with take each time; if it left one
    // behind, later events would post nothing. The call is queued, so the reader never runs inside
    // a room callback.
    if (wasEmpty)
        QMetaObject::invokeMethod(this, &MtRoomEvents::ready, Qt::QueuedConnection);
}

void MtRoomEvents::about(MtRoomEvent::Kind kind, RoomClient &room, Participant &p)
{
    MtRoomEvent e = MtRoomEvent::of(kind);
    e.identity = p.identity();
    e.name = p.name();
    // Compared by address, not by identity, so only the room's own participant object counts as
    // local.
    e.local = &p == &room.localParticipant();
    emitEvent(std::move(e));
}

void MtRoomEvents::aboutTrack(MtRoomEvent::Kind kind, RoomClient &room, Participant &p, TrackPublication &pub,
                              bool flag)
{
    MtRoomEvent e = MtRoomEvent::of(kind);
    e.identity = p.identity();
    e.name = p.name();
    e.local = &p == &room.localParticipant();
    e.track = {pub.sid(), pub.source(), pub.kind()};
    e.flag = flag;
    emitEvent(std::move(e));
}

void MtRoomEvents::roomIsReconnecting(RoomClient &room)
{
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Reconnecting);
    // Asked now rather than when the event is read, as the room may have moved on by then.
    e.flag = room.serverWentAway();
    emitEvent(std::move(e));
}

void MtRoomEvents::roomDidReconnect(RoomClient &)
{
    emitEvent(MtRoomEvent::of(MtRoomEvent::Kind::Reconnected));
}

void MtRoomEvents::roomDidDisconnect(RoomClient &, const std::optional<RoomError> &error)
{
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Disconnected);
    // Without an error the code is -1 and the message empty, so the reader can tell the user's own
    // leaving from a failure by the code alone.
    e.code = error ? error->code() : -1;
    e.message = error ? error->message : QString();
    emitEvent(std::move(e));
}

void MtRoomEvents::roomDidUpdateRecording(RoomClient &, bool recording)
{
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Recording);
    e.flag = recording;
    emitEvent(std::move(e));
}

void MtRoomEvents::participantDidConnect(RoomClient &, RemoteParticipant &p)
{
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Joined);
    e.identity = p.identity();
    e.name = p.name();
    emitEvent(std::move(e));
}

void MtRoomEvents::participantDidDisconnect(RoomClient &, RemoteParticipant &p)
{
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Left);
    e.identity = p.identity();
    e.name = p.name();
    emitEvent(std::move(e));
}

void MtRoomEvents::activeSpeakersDidChange(RoomClient &, const std::vector<Participant *> &speakers)
{
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Speakers);
    // Keeps the order given and skips null entries and those without an identity. An empty list is
    // still sent, which lets the reader clear its speakers.
    for (const Participant *p : speakers) {
        if (p && !p->identity().isEmpty())
            e.speakers.append(p->identity());
    }
    emitEvent(std::move(e));
}

void MtRoomEvents::participantNameDidChange(RoomClient &room, Participant &p)
{
    about(MtRoomEvent::Kind::Renamed, room, p);
}

void MtRoomEvents::participantMetadataDidChange(RoomClient &room, Participant &p)
{
    about(MtRoomEvent::Kind::MetadataChanged, room, p);
}

void MtRoomEvents::participantPermissionsDidChange(RoomClient &room, Participant &p)
{
    about(MtRoomEvent::Kind::PermissionsChanged, room, p);
}

void MtRoomEvents::participantConnectionQualityDidChange(RoomClient &room, Participant &p)
{
    about(MtRoomEvent::Kind::Quality, room, p);
}

void MtRoomEvents::localTrackPublished(RoomClient &room, LocalParticipant &p, LocalTrackPublication &pub)
{
    // Local and remote publications share one event kind; aboutTrack sets `local`, which is how
    // the reader tells them apart.
    aboutTrack(MtRoomEvent::Kind::TrackPublished, room, p, pub);
}

void MtRoomEvents::localTrackUnpublished(RoomClient &room, LocalParticipant &p, LocalTrackPublication &pub)
{
    aboutTrack(MtRoomEvent::Kind::TrackUnpublished, room, p, pub);
}

void MtRoomEvents::remoteTrackPublished(RoomClient &room, RemoteParticipant &p, RemoteTrackPublication &pub)
{
    aboutTrack(MtRoomEvent::Kind::TrackPublished, room, p, pub);
}

void MtRoomEvents::remoteTrackUnpublished(RoomClient &room, RemoteParticipant &p, RemoteTrackPublication &pub)
{
    aboutTrack(MtRoomEvent::Kind::TrackUnpublished, room, p, pub);
}

void MtRoomEvents::trackSubscribed(RoomClient &room, RemoteParticipant &p, RemoteTrackPublication &pub, Track &)
{
    aboutTrack(MtRoomEvent::Kind::TrackSubscribed, room, p, pub);
}

void MtRoomEvents::trackUnsubscribed(RoomClient &room, RemoteParticipant &p, RemoteTrackPublication &pub)
{
    aboutTrack(MtRoomEvent::Kind::TrackUnsubscribed, room, p, pub);
}

void MtRoomEvents::trackMutedDidChange(RoomClient &room, Participant &p, TrackPublication &pub, bool muted)
{
    aboutTrack(MtRoomEvent::Kind::TrackMuted, room, p, pub, muted);
}

void MtRoomEvents::localTrackMutedByServer(RoomClient &room, LocalParticipant &p, LocalTrackPublication &pub)
{
    // The flag is always true here, since this callback only reports a mute.
    aboutTrack(MtRoomEvent::Kind::MutedByServer, room, p, pub, true);
}

void MtRoomEvents::dataReceived(RoomClient &, RemoteParticipant *sender, const QByteArray &payload,
                                const QString &topic, EncryptionType)
{
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Data);
    e.payload = payload;
    e.topic = topic;
    // The sender stays unset, rather than an empty string, when there is no participant or it has
    // no identity. The name is filled separately, so an event can carry a name and still have no
    // sender.
    if (sender && !sender->identity().isEmpty())
        e.sender = sender->identity();
    e.name = sender ? sender->name() : QString();
    emitEvent(std::move(e));
}

void MtRoomEvents::trackEncryptionStateDidChange(RoomClient &, Participant &participant, TrackPublication &,
                                                 CryptorState state)
{
    // The room client names the publication's owner; one without an identity is nobody.
    if (participant.identity().isEmpty())
        return;
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Cryptor);
    e.identity = participant.identity();
    // Carried as a plain int, so the reader has to cast it back to CryptorState. Name, track and
    // `local` keep their defaults in this event.
    e.state = int(state);
    emitEvent(std::move(e));
}
