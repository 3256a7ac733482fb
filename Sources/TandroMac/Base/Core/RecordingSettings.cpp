#include "RecordingSettings.h"

#include "SettingsRecord.h"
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

RecordingsPageSettings RecordingsPageSettings::read(const SettingsStore &settings)
{
    const RecordingsPageSettings d;
    RecordingsPageSettings s;
    s.starred = settings.stringValue(kStarred, d.starred);
    s.viewed = settings.stringValue(kViewed, d.viewed);
    s.openMethod = settings.stringValue(kOpenMethod, d.openMethod);
    s.inAppPlayer = settings.boolValue(kInAppPlayer, d.inAppPlayer);
    return s;
}

AnnotateSettings AnnotateSettings::read(const SettingsStore &settings)
{
    const AnnotateSettings d;
    AnnotateSettings s;
    s.color = settings.intValue(kColor, d.color);
    s.hidePencil = settings.boolValue(kHidePencil, d.hidePencil);
    s.pencilCorner = settingsInt(settings.intValue(kPencilCorner, d.pencilCorner));
    return s;
}
