/*
 * Ties each audio key to the member it fills, so read can build a whole record from the store
 * through one table.
 */
#include "AudioSettings.h"

#include "SettingsFields.h"

const SettingsFields<AudioSettings> &AudioSettings::fields()
{
    // Built on first use, then shared; a new setting needs a row here besides its key and member.
    static const SettingsFields<AudioSettings> table{
        {kMic, &AudioSettings::micId},
        {kSpeaker, &AudioSettings::speakerId},
        {kVoiceMode, &AudioSettings::voiceMode},
        {kEchoCancel, &AudioSettings::echoCancel},
        {kAutoGain, &AudioSettings::autoGain},
        {kNsLevel, &AudioSettings::nsLevel},
        {kHiFiMusic, &AudioSettings::hiFiMusic},
        {kPipeline, &AudioSettings::pipeline},
        {kMacEcho, &AudioSettings::macEcho},
        {kNoiseEngine, &AudioSettings::noiseEngine},
    };
    return table;
}

AudioSettings AudioSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}
