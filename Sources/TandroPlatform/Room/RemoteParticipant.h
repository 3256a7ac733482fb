#pragma once
// Another participant of the room.

#include "Participant.h"
#include "RemoteTrackPublication.h"

namespace tandro::room {

class RemoteParticipant : public Participant
{
};

} // namespace tandro::room
