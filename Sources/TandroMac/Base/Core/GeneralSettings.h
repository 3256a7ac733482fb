#pragma once
// Settings ▸ General as the app reads it: each key once, beside its default. The settings file
// keeps these keys and values.

#include <QString>

#include <optional>

class SettingsStore;
template <typename Record> class SettingsFields;

struct GeneralSettings
{
    static inline const QString kColorMode = QStringLiteral("general.colorMode");
    static inline const QString kTheme = QStringLiteral("general.theme");
    static inline const QString kSkinTone = QStringLiteral("general.skinTone");
    static inline const QString kAwayMinutes = QStringLiteral("general.awayMinutes");
    static inline const QString kAwayWhenIdle = QStringLiteral("general.awayWhenIdle");
    static inline const QString kExitToTray = QStringLiteral("general.exitToTray");
    static inline const QString kLastCleared = QStringLiteral("general.lastCleared");
    static inline const QString kDiagViewer = QStringLiteral("general.diagViewer");

    QString colorMode = QStringLiteral("light"); // "light", "dark" or "system"
    QString theme = QStringLiteral("classic");
    int skinTone = 0;     // 1 to 5 tone the hands; anything else leaves them yellow
    int awayMinutes = 15; // idle minutes before the presence turns away
    bool awayWhenIdle = true;
    bool exitToTray = true; // closing the main window keeps the app in the tray
    QString lastCleared;    // the day the user last cleared the app's data
    bool diagViewer = false; // offers the viewer of the app's own log

    static const SettingsFields<GeneralSettings> &fields();
    static GeneralSettings read(const SettingsStore &settings);

    bool followsDesktop() const { return colorMode == QLatin1String("system"); }
};

// The main window's place as last left, and the version last greeted.
struct WindowSettings
{
    static inline const QString kX = QStringLiteral("app.winX");
    static inline const QString kY = QStringLiteral("app.winY");
    static inline const QString kW = QStringLiteral("app.winW");
    static inline const QString kH = QStringLiteral("app.winH");
    static inline const QString kMax = QStringLiteral("app.winMax");
    static inline const QString kLastVersion = QStringLiteral("app.lastVersion");

    std::optional<qint64> x, y, w, h; // unset until the window was first placed
    bool max = false;
    QString lastVersion;

    static const SettingsFields<WindowSettings> &fields();
    static WindowSettings read(const SettingsStore &settings);
};
