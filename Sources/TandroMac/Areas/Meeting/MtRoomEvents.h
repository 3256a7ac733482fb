/*
 * Sits between the room client, which calls the RoomDelegate overrides, and one reader, which
 * connects to ready and calls take. Each override adds one value to the queue, or none where there
 * is nobody to report. The queue has no lock, so the callbacks, take and finish must run on the
 * same thread. Calling finish ends the flow for good, as nothing here opens it again.
 */
#pragma once
// Turns the room client's delegate callbacks into MtRoomEvent values kept in one unbounded
// queue with a single reader, which drains it on the main thread in the order they came.

#include "MtRoomEvent.h"

#include "RoomDelegate.h"

#include <QObject>

#include <deque>

// QObject has to stay the first base, as moc requires it with multiple inheritance.
class MtRoomEvents : public QObject, public tandro::room::RoomDelegate
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Takes every event queued so far.
    std::deque<MtRoomEvent> take() { return std::exchange(m_queue, {}); }
    // No more events are kept once finished.
    void finish()
    {
        // A ready posted before this call can still arrive, so the reader must cope with take
        // returning an empty queue.
        m_finished = true;
        m_queue.clear();
    }

    void roomIsReconnecting(tandro::room::RoomClient &) override;
    void roomDidReconnect(tandro::room::RoomClient &) override;
    void roomDidDisconnect(tandro::room::RoomClient &, const std::optional<tandro::room::RoomError> &) override;
    void roomDidUpdateRecording(tandro::room::RoomClient &, bool recording) override;
    void participantDidConnect(tandro::room::RoomClient &, tandro::room::RemoteParticipant &) override;
    void participantDidDisconnect(tandro::room::RoomClient &, tandro::room::RemoteParticipant &) override;
    // The pointers are read only during the call; the event keeps identities, not participants.
    void activeSpeakersDidChange(tandro::room::RoomClient &, const std::vector<tandro::room::Participant *> &) override;
    void participantNameDidChange(tandro::room::RoomClient &, tandro::room::Participant &) override;
    void participantMetadataDidChange(tandro::room::RoomClient &, tandro::room::Participant &) override;
    void participantPermissionsDidChange(tandro::room::RoomClient &, tandro::room::Participant &) override;
    void participantConnectionQualityDidChange(tandro::room::RoomClient &, tandro::room::Participant &) override;
    void localTrackPublished(tandro::room::RoomClient &, tandro::room::LocalParticipant &,
                             tandro::room::LocalTrackPublication &) override;
    void localTrackUnpublished(tandro::room::RoomClient &, tandro::room::LocalParticipant &,
                               tandro::room::LocalTrackPublication &) override;
    void remoteTrackPublished(tandro::room::RoomClient &, tandro::room::RemoteParticipant &,
                              tandro::room::RemoteTrackPublication &) override;
    void remoteTrackUnpublished(tandro::room::RoomClient &, tandro::room::RemoteParticipant &,
                                tandro::room::RemoteTrackPublication &) override;
    void trackSubscribed(tandro::room::RoomClient &, tandro::room::RemoteParticipant &,
                         tandro::room::RemoteTrackPublication &, tandro::room::Track &) override;
    void trackUnsubscribed(tandro::room::RoomClient &, tandro::room::RemoteParticipant &,
                           tandro::room::RemoteTrackPublication &) override;
    void trackMutedDidChange(tandro::room::RoomClient &, tandro::room::Participant &, tandro::room::TrackPublication &,
                             bool) override;
    void localTrackMutedByServer(tandro::room::RoomClient &, tandro::room::LocalParticipant &,
                                 tandro::room::LocalTrackPublication &) override;
    // The sender may be null; the payload and topic are then still queued.
    void dataReceived(tandro::room::RoomClient &, tandro::room::RemoteParticipant *sender, const QByteArray &payload,
                      const QString &topic, tandro::room::EncryptionType) override;
    void trackEncryptionStateDidChange(tandro::room::RoomClient &, tandro::room::Participant &participant,
                                       tandro::room::TrackPublication &, tandro::room::CryptorState state) override;

signals:
    // Queued to the reader: events are waiting.
    void ready();

private:
    // The single way into the queue: it drops the event after finish, and otherwise appends it and
    // posts ready if the queue was empty.
    void emitEvent(MtRoomEvent event);
    // An event about one participant, or one of its tracks.
    void about(MtRoomEvent::Kind kind, tandro::room::RoomClient &room, tandro::room::Participant &p);
    // `flag` carries the muted state, so only the two mute callbacks pass it; the other track
    // events leave it false.
    void aboutTrack(MtRoomEvent::Kind kind, tandro::room::RoomClient &room, tandro::room::Participant &p,
                    tandro::room::TrackPublication &pub, bool flag = false);

    // While this holds events a ready is on its way, provided the reader takes everything at each
    // one. If take is called early and another event follows, a second ready is posted, and one of
    // the two may find nothing.
    std::deque<MtRoomEvent> m_queue;
    // Checked before anything is queued, so late callbacks from the room cost nothing and leave no
    // events behind.
    bool m_finished = false;
};
