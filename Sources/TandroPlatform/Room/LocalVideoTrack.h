#pragma once
// A local video track: its capturer (a camera, or buffers the app hands over), then the frame
// processor, the local renderers and the room's sinks, all on the capture thread.

#include "BufferCapturer.h"
#include "CameraCapturer.h"
#include "MediaSource.h"
#include "VideoTrack.h"

#include <memory>

namespace tandro::room {

class MediaDevices;

class LocalVideoTrack final : public VideoTrack
{
public:
    static std::shared_ptr<LocalVideoTrack> createCameraTrack(const CameraCaptureOptions &options,
                                                              VideoProcessor *processor, MediaDevices &devices);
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
