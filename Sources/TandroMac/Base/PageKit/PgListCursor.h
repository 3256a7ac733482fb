#pragma once
// Cursor movement over an ordered list of row ids, without geometry: Home and End, a page of
// eight rows, one row up or down; clamped at both ends, never wrapping.

#include <QString>
#include <QStringList>

#include <optional>

class PgListCursor
{
public:
    static constexpr int kPage = 8;

    // key: a Qt::Key; none for other keys and for an empty list.
    static std::optional<QString> move(const QStringList &ids, const QString &current, int key);
};
