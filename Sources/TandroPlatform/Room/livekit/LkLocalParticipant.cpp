#include "LkLocalParticipant.h"

#include "LiveKitRoom.h"
#include "LkMediaUnavailable.h"
#include "LkRoom.h"

namespace tandro::room {

// Switching off what is not on has nothing to undo, so it succeeds with no publication.
QCoro::Task<LocalParticipant::PublicationResult>
LkLocalParticipant::setMicrophoneEnabled(bool enabled, std::optional<AudioCaptureOptions>,
                                         std::optional<AudioPublishOptions>)
{
    if (!enabled)
        co_return std::shared_ptr<LocalTrackPublication>();
    co_return lkMediaUnavailable();
}

QCoro::Task<LocalParticipant::PublicationResult>
LkLocalParticipant::setCameraEnabled(bool enabled, std::optional<CameraCaptureOptions>,
                                     std::optional<VideoPublishOptions>)
{
    if (!enabled)
        co_return std::shared_ptr<LocalTrackPublication>();
    co_return lkMediaUnavailable();
}

QCoro::Task<LocalParticipant::PublicationResult> LkLocalParticipant::publishVideoTrack(std::shared_ptr<LocalVideoTrack>,
                                                                                       VideoPublishOptions)
{
    co_return lkMediaUnavailable();
}

QCoro::Task<LocalParticipant::PublicationResult> LkLocalParticipant::publishAudioTrack(std::shared_ptr<LocalAudioTrack>,
                                                                                       AudioPublishOptions)
{
    co_return lkMediaUnavailable();
}

QCoro::Task<RoomResult<void>> LkLocalParticipant::unpublish(std::shared_ptr<LocalTrackPublication>, bool)
{
    co_return lkMediaUnavailable();
}

QCoro::Task<RoomResult<void>> LkLocalParticipant::publishData(QByteArray payload, DataPublishOptions options)
{
    if (m_room.connectionState() != ConnectionState::Connected)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    if (!permissions().canPublishData)
        co_return roomError(RoomErrorKind::InsufficientPermissions, QStringLiteral("Sending data is not allowed."));
    if (!m_room.session().publishData(payload, options.topic, options.destinationIdentities, options.reliable))
        co_return roomError(RoomErrorKind::WebRtc, QStringLiteral("The data channel could not take the message."));
    co_return RoomResult<void>{};
}

} // namespace tandro::room
