/*
 * Keeps each row's frame and action by id and works out every cursor move from those frames at the
 * moment of the key press. Rows register through setRow, gotFocus puts the cursor on an existing
 * row, and key then moves it or runs its action. The cursor is stored as an id, not an index, so
 * it stays on its row when others come, go or move. It may name a row that is gone, and each move
 * copes with that.
 */
#include "PgListKeys.h"

#include "PgListCursor.h"

#include <QList>

#include <algorithm>
#include <cmath>

PgListKeys::PgListKeys(const QString &slot, QObject *parent)
    : QObject(parent)
    , m_slot(slot)
{
}

PgListKeys &PgListKeys::named(const QString &slot)
{
    // The table holds pointers, so the references handed out stay valid when it grows. The
    // instances have no parent and are not deleted here.
    static QHash<QString, PgListKeys *> all;
    auto it = all.find(slot);
    if (it == all.end())
        it = all.insert(slot, new PgListKeys(slot));
    return **it;
}

void PgListKeys::setCursor(const QString &cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    emit cursorChanged();
}

void PgListKeys::setRow(const QString &id, const QRectF &frame, std::function<void()> action)
{
    m_frames.insert(id, frame);
    // A report without an action has to clear the old one, or the key would still run what the row
    // did before.
    if (action)
        m_actions.insert(id, std::move(action));
    else
        m_actions.remove(id);
}

void PgListKeys::setRow(const QString &id, const QRectF &frame, const QJSValue &action)
{
    std::function<void()> run;
    // A value that is not a function leaves run empty, which makes the other overload remove the
    // row's action.
    if (action.isCallable())
        run = [action]() mutable {
            action.call();
        };
    setRow(id, frame, std::move(run));
}

void PgListKeys::removeRow(const QString &id)
{
    // The cursor is left alone even when it names this row: a row that comes back under the same
    // id has it again, and until then a move such as Down starts at the first row.
    m_frames.remove(id);
    m_actions.remove(id);
}

QStringList PgListKeys::order() const
{
    QList<QPair<QString, QRectF>> rows;
    // The hash has no useful order of its own, so reading order comes from the frames alone.
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
        rows.append({it.key(), it.value()});
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        if (std::abs(a.second.top() - b.second.top()) <= kSameRow)
            return a.second.left() < b.second.left();
        return a.second.top() < b.second.top();
    });
    QStringList ids;
    for (const auto &row : rows)
        ids.append(row.first);
    return ids;
}

void PgListKeys::gotFocus(bool on)
{
    if (m_focused != on) {
        m_focused = on;
        emit focusedChanged();
    }
    if (!on)
        return;
    // Runs on every gotFocus(true), even when already focused. A cursor whose row still exists is
    // kept, so coming back to the list resumes where the user left it.
    const QStringList ids = order();
    if (ids.isEmpty())
        setCursor(QString());
    else if (!ids.contains(m_cursor))
        setCursor(ids.first());
}

bool PgListKeys::key(int key)
{
    const QStringList ids = order();
    if (ids.isEmpty())
        return false;
    std::optional<QString> next;
    switch (key) {
    case Qt::Key_Home:
        next = ids.first();
        break;
    case Qt::Key_End:
        next = ids.last();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Paging counts rows in reading order, so in a grid it moves eight cells, not eight lines.
        next = PgListCursor::move(ids, m_cursor, key);
        break;
    case Qt::Key_Left:
        next = horizontal(false);
        break;
    case Qt::Key_Right:
        next = horizontal(true);
        break;
    case Qt::Key_Down:
        next = vertical(true);
        break;
    case Qt::Key_Up:
        next = vertical(false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        const auto action = m_actions.constFind(m_cursor);
        // The key counts as handled even when the cursor's row has no action.
        if (action != m_actions.constEnd() && *action) {
            const std::function<void()> run = *action; // the action may change the rows
            run();
        }
        return true;
    }
    default:
        return false;
    }
    // No target, as at the edge of the grid, leaves the cursor in place, yet the key is still
    // reported as handled.
    if (next)
        setCursor(*next);
    return true;
}

std::optional<QString> PgListKeys::vertical(bool down) const
{
    const auto current = m_frames.constFind(m_cursor);
    if (current == m_frames.constEnd()) {
        const QStringList ids = order();
        return ids.isEmpty() ? std::nullopt : std::optional<QString>(ids.first());
    }
    const QRectF from = *current;
    std::optional<QString> best;
    QRectF bestFrame;
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it) {
        const QRectF f = it.value();
        // The top edge must differ by more than kSameRow, so rows on the cursor's own line are
        // out.
        const bool candidate = down ? f.top() > from.top() + kSameRow : f.top() < from.top() - kSameRow;
        if (it.key() == m_cursor || !candidate)
            continue;
        if (!best) {
            best = it.key();
            bestFrame = f;
            continue;
        }
        // The nearest line wins first, then the nearest centre within it. From a row at top 0 with
        // centre 50, Down meets rows at top 40 with centres 20 and 60 and one at top 80: the line
        // at 40 wins, and there 60 is 10 away against 30.
        const bool nearerRow = down ? f.top() < bestFrame.top() - kSameRow : f.top() > bestFrame.top() + kSameRow;
        const bool sameRow = std::abs(f.top() - bestFrame.top()) <= kSameRow;
        const bool nearerColumn =
            std::abs(f.center().x() - from.center().x()) < std::abs(bestFrame.center().x() - from.center().x());
        if (nearerRow || (sameRow && nearerColumn)) {
            best = it.key();
            bestFrame = f;
        }
    }
    return best;
}

std::optional<QString> PgListKeys::horizontal(bool right) const
{
    const QStringList ids = order();
    const qsizetype i = ids.indexOf(m_cursor);
    if (i < 0)
        return ids.isEmpty() ? std::nullopt : std::optional<QString>(ids.first());
    const qsizetype j = right ? i + 1 : i - 1;
    if (j < 0 || j >= ids.size())
        return std::nullopt;
    // The next id in reading order may start another line; Left and Right stop at the line's edge
    // instead of wrapping.
    if (std::abs(m_frames.value(ids[j]).top() - m_frames.value(m_cursor).top()) > kSameRow)
        return std::nullopt;
    return ids[j];
}
