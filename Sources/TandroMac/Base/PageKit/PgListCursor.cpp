/*
 * Turns a key into a list position, clamps it and returns the id there; a current id that is not
 * in the list counts as no position, and most keys then start at the first row.
 */
#include "PgListCursor.h"

#include <Qt>

#include <algorithm>

std::optional<QString> PgListCursor::move(const QStringList &ids, const QString &current, int key)
{
    if (ids.isEmpty())
        return std::nullopt;
    const qsizetype n = ids.size();
    const qsizetype i = ids.indexOf(current);
    const bool found = i >= 0;
    switch (key) {
    case Qt::Key_Home:
        return ids.first();
    case Qt::Key_End:
        return ids.last();
    case Qt::Key_PageUp:
        return found ? ids[std::max<qsizetype>(i - kPage, 0)] : ids.first();
    case Qt::Key_PageDown:
        // With 20 rows, index 15 gives min(23, 19), the last row. Without a current row it goes to
        // index 8, or to the last row of a shorter list.
        return ids[std::min<qsizetype>(found ? i + kPage : kPage, n - 1)];
    case Qt::Key_Up:
        return found ? ids[std::max<qsizetype>(i - 1, 0)] : ids.first();
    case Qt::Key_Down:
        return found ? ids[std::min<qsizetype>(i + 1, n - 1)] : ids.first();
    default:
        return std::nullopt;
    }
}
