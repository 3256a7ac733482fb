#pragma once
// The speaker's volume as the system mixer has it: read for the low-volume banner and raised
// by its button. Main thread.

#include <QString>

#include <optional>

class MtAudioHardware
{
public:
    struct Output
    {
        QString uid;
        std::optional<double> volume; // 0 to 1; absent when it cannot be read
        bool muted = false;
    };

    virtual ~MtAudioHardware() = default;
    // The device with that id, else the system's default output; none without one.
    virtual std::optional<Output> output(const QString &uid) const = 0;
    // Unmutes the device and raises a volume below 0.5 to 0.5; true when it could.
    virtual bool turnUpSpeakerVolume(const QString &uid) = 0;

    // The sound server's sinks through libpulse (PulseAudio, or PipeWire's Pulse server); ids
    // are sink names. Nothing with generated media, which play nowhere.
    static MtAudioHardware &system();
};
