#pragma once
// One stage tile: the own camera ("__self__"), a remote camera (the identity) or a screen share
// (the identity and "|screen"). The track is shared with the room client, never owned.

#include "VideoTrack.h"

#include <QString>

#include <memory>

struct MtTileModel
{
    static inline const QString kSelfId = QStringLiteral("__self__");
    static inline const QString kScreenSuffix = QStringLiteral("|screen");
    static constexpr double kDefaultAspect = 16.0 / 9.0;

    QString id;
    QString identity;
    QString name;
    bool isSelf = false;
    bool isScreen = false;
    bool micOn = false;
    bool hasVideo = false;
    bool speaking = false;
    // A screen share its sharer paused: the tile stays, without new pictures.
    bool paused = false;
    int quality = 0;
    std::shared_ptr<tandro::room::VideoTrack> track;
    double aspect = kDefaultAspect;

    static bool isScreenId(const QString &id)
    {
        return id.endsWith(kScreenSuffix) || id == QLatin1String("__screen__");
    }
};
