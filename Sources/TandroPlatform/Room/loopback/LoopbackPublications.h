#pragma once
// The loopback room's publications. A remote publication is also the link from the sender's
// local track to this client's remote track: it sits among the local track's sinks and passes
// each frame or block on, through the frame cryptors when both sides have one.

#include "../FrameEncryption.h"
#include "../MediaHooks.h"
#include "../MediaSource.h"
#include "../TrackPublication.h"
#include "LoopbackRoom.h"

namespace tandro::room {

class LoopbackLocalPublication final : public LocalTrackPublication
{
public:
    LoopbackLocalPublication(LoopbackRoom &room, QString sid, std::shared_ptr<Track> track);
    QCoro::Task<RoomResult<void>> mute() override;
    QCoro::Task<RoomResult<void>> unmute() override;

private:
    QCoro::Task<RoomResult<void>> setMuted(bool muted);
    QPointer<LoopbackRoom> m_room;
};

class LoopbackRemotePublication final : public RemoteTrackPublication, private VideoSink, private AudioRenderer
{
public:
    LoopbackRemotePublication(LoopbackRoom &receiver, QString senderIdentity,
                              std::shared_ptr<LoopbackRoom::E2eeSlot> senderE2ee,
                              std::shared_ptr<LocalTrackPublication> source);
    ~LoopbackRemotePublication() override;

    // Creates the remote track and joins the sender's track.
    void subscribe();
    void unsubscribe();
    std::shared_ptr<LocalTrackPublication> origin() const { return m_source; }

    QCoro::Task<RoomResult<void>> setVideoEnabled(bool enabled) override;
    QCoro::Task<RoomResult<void>> setPreferredDimensions(VideoDimensions dimensions) override;
    QCoro::Task<RoomResult<void>> setPreferredFrameRate(int fps) override;

private:
    void onFrame(const VideoFrame &frame) override;
    void render(const AudioBuffer &buffer) override;
    // Runs the bytes through sender's encryption and this side's decryption; false drops them.
    bool crypt(const uint8_t *data, size_t size);
    void report(CryptorState state);

    LoopbackRoom &m_receiver;
    QString m_sender;
    std::shared_ptr<LoopbackRoom::E2eeSlot> m_senderE2ee;
    std::shared_ptr<LocalTrackPublication> m_source;
    std::vector<uint8_t> m_sealed;
    std::vector<uint8_t> m_opened;
    AudioBlock m_block;
    std::atomic<int> m_lastState{-1};
};

} // namespace tandro::room
