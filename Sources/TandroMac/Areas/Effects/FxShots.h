#pragma once
// The pages of the effects preview gallery: every effect drawn on the sample face, in labelled
// sections of tiles ("avatars", "stickers", "studio"), or the self-test report ("selftest").
// build() is synchronous; the gallery runs it off the main thread.

#include "FxSelfTest.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct FxShotTile
{
    QString id;
    QString title;
    QImage image; // null: the effect was not drawn
};

struct FxShotSection
{
    QString id;
    QString title;
    int columns = 1;
    double tileW = 0;
    double tileH = 0;
    QList<FxShotTile> tiles;
};

namespace FxShots {

inline const QStringList known{QStringLiteral("avatars"), QStringLiteral("stickers"), QStringLiteral("studio"),
                               QStringLiteral("selftest")};

// Hands each finished section, or the self-test report, to the callbacks in build order.
// `settings` decides the effects tier if this is its first reader.
void build(const QString &kind, const FxSelfTest::Engines &engines, const SettingsStore &settings,
           const std::function<void(const FxShotSection &)> &section, const std::function<void(const QString &)> &text);
// The tiles of a section in rows of `columns` (at least 1).
QList<QList<FxShotTile>> rows(const FxShotSection &section);

} // namespace FxShots
