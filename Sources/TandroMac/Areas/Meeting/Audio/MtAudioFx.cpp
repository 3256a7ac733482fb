#include "MtAudioFx.h"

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
    MtAudioPrefs p;
    p.voiceMode = s.intValue(QStringLiteral("voiceMode"), 0) == 1 ? 1 : 0;
    p.echoCancel = s.boolValue(QStringLiteral("echoCancel"), true);
    p.autoGain = s.boolValue(QStringLiteral("audio.autoGain"), true);
    const int level = s.intValue(QStringLiteral("audio.nsLevel"), 3);
    p.nsLevel = level >= 0 && level <= 3 ? level : 4;
    p.hiFi = s.boolValue(QStringLiteral("audio.hiFiMusic"), false);
    p.pipeline = s.boolValue(QStringLiteral("audio.pipeline"), true);
    p.appleEcho = s.stringValue(QStringLiteral("audio.macEcho"), QStringLiteral("apple")) != QLatin1String("software");
    p.ownNoise = p.pipeline && ownEngineFree(noise);
    p.noiseEngine = s.stringValue(QStringLiteral("audio.noiseEngine"), QString());
    return p;
}

QString MtAudioPrefs::engineLine(const MtNoiseProcessor &noise) const
{
    const auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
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
        o.noiseSuppression = p.nsLevel > 0 && !ownActive;
        o.highpassFilter = p.nsLevel > 0 && ownActive;
    }
    o.typingNoiseDetection = false;
    // "Automatic" leaves the choice to the platform; "software" is the room client's own.
    const bool ownStandard = p.voiceMode == 0 && p.nsLevel > 0 && ownActive;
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
    prefs.ownNoise = prefs.pipeline && ownEngineFree(hook);
    hook.apply(prefs, audio);
    TdxLog::line(QStringLiteral("mic: ") + prefs.engineLine(hook));
    tandro::room::AudioCaptureOptions options;
    options.processing = processingOptions(prefs);
    return options;
}

} // namespace MtAudioFx
