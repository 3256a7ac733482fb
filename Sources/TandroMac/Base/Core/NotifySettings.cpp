#include "NotifySettings.h"

#include "SettingsRecord.h"
#include "SettingsStore.h"

NotifySettings NotifySettings::read(const SettingsStore &settings)
{
    const NotifySettings d;
    NotifySettings s;
    s.chatSound = settings.boolValue(kChatSound, d.chatSound);
    s.dnd = settings.boolValue(kDnd, d.dnd);
    s.dndFrom = settingsInt(settings.intValue(kDndFrom, d.dndFrom));
    s.dndTo = settingsInt(settings.intValue(kDndTo, d.dndTo));
    s.chatHideInMeeting = settings.boolValue(kChatHideInMeeting, d.chatHideInMeeting);
    s.chatPreview = settings.boolValue(kChatPreview, d.chatPreview);
    s.sticky = settings.boolValue(kSticky, d.sticky);
    s.silenceSharing = settings.boolValue(kSilenceSharing, d.silenceSharing);
    s.upcoming = settings.boolValue(kUpcoming, d.upcoming);
    s.upcomingMin = settingsInt(settings.intValue(kUpcomingMin, d.upcomingMin));
    s.recordings = settings.boolValue(kRecordings, d.recordings);
    s.chatNew = settings.boolValue(kChatNew, d.chatNew);
    s.chatScope = settingsInt(settings.intValue(kChatScope, d.chatScope));
    s.chatKeywords = settings.stringValue(kChatKeywords, d.chatKeywords);
    s.chatContacts = settings.stringValue(kChatContacts, d.chatContacts);
    s.chatExceptions = settings.stringValue(kChatExceptions, d.chatExceptions);
    s.activityRecordings = settings.boolValue(kActivityRecordings, d.activityRecordings);
    s.activityNotes = settings.boolValue(kActivityNotes, d.activityNotes);
    return s;
}

int NotifySettings::chatScopeShown(const SettingsStore &settings)
{
    return settingsInt(settings.intValue(kChatScope, kChatScopeShown));
}
