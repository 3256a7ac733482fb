/*
 * Drives a small floating panel: picks the one tile it shows, lists the gallery cells and works
 * out the panel's frame. `sync` takes in the meeting's tiles, stores the results and then signals
 * what changed. Changes of size go through `place`, while actual moves arrive through `noteMoved`
 * and `dragTo`. All of these meet in an origin shared by every instance, so a later panel opens
 * where the last one was left.
 */
#include "MtMiniModel.h"

#include "MtTileList.h"
#include "MtVideoSource.h"
#include "ShRowModel.h"
#include "WindowStates.h"

#include <QCursor>
#include <QVariantMap>

#include <tuple>

// The left edge and the bottom edge (y plus height), not the top-left corner. Empty until a panel
// has been moved or dragged.
std::optional<QPoint> MtMiniModel::s_lastOrigin;

namespace {

// The upper-cased first letters of the first two words that begin with a letter or digit, "?"
// when there are none: the " (You)" the window adds, or a leading emoji, is no initial.
QString initialsOf(const QString &name)
{
    QString out;
    int taken = 0;
    for (const QString &word : name.split(u' ', Qt::SkipEmptyParts)) {
        // "Ann Lee (You)" gives "AL", since the third word begins with a bracket.
        if (!word.at(0).isLetterOrNumber())
            continue;
        out += word.left(1).toUpper();
        if (++taken == 2)
            break;
    }
    return out.isEmpty() ? QStringLiteral("?") : out;
}

} // namespace

MtMiniModel::MtMiniModel(bool share, WindowStates &windows, QObject *parent)
    : QObject(parent)
    , m_share(share)
    , m_cellModel(new ShRowModel<MtMiniTile>(this))
    , m_windows(windows)
{
}

QString MtMiniModel::tileInitials() const
{
    return m_tile ? initialsOf(m_tile->name) : QString();
}

QAbstractListModel *MtMiniModel::cellModel() const
{
    return m_cellModel;
}

QString MtMiniTile::initials() const
{
    return initialsOf(name);
}

void MtMiniModel::publishCells()
{
    m_cellModel->setRows(m_cells);
}

QString MtMiniModel::title() const
{
    return m_share ? QStringLiteral("Tandro - video panel") : QStringLiteral("Tandro - meeting");
}

void MtMiniModel::setCollapsed(bool on)
{
    if (m_collapsed == on)
        return;
    m_collapsed = on;
    emit collapsedChanged();
    // The height depends on this flag, so the frame has to be worked out again.
    place();
}

void MtMiniModel::setGallery(bool on)
{
    if (m_gallery == on)
        return;
    m_gallery = on;
    emit galleryChanged();
    place();
}

int MtMiniModel::height() const
{
    if (m_collapsed)
        return m_share ? 60 : 28;
    if (m_gallery) {
        // An empty gallery keeps room for one cell and a long one stops at three: 5 cells give 130
        // * 3 + 26 = 416.
        const int n = std::clamp(int(m_cells.size()), 1, 3);
        return 130 * n + 26;
    }
    return m_share ? 156 : 155;
}

QList<MtMiniTile> MtMiniModel::tilesOf(const MtTileList &list)
{
    const QList<MtTileModel> tiles = list.tiles();
    QList<MtMiniTile> out;
    out.reserve(tiles.size());
    for (int row = 0; row < tiles.size(); ++row) {
        const MtTileModel &t = tiles[row];
        MtMiniTile m;
        m.id = t.id;
        m.name = t.name;
        m.isSelf = t.isSelf;
        m.isScreen = t.isScreen;
        m.micOn = t.micOn;
        m.hasVideo = t.hasVideo;
        m.speaking = t.speaking;
        // Fetched by row number, so the copied tiles must keep the order of the list.
        m.track = list.source(row);
        out.append(m);
    }
    return out;
}

// The first match wins: the own camera, the active speaker with video, another person with video,
// the active speaker without video, another person, and last the own tile. The steps for other
// people pass over screen shares.
std::optional<MtMiniTile> MtMiniModel::pick(const QList<MtMiniTile> &tiles, bool camOn, bool hideSelf,
                                            const QString &activeSpeaker)
{
    auto first = [&](auto pred) -> std::optional<MtMiniTile> {
        for (const MtMiniTile &t : tiles) {
            if (pred(t))
                return t;
        }
        return std::nullopt;
    };
    // Hiding oneself counts only with two or more tiles; someone alone still sees their own.
    const bool selfHidden = hideSelf && tiles.size() >= 2;
    if (camOn && !selfHidden) {
        if (auto t = first([](const MtMiniTile &t) { return t.isSelf && t.hasVideo; }))
            return t;
    }
    if (auto t = first([&](const MtMiniTile &t) { return t.id == activeSpeaker && !t.isScreen && t.hasVideo; }))
        return t;
    if (auto t = first([](const MtMiniTile &t) { return !t.isSelf && !t.isScreen && t.hasVideo; }))
        return t;
    if (!activeSpeaker.isEmpty()) {
        if (auto t = first([&](const MtMiniTile &t) { return t.id == activeSpeaker && !t.isScreen; }))
            return t;
    }
    if (auto t = first([](const MtMiniTile &t) { return !t.isSelf && !t.isScreen; }))
        return t;
    return first([](const MtMiniTile &t) { return t.isSelf; });
}

void MtMiniModel::sync(const QList<MtMiniTile> &tiles, bool camOn, bool hideSelf, const QString &activeSpeaker)
{
    const QString you = QStringLiteral(" (You)");
    std::optional<MtMiniTile> chosen = pick(tiles, camOn, hideSelf, activeSpeaker);
    if (chosen && chosen->isSelf)
        chosen->name += you;

    QList<MtMiniTile> cells;
    // The own cell comes first and only once; the other people follow in list order, without
    // screen shares.
    for (const MtMiniTile &t : tiles) {
        if (t.isSelf) {
            MtMiniTile own = t;
            if (!m_share)
                own.name += you;
            cells.append(own);
            break;
        }
    }
    for (const MtMiniTile &t : tiles) {
        if (!t.isSelf && !t.isScreen)
            cells.append(t);
    }

    const bool sameCells = cells.size() == m_cells.size() &&
                           std::equal(cells.begin(), cells.end(), m_cells.begin(),
                                      [](const MtMiniTile &a, const MtMiniTile &b) { return a.sameAs(b); });
    bool resize = false;
    if (!sameCells) {
        // Only the rows that fit count: going from 4 to 5 cells is 3 rows before and after, so the
        // panel keeps its size.
        const int oldRows = std::min(int(m_cells.size()), 3);
        const int newRows = std::min(int(cells.size()), 3);
        m_cells = cells;
        resize = oldRows != newRows && m_gallery && !m_collapsed;
    }
    QString talking;
    for (const MtMiniTile &t : tiles) {
        if (t.speaking && !t.isScreen) {
            talking = t.name;
            break;
        }
    }
    const bool talkingMoved = talking != m_talking;
    m_talking = talking;
    const auto who = [this] {
        return std::tuple(hasTile(), tileName(), tileIsSelf());
    };
    const auto look = [this] {
        return std::tuple(tileMicOn(), tileSpeaking(), tileHasVideo(), tileVideo());
    };
    // Both snapshots must be taken before `m_tile` is replaced. Compared afterwards, they tell a
    // change of person from a change of state, so that one can be announced without the other.
    const auto whoWas = who();
    const auto lookWas = look();
    const bool sameTile = chosen.has_value() == m_tile.has_value() && (!chosen || chosen->sameAs(*m_tile));
    if (!sameTile)
        m_tile = chosen;
    // The signals start only after cells, talker and tile are all stored, so a slot never reads a
    // mix of old and new.
    if (!sameCells)
        publishCells();
    if (talkingMoved)
        emit talkingChanged();
    if (who() != whoWas)
        emit tileChanged();
    if (look() != lookWas)
        emit tileStateChanged();
    if (resize)
        place();
}

void MtMiniModel::place()
{
    const int h = height();
    QRect f;
    // The remembered y lies just past the panel's last row, so the point one pixel higher is
    // tested. If no screen holds it any more, the panel goes to the default place.
    if (s_lastOrigin && m_windows.onAnyScreen(*s_lastOrigin - QPoint(0, 1))) {
        // Qt's y grows downwards: keeping the top edge keeps y. A new panel comes up with the
        // created height over the remembered bottom edge, so one dragged low while collapsed
        // does not open below the screen's edge.
        const int top = m_visible ? m_frame.top() : s_lastOrigin->y() - kCreatedHeight;
        f = QRect(s_lastOrigin->x(), top, kWidth, h);
    } else {
        // The default place is the top right corner, 16 pixels in from both edges.
        const QRect a = m_area.isEmpty() ? QRect(0, 0, 1280, 800) : m_area;
        f = QRect(a.x() + a.width() - kWidth - 16, a.y() + 16, kWidth, h);
    }
    f = clearOfBar(f);
    // Stopping here when nothing moved keeps the view from being asked for a place it already has.
    if (f == m_frame)
        return;
    m_frame = f;
    // A shown panel that grows or shrinks moves its bottom edge: the next panel opens by it.
    if (m_visible && s_lastOrigin)
        s_lastOrigin = QPoint(f.x(), f.y() + f.height());
    emit frameChanged();
}

QRect MtMiniModel::clearOfBar(QRect f) const
{
    if (!f.intersects(m_keepClear))
        return f;
    const QRect a = m_area.isEmpty() ? QRect(0, 0, 1280, 800) : m_area;
    // `bottom()` is the last row inside the rectangle, so 17 leaves a gap of 16: a bar on rows 0
    // to 39 puts the panel at y 56. Below is tried first, then above; with room in neither, the
    // frame stays as it was.
    if (m_keepClear.bottom() + 17 + f.height() <= a.y() + a.height())
        f.moveTop(m_keepClear.bottom() + 17);
    else if (m_keepClear.top() - 17 - f.height() >= a.y())
        f.moveBottom(m_keepClear.top() - 17);
    return f;
}

void MtMiniModel::setKeepClear(const QRect &rect)
{
    if (rect == m_keepClear)
        return;
    m_keepClear = rect;
    // A hidden panel only stores the area; `place` takes it into account later.
    if (!m_visible)
        return;
    const QRect f = clearOfBar(m_frame);
    if (f == m_frame)
        return;
    m_frame = f;
    emit frameChanged();
}

void MtMiniModel::setVisible(bool on)
{
    // Only the change from hidden to shown restarts the time and the count that `noteMoved` uses;
    // repeated calls leave them alone.
    if (on && !m_visible) {
        m_shown.start();
        m_placeAsks = 0;
    }
    m_visible = on;
}

void MtMiniModel::noteMoved(int x, int y)
{
    if (!m_visible)
        return;
    // Elsewhere than asked just after it showed: a window manager placing windows its own way,
    // asked again for the panel's place; one that insists has the last word. A panel the user
    // took hold of goes where they put it.
    if (m_frame.topLeft() != QPoint(x, y) && !m_held && m_shown.isValid() && m_shown.elapsed() < 1500 &&
        m_placeAsks < 3) {
        ++m_placeAsks;
        // `m_frame` still holds the wanted place, so the signal repeats the request without a
        // change.
        emit frameChanged();
        return;
    }
    // A panel of height 155 at y 100 is remembered with y 255.
    s_lastOrigin = QPoint(x, y + m_frame.height());
    if (m_frame.topLeft() != QPoint(x, y)) {
        m_frame.moveTopLeft(QPoint(x, y));
        emit frameChanged();
    }
}

// Both points must be in screen coordinates, because `followPointer` compares them with
// `QCursor::pos()`.
void MtMiniModel::holdAt(const QPointF &pointer, const QPointF &origin)
{
    m_held = true;
    m_heldAt = pointer.toPoint();
    m_heldOrigin = origin.toPoint();
}

void MtMiniModel::followPointer()
{
    // Asked of the display, not taken from the event: while the panel moves, an event's place
    // in the window and the window's known place are of different moments.
    if (!m_held)
        return;
    // Measured from the start of the hold, so rounding and late events do not add up. Origin (100,
    // 50), taken at (120, 60), with the pointer now at (150, 90), gives (130, 80).
    const QPoint to = m_heldOrigin + QCursor::pos() - m_heldAt;
    dragTo(to.x(), to.y());
}

void MtMiniModel::dragTo(int x, int y)
{
    if (!m_visible)
        return;
    // Also set by a drag without `holdAt`, so that `noteMoved` stops asking for the old place.
    m_held = true;
    s_lastOrigin = QPoint(x, y + m_frame.height());
    if (m_frame.topLeft() == QPoint(x, y))
        return;
    // `clearOfBar` is not applied here: the user may drag the panel over the area kept clear.
    m_frame.moveTopLeft(QPoint(x, y));
    emit frameChanged();
}
