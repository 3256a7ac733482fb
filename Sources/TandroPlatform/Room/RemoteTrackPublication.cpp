#include "RemoteTrackPublication.h"

#include "RemoteAudioTrack.h"
#include "RemoteVideoTrack.h"

namespace tandro::room {

std::shared_ptr<RemoteVideoTrack> RemoteTrackPublication::videoTrack() const
{
    return std::dynamic_pointer_cast<RemoteVideoTrack>(track());
}

std::shared_ptr<RemoteAudioTrack> RemoteTrackPublication::audioTrack() const
{
    return std::dynamic_pointer_cast<RemoteAudioTrack>(track());
}

} // namespace tandro::room
