/*
 * Ties the join keys to their members in one table that serves both directions: read() takes the
 * whole record, while setShowPreview() writes a single member and names no key itself.
 */
#include "JoinSettings.h"

#include "SettingsFields.h"

const SettingsFields<JoinSettings> &JoinSettings::fields()
{
    static const SettingsFields<JoinSettings> table{
        {kShowPreview, &JoinSettings::showPreview},
        {kJoinMuted, &JoinSettings::joinMuted},
        {kGuestName, &JoinSettings::guestName},
    };
    return table;
}

JoinSettings JoinSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}

void JoinSettings::setShowPreview(SettingsStore &settings, bool show)
{
    fields().write(settings, &JoinSettings::showPreview, show);
}
