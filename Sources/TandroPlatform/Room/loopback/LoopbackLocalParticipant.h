#pragma once
// The local participant of a loopback room: publishes through the hub.

#include "../LocalParticipant.h"

namespace tandro::room {

class LoopbackRoom;

class LoopbackLocalParticipant final : public LocalParticipant
{
public:
    explicit LoopbackLocalParticipant(LoopbackRoom &room);

    // Unpublishes everything without telling anyone; the room is going away.
    void dropAll();

private:
    QCoro::Task<PublicationResult> sendVideo(std::shared_ptr<LocalVideoTrack> track,
                                             VideoPublishOptions options) override;
    QCoro::Task<PublicationResult> sendAudio(std::shared_ptr<LocalAudioTrack> track,
                                             AudioPublishOptions options) override;
    void withdraw(LocalTrackPublication &publication) override;
    RoomResult<void> sendData(const QByteArray &payload, const DataPublishOptions &options) override;
    MediaDevices &cameraDevices() const override;
    AudioDeviceManager &microphoneDevices() const override;

    PublicationResult publish(std::shared_ptr<Track> track);

    LoopbackRoom &m_room;
};

} // namespace tandro::room
