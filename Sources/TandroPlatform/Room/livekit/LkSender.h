#pragma once
// One local track's send branch inside the publisher peer: raw blocks or frames from the track
// into an appsrc, then the encoder and payloader into a webrtcbin sink pad. The track calls it
// on its capture thread; `ready` says, on the main thread, that caps reached webrtcbin (it
// writes a=ssrc and msid only from those).

#include "../MediaHooks.h"
#include "../MediaSource.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;
typedef struct _GstBufferPool GstBufferPool;
typedef struct _GstBuffer GstBuffer;

namespace tandro::livekit {
class LkPeer;
}

namespace tandro::room {

class E2eeManager;

class LkSender : public QObject, public AudioRenderer, public VideoSink
{
    Q_OBJECT
public:
    // A layer slower than the camera keeps one frame per interval (ns; 0 keeps all).
    struct FramePace
    {
        int64_t interval = 0;
        int64_t due = -1;
        // Whether the frame shown at `pts` (ns) is kept; a kept one moves the pace on.
        bool keep(int64_t pts);
    };

    // One simulcast layer: its RID, size, bitrate and highest frame rate (0: every frame).
    struct Layer
    {
        QString rid;
        VideoDimensions size;
        int bitrate = 0;
        int fps = 0;
    };

    struct Options
    {
        TrackKind kind = TrackKind::Audio;
        QString streamId; // the msid stream id, also the addTrack cid
        int bitrate = 0;  // bits per second; 0: the codec's default
        bool dtx = true;
        // Audio: Opus in RED (RFC 2198), each packet carrying the one before it too.
        bool red = false;
        // Audio: two channels, Opus stereo; else the channels are mixed to one.
        bool stereo = false;
        VideoDimensions size;
        int fps = 30;
        // Video: more than one layer sends simulcast, one encoder per layer.
        std::vector<Layer> layers;
        // Frame encryption: set, every frame is sealed with this manager's cryptor.
        std::shared_ptr<E2eeManager> e2ee;
    };

    LkSender(tandro::livekit::LkPeer &peer, Options options, QObject *parent = nullptr);
    ~LkSender() override;

    bool isValid() const { return m_src != nullptr; }
    bool isReady() const { return m_ready.load(); }
    QString streamId() const { return m_options.streamId; }
    // Each layer's RID and SSRC (one unnamed layer without simulcast); once ready.
    std::vector<std::pair<Layer, uint32_t>> ssrcs() const;
    // Leaves the peer: the branch is taken out of its pipeline.
    void detach();

    // Simulcast: a paused layer encodes nothing; resumed, it starts on a key frame. By the
    // layer's index, lowest first (LiveKit's quality).
    void setLayerActive(size_t index, bool active);
    // What a layer's encoder has done so far (the one layer without simulcast).
    struct LayerFigures
    {
        Layer layer; // its bitrate the encoder's target
        uint32_t ssrc = 0;
        bool active = true;
        uint64_t framesEncoded = 0;
        uint64_t keyFramesEncoded = 0;
    };
    std::vector<LayerFigures> figures() const;

    // AudioRenderer: a 10 ms microphone block.
    void render(const AudioBuffer &buffer) override;
    // VideoSink: a camera or screen frame.
    void onFrame(const VideoFrame &frame) override;

Q_SIGNALS:
    void ready();

private:
    static void capsChanged(GstPad *pad, void *spec, void *self);
    bool buildSimulcast(tandro::livekit::LkPeer &peer);

    Options m_options;
    GstElement *m_pipeline = nullptr;
    GstElement *m_src = nullptr;
    std::vector<GstElement *> m_elements;
    GstPad *m_sinkPad = nullptr;
    std::vector<GstElement *> m_payloaders;
    GstElement *m_webrtc = nullptr;
    std::atomic<bool> m_ready{false};
    std::mutex m_lock;
    int m_width = 0;
    int m_height = 0;
    int m_format = -1;
    // The camera's pictures go into buffers used again: a new one each frame is a fresh mapping
    // the kernel faults in page by page.
    GstBufferPool *m_pool = nullptr;
    size_t m_poolSize = 0;
    GstBuffer *frameBuffer(size_t size);
    void dropPool();
    // Key-frame requests from the far side force a key frame on the layer's encoder.
    void listenForKeyFrameRequests(tandro::livekit::LkPeer &peer);
    void forceKeyFrame(uint32_t ssrc);
    std::vector<GstElement *> m_encoders;
    // Per encoder, read by the streaming threads.
    struct LayerState
    {
        std::atomic<bool> active{true};
        std::atomic<uint64_t> frames{0};
        std::atomic<uint64_t> keyFrames{0};
        // Only the layer's own streaming thread uses it.
        FramePace pace;
    };
    std::vector<std::unique_ptr<LayerState>> m_layerStates;
    void watchEncoder(GstElement *encoder, GstElement *gate, int fps = 0);
    std::function<void()> m_stopKeyFrames;
    // The last block's level in -dBov (0 loudest, 127 silence), for the packets' level extension.
    std::atomic<int> m_levelDbov{127};
};

} // namespace tandro::room
