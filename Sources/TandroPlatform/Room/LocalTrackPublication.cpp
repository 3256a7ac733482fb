#include "LocalTrackPublication.h"

#include "LocalAudioTrack.h"
#include "LocalVideoTrack.h"

namespace tandro::room {

std::shared_ptr<LocalVideoTrack> LocalTrackPublication::videoTrack() const
{
    return std::dynamic_pointer_cast<LocalVideoTrack>(track());
}

std::shared_ptr<LocalAudioTrack> LocalTrackPublication::audioTrack() const
{
    return std::dynamic_pointer_cast<LocalAudioTrack>(track());
}

} // namespace tandro::room
