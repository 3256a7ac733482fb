/*
 * Opens a camera source and lets it deliver frames to this capturer as its sink. Holding a source
 * is what counts as capturing, so one is stored only after it has started. The coroutines never
 * suspend: each does its work in the call and returns a result.
 */
#include "CameraCapturer.h"

#include "MediaDevices.h"

namespace tandro::room {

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
    // On failure the unstarted source is destroyed on return, and m_source is left as it was.
    if (auto started = (*source)->start(options, this); !started)
        return std::unexpected(started.error());
    return std::move(*source);
}

QCoro::Task<RoomResult<void>> CameraCapturer::start()
{
    // Already capturing counts as success and leaves the running source alone.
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
        // m_options still holds the old settings here, so the old source resumes as it was. If it
        // will not start either, nothing is capturing; the caller gets the new camera's error in
        // both cases.
        if (old) {
            if (old->start(m_options, this))
                m_source = std::move(old);
        }
        co_return std::unexpected(source.error());
    }
    m_source = std::move(*source);
    // Stored only after success, as the fallback above depends on the previous options.
    m_options = std::move(options);
    co_return RoomResult<void>{};
}

QCoro::Task<RoomResult<std::vector<CameraDevice>>> CameraCapturer::captureDevices(MediaDevices &devices)
{
    co_return devices.cameras();
}

} // namespace tandro::room
