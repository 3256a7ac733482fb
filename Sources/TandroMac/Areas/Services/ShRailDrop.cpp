/*
 * Turns the pointer into a gap between rail items and publishes the matching drop line. hover()
 * and dropSlot() both read the pointer afresh through slotNow(), so a drop goes by the position at
 * release and not by the last line shown.
 */
#include "ShRailDrop.h"

#include "ShHomeModel.h"
#include "ShWindowGuard.h"

#include <QCursor>
#include <QWindow>

ShRailDrop::ShRailDrop(Pointer pointer, RailCount railCount, QObject *parent)
    : QObject(parent)
    , m_pointer(std::move(pointer))
    , m_railCount(std::move(railCount))
{
}

ShRailDrop &ShRailDrop::shared()
{
    // The pointer over the main window, and the main window's rail.
    static ShRailDrop *instance = new ShRailDrop(
        [&guard = ShWindowGuard::shared()]() -> std::optional<QPointF> {
            QWindow *window = guard.window();
            if (!ShWindowGuard::isShown(window))
                return std::nullopt;
            return QPointF(window->mapFromGlobal(QCursor::pos()));
        },
        [&home = ShHomeModel::shared()] { return int(home.railPages().size()); });
    return *instance;
}

ShRailDrop *ShRailDrop::create(QQmlEngine *, QJSEngine *)
{
    ShRailDrop *d = &shared();
    QJSEngine::setObjectOwnership(d, QJSEngine::CppOwnership);
    return d;
}

std::optional<ShRailDrop::Slot> ShRailDrop::slotAt(qreal x, qreal y, int n)
{
    const qreal l = kItemHeight;
    if (x < 0 || x > kRailWidth)
        return std::nullopt;
    // The area reaches one item height above the rail and some way below the last item, so a drop
    // just past either end still counts.
    if (y < -l || y > l + kPitch * (n + 1))
        return std::nullopt;
    if (n <= 0)
        return Slot{0, 0};
    // Counts the items whose middle lies above the pointer. If items were 50 high, the pitch would
    // be 52 and the middles 25, 77 and 129: y = 80 gives slot 2, with its line at (104 + 102) / 2
    // = 103.
    int slot = 0;
    for (int i = 0; i < n; ++i) {
        if (l / 2 + kPitch * i < y)
            ++slot;
    }
    qreal line = 0;
    if (slot == 0)
        line = -1;
    else if (slot == n)
        line = l + kPitch * (n - 1) + 1;
    else // halfway between the bottom of the item above and the top of the item below
        line = (kPitch * slot + l + kPitch * (slot - 1)) / 2;
    return Slot{slot, line};
}

std::optional<ShRailDrop::Slot> ShRailDrop::slotNow() const
{
    const std::optional<QPointF> p = m_pointer();
    if (!p)
        return std::nullopt;
    // The pointer is in window coordinates, while slotAt() measures y from the rail's top.
    return slotAt(p->x(), p->y() - m_railTop, m_railCount());
}

void ShRailDrop::setLine(std::optional<qreal> line)
{
    if (line == m_lineY)
        return;
    m_lineY = line;
    emit lineYChanged();
}

void ShRailDrop::hover()
{
    const std::optional<Slot> slot = slotNow();
    setLine(slot ? std::optional<qreal>(slot->line) : std::nullopt);
}

std::optional<int> ShRailDrop::dropSlot()
{
    const std::optional<Slot> slot = slotNow();
    // The line goes even when the pointer is off the rail.
    setLine(std::nullopt);
    return slot ? std::optional<int>(slot->slot) : std::nullopt;
}

QVariant ShRailDrop::drop()
{
    const std::optional<int> slot = dropSlot();
    // Slot 0 is a real position, so "no slot" has to be an invalid QVariant.
    return slot ? QVariant(*slot) : QVariant();
}

void ShRailDrop::setRailTop(qreal top)
{
    if (qFuzzyCompare(top, m_railTop))
        return;
    m_railTop = top;
    emit railTopChanged();
}
