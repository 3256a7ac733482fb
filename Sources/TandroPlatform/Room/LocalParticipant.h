#pragma once
// This client in the room: switching the microphone and camera, publishing tracks and data.
// Main thread; each operation completes or fails.

#include "LocalTrackPublication.h"
#include "Participant.h"
#include "RoomError.h"

#include <QCoroTask>

#include <memory>

namespace tandro::room {

class LocalVideoTrack;
class LocalAudioTrack;

class LocalParticipant : public Participant
{
public:
    using PublicationResult = RoomResult<std::shared_ptr<LocalTrackPublication>>;

    // Switches the microphone or camera: on captures and publishes (completing with the
    // publication), off unpublishes (completing with none). Fails without a device.
    virtual QCoro::Task<PublicationResult> setMicrophoneEnabled(bool enabled,
                                                                std::optional<AudioCaptureOptions> capture = {},
                                                                std::optional<AudioPublishOptions> publish = {}) = 0;
    virtual QCoro::Task<PublicationResult> setCameraEnabled(bool enabled,
                                                            std::optional<CameraCaptureOptions> capture = {},
                                                            std::optional<VideoPublishOptions> publish = {}) = 0;
    virtual bool isMicrophoneEnabled() const = 0;
    virtual bool isCameraEnabled() const = 0;

    virtual QCoro::Task<PublicationResult> publishVideoTrack(std::shared_ptr<LocalVideoTrack> track,
                                                             VideoPublishOptions options = {}) = 0;
    virtual QCoro::Task<PublicationResult> publishAudioTrack(std::shared_ptr<LocalAudioTrack> track,
                                                             AudioPublishOptions options = {}) = 0;
    virtual QCoro::Task<RoomResult<void>> unpublish(std::shared_ptr<LocalTrackPublication> publication,
                                                    bool notify = true) = 0;
    virtual QCoro::Task<RoomResult<void>> publishData(QByteArray payload, DataPublishOptions options = {}) = 0;

    std::shared_ptr<LocalVideoTrack> firstCameraVideoTrack() const;
};

} // namespace tandro::room
