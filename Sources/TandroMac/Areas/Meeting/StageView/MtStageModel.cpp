/*
 * Turns a source model of tiles into rows that carry a place and a look on the stage. Changes to
 * the source or the settings schedule one queued pass, which reads the tiles, computes the layout,
 * brings the rows in line with it and, when the layout's signature differs from the last one
 * reported, tells the tile layers and emits the report. Views read finished rows through data(),
 * so the layout is never computed while they ask.
 */
#include "MtStageModel.h"

#include "MeetingSettings.h"
#include "MtTileLayers.h"
#include "SettingsStore.h"

#include <QSet>

#include <cmath>

// Decides whether a kept row announces a change. It covers what readTiles fills in plus the frame
// and look from the layout; a field added to the entry but not compared here would leave views
// showing its old value.
bool MtStageModel::Entry::sameView(const Entry &o) const
{
    return tile.id == o.tile.id && tile.identity == o.tile.identity && tile.isSelf == o.tile.isSelf &&
           tile.isScreen == o.tile.isScreen && tile.hasVideo == o.tile.hasVideo && tile.aspect == o.tile.aspect &&
           name == o.name && micOn == o.micOn && speaking == o.speaking && paused == o.paused && quality == o.quality &&
           track == o.track && frame == o.frame && look == o.look;
}

MtStageModel::MtStageModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void MtStageModel::setSettings(SettingsStore *settings)
{
    if (settings == m_settings)
        return;
    // Only the link to the previous settings is dropped. With null settings the pass still runs
    // and uses default values.
    disconnect(m_settingsLink);
    m_settings = settings;
    if (settings)
        m_settingsLink = connect(settings, &SettingsStore::changed, this, &MtStageModel::schedule);
    emit settingsChanged();
    schedule();
}

int MtStageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MtStageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Entry &e = m_rows[size_t(index.row())];
    switch (role) {
    case IdRole:
        return e.tile.id;
    case IdentityRole:
        return e.tile.identity;
    case NameRole:
        return e.name;
    case IsSelfRole:
        return e.tile.isSelf;
    case IsScreenRole:
        return e.tile.isScreen;
    case MicOnRole:
        return e.micOn;
    case HasVideoRole:
        return e.tile.hasVideo;
    case SpeakingRole:
        return e.speaking;
    case PausedRole:
        return e.paused;
    case QualityRole:
        return e.quality;
    case TrackRole:
        return QVariant::fromValue(e.track.data());
    case AspectRole:
        return e.tile.aspect;
    case FrameXRole:
        return e.frame.x();
    case FrameYRole:
        return e.frame.y();
    case FrameWRole:
        return e.frame.width();
    case FrameHRole:
        return e.frame.height();
    case BoxedRole:
        return e.look.boxed;
    case AvatarSideRole:
        return e.look.avatarSide;
    case CircleRole:
        return e.look.circle;
    case ChipMarginRole:
        return e.look.chipMargin;
    case FitRole:
        return e.look.fit;
    default:
        return {};
    }
}

QHash<int, QByteArray> MtStageModel::roleNames() const
{
    // The id is published as tileId because id is reserved in QML; readTiles looks the same role
    // up in the source as id.
    QHash<int, QByteArray> names = tileRoleNames("tileId");
    names.insert({{FrameXRole, "frameX"},
                  {FrameYRole, "frameY"},
                  {FrameWRole, "frameW"},
                  {FrameHRole, "frameH"},
                  {BoxedRole, "boxed"},
                  {AvatarSideRole, "avatarSide"},
                  {CircleRole, "circle"},
                  {ChipMarginRole, "chipMargin"},
                  {FitRole, "fit"}});
    return names;
}

void MtStageModel::setTiles(QAbstractItemModel *tiles)
{
    if (m_tiles == tiles)
        return;
    // Without this the previous source would go on scheduling passes for tiles no longer shown.
    if (m_tiles)
        disconnect(m_tiles, nullptr, this, nullptr);
    m_tiles = tiles;
    if (tiles) {
        connect(tiles, &QAbstractItemModel::modelReset, this, &MtStageModel::schedule);
        connect(tiles, &QAbstractItemModel::layoutChanged, this, &MtStageModel::schedule);
        connect(tiles, &QAbstractItemModel::dataChanged, this, &MtStageModel::schedule);
        connect(tiles, &QAbstractItemModel::rowsInserted, this, &MtStageModel::schedule);
        connect(tiles, &QAbstractItemModel::rowsRemoved, this, &MtStageModel::schedule);
        connect(tiles, &QAbstractItemModel::rowsMoved, this, &MtStageModel::schedule);
        connect(tiles, &QObject::destroyed, this, &MtStageModel::schedule);
    }
    emit tilesChanged();
    schedule();
}

void MtStageModel::setStageWidth(qreal v) { put(m_width, v, &MtStageModel::stageWidthChanged); }
void MtStageModel::setStageHeight(qreal v) { put(m_height, v, &MtStageModel::stageHeightChanged); }
void MtStageModel::setSpeakerView(bool v) { put(m_speakerView, v, &MtStageModel::speakerViewChanged); }
void MtStageModel::setHideSelf(bool v) { put(m_hideSelf, v, &MtStageModel::hideSelfChanged); }
void MtStageModel::setShareKey(const QString &v) { put(m_shareKey, v, &MtStageModel::shareKeyChanged); }
void MtStageModel::setLeaveOutShares(bool v) { put(m_leaveOutShares, v, &MtStageModel::leaveOutSharesChanged); }
void MtStageModel::setShareMax(bool v) { put(m_shareMax, v, &MtStageModel::shareMaxChanged); }
void MtStageModel::setActiveSpeaker(const QString &v) { put(m_activeSpeaker, v, &MtStageModel::activeSpeakerChanged); }
void MtStageModel::setRemoteLayout(int v) { put(m_remoteLayout, v, &MtStageModel::remoteLayoutChanged); }
void MtStageModel::setLayoutFrom(const QString &v) { put(m_layoutFrom, v, &MtStageModel::layoutFromChanged); }
void MtStageModel::setGalPage(int v) { put(m_galPage, v, &MtStageModel::galPageChanged); }

void MtStageModel::setTileLayers(QObject *layers)
{
    if (m_layers == layers)
        return;
    m_layers = layers;
    emit tileLayersChanged();
    // A new receiver hears the current layout at once.
    m_lastSig.reset();
    schedule();
}

// Read from the settings at each call, so a changed setting counts from the next pass on; without
// settings the default applies.
int MtStageModel::galleryPerPage() const
{
    return m_settings ? MeetingSettings::read(*m_settings).galleryTiles() : MeetingSettings().galleryTiles();
}

// Gathers a burst of changes into one pass: the first call queues it, and further calls return
// until relayout clears the flag. The pass runs from the event loop, after the code that made the
// changes has finished.
void MtStageModel::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A relayout that ran in the meantime has cleared the flag and already covered the
            // changes.
            if (m_scheduled)
                relayout();
        },
        Qt::QueuedConnection);
}

std::vector<MtStageModel::Entry> MtStageModel::readTiles() const
{
    std::vector<Entry> out;
    QAbstractItemModel *model = m_tiles;
    if (!model)
        return out;
    // Roles are matched by name, not number, so the source may number its roles differently from
    // this model. A name the source lacks is asked for as role -1.
    QHash<QByteArray, int> role;
    const QHash<int, QByteArray> names = model->roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        role.insert(it.value(), it.key());
    const QHash<int, QByteArray> ours = tileRoleNames("id");
    const int rows = model->rowCount();
    out.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = model->index(r, 0);
        auto get = [&](Role tileRole) {
            return model->data(i, role.value(ours.value(tileRole), -1));
        };
        Entry e;
        e.tile.id = get(IdRole).toString();
        e.tile.identity = get(IdentityRole).toString();
        e.tile.isSelf = get(IsSelfRole).toBool();
        e.tile.isScreen = get(IsScreenRole).toBool();
        e.tile.hasVideo = get(HasVideoRole).toBool();
        const double aspect = get(AspectRole).toDouble();
        // A missing, zero or negative aspect becomes 16:9, so the layout gets a positive ratio.
        e.tile.aspect = aspect > 0 ? aspect : 16.0 / 9.0;
        e.name = get(NameRole).toString();
        e.micOn = get(MicOnRole).toBool();
        e.speaking = get(SpeakingRole).toBool();
        e.paused = get(PausedRole).toBool();
        e.quality = get(QualityRole).toInt();
        e.track = get(TrackRole).value<QObject *>();
        // Dropped here, before the layout, a share takes up no space and gets no row.
        if (m_leaveOutShares && e.tile.isScreen)
            continue;
        out.push_back(std::move(e));
    }
    return out;
}

void MtStageModel::relayout()
{
    m_scheduled = false;
    // This list has to outlive the lookup below, which holds pointers into it.
    const std::vector<Entry> tiles = readTiles();
    const SettingsStore *settings = m_settings.data();
    const MeetingSettings meeting = settings ? MeetingSettings::read(*settings) : MeetingSettings();
    const ShareSettings share = settings ? ShareSettings::read(*settings) : ShareSettings();
    MtStageLayout::Input in;
    for (const Entry &e : tiles)
        in.tiles.push_back(e.tile);
    in.size = QSizeF(m_width, m_height);
    in.speakerView = m_speakerView;
    in.hideSelf = m_hideSelf;
    in.hideNonVideo = !meeting.showNonVideo;
    in.shareKey = m_leaveOutShares ? QString() : m_shareKey;
    in.shareMax = m_shareMax;
    in.activeSpeaker = m_activeSpeaker;
    in.selfMayBeSpeaker = meeting.selfActiveSpeaker;
    in.remoteLayout = m_remoteLayout;
    in.layoutFrom = m_layoutFrom;
    in.sideBySide = share.sideBySide;
    in.sideBySideWidth = share.sideBySideWidth;
    in.galPage = m_galPage;
    in.galPer = galleryPerPage();
    // A zero, negative, infinite or NaN side becomes an empty size. The rows are still brought up
    // to date, but the report further down is skipped.
    if (!(m_width > 0 && m_height > 0 && std::isfinite(m_width) && std::isfinite(m_height)))
        in.size = QSizeF(0, 0);

    m_result = MtStageLayout::compute(in);

    QHash<QString, const Entry *> byId;
    for (const Entry &e : tiles)
        byId.insert(e.tile.id, &e);
    std::vector<Entry> next;
    next.reserve(m_result.placed.size());
    // The order of the placed tiles becomes the row order. The lookup is dereferenced unchecked,
    // so the layout must place only tiles whose ids it was given; tiles it leaves out get no row.
    for (const MtPlacedTile &p : m_result.placed) {
        Entry e = *byId.value(p.tile.id);
        e.frame = p.frame;
        e.look = p.look;
        next.push_back(std::move(e));
    }
    apply(std::move(next));
    emit placedChanged();

    // Nothing is reported before the stage has a size: there is no layout to tell yet.
    if (in.size.isEmpty())
        return;
    // Compared with the last layout reported, not the last one computed, so a pass that changes
    // only a name or a speaking flag updates rows without repeating the report. Setting new tile
    // layers clears the stored signature, which makes the next pass with a usable size report
    // again.
    m_sig = MtStageSig::make(m_result, in.tiles, in.size);
    if (m_lastSig && *m_lastSig == m_sig)
        return;
    m_lastSig = m_sig;
    ++m_reports;
    if (auto *layers = qobject_cast<MtTileLayers *>(m_layers.data())) {
        QSet<QString> ids(m_sig.ids.begin(), m_sig.ids.end());
        layers->setLayout(std::move(ids), m_sig.boxes);
        layers->queueReport();
    }
    QVariantList boxes;
    for (const MtTileBox &b : m_sig.boxes)
        boxes << QVariantMap{{"id", b.id}, {"w", b.w}, {"h", b.h}, {"stage", b.stage}};
    emit reported(m_sig.ids, boxes, m_sig.pages, m_sig.page);
}

// Brings the rows to `next` with moves, inserts and removals, so the views of tiles that stay
// are kept.
void MtStageModel::apply(std::vector<Entry> next)
{
    // After step i, rows 0 to i match the target. From A B C to C A D: C moves to the front (C A
    // B), A is in place, D is inserted at 2 (C A D B), and the leftover B is removed at the end.
    for (int i = 0; i < int(next.size()); ++i) {
        const QString &id = next[size_t(i)].tile.id;
        int at = -1;
        // Rows before i are already settled, so the search starts at i and a match can only lie at
        // i or below.
        for (int j = i; j < int(m_rows.size()); ++j) {
            if (m_rows[size_t(j)].tile.id == id) {
                at = j;
                break;
            }
        }
        if (at < 0) {
            beginInsertRows({}, i, i);
            m_rows.insert(m_rows.begin() + i, next[size_t(i)]);
            endInsertRows();
            continue;
        }
        if (at != i) {
            // Rows only ever move up, so the destination is simply i; Qt counts it before the row
            // is taken out, and a move down would need one more.
            beginMoveRows({}, at, at, {}, i);
            Entry moved = std::move(m_rows[size_t(at)]);
            m_rows.erase(m_rows.begin() + at);
            m_rows.insert(m_rows.begin() + i, std::move(moved));
            endMoveRows();
        }
        // Rows that look the same stay silent, so their delegates do not re-evaluate their
        // bindings.
        if (!m_rows[size_t(i)].sameView(next[size_t(i)])) {
            m_rows[size_t(i)] = next[size_t(i)];
            emit dataChanged(index(i), index(i));
        }
    }
    // Each wanted row has been brought to the front by now, so whatever is left over sits in one
    // block at the end.
    if (m_rows.size() > next.size()) {
        beginRemoveRows({}, int(next.size()), int(m_rows.size()) - 1);
        m_rows.resize(next.size());
        endRemoveRows();
    }
}
