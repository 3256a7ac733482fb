#pragma once
// A local video track and the capturer that feeds it: a camera, or buffers the app hands over
// (a screen share). Frames run capturer -> frame processor -> local renderers -> room sinks on
// the capture thread; the processor slot and renderers may change while frames flow.

#include "MediaSource.h"
#include "Track.h"

#include <memory>

namespace tandro::room {

class LocalVideoTrack;
class MediaDevices;

class VideoCapturer
{
public:
    virtual ~VideoCapturer() = default;

    void setProcessor(VideoProcessor *processor) { m_processor.store(processor, std::memory_order_release); }
    VideoProcessor *processor() const { return m_processor.load(std::memory_order_acquire); }
    // The size of the last captured frame; empty until the first one arrived.
    VideoDimensions dimensions() const { return {m_width.load(), m_height.load()}; }
    bool hasFrame() const { return m_width.load() > 0; }

protected:
    friend class LocalVideoTrack;
    void deliver(const VideoFrame &frame);

    LocalVideoTrack *m_track = nullptr;

private:
    std::atomic<VideoProcessor *> m_processor{nullptr};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
};

class CameraCapturer final : public VideoCapturer, private VideoSink
{
public:
    CameraCapturer(MediaDevices &devices, CameraCaptureOptions options);
    ~CameraCapturer() override;

    CameraCaptureOptions options() const { return m_options; }
    bool isCapturing() const { return m_source != nullptr; }
    QCoro::Task<RoomResult<void>> start();
    QCoro::Task<RoomResult<void>> stop();
    // Restarts on other options (another device, size or rate); on failure the old capture runs on.
    QCoro::Task<RoomResult<void>> restart(CameraCaptureOptions options);

    static QCoro::Task<RoomResult<std::vector<CameraDevice>>> captureDevices(MediaDevices &devices);

private:
    RoomResult<std::unique_ptr<VideoSource>> open(const CameraCaptureOptions &options);
    void onFrame(const VideoFrame &frame) override { deliver(frame); }

    MediaDevices &m_devices;
    CameraCaptureOptions m_options;
    std::unique_ptr<VideoSource> m_source;
};

class BufferCapturer final : public VideoCapturer
{
public:
    BufferCapturer(VideoDimensions dimensions, int fps)
        : m_size(dimensions)
        , m_fps(fps)
    {
    }
    // Any thread; one caller at a time.
    void capture(const VideoFrame &frame) { deliver(frame); }
    VideoDimensions captureSize() const { return m_size; }
    int fps() const { return m_fps; }
    // The clock capture timestamps come from, in nanoseconds.
    static int64_t captureTimeNs();

private:
    VideoDimensions m_size;
    int m_fps;
};

class LocalVideoTrack final : public VideoTrack
{
public:
    static std::shared_ptr<LocalVideoTrack> createCameraTrack(const CameraCaptureOptions &options,
                                                              VideoProcessor *processor = nullptr,
                                                              MediaDevices *devices = nullptr);
    static std::shared_ptr<LocalVideoTrack> createBufferTrack(const QString &name, TrackSource source,
                                                              VideoDimensions dimensions, int fps);
    static QString cameraTrackName() { return QStringLiteral("camera"); }
    static QString screenShareTrackName() { return QStringLiteral("screen_share"); }

    VideoCapturer &capturer() { return *m_capturer; }
    CameraCapturer *cameraCapturer() { return dynamic_cast<CameraCapturer *>(m_capturer.get()); }
    BufferCapturer *bufferCapturer() { return dynamic_cast<BufferCapturer *>(m_capturer.get()); }

    // Camera capture; a buffer-fed track is always ready.
    QCoro::Task<RoomResult<void>> start();
    QCoro::Task<RoomResult<void>> stop();

    // Room implementations: where frames go after the local renderers (not while muted).
    void addSink(VideoSink *sink);
    void removeSink(VideoSink *sink);

private:
    friend class VideoCapturer;
    LocalVideoTrack(const QString &name, TrackSource source, std::unique_ptr<VideoCapturer> capturer);
    void deliver(const VideoFrame &frame);

    std::unique_ptr<VideoCapturer> m_capturer;
    std::vector<VideoSink *> m_sinks;
};

} // namespace tandro::room
