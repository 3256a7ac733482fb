#pragma once
// One arriving RTP stream's receive branch inside a peer: depayloader, decoder and an appsink
// that hands 10 ms blocks or frames to the remote track bound to it. Built on the streaming
// thread that found the stream; bound, unbound and watched on the main thread. The branch lives
// as long as the receiver: when it goes, the branch is taken out of the pipeline with the jitter
// buffer that fed it.

#include "../RoomTypes.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;

namespace tandro::room {

class RemoteAudioTrack;
class RemoteVideoTrack;
class AudioBlock;
class LkCryptContext;
class LkFrameOpener;
struct LkChromaPool;

class LkReceiver
{
public:
    // Null when the pad carries nothing this client decodes.
    // With a crypt context, frames are opened between depayloader and decoder.
    static std::shared_ptr<LkReceiver> attach(GstElement *pipeline, GstPad *pad, const QString &trackId,
                                              std::shared_ptr<LkCryptContext> crypt = nullptr);
    ~LkReceiver();

    QString trackId() const { return m_trackId; }
    TrackKind kind() const { return m_kind; }
    uint32_t ssrc() const { return m_ssrc; }
    void bind(std::shared_ptr<RemoteAudioTrack> track);
    void bind(std::shared_ptr<RemoteVideoTrack> track);
    void unbind();
    bool isBound() const;
    // Frames (or 10 ms blocks) decoded so far, bound or not.
    uint64_t decoded() const;
    // Main thread: whether the sender encrypts, from its publication; no-op without a crypt context.
    void setSenderEncryption(EncryptionType type);
    // Main thread, from the publication: a stereo track's blocks keep both channels; others are
    // mixed to one.
    void setStereo(bool stereo) { m_stereo.store(stereo, std::memory_order_relaxed); }
    // Asks the sender for a key frame (a PLI through the peer's RTP session); video only.
    void requestKeyFrame();
    // Key frame requests that left the branch so far, as PLIs.
    uint64_t keyFrameRequests() const { return m_requests.load(); }
    // Main thread, every kPictureWatchMs: packets came since the last look but no picture did
    // (its key frame was lost, or came before this branch was linked), so a key frame is asked for.
    // `expected`: its publication is neither muted nor paused by this side, so pictures are due.
    void watchPicture(bool expected);
    static constexpr int kPictureWatchMs = 500;
    // A camera sends at least a few pictures a second; this long without one is worth a log line.
    static constexpr int kStillWatchesTold = 10;

private:
    LkReceiver(QString trackId, TrackKind kind);
    // Hands the branch to the thread that stops pipelines; once.
    void close();
    static int onSample(GstElement *sink, void *self);
    static int onRequest(void *probeInfo, void *self);
    void onAudio(const uint8_t *data, size_t bytes);
    void onVideo(void *sample);

    QString m_trackId;
    TrackKind m_kind;
    uint32_t m_ssrc = 0;
    uint32_t m_payloadType = 0;
    GstElement *m_sink = nullptr;
    // The branch's first pad: RTP packets are counted there, and key frame requests go upstream from it.
    GstPad *m_in = nullptr;
    // What the branch holds of the pipeline: the pipeline, webrtcbin's pad that feeds the branch,
    // and the branch's elements, first to last; each a reference of its own.
    GstElement *m_pipeline = nullptr;
    GstPad *m_from = nullptr;
    std::vector<GstElement *> m_chain;
    std::atomic<uint64_t> m_packets{0};
    std::atomic<bool> m_stereo{false};
    std::atomic<uint64_t> m_requests{0};
    uint64_t m_seenPackets = 0;
    uint64_t m_seenDecoded = 0;
    // Watches in a row without a picture, and what the log said of it: a picture that stops is
    // told once, and once more when it comes back.
    int m_stillWatches = 0;
    bool m_stillTold = false;
    mutable std::mutex m_lock;
    std::shared_ptr<RemoteAudioTrack> m_audio;
    std::shared_ptr<RemoteVideoTrack> m_video;
    std::unique_ptr<AudioBlock> m_block;
    int m_filled = 0;
    uint64_t m_decoded = 0;
    std::shared_ptr<LkFrameOpener> m_opener;
    // Outlives the receiver while its pictures are shown.
    std::shared_ptr<LkChromaPool> m_chroma;
};

} // namespace tandro::room
