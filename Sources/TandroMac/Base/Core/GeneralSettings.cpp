#include "GeneralSettings.h"

#include "SettingsStore.h"

GeneralSettings GeneralSettings::read(const SettingsStore &settings)
{
    const GeneralSettings d;
    GeneralSettings s;
    s.colorMode = settings.stringValue(kColorMode, d.colorMode);
    s.theme = settings.stringValue(kTheme, d.theme);
    s.skinTone = int(settings.intValue(kSkinTone, d.skinTone));
    s.awayMinutes = int(settings.intValue(kAwayMinutes, d.awayMinutes));
    return s;
}
