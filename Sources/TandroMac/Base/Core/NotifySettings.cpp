/*
 * Maps the notification keys and the activity read marks to their record members, so that read()
 * can fill a record from the store. One setting also has a second reading, chatScopeShown(), which
 * gives the settings page a different answer from the record while the key is absent.
 */
#include "NotifySettings.h"

#include "SettingsFields.h"

const SettingsFields<NotifySettings> &NotifySettings::fields()
{
    static const SettingsFields<NotifySettings> table{
        {kChatSound, &NotifySettings::chatSound},
        {kDnd, &NotifySettings::dnd},
        {kDndFrom, &NotifySettings::dndFrom},
        {kDndTo, &NotifySettings::dndTo},
        {kChatHideInMeeting, &NotifySettings::chatHideInMeeting},
        {kChatPreview, &NotifySettings::chatPreview},
        {kSticky, &NotifySettings::sticky},
        {kSilenceSharing, &NotifySettings::silenceSharing},
        {kUpcoming, &NotifySettings::upcoming},
        {kUpcomingMin, &NotifySettings::upcomingMin},
        {kRecordings, &NotifySettings::recordings},
        {kChatNew, &NotifySettings::chatNew},
        {kChatScope, &NotifySettings::chatScope},
        {kChatKeywords, &NotifySettings::chatKeywords},
        {kChatContacts, &NotifySettings::chatContacts},
        {kChatExceptions, &NotifySettings::chatExceptions},
        {kActivityRecordings, &NotifySettings::activityRecordings},
        {kActivityNotes, &NotifySettings::activityNotes},
    };
    return table;
}

NotifySettings NotifySettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}

// Asks the store directly because the record cannot tell an absent key from a stored 0. With the
// key absent this returns 1 while read().chatScope is 0; once the user has picked, both give the
// stored number.
int NotifySettings::chatScopeShown(const SettingsStore &settings)
{
    return settingsInt(settings.intValue(kChatScope, kChatScopeShown));
}

const SettingsFields<ActivitySettings> &ActivitySettings::fields()
{
    // The member is called marks because read is already the name of the static method.
    static const SettingsFields<ActivitySettings> table{
        {kRead, &ActivitySettings::marks},
    };
    return table;
}

ActivitySettings ActivitySettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}
