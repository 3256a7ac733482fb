#pragma once
// What happens in a room, told to its delegates on the main thread, one callback after the
// other in the order it happened. Every callback has an empty default.

#include "RoomError.h"
#include "RoomTypes.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tandro::room {

class RoomClient;
class Participant;
class RemoteParticipant;
class LocalParticipant;
class Track;
class TrackPublication;
class LocalTrackPublication;
class RemoteTrackPublication;

class RoomDelegate
{
public:
    virtual ~RoomDelegate() = default;

    virtual void roomDidUpdateConnectionState(RoomClient &, ConnectionState) {}
    virtual void roomIsReconnecting(RoomClient &) {}
    virtual void roomDidReconnect(RoomClient &) {}
    // No error: the user's own disconnect.
    virtual void roomDidDisconnect(RoomClient &, const std::optional<RoomError> &) {}
    virtual void roomDidUpdateRecording(RoomClient &, bool) {}
    virtual void participantDidConnect(RoomClient &, RemoteParticipant &) {}
    virtual void participantDidDisconnect(RoomClient &, RemoteParticipant &) {}
    // Loudest first.
    virtual void activeSpeakersDidChange(RoomClient &, const std::vector<Participant *> &) {}
    virtual void participantNameDidChange(RoomClient &, Participant &) {}
    virtual void participantMetadataDidChange(RoomClient &, Participant &) {}
    virtual void participantPermissionsDidChange(RoomClient &, Participant &) {}
    virtual void participantConnectionQualityDidChange(RoomClient &, Participant &) {}
    virtual void localTrackPublished(RoomClient &, LocalParticipant &, LocalTrackPublication &) {}
    virtual void localTrackUnpublished(RoomClient &, LocalParticipant &, LocalTrackPublication &) {}
    virtual void remoteTrackPublished(RoomClient &, RemoteParticipant &, RemoteTrackPublication &) {}
    virtual void remoteTrackUnpublished(RoomClient &, RemoteParticipant &, RemoteTrackPublication &) {}
    virtual void trackSubscribed(RoomClient &, RemoteParticipant &, RemoteTrackPublication &, Track &) {}
    virtual void trackUnsubscribed(RoomClient &, RemoteParticipant &, RemoteTrackPublication &) {}
    virtual void trackMutedDidChange(RoomClient &, Participant &, TrackPublication &, bool) {}
    // The server muted one of this client's tracks (a host asked it to); told after the mute.
    virtual void localTrackMutedByServer(RoomClient &, LocalParticipant &, LocalTrackPublication &) {}
    // No sender: the server sent it.
    virtual void dataReceived(RoomClient &, RemoteParticipant *, const QByteArray &, const QString &, EncryptionType) {}
    virtual void trackEncryptionStateDidChange(RoomClient &, Participant &, TrackPublication &, CryptorState) {}
};

} // namespace tandro::room
