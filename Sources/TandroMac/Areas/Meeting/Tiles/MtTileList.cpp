/*
 * Brings the model's rows in line with a new tile list in two passes: rows whose id is gone are
 * removed, then each position of the new list is filled by an insertion, a move or a change in
 * place. Insertions and changes both run through update(), which copies the tile, keeps the row's
 * video handle on the right track and returns the changed roles. Views read the same m_rows
 * through data() and source(), so each structural change has to stay between its begin and end
 * calls.
 */
#include "MtTileList.h"

#include "MtVideoSource.h"

#include <QSet>

QList<MtTileModel> MtTileList::tiles() const
{
    QList<MtTileModel> out;
    out.reserve(m_rows.size());
    for (const Row &r : m_rows)
        out.append(r.tile);
    return out;
}

MtVideoSource *MtTileList::source(int row) const
{
    // A row keeps its handle after its track has gone, so the track is tested too; such a row
    // answers null.
    if (row < 0 || row >= m_rows.size() || !m_rows[row].tile.track)
        return nullptr;
    return m_rows[row].source;
}

int MtTileList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MtTileList::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, foreign and out-of-range indexes, so the row access below stays within
    // m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MtTileModel &t = m_rows[index.row()].tile;
    switch (role) {
    case IdRole:
        return t.id;
    case IdentityRole:
        return t.identity;
    case NameRole:
        return t.name;
    case IsSelfRole:
        return t.isSelf;
    case IsScreenRole:
        return t.isScreen;
    case MicOnRole:
        return t.micOn;
    case HasVideoRole:
        return t.hasVideo;
    case SpeakingRole:
        return t.speaking;
    case QualityRole:
        return t.quality;
    case TrackRole:
        return QVariant::fromValue(static_cast<QObject *>(source(index.row())));
    case AspectRole:
        return t.aspect;
    case PausedRole:
        return t.paused;
    default:
        return {};
    }
}

QHash<int, QByteArray> MtTileList::roleNames() const
{
    return tileRoleNames("id");
}

// The id is not compared: setTiles() matches rows by id, so it cannot change within a row.
QList<int> MtTileList::update(Row &row, const MtTileModel &tile)
{
    QList<int> roles;
    // This refers to the stored tile, so the comparisons must come before row.tile is overwritten.
    const MtTileModel &o = row.tile;
    if (o.identity != tile.identity)
        roles << IdentityRole;
    if (o.name != tile.name)
        roles << NameRole;
    if (o.isSelf != tile.isSelf)
        roles << IsSelfRole;
    if (o.isScreen != tile.isScreen)
        roles << IsScreenRole;
    if (o.micOn != tile.micOn)
        roles << MicOnRole;
    if (o.hasVideo != tile.hasVideo)
        roles << HasVideoRole;
    if (o.speaking != tile.speaking)
        roles << SpeakingRole;
    if (o.quality != tile.quality)
        roles << QualityRole;
    if (o.track != tile.track)
        roles << TrackRole;
    if (o.aspect != tile.aspect)
        roles << AspectRole;
    if (o.paused != tile.paused)
        roles << PausedRole;
    row.tile = tile;
    if (roles.contains(TrackRole)) {
        // The row keeps one handle; views attached to it follow the track it now holds.
        if (tile.track && !row.source)
            row.source = new MtVideoSource(this);
        if (row.source)
            row.source->setTrack(tile.track);
    }
    return roles;
}

int MtTileList::indexOf(const QString &id, int from) const
{
    for (int i = from; i < m_rows.size(); ++i) {
        if (m_rows[i].tile.id == id)
            return i;
    }
    return -1;
}

void MtTileList::setTiles(const QList<MtTileModel> &tiles)
{
    QSet<QString> wanted;
    for (const MtTileModel &t : tiles)
        wanted.insert(t.id);
    const int before = count();

    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (wanted.contains(m_rows[i].tile.id))
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        // Taken before removeAt(), since the row holds the pointer.
        MtVideoSource *gone = m_rows[i].source;
        m_rows.removeAt(i);
        endRemoveRows();
        if (gone)
            gone->deleteLater();
    }
    for (int i = 0; i < tiles.size(); ++i) {
        const MtTileModel &tile = tiles[i];
        // Positions before i are already final, so the search starts at i. Rows A, B, C against C,
        // A, D: B is removed, C moves from 1 to 0, A stays, D is inserted at 2.
        int at = i < m_rows.size() && m_rows[i].tile.id == tile.id ? i : indexOf(tile.id, i);
        if (at < 0) {
            beginInsertRows(QModelIndex(), i, i);
            Row row;
            row.tile.id = tile.id;
            // Filled before it enters the list, so views find the handle ready.
            update(row, tile);
            m_rows.insert(i, row);
            endInsertRows();
            continue;
        }
        if (at > i) {
            beginMoveRows(QModelIndex(), at, at, QModelIndex(), i);
            m_rows.move(at, i);
            endMoveRows();
        }
        const QList<int> roles = update(m_rows[i], tile);
        if (!roles.isEmpty())
            emit dataChanged(index(i), index(i), roles);
    }
    // Replacing one tile by another leaves the count equal and sends no signal.
    if (count() != before)
        emit countChanged();
}
