/*
 * Checks each request about a remote track, keeps it in a member and returns whatever
 * settingsChanged answers. A refused request leaves the kept wishes as they were.
 */
#include "RemoteTrackPublication.h"

#include "RemoteAudioTrack.h"
#include "RemoteVideoTrack.h"

namespace tandro::room {

std::shared_ptr<RemoteVideoTrack> RemoteTrackPublication::videoTrack() const
{
    // Null both when nothing is subscribed and when the track is of another type, so one check
    // covers the two.
    return std::dynamic_pointer_cast<RemoteVideoTrack>(track());
}

std::shared_ptr<RemoteAudioTrack> RemoteTrackPublication::audioTrack() const
{
    return std::dynamic_pointer_cast<RemoteAudioTrack>(track());
}

QCoro::Task<RoomResult<void>> RemoteTrackPublication::setVideoEnabled(bool enabled)
{
    if (kind() != TrackKind::Video)
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("Only video can be paused."));
    auto video = videoTrack();
    if (!video)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The track is not subscribed."));
    // Stored before settingsChanged, so that an override finds the new wish. setReceiving takes
    // effect on this side whatever the room answers.
    m_enabled = enabled;
    video->setReceiving(enabled);
    co_return settingsChanged();
}

QCoro::Task<RoomResult<void>> RemoteTrackPublication::setPreferredDimensions(VideoDimensions dimensions)
{
    // An empty size is refused along with the wrong kind, so it cannot clear an earlier wish.
    if (kind() != TrackKind::Video || dimensions.isEmpty())
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("No video size to ask for."));
    if (!track())
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The track is not subscribed."));
    m_preferredDimensions = dimensions;
    co_return settingsChanged();
}

QCoro::Task<RoomResult<void>> RemoteTrackPublication::setPreferredFrameRate(int fps)
{
    // Zero, the value the member starts with, is accepted.
    if (kind() != TrackKind::Video || fps < 0)
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("No frame rate to ask for."));
    if (!track())
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The track is not subscribed."));
    m_preferredFps = fps;
    co_return settingsChanged();
}

} // namespace tandro::room
