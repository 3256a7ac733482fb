/*
 * Holds two separate tables, one for the general choices and one for the main window's place, each
 * tying a settings key to a struct member. Each table is a function-local static, built once at
 * its first use and then shared, and each read() passes the store to its own struct's table.
 */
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
        {kDiagViewer, &GeneralSettings::diagViewer},
    };
    return table;
}

const SettingsFields<WindowSettings> &WindowSettings::fields()
{
    // The place members are std::optional<qint64>, so the table type has to take optionals beside
    // bool and QString.
    static const SettingsFields<WindowSettings> table{
        {kX, &WindowSettings::x},
        {kY, &WindowSettings::y},
        {kW, &WindowSettings::w},
        {kH, &WindowSettings::h},
        {kMax, &WindowSettings::max},
        {kLastVersion, &WindowSettings::lastVersion},
    };
    return table;
}

WindowSettings WindowSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}

GeneralSettings GeneralSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}
