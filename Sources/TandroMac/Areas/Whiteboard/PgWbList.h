#pragma once
// The whiteboards page's list rules: which boards a filter, owner and search keep and in which
// order, the owner choices, and the line that says when and by whom a board was changed.

#include "PgWbMeta.h"

#include <QList>
#include <QPair>
#include <QString>

struct PgWbItem
{
    PgWbMeta meta;
    double modified = 0;
    double created = 0;
};

namespace PgWbList {
QString filterName(int i);
QString sortName(int i);
inline constexpr int kFilters = 6;
inline constexpr int kSorts = 4;
// Seconds since 1970 UTC; 0 for an empty or unreadable stamp.
double stamp(const QString &iso);
QString ownerKey(const PgWbMeta &m);
QList<PgWbItem> items(const QList<PgWbMeta> &list, int filter, int sort, const QString &owner, const QString &query);
// (key, name) pairs sorted by name.
QList<QPair<QString, QString>> owners(const QList<PgWbMeta> &list, int filter);
QString modifiedLine(const PgWbMeta &m);
// Cards per grid row for the width the results have: 300 for each, 20 between, one to four.
int gridColumns(double width);
} // namespace PgWbList
