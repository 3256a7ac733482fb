/*
 * Ties each chat key to the member that holds its value, in one table built at the first fields()
 * call and used by read(). A setting without a row here is not part of what read() asks the store
 * for.
 */
#include "ChatSettings.h"

#include "SettingsFields.h"

const SettingsFields<ChatSettings> &ChatSettings::fields()
{
    static const SettingsFields<ChatSettings> table{
        {kSectionOrder, &ChatSettings::sectionOrder},
        {kGrouping, &ChatSettings::grouping},
        {kSections, &ChatSettings::sections},
        {kReadMarks, &ChatSettings::readMarks},
        {kUnreadStart, &ChatSettings::unreadStart},
        {kLinkPreview, &ChatSettings::linkPreview},
        {kBadgeChats, &ChatSettings::badgeChats},
        {kBadgeChannels, &ChatSettings::badgeChannels},
        {kBadgeMeetingChats, &ChatSettings::badgeMeetingChats},
    };
    return table;
}

ChatSettings ChatSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}
