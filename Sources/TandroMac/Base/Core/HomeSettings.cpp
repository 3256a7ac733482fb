/*
 * Ties each Home key to its member in one table, built at the first fields() call, through which
 * read() fills the struct. Keys differ in prefix, so a row must use the struct's constant, not a
 * spelling derived from the member.
 */
#include "HomeSettings.h"

#include "SettingsFields.h"

const SettingsFields<HomeSettings> &HomeSettings::fields()
{
    static const SettingsFields<HomeSettings> table{
        {kStartWithVideo, &HomeSettings::startWithVideo},
        {kUsePmi, &HomeSettings::usePmi},
        {kRecentIds, &HomeSettings::recentIds},
        {kDevicesMoved, &HomeSettings::devicesMoved},
        {kNavOrder, &HomeSettings::navOrder},
        {kNavMore, &HomeSettings::navMore},
        {kHomeAssistant, &HomeSettings::homeAssistant},
        {kSignInAssistant, &HomeSettings::signInAssistant},
    };
    return table;
}

HomeSettings HomeSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}
