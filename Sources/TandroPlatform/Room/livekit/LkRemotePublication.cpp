#include "LkRemotePublication.h"

#include "../RemoteVideoTrack.h"
#include "LiveKitRoom.h"
#include "LkRoom.h"

namespace tandro::room {

void LkRemotePublication::setRoom(LiveKitRoom *room)
{
    m_room = room;
}

RoomResult<void> LkRemotePublication::sendSettings()
{
    if (!m_room || m_room->connectionState() == ConnectionState::Disconnected)
        return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    ::livekit::SignalRequest request;
    auto *s = request.mutable_track_setting();
    s->add_track_sids(sid().toStdString());
    s->set_disabled(!m_enabled);
    s->set_quality(::livekit::HIGH);
    s->set_width(uint32_t(std::max(0, m_preferredDimensions.width)));
    s->set_height(uint32_t(std::max(0, m_preferredDimensions.height)));
    s->set_fps(uint32_t(std::max(0, m_preferredFps)));
    if (!m_room->session().send(request))
        return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    return {};
}

void LkRemotePublication::sendSettingsAgain()
{
    if (m_enabled && m_preferredDimensions.isEmpty() && m_preferredFps == 0)
        return;
    (void)sendSettings();
}

QCoro::Task<RoomResult<void>> LkRemotePublication::setVideoEnabled(bool enabled)
{
    if (kind() != TrackKind::Video)
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("Only video can be paused."));
    auto video = videoTrack();
    if (!video)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The track is not subscribed."));
    m_enabled = enabled;
    video->setReceiving(enabled);
    co_return sendSettings();
}

QCoro::Task<RoomResult<void>> LkRemotePublication::setPreferredDimensions(VideoDimensions dimensions)
{
    if (kind() != TrackKind::Video || dimensions.isEmpty())
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("No video size to ask for."));
    if (!track())
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The track is not subscribed."));
    m_preferredDimensions = dimensions;
    co_return sendSettings();
}

QCoro::Task<RoomResult<void>> LkRemotePublication::setPreferredFrameRate(int fps)
{
    if (kind() != TrackKind::Video || fps < 0)
        co_return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("No frame rate to ask for."));
    if (!track())
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The track is not subscribed."));
    m_preferredFps = fps;
    co_return sendSettings();
}

} // namespace tandro::room
