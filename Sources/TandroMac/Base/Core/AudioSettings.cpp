#include "AudioSettings.h"

#include "SettingsRecord.h"
#include "SettingsStore.h"

AudioSettings AudioSettings::read(const SettingsStore &settings)
{
    const AudioSettings d;
    AudioSettings s;
    s.micId = settings.stringValue(kMic, d.micId);
    s.speakerId = settings.stringValue(kSpeaker, d.speakerId);
    s.voiceMode = settingsInt(settings.intValue(kVoiceMode, d.voiceMode));
    s.echoCancel = settings.boolValue(kEchoCancel, d.echoCancel);
    s.autoGain = settings.boolValue(kAutoGain, d.autoGain);
    s.nsLevel = settingsInt(settings.intValue(kNsLevel, d.nsLevel));
    s.hiFiMusic = settings.boolValue(kHiFiMusic, d.hiFiMusic);
    s.pipeline = settings.boolValue(kPipeline, d.pipeline);
    s.macEcho = settings.stringValue(kMacEcho, d.macEcho);
    s.noiseEngine = settings.stringValue(kNoiseEngine, d.noiseEngine);
    return s;
}
