#include "LocalParticipant.h"

#include "LocalVideoTrack.h"

namespace tandro::room {

std::shared_ptr<LocalVideoTrack> LocalParticipant::firstCameraVideoTrack() const
{
    const auto pub = firstCameraPublication();
    return pub ? std::dynamic_pointer_cast<LocalVideoTrack>(pub->track()) : nullptr;
}

} // namespace tandro::room
