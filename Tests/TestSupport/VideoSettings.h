#pragma once
// The camera's effect settings as a test of the video path sets them.

#include "SettingsStore.h"

#include <QJsonValue>
#include <QString>

#include <initializer_list>
#include <utility>

// `cleared` back to their defaults, touch-up and automatic low light (on out of the box, and
// changing every face) off, then `values`.
inline void setVideoSettings(std::initializer_list<const char *> cleared,
                             std::initializer_list<std::pair<const char *, QJsonValue>> values)
{
    for (const char *key : cleared)
        SettingsStore::shared().set(QString::fromLatin1(key), std::nullopt);
    SettingsStore::shared().set(QStringLiteral("video.touchUp"), false);
    SettingsStore::shared().set(QStringLiteral("video.lowLight"), false);
    for (const auto &[key, value] : values)
        SettingsStore::shared().set(QString::fromLatin1(key), value);
}
