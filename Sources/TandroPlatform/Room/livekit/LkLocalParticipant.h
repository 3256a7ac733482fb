#pragma once
// This client in a LiveKit room: microphone, camera and buffer-fed tracks published through the
// publisher peer (two-connection sessions), and data over the room's data channels.

#include "../LocalParticipant.h"
#include "LkSender.h"

namespace tandro::room {

class LiveKitRoom;
class LkLocalPublication;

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
    bool isMicrophoneEnabled() const override;
    bool isCameraEnabled() const override;
    QCoro::Task<PublicationResult> publishVideoTrack(std::shared_ptr<LocalVideoTrack> track,
                                                     VideoPublishOptions options) override;
    QCoro::Task<PublicationResult> publishAudioTrack(std::shared_ptr<LocalAudioTrack> track,
                                                     AudioPublishOptions options) override;
    QCoro::Task<RoomResult<void>> unpublish(std::shared_ptr<LocalTrackPublication> publication, bool notify) override;
    QCoro::Task<RoomResult<void>> publishData(QByteArray payload, DataPublishOptions options) override;

    // The session lost its publisher (leave, rejoin): every publication goes, as unpublished.
    void dropAll(bool notify);

private:
    struct Request
    {
        std::shared_ptr<Track> track;
        int bitrate = 0;
        bool dtx = true;
        VideoDimensions size;
        int fps = 30;
        std::vector<LkSender::Layer> layers;
    };
    RoomResult<void> canPublish() const;
    std::shared_ptr<LocalTrackPublication> bySource(TrackSource source) const;
    QCoro::Task<PublicationResult> publish(Request request);

    LiveKitRoom &m_room;
    int m_nextCid = 0;
};

} // namespace tandro::room
