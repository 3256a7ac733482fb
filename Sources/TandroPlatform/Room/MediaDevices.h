#pragma once
// The machine's microphones, speakers and cameras, and the capture and playback that use them.
// Main thread. `devicesChanged` fires when a device comes or goes.

#include "MediaSource.h"

#include <QObject>

#include <memory>
#include <vector>

namespace tandro::room {

class MediaDevices : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::vector<AudioDevice> audioInputs() const = 0;
    virtual std::vector<AudioDevice> audioOutputs() const = 0;
    virtual std::vector<CameraDevice> cameras() const = 0;
    // Ids of the system's default devices; empty when there is none.
    virtual QString defaultAudioInputId() const = 0;
    virtual QString defaultAudioOutputId() const = 0;
    // Empty ids: the system's default device. Fail with "device not found" when there is none.
    virtual RoomResult<std::unique_ptr<VideoSource>> createCamera(const QString &uniqueId) = 0;
    virtual RoomResult<std::unique_ptr<AudioSource>> createMicrophone(const QString &deviceId) = 0;
    virtual RoomResult<std::unique_ptr<AudioOutput>> createSpeaker(const QString &deviceId) = 0;

    // The backend the app uses: GStreamer's devices, or generated test sources when
    // TANDRO_FAKE_MEDIA=1 or screenshot mode asks for them, unless a test installed another.
    static MediaDevices &shared();
    static void install(std::unique_ptr<MediaDevices> devices);
    static bool generatedMediaWanted();

signals:
    void devicesChanged();
};

} // namespace tandro::room
