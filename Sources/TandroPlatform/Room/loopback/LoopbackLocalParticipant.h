#pragma once
// The local participant of a loopback room: captures and publishes through the hub.

#include "../Participant.h"

namespace tandro::room {

class LoopbackRoom;
class LoopbackLocalPublication;

class LoopbackLocalParticipant final : public LocalParticipant
{
public:
    explicit LoopbackLocalParticipant(LoopbackRoom &room)
        : m_room(room)
    {
    }

    QCoro::Task<PublicationResult> setMicrophoneEnabled(bool enabled, std::optional<AudioCaptureOptions> capture,
                                                        std::optional<AudioPublishOptions> publish) override;
    QCoro::Task<PublicationResult> setCameraEnabled(bool enabled, std::optional<CameraCaptureOptions> capture,
                                                    std::optional<VideoPublishOptions> publish) override;
    bool isMicrophoneEnabled() const override;
    bool isCameraEnabled() const override;
    QCoro::Task<PublicationResult> publishVideoTrack(std::shared_ptr<LocalVideoTrack> track,
                                                     VideoPublishOptions options) override;
    QCoro::Task<PublicationResult> publishAudioTrack(std::shared_ptr<LocalAudioTrack> track,
                                                     AudioPublishOptions options) override;
    QCoro::Task<RoomResult<void>> unpublish(std::shared_ptr<LocalTrackPublication> publication, bool notify) override;
    QCoro::Task<RoomResult<void>> publishData(QByteArray payload, DataPublishOptions options) override;

    // Unpublishes everything without telling anyone; the room is going away.
    void dropAll();

private:
    RoomResult<void> canPublish() const;
    PublicationResult publish(std::shared_ptr<Track> track);
    std::shared_ptr<LocalTrackPublication> bySource(TrackSource source) const;

    LoopbackRoom &m_room;
};

} // namespace tandro::room
