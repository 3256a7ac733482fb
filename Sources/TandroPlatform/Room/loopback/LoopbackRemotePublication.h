#pragma once
// Another participant's track in the loopback room. It is also the link from the sender's local
// track to this client's remote track: it sits among that track's sinks and passes each frame or
// block on, on the sender's media thread, through the frame cryptors when the sender has one.

#include "../AudioBuffer.h"
#include "../E2eeManager.h"
#include "../MediaHooks.h"
#include "../MediaSource.h"
#include "../RemoteTrackPublication.h"
#include "LoopbackRoom.h"

#include <atomic>
#include <vector>

namespace tandro::room {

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
