#pragma once
// The microphone-processing preferences and the room client's capture options made from them.

#include "RoomTypes.h"

#include <QString>

namespace tandro::room {
class AudioDeviceManager;
}

class MtNoiseProcessor;
class SettingsStore;

struct MtAudioPrefs
{
    int voiceMode = 0;
    bool echoCancel = true;
    bool autoGain = true;
    int nsLevel = 3;
    bool hiFi = false;
    bool pipeline = true;
    bool ownNoise = true;
    bool appleEcho = true;
    // audio.noiseEngine: "" automatic, "deepfilternet" or "rnnoise"
    QString noiseEngine;

    // `noise` tells whether the own noise engine may serve.
    static MtAudioPrefs load(const SettingsStore &s, const MtNoiseProcessor &noise);
    // What processes the microphone, for the log: "noise suppression high (Tandro RNNoise, ...)".
    QString engineLine(const MtNoiseProcessor &noise) const;
    bool operator==(const MtAudioPrefs &) const = default;
};

namespace MtAudioFx {

// Once per meeting while connecting: restarts the noise hook, applies the preferences to it
// and returns the options the microphone is captured with.
tandro::room::AudioCaptureOptions captureOptions(MtAudioPrefs prefs, tandro::room::AudioDeviceManager &audio,
                                                 MtNoiseProcessor &noise);
tandro::room::AudioProcessingOptions processingOptions(const MtAudioPrefs &prefs);

} // namespace MtAudioFx
