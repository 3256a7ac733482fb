#pragma once
// This client in the room: switching the microphone and camera, publishing tracks and data.
// Main thread; each operation completes or fails. The publishing policy (permissions, the
// room's defaults, what a switch does to an existing track) is the same in every room; a room
// supplies how a started track goes out and comes back, and how data is sent.

#include "LocalTrackPublication.h"
#include "MediaHooks.h"
#include "Participant.h"
#include "RoomError.h"

#include <QCoroTask>

#include <atomic>
#include <memory>

namespace tandro::room {

class AudioDeviceManager;
class LocalVideoTrack;
class LocalAudioTrack;
class MediaDevices;
class RoomClient;

class LocalParticipant : public Participant
{
public:
    using PublicationResult = RoomResult<std::shared_ptr<LocalTrackPublication>>;

    explicit LocalParticipant(RoomClient &room)
        : m_room(room)
    {
    }

    // Switches the microphone or camera: on captures and publishes (completing with the
    // publication), off unpublishes (completing with none). Fails without a device.
    QCoro::Task<PublicationResult> setMicrophoneEnabled(bool enabled, std::optional<AudioCaptureOptions> capture = {},
                                                        std::optional<AudioPublishOptions> publish = {});
    QCoro::Task<PublicationResult> setCameraEnabled(bool enabled, std::optional<CameraCaptureOptions> capture = {},
                                                    std::optional<VideoPublishOptions> publish = {});
    bool isMicrophoneEnabled() const;
    bool isCameraEnabled() const;

    QCoro::Task<PublicationResult> publishVideoTrack(std::shared_ptr<LocalVideoTrack> track,
                                                     VideoPublishOptions options = {});
    QCoro::Task<PublicationResult> publishAudioTrack(std::shared_ptr<LocalAudioTrack> track,
                                                     AudioPublishOptions options = {});
    QCoro::Task<RoomResult<void>> unpublish(std::shared_ptr<LocalTrackPublication> publication, bool notify = true);
    QCoro::Task<RoomResult<void>> publishData(QByteArray payload, DataPublishOptions options = {});

    std::shared_ptr<LocalVideoTrack> firstCameraVideoTrack() const;
    // The camera's frame processor: runs on the capture thread for every camera frame before
    // the encoder, on the camera track there is and on every one made later. Null removes it.
    void setCameraProcessor(VideoProcessor *processor);
    VideoProcessor *cameraProcessor() const { return m_cameraProcessor.load(); }

protected:
    // A started track out to the room; the checks above have passed.
    virtual QCoro::Task<PublicationResult> sendVideo(std::shared_ptr<LocalVideoTrack> track,
                                                     VideoPublishOptions options) = 0;
    virtual QCoro::Task<PublicationResult> sendAudio(std::shared_ptr<LocalAudioTrack> track,
                                                     AudioPublishOptions options) = 0;
    // A publication taken out of this participant: the room stops carrying it.
    virtual void withdraw(LocalTrackPublication &publication) = 0;
    virtual RoomResult<void> sendData(const QByteArray &payload, const DataPublishOptions &options) = 0;
    // Where new tracks capture.
    virtual MediaDevices &cameraDevices() const = 0;
    virtual AudioDeviceManager &microphoneDevices() const = 0;

    RoomClient &room() const { return m_room; }
    RoomResult<void> canPublish() const;
    // canPublish, and `track` is not out already.
    RoomResult<void> canPublish(const Track &track) const;
    std::shared_ptr<LocalTrackPublication> bySource(TrackSource source) const;
    // The size a video track is published at: what it captures, else what it was asked for.
    static VideoDimensions publishedSize(LocalVideoTrack &video);
    // With the room's stopLocalTrackOnUnpublish, a track that is no longer published lets go of
    // its device (without waiting; the room may be going away).
    void release(const std::shared_ptr<Track> &track) const;
    // Tells the room's delegates of a publication added or taken out.
    void announcePublished(const std::shared_ptr<LocalTrackPublication> &publication);
    void announceUnpublished(LocalTrackPublication &publication);
    // Expires with this participant. The room, and this participant with it, may be destroyed
    // while a coroutine of ours waits (a rejoin replaces the room): on resuming, a coroutine
    // checks this before it touches either again.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }
    static RoomError roomClosed();

private:
    RoomClient &m_room;
    std::shared_ptr<const void> m_lifetime = std::make_shared<char>(0);
    std::atomic<VideoProcessor *> m_cameraProcessor{nullptr};
};

} // namespace tandro::room
