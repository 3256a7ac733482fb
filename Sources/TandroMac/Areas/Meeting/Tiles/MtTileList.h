#pragma once
// The stage tiles as QML sees them: one row per tile, keyed by the tile id. setTiles() reports
// the difference to the shown rows as removals, moves, insertions and the roles that changed,
// so a full gallery redraws only the tiles and values that did. The roles are the tile's
// (MtTileRoles); "track" is an MtVideoSource the row keeps, or null without a track. Main thread.

#include "MtTileModel.h"
#include "MtTileRoles.h"

#include <QAbstractListModel>
#include <QList>

class MtVideoSource;

class MtTileList : public QAbstractListModel, public MtTileRoles
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_rows.size()); }
    QList<MtTileModel> tiles() const;
    void setTiles(const QList<MtTileModel> &tiles);
    MtVideoSource *source(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Row
    {
        MtTileModel tile;
        MtVideoSource *source = nullptr;
    };
    QList<int> update(Row &row, const MtTileModel &tile);
    int indexOf(const QString &id, int from) const;

    QList<Row> m_rows;
};
