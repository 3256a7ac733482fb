#pragma once
// The one error every media call of the LiveKit room gives until it carries media.

#include "../RoomError.h"

namespace tandro::room {

inline std::unexpected<RoomError> lkMediaUnavailable()
{
    return roomError(RoomErrorKind::CodecNotSupported,
                     QStringLiteral("Audio and video are not available on this media server connection yet."));
}

} // namespace tandro::room
