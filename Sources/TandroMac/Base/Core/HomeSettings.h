#pragma once
// The Home page's own choices as the app reads them: each key once, beside its default. The
// settings file keeps these keys and values.

#include <QString>

class SettingsStore;
template <typename Record> class SettingsFields;

struct HomeSettings
{
    static inline const QString kStartWithVideo = QStringLiteral("startWithVideo");
    static inline const QString kUsePmi = QStringLiteral("usePmi");
    static inline const QString kRecentIds = QStringLiteral("recentIds");
    static inline const QString kDevicesMoved = QStringLiteral("shell.devicesMoved");
    static inline const QString kNavOrder = QStringLiteral("general.navOrder");
    static inline const QString kNavMore = QStringLiteral("general.navMore");
    static inline const QString kHomeAssistant = QStringLiteral("home.assistant");
    static inline const QString kSignInAssistant = QStringLiteral("signin.assistant");

    bool startWithVideo = false;
    bool usePmi = true;          // new meetings use the personal meeting ID
    QString recentIds;           // the IDs last joined, comma separated
    bool devicesMoved = false;   // devices.json's values were moved here once
    QString navOrder;            // the rail's pages as the user arranged them
    QString navMore;             // the pages moved under More
    bool homeAssistant = false;  // the assistant docked beside Home
    bool signInAssistant = true; // the assistant docked beside the sign-in page

    static const SettingsFields<HomeSettings> &fields();
    static HomeSettings read(const SettingsStore &settings);
};
