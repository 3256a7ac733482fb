#pragma once
// Reactions on tiles: whether a reaction may go onto its sender's tile (else it floats above the
// toolbar), and the per-tile badge record, each badge living four seconds unless a newer one on
// the same tile replaced it. Main thread.

#include "MtTileShown.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

class MtTileBadges : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Tile id to {seq, emoji}.
    Q_PROPERTY(QVariantMap badges READ badges NOTIFY badgesChanged)

public:
    static constexpr int kLifeMs = 4000;

    using Where = MtTileShown::Where;

    explicit MtTileBadges(QObject *parent = nullptr);

    // Whether the tile is on screen now.
    static bool tileShown(const QString &tileId, const Where &where);
    // Badge (true) or floating chip (false).
    static bool onTile(bool reactionsAboveToolbar, bool inRoom, const QString &tileId, const Where &where);

    // Puts a badge on the tile in place of any it had; returns its sequence number.
    Q_INVOKABLE int put(const QString &tileId, const QString &emoji);
    Q_INVOKABLE void clear();
    QVariantMap badges() const { return m_badges; }
    void setLifeMs(int ms) { m_lifeMs = ms; }

signals:
    void badgesChanged();

private:
    QVariantMap m_badges;
    int m_seq = 0;
    int m_lifeMs = kLifeMs;
};
