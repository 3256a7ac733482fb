#include "GeneralSettings.h"

#include "SettingsRecord.h"
#include "SettingsStore.h"

GeneralSettings GeneralSettings::read(const SettingsStore &settings)
{
    const GeneralSettings d;
    GeneralSettings s;
    s.colorMode = settings.stringValue(kColorMode, d.colorMode);
    s.theme = settings.stringValue(kTheme, d.theme);
    s.skinTone = settingsInt(settings.intValue(kSkinTone, d.skinTone));
    s.awayMinutes = settingsInt(settings.intValue(kAwayMinutes, d.awayMinutes));
    s.awayWhenIdle = settings.boolValue(kAwayWhenIdle, d.awayWhenIdle);
    s.exitToTray = settings.boolValue(kExitToTray, d.exitToTray);
    s.lastCleared = settings.stringValue(kLastCleared, d.lastCleared);
    return s;
}
