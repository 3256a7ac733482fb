#include "LocalVideoTrack.h"

#include "MediaDevices.h"

#include <algorithm>
#include <chrono>

namespace tandro::room {

void VideoCapturer::deliver(const VideoFrame &frame)
{
    if (frame.isNull())
        return;
    m_width.store(frame.width());
    m_height.store(frame.height());
    if (m_track)
        m_track->deliver(frame);
}

CameraCapturer::CameraCapturer(MediaDevices &devices, CameraCaptureOptions options)
    : m_devices(devices)
    , m_options(std::move(options))
{
}

CameraCapturer::~CameraCapturer()
{
    if (m_source)
        m_source->stop();
}

RoomResult<std::unique_ptr<VideoSource>> CameraCapturer::open(const CameraCaptureOptions &options)
{
    auto source = m_devices.createCamera(options.deviceId);
    if (!source)
        return std::unexpected(source.error());
    if (auto started = (*source)->start(options, this); !started)
        return std::unexpected(started.error());
    return std::move(*source);
}

QCoro::Task<RoomResult<void>> CameraCapturer::start()
{
    if (m_source)
        co_return RoomResult<void>{};
    auto source = open(m_options);
    if (!source)
        co_return std::unexpected(source.error());
    m_source = std::move(*source);
    co_return RoomResult<void>{};
}

QCoro::Task<RoomResult<void>> CameraCapturer::stop()
{
    if (m_source) {
        m_source->stop();
        m_source.reset();
    }
    co_return RoomResult<void>{};
}

QCoro::Task<RoomResult<void>> CameraCapturer::restart(CameraCaptureOptions options)
{
    // A camera is often opened by one client at a time: close the old one before the new one.
    std::unique_ptr<VideoSource> old = std::move(m_source);
    if (old)
        old->stop();
    auto source = open(options);
    if (!source) {
        if (old) {
            if (old->start(m_options, this))
                m_source = std::move(old);
        }
        co_return std::unexpected(source.error());
    }
    m_source = std::move(*source);
    m_options = std::move(options);
    co_return RoomResult<void>{};
}

QCoro::Task<RoomResult<std::vector<CameraDevice>>> CameraCapturer::captureDevices(MediaDevices &devices)
{
    co_return devices.cameras();
}

int64_t BufferCapturer::captureTimeNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LocalVideoTrack::LocalVideoTrack(const QString &name, TrackSource source, std::unique_ptr<VideoCapturer> capturer)
    : VideoTrack(name, TrackKind::Video, source, true)
    , m_capturer(std::move(capturer))
{
    m_capturer->m_track = this;
}

std::shared_ptr<LocalVideoTrack> LocalVideoTrack::createCameraTrack(const CameraCaptureOptions &options,
                                                                    VideoProcessor *processor, MediaDevices *devices)
{
    auto capturer = std::make_unique<CameraCapturer>(devices ? *devices : MediaDevices::shared(), options);
    capturer->setProcessor(processor);
    return std::shared_ptr<LocalVideoTrack>(
        new LocalVideoTrack(cameraTrackName(), TrackSource::Camera, std::move(capturer)));
}

std::shared_ptr<LocalVideoTrack> LocalVideoTrack::createBufferTrack(const QString &name, TrackSource source,
                                                                    VideoDimensions dimensions, int fps)
{
    return std::shared_ptr<LocalVideoTrack>(
        new LocalVideoTrack(name, source, std::make_unique<BufferCapturer>(dimensions, fps)));
}

QCoro::Task<RoomResult<void>> LocalVideoTrack::start()
{
    if (auto *camera = cameraCapturer())
        co_return co_await camera->start();
    co_return RoomResult<void>{};
}

QCoro::Task<RoomResult<void>> LocalVideoTrack::stop()
{
    if (auto *camera = cameraCapturer())
        co_return co_await camera->stop();
    co_return RoomResult<void>{};
}

void LocalVideoTrack::addSink(VideoSink *sink)
{
    std::lock_guard guard(m_lock);
    if (std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end())
        m_sinks.push_back(sink);
}

void LocalVideoTrack::removeSink(VideoSink *sink)
{
    std::lock_guard guard(m_lock);
    std::erase(m_sinks, sink);
}

void LocalVideoTrack::deliver(const VideoFrame &frame)
{
    const VideoFrame *out = &frame;
    std::optional<VideoFrame> processed;
    if (VideoProcessor *p = m_capturer->processor()) {
        processed = p->process(frame);
        if (!processed || processed->isNull())
            return;
        out = &*processed;
    }
    std::lock_guard guard(m_lock);
    render(*out);
    if (isMuted())
        return;
    countMedia(out->buffer->byteSize(), out->width(), out->height());
    for (VideoSink *sink : m_sinks)
        sink->onFrame(*out);
}

} // namespace tandro::room
