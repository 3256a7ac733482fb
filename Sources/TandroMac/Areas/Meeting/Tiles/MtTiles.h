#pragma once
// The tile rules in plain values: stage order of participants and shares, quality levels,
// aspect ratios, the speaker set and the share the stage shows.

#include "MtTileModel.h"

#include "RoomTypes.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

namespace MtTiles {

// unknown 0, lost and poor 1, good 2, excellent 3.
int qualityLevel(tandro::room::ConnectionQuality quality);
// Width over height; 16/9 without a size or with a side below 1.
double aspect(tandro::room::VideoDimensions size);

struct Joiner
{
    std::optional<QDateTime> joinedAt;
    QString identity;
};
// The order participants are shown in: earlier joins first (none counts as the earliest), then
// by identity. Returns indexes into the given list.
QList<int> stageOrder(const QList<Joiner> &people);

// Shares already shown keep their order ahead of new ones; new ones follow by id.
QList<MtTileModel> sortShares(QList<MtTileModel> shares, const QStringList &oldShares);

struct Speakers
{
    QSet<QString> keys;
    QString lead;
};
// The room client's speakers as tile ids: the local identity (or "__self__" itself) becomes
// "__self__", kept only while the own microphone is live.
Speakers speakerKeys(const QStringList &identities, const QString &localIdentity, bool selfLive);

// The picked share when shown, else the newest (last) one; empty without shares.
QString shareKey(const QList<MtTileModel> &tiles, const QString &picked);

} // namespace MtTiles
