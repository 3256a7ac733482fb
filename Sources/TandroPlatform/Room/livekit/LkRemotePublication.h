#pragma once
// Another participant's track as a LiveKit server announces it. Media is not carried yet, so
// the requests about it fail with the room's media-unavailable error.

#include "../RemoteTrackPublication.h"

namespace tandro::room {

class LkRemotePublication final : public RemoteTrackPublication
{
public:
    using RemoteTrackPublication::RemoteTrackPublication;

    QCoro::Task<RoomResult<void>> setVideoEnabled(bool enabled) override;
    QCoro::Task<RoomResult<void>> setPreferredDimensions(VideoDimensions dimensions) override;
    QCoro::Task<RoomResult<void>> setPreferredFrameRate(int fps) override;
};

} // namespace tandro::room
