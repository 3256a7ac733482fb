#include "LkRemotePublication.h"

#include "LkMediaUnavailable.h"

namespace tandro::room {

QCoro::Task<RoomResult<void>> LkRemotePublication::setVideoEnabled(bool)
{
    co_return lkMediaUnavailable();
}

QCoro::Task<RoomResult<void>> LkRemotePublication::setPreferredDimensions(VideoDimensions)
{
    co_return lkMediaUnavailable();
}

QCoro::Task<RoomResult<void>> LkRemotePublication::setPreferredFrameRate(int)
{
    co_return lkMediaUnavailable();
}

} // namespace tandro::room
