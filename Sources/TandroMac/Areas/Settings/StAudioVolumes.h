#pragma once
// Device volumes for the Audio page: read and set the volume of a speaker (a sink) or a
// microphone (a source) of the sound server, by device id; the empty id is the server's
// default. Main thread.

#include <QString>

#include <memory>
#include <optional>

class StAudioVolumes
{
public:
    virtual ~StAudioVolumes() = default;
    // 0 to 1 (1 is the server's normal volume); nothing when the device has no volume.
    virtual std::optional<double> volume(bool input, const QString &id) const = 0;
    // Every channel to `level` (0 to 1); false when nothing could be set.
    virtual bool setVolume(bool input, const QString &id, double level) = 0;

    // libpulse (PulseAudio, or PipeWire's Pulse server).
    static StAudioVolumes &shared();
    static void install(std::unique_ptr<StAudioVolumes> volumes);
};
