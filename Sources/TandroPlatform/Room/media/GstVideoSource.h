#pragma once
// A camera (or the moving test picture) on a GStreamer pipeline, delivering NV12 frames that
// share GStreamer's buffers. Frames arrive on GStreamer's streaming thread.

#include "../MediaSource.h"
#include "Y4mClip.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <vector>

namespace tandro::room {

class GstVideoSource final : public VideoSource
{
public:
    // Takes the source element (a device's, or a generated pattern when `generated`). With
    // `drawBall` the moving ball is drawn here over the generated black picture; with `picture`
    // (a PNG or JPEG) that still picture fills it; a `.y4m` clip there plays in a loop.
    GstVideoSource(GstElement *source, bool generated, bool drawBall = false, QString picture = {});
    ~GstVideoSource() override;

    RoomResult<void> start(const CameraCaptureOptions &options, VideoSink *sink) override;
    void stop() override;

private:
    static GstFlowReturn onSample(GstElement *appsink, gpointer self);
    static GstPadProbeReturn stampCounter(GstPad *pad, GstPadProbeInfo *info, gpointer self);
    static void feed(GstElement *appsrc, guint length, gpointer self);
    bool startFeeding(GstCaps *caps, int fps);
    void drawStill(GstVideoFrame &frame);
    void drawClip(GstVideoFrame &frame);
    void addGrain(GstVideoFrame &frame);
    void stamp(GstVideoFrame &frame);
    static void drawBall(GstVideoFrame &frame, uint64_t index);

    GstElement *m_source;
    bool m_generated;
    GstElement *m_pipeline = nullptr;
    std::atomic<VideoSink *> m_sink{nullptr};
    uint64_t m_frames = 0;
    bool m_ball = false;
    // TANDRO_FAKE_CAMERA=face: the sample face picture instead of the moving ball.
    bool m_face = false;
    QString m_picture;
    // The face or the picture in packed NV12 at the frame's size.
    std::vector<uint8_t> m_still;
    int m_stillW = 0, m_stillH = 0;
    bool m_isClip = false;
    Y4mClip m_clip;
    // A picture or a clip is fed through an appsrc, at the camera's rate, into pooled buffers:
    // no test pattern painted under it and no fresh mapping for every frame.
    bool m_fed = false;
    GstBufferPool *m_pool = nullptr;
    GstVideoInfo m_fedInfo{};
    std::chrono::steady_clock::duration m_period{};
    std::chrono::steady_clock::time_point m_due{};
    // TANDRO_FAKE_CAMERA_NOISE=s: grain of about that sigma on the luma, as a camera in low light.
    double m_grain = 0;
    uint32_t m_grainState = 0x9E3779B9u;
};

} // namespace tandro::room
