#pragma once
// The error media calls give on a single-connection (/rtc/v1) session, which carries data only.

#include "../RoomError.h"

namespace tandro::room {

inline std::unexpected<RoomError> lkMediaUnavailable()
{
    return roomError(RoomErrorKind::CodecNotSupported,
                     QStringLiteral("Audio and video are not available on this media server connection."));
}

} // namespace tandro::room
