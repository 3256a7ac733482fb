#pragma once
// A camera feeding a local video track: start, stop, and restart on other options.

#include "MediaSource.h"
#include "VideoCapturer.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace tandro::room {

class MediaDevices;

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

} // namespace tandro::room
