/*
 * Narrows the stored track to its concrete type with a run-time cast, so each accessor returns
 * null when no track is set or it is of another type. The casts need the complete track types,
 * which the header only declares.
 */
#include "TrackPublication.h"

#include "LocalAudioTrack.h"
#include "LocalVideoTrack.h"
#include "RemoteTracks.h"

namespace tandro::room {

std::shared_ptr<LocalVideoTrack> LocalTrackPublication::videoTrack() const
{
    return std::dynamic_pointer_cast<LocalVideoTrack>(track());
}

std::shared_ptr<LocalAudioTrack> LocalTrackPublication::audioTrack() const
{
    return std::dynamic_pointer_cast<LocalAudioTrack>(track());
}

std::shared_ptr<RemoteVideoTrack> RemoteTrackPublication::videoTrack() const
{
    return std::dynamic_pointer_cast<RemoteVideoTrack>(track());
}

std::shared_ptr<RemoteAudioTrack> RemoteTrackPublication::audioTrack() const
{
    return std::dynamic_pointer_cast<RemoteAudioTrack>(track());
}

} // namespace tandro::room
