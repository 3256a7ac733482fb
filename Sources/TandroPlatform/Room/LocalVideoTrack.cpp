/*
 * Connects one capturer to the places its frames go: the processor first, then the local
 * renderers, then the room's sinks. m_lock covers both the sink list and the handing out of a
 * frame, so addSink and removeSink wait for a delivery in progress.
 */
#include "LocalVideoTrack.h"

#include "MediaDevices.h"

#include <algorithm>

namespace tandro::room {

LocalVideoTrack::LocalVideoTrack(const QString &name, TrackSource source, std::unique_ptr<VideoCapturer> capturer)
    : VideoTrack(name, TrackKind::Video, source, true)
    , m_capturer(std::move(capturer))
{
    // A plain pointer back to the owner, so `capturer` must not be null.
    m_capturer->m_track = this;
}

std::shared_ptr<LocalVideoTrack> LocalVideoTrack::createCameraTrack(const CameraCaptureOptions &options,
                                                                    VideoProcessor *processor, MediaDevices &devices)
{
    auto capturer = std::make_unique<CameraCapturer>(devices, options);
    // Set before the camera can start, so the processor is in place for the first frame.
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

// Adding a sink twice has no effect, so it gets each frame once and a single removeSink takes it
// out.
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
    // Runs outside m_lock, so a slow processor does not hold up addSink or removeSink. An empty or
    // null result drops the frame for the local renderers too.
    if (VideoProcessor *p = m_capturer->processor()) {
        processed = p->process(frame);
        if (!processed || processed->isNull())
            return;
        out = &*processed;
    }
    std::lock_guard guard(m_lock);
    render(*out);
    // A muted track still reaches its local renderers; only the counting and the sinks are
    // skipped.
    if (isMuted())
        return;
    countMedia(out->buffer->byteSize(), out->width(), out->height());
    for (VideoSink *sink : m_sinks)
        sink->onFrame(*out);
}

} // namespace tandro::room
