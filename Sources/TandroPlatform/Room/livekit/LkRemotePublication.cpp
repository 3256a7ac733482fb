/*
 * Turns the wishes kept for a remote track into one track-settings request on the room's signal
 * session; a resend after a rejoin takes the same path.
 */
#include "LkRemotePublication.h"

#include "../RemoteVideoTrack.h"
#include "LiveKitRoom.h"
#include "LkRoom.h"

namespace tandro::room {

void LkRemotePublication::setRoom(LiveKitRoom *room)
{
    m_room = room;
}

RoomResult<void> LkRemotePublication::settingsChanged()
{
    if (!m_room || m_room->connectionState() == ConnectionState::Disconnected)
        return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    ::livekit::SignalRequest request;
    auto *s = request.mutable_track_setting();
    s->add_track_sids(sid().toStdString());
    s->set_disabled(!m_enabled);
    s->set_quality(::livekit::HIGH);
    // Negative sizes become 0 first: cast directly, -1 would ask for 4294967295.
    s->set_width(uint32_t(std::max(0, m_preferredDimensions.width)));
    s->set_height(uint32_t(std::max(0, m_preferredDimensions.height)));
    s->set_fps(uint32_t(std::max(0, m_preferredFps)));
    // The session also refuses before its join answer, which the state check above can let
    // through.
    if (!m_room->session().send(request))
        return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    return {};
}

void LkRemotePublication::sendSettingsAgain()
{
    // Nothing was asked beyond the defaults; a pause or a frame rate alone is still sent.
    if (m_enabled && m_preferredDimensions.isEmpty() && m_preferredFps == 0)
        return;
    (void)settingsChanged();
}

} // namespace tandro::room
