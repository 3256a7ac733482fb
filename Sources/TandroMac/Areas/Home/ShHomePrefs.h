#pragma once
// The home model's stored preferences: the shared JSON files home.json and devices.json (read as
// an empty object on any failure, written whole with every key kept that the home model does not
// own), the one-time move of devices.json into the settings, and the recent-IDs setting.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class SettingsStore;

class ShHomePrefs
{
public:
    static inline const QString kHomeFile = QStringLiteral("home.json");
    static inline const QString kDevicesFile = QStringLiteral("devices.json");

    struct Home
    {
        int presence = 0;
        bool notesSeen = false;
        bool agendaDocked = false;
    };

    // An object, or an empty one when the file is missing, unreadable, not JSON or not an object.
    static QJsonObject read(const QString &path);
    // Pretty-printed with sorted keys, replacing the file whole; failures are ignored.
    static void write(const QString &path, const QJsonObject &object);

    static Home readHome(const QJsonObject &home);
    // Sets the three keys in home.json, keeping every other key.
    static void saveHome(const QString &path, const Home &values);

    // Moves devices.json's values into the settings once per installation.
    static void migrateDevices(SettingsStore &settings, const QString &devicesPath);
    // Writes devices.json's "startWithVideo" only when it is missing, mistyped or different.
    static void mirrorStartWithVideo(const QString &devicesPath, bool startWithVideo);

    // The setting split at ",", each piece reduced to its digits, empty pieces and repeats dropped.
    static QStringList parseRecentIds(const QString &setting);
};
