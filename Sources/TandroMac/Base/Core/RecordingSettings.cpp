/*
 * Ties the keys for recording, remote control, the recordings page and the annotation pencil to
 * their record members, and reads each record from the store through its table. Resume points go
 * round the tables: their keys are made at run time from a recording's id, so they are read and
 * written straight on the store.
 */
#include "RecordingSettings.h"

#include "SettingsFields.h"

const SettingsFields<RecordingSettings> &RecordingSettings::fields()
{
    static const SettingsFields<RecordingSettings> table{
        {kVoicePrompt, &RecordingSettings::voicePrompt},
        {kAskLocation, &RecordingSettings::askLocation},
        {kFolder, &RecordingSettings::folder},
        {kExtraRoots, &RecordingSettings::extraRoots},
    };
    return table;
}

RecordingSettings RecordingSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}

const SettingsFields<RemoteControlSettings> &RemoteControlSettings::fields()
{
    static const SettingsFields<RemoteControlSettings> table{
        {kAutoAccept, &RemoteControlSettings::autoAccept},
        {kShareClipboard, &RemoteControlSettings::shareClipboard},
    };
    return table;
}

RemoteControlSettings RemoteControlSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}

const SettingsFields<RecordingsPageSettings> &RecordingsPageSettings::fields()
{
    // Resume points have no row here, because a row needs a key known in advance; a record from
    // read() therefore does not contain them.
    static const SettingsFields<RecordingsPageSettings> table{
        {kStarred, &RecordingsPageSettings::starred},
        {kViewed, &RecordingsPageSettings::viewed},
        {kOpenMethod, &RecordingsPageSettings::openMethod},
        {kInAppPlayer, &RecordingsPageSettings::inAppPlayer},
        {kMiniX, &RecordingsPageSettings::miniX},
        {kMiniY, &RecordingsPageSettings::miniY},
        {kMiniW, &RecordingsPageSettings::miniW},
    };
    return table;
}

RecordingsPageSettings RecordingsPageSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}

const SettingsFields<AnnotateSettings> &AnnotateSettings::fields()
{
    static const SettingsFields<AnnotateSettings> table{
        {kColor, &AnnotateSettings::color},
        {kHidePencil, &AnnotateSettings::hidePencil},
        {kPencilCorner, &AnnotateSettings::pencilCorner},
    };
    return table;
}

AnnotateSettings AnnotateSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}

// For the id "abc" the key is "recordings.pos.abc". The 0 is the answer when nothing is stored, so
// a caller cannot tell a missing point from one saved at the very start.
qint64 RecordingsPageSettings::resumeAt(const SettingsStore &settings, const QString &id)
{
    return settings.intValue(kResumePrefix + id, 0);
}

// Must build the key exactly as resumeAt() does, or the point is never found again. Passing 0
// stores a 0 and leaves the key in place, which resumeAt() reports like a missing one.
void RecordingsPageSettings::setResumeAt(SettingsStore &settings, const QString &id, qint64 seconds)
{
    settings.set(kResumePrefix + id, QJsonValue(seconds));
}
