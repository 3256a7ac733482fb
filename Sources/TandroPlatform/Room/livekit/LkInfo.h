#pragma once
// What the LiveKit wire says, in the room client's own values: participants, tracks, and the
// errors for a refused token or a server's leave.

#include "../Participant.h"
#include "../RoomError.h"

#include <memory>

namespace livekit {
class ParticipantInfo;
class TrackInfo;
enum DisconnectReason : int;
} // namespace livekit

namespace tandro::room {

class LkRemotePublication;

namespace LkInfo {

// Changes applied to a participant, as bits.
enum Change { NameChanged = 1, MetadataChanged = 2, PermissionsChanged = 4 };

int applyParticipant(Participant &participant, const ::livekit::ParticipantInfo &info);
std::shared_ptr<LkRemotePublication> publication(const ::livekit::TrackInfo &track);
// Null for tracks the room client does not model (data tracks).
bool isMediaTrack(const ::livekit::TrackInfo &track);
ConnectionQuality quality(int wireQuality);
// The server sent this client away.
RoomError leaveError(::livekit::DisconnectReason reason);
// The server refused `token` (401): a token that grants no joining is a permission fault, any
// other refusal a validation fault.
RoomError tokenRefusal(const QString &token, const QString &serverText);

} // namespace LkInfo

} // namespace tandro::room
