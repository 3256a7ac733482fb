#pragma once
// This client in a LiveKit room: data publishing over the room's data channels. Publishing
// media fails with the media-unavailable error until the room carries media.

#include "../LocalParticipant.h"

namespace tandro::room {

class LiveKitRoom;

class LkLocalParticipant final : public LocalParticipant
{
public:
    explicit LkLocalParticipant(LiveKitRoom &room)
        : m_room(room)
    {
    }

    QCoro::Task<PublicationResult> setMicrophoneEnabled(bool enabled, std::optional<AudioCaptureOptions> capture,
                                                        std::optional<AudioPublishOptions> publish) override;
    QCoro::Task<PublicationResult> setCameraEnabled(bool enabled, std::optional<CameraCaptureOptions> capture,
                                                    std::optional<VideoPublishOptions> publish) override;
    bool isMicrophoneEnabled() const override { return false; }
    bool isCameraEnabled() const override { return false; }
    QCoro::Task<PublicationResult> publishVideoTrack(std::shared_ptr<LocalVideoTrack> track,
                                                     VideoPublishOptions options) override;
    QCoro::Task<PublicationResult> publishAudioTrack(std::shared_ptr<LocalAudioTrack> track,
                                                     AudioPublishOptions options) override;
    QCoro::Task<RoomResult<void>> unpublish(std::shared_ptr<LocalTrackPublication> publication, bool notify) override;
    QCoro::Task<RoomResult<void>> publishData(QByteArray payload, DataPublishOptions options) override;

private:
    LiveKitRoom &m_room;
};

} // namespace tandro::room
