/*
 * Turns the stored audio settings and the noise hook's state into preferences, and those into the
 * switches of the room client's processing. ownNoise is the hinge: while the app's own engine may
 * run, the standard suppression stays off, so the voice is not filtered twice. captureOptions()
 * prepares a new session; a running one takes processingOptions() alone.
 */
#include "MtAudioFx.h"

#include "AudioSettings.h"
#include "AuNoiseStatus.h"
#include "MtNoiseProcessor.h"
#include "SettingsStore.h"
#include "TdxLog.h"

namespace {

bool ownEngineFree(const MtNoiseProcessor &hook)
{
    return !hook.failed() && !hook.wrongRate() && !hook.steppedDown();
}

} // namespace

MtAudioPrefs MtAudioPrefs::load(const SettingsStore &s, const MtNoiseProcessor &noise)
{
    const AudioSettings a = AudioSettings::read(s);
    MtAudioPrefs p;
    p.voiceMode = a.musicians() ? 1 : 0;
    p.echoCancel = a.echoCancel;
    p.autoGain = a.autoGain;
    // 0 to 3 are kept; anything else, such as -1 or 7, becomes 4, automatic.
    p.nsLevel = a.nsLevel >= 0 && a.nsLevel <= 3 ? a.nsLevel : 4;
    p.hiFi = a.hiFiMusic;
    p.pipeline = a.pipeline;
    p.appleEcho = a.macEcho != QLatin1String("software");
    // Does not look at the level or the voice mode; engineLine() and processingOptions() check
    // those themselves.
    p.ownNoise = p.pipeline && ownEngineFree(noise);
    p.noiseEngine = a.noiseEngine;
    return p;
}

QString MtAudioPrefs::engineLine(const MtNoiseProcessor &noise) const
{
    const auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    // Follows the same echo rule as processingOptions(): with hi-fi on, echo cancellation reads
    // "off" even if its setting is on.
    if (voiceMode == 1)
        return QStringLiteral("original sound (no noise suppression, no automatic gain, echo cancellation ") +
               onOff(echoCancel && !hiFi) + u')';
    // On Linux the microphone's echo canceller, gain and the standard noise suppression are all
    // GStreamer's WebRTC processing; the system offers none of its own.
    QString engine;
    if (nsLevel == 0)
        engine = QStringLiteral("none");
    else if (ownNoise)
        engine = QStringLiteral("Tandro ") +
                 (noise.lastEngine() == 2 ? QStringLiteral("DeepFilterNet") : QStringLiteral("RNNoise")) +
                 QStringLiteral(", WebRTC echo cancellation");
    else
        engine = QStringLiteral("WebRTC software");
    return QStringLiteral("noise suppression ") + AuNoiseStatus::levelName(nsLevel) + QStringLiteral(" (") + engine +
           QStringLiteral("), automatic gain ") + onOff(autoGain);
}

namespace MtAudioFx {

tandro::room::AudioProcessingOptions processingOptions(const MtAudioPrefs &p)
{
    tandro::room::AudioProcessingOptions o;
    const bool ownActive = p.pipeline && p.ownNoise;
    if (p.voiceMode == 1) {
        o.echoCancellation = p.echoCancel && !p.hiFi;
        o.autoGainControl = false;
        o.noiseSuppression = false;
        o.highpassFilter = false;
    } else {
        o.echoCancellation = true;
        o.autoGainControl = p.autoGain;
        // At level 2 with the own engine, suppression is off and the high-pass filter on; without
        // it, the reverse. At level 0 both are off.
        o.noiseSuppression = p.nsLevel > 0 && !ownActive;
        o.highpassFilter = p.nsLevel > 0 && ownActive;
    }
    o.typingNoiseDetection = false;
    // "Automatic" leaves the choice to the platform; "software" is the room client's own.
    const bool ownStandard = p.voiceMode == 0 && p.nsLevel > 0 && ownActive;
    // Only the own engine in noise removal mode can turn echo and gain away from the platform; in
    // musicians' mode both stay true whatever the echo setting says.
    o.platformEcho = !ownStandard || p.appleEcho;
    o.platformGain = !ownStandard;
    o.platformNoise = p.nsLevel != 1;
    return o;
}

tandro::room::AudioCaptureOptions captureOptions(MtAudioPrefs prefs, tandro::room::AudioDeviceManager &audio,
                                                 MtNoiseProcessor &noise)
{
    MtNoiseProcessor &hook = noise;
    hook.newSession();
    // Worked out again after newSession(), as the flags that load() read date from before it. The
    // change is made to a copy; the caller's preferences keep their value.
    prefs.ownNoise = prefs.pipeline && ownEngineFree(hook);
    hook.apply(prefs, audio);
    TdxLog::line(QStringLiteral("mic: ") + prefs.engineLine(hook));
    tandro::room::AudioCaptureOptions options;
    options.processing = processingOptions(prefs);
    return options;
}

} // namespace MtAudioFx
