#pragma once
// This client in a LiveKit room: microphone, camera and buffer-fed tracks published through the
// publisher peer, and data over the room's data channels.

#include "../LocalParticipant.h"
#include "LkSender.h"

#include <map>
#include <vector>

namespace livekit {
class SubscribedQualityUpdate;
}

namespace tandro::room {

class LiveKitRoom;
class LkLocalPublication;

class LkLocalParticipant final : public LocalParticipant
{
public:
    explicit LkLocalParticipant(LiveKitRoom &room);

    // The session lost its publisher (leave, rejoin): every publication goes, as unpublished.
    // With `keepForRejoin` the tracks stay live, and republish() sends them out again.
    void dropAll(bool notify, bool keepForRejoin = false);
    // After a full rejoin: publishes again, with the same options, what the last publisher carried.
    QCoro::Task<void> republish();
    // The layers of a published camera that someone receives keep encoding; the others pause.
    void applySubscribedQualities(const ::livekit::SubscribedQualityUpdate &update);

private:
    struct Request
    {
        std::shared_ptr<Track> track;
        int bitrate = 0;
        bool dtx = true;
        bool red = true;
        bool stereo = false;
        VideoDimensions size;
        int fps = 30;
        std::vector<LkSender::Layer> layers;
    };
    QCoro::Task<PublicationResult> sendVideo(std::shared_ptr<LocalVideoTrack> track,
                                             VideoPublishOptions options) override;
    QCoro::Task<PublicationResult> sendAudio(std::shared_ptr<LocalAudioTrack> track,
                                             AudioPublishOptions options) override;
    void withdraw(LocalTrackPublication &publication) override;
    RoomResult<void> sendData(const QByteArray &payload, const DataPublishOptions &options) override;
    MediaDevices &cameraDevices() const override;
    AudioDeviceManager &microphoneDevices() const override;

    QCoro::Task<PublicationResult> publish(Request request);
    QCoro::Task<void> withdrawUnsent(std::unique_ptr<LkSender> sender, tandro::livekit::LkPeer *peer);

    LiveKitRoom &m_room;
    int m_nextCid = 0;
    // What each publication was published with, by sid; and what waits for the rejoin.
    std::map<QString, Request> m_requests;
    std::vector<Request> m_rejoin;
};

} // namespace tandro::room
