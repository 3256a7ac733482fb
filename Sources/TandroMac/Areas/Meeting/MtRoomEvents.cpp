#include "MtRoomEvents.h"

#include "LocalParticipant.h"
#include "RemoteParticipant.h"
#include "RoomClient.h"

using namespace tandro::room;

void MtRoomEvents::emitEvent(MtRoomEvent event)
{
    if (m_finished)
        return;
    const bool wasEmpty = m_queue.empty();
    m_queue.push_back(std::move(event));
    if (wasEmpty)
        QMetaObject::invokeMethod(this, &MtRoomEvents::ready, Qt::QueuedConnection);
}

void MtRoomEvents::changed()
{
    emitEvent(MtRoomEvent::of(MtRoomEvent::Kind::Changed));
}

void MtRoomEvents::roomIsReconnecting(RoomClient &room)
{
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Reconnecting);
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
    changed();
}

void MtRoomEvents::participantDidDisconnect(RoomClient &, RemoteParticipant &p)
{
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Left);
    e.identity = p.identity();
    e.name = p.name();
    emitEvent(std::move(e));
    changed();
}

void MtRoomEvents::activeSpeakersDidChange(RoomClient &, const std::vector<Participant *> &speakers)
{
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Speakers);
    for (const Participant *p : speakers) {
        if (p && !p->identity().isEmpty())
            e.speakers.append(p->identity());
    }
    emitEvent(std::move(e));
}

void MtRoomEvents::participantNameDidChange(RoomClient &room, Participant &p)
{
    if (&p == &room.localParticipant()) {
        MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::SelfRenamed);
        e.name = p.name();
        emitEvent(std::move(e));
    }
    changed();
}
void MtRoomEvents::participantMetadataDidChange(RoomClient &, Participant &)
{
    changed();
}
void MtRoomEvents::participantPermissionsDidChange(RoomClient &, Participant &)
{
    changed();
}

void MtRoomEvents::participantConnectionQualityDidChange(RoomClient &, Participant &)
{
    emitEvent(MtRoomEvent::of(MtRoomEvent::Kind::Quality));
}

void MtRoomEvents::localTrackPublished(RoomClient &, LocalParticipant &, LocalTrackPublication &)
{
    changed();
}
void MtRoomEvents::localTrackUnpublished(RoomClient &, LocalParticipant &, LocalTrackPublication &)
{
    changed();
}
void MtRoomEvents::remoteTrackPublished(RoomClient &, RemoteParticipant &, RemoteTrackPublication &)
{
    changed();
}
void MtRoomEvents::remoteTrackUnpublished(RoomClient &, RemoteParticipant &, RemoteTrackPublication &)
{
    changed();
}
void MtRoomEvents::trackSubscribed(RoomClient &, RemoteParticipant &, RemoteTrackPublication &, Track &)
{
    changed();
}
void MtRoomEvents::trackUnsubscribed(RoomClient &, RemoteParticipant &, RemoteTrackPublication &)
{
    changed();
}
void MtRoomEvents::trackMutedDidChange(RoomClient &, Participant &, TrackPublication &, bool)
{
    changed();
}

void MtRoomEvents::dataReceived(RoomClient &, RemoteParticipant *sender, const QByteArray &payload,
                                const QString &topic, EncryptionType)
{
    MtRoomEvent e = MtRoomEvent::of(MtRoomEvent::Kind::Data);
    e.payload = payload;
    e.topic = topic;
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
    e.state = int(state);
    emitEvent(std::move(e));
}
