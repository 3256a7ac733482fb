#include "GeneralSettings.h"

#include "SettingsFields.h"

const SettingsFields<GeneralSettings> &GeneralSettings::fields()
{
    static const SettingsFields<GeneralSettings> table{
        {kColorMode, &GeneralSettings::colorMode},
        {kTheme, &GeneralSettings::theme},
        {kSkinTone, &GeneralSettings::skinTone},
        {kAwayMinutes, &GeneralSettings::awayMinutes},
        {kAwayWhenIdle, &GeneralSettings::awayWhenIdle},
        {kExitToTray, &GeneralSettings::exitToTray},
        {kLastCleared, &GeneralSettings::lastCleared},
    };
    return table;
}

GeneralSettings GeneralSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}
