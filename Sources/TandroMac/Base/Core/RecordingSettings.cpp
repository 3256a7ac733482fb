#include "RecordingSettings.h"

#include "SettingsStore.h"

RecordingSettings RecordingSettings::read(const SettingsStore &settings)
{
    const RecordingSettings d;
    RecordingSettings s;
    s.voicePrompt = settings.boolValue(kVoicePrompt, d.voicePrompt);
    s.askLocation = settings.boolValue(kAskLocation, d.askLocation);
    s.folder = settings.stringValue(kFolder, d.folder);
    s.extraRoots = settings.stringValue(kExtraRoots, d.extraRoots);
    return s;
}

RemoteControlSettings RemoteControlSettings::read(const SettingsStore &settings)
{
    const RemoteControlSettings d;
    RemoteControlSettings s;
    s.autoAccept = settings.boolValue(kAutoAccept, d.autoAccept);
    s.shareClipboard = settings.boolValue(kShareClipboard, d.shareClipboard);
    return s;
}
