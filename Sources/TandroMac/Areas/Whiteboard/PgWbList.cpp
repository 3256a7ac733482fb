/*
 * Turns a list of board metadata into the rows to show: a filter, an owner key and a search text
 * drop entries, then a stable sort orders the rest. Time stamps are read once per kept board into
 * seconds, so the sort compares numbers. Filters and sorts are plain indices, tied to the name
 * tables by position.
 */
#include "PgWbList.h"

#include "PgDate.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace PgWbList {

namespace {

// Filters 0 to 4 keep boards outside the trash, higher ones only trashed boards. 2, 3 and 4 each
// ask for one more flag; 0 and 1 keep the same boards.
bool keptByFilter(const PgWbMeta &m, int f)
{
    if (m.trashed != (f > 4))
        return false;
    return !(f == 2 && !m.mine) && !(f == 3 && !m.shared) && !(f == 4 && !m.starred);
}

// Tries the readers in turn; the first valid time wins.
std::optional<QDateTime> read(const QString &iso)
{
    if (iso.isEmpty())
        return std::nullopt;
    QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(iso, Qt::ISODate);
    if (t.isValid())
        return t;
    return PgDate::parseIso(iso);
}

} // namespace

QString filterName(int i)
{
    static const char *names[] = {"All whiteboards", "Recent", "My whiteboards", "Shared with me", "Starred", "Trash"};
    return QString::fromLatin1(names[std::clamp(i, 0, kFilters - 1)]);
}

QString sortName(int i)
{
    static const char *names[] = {"Modified (new-old)", "Modified (old-new)", "Created (new-old)", "Name (A-Z)"};
    return QString::fromLatin1(names[std::clamp(i, 0, kSorts - 1)]);
}

double stamp(const QString &iso)
{
    const auto t = read(iso);
    return t ? double(t->toMSecsSinceEpoch()) / 1000 : 0;
}

QString ownerKey(const PgWbMeta &m)
{
    return m.ownerId.isEmpty() ? m.ownerName : m.ownerId;
}

QList<PgWbItem> items(const QList<PgWbMeta> &list, int filter, int sort, const QString &owner, const QString &query)
{
    const QString q = query.toLower();
    QList<PgWbItem> out;
    for (const PgWbMeta &m : list) {
        if (!keptByFilter(m, filter))
            continue;
        if (!owner.isEmpty() && ownerKey(m) != owner)
            continue;
        // The line break keeps a search from matching across the two fields: title "Plan" and
        // owner "Ann" are not found by "nan".
        if (!q.isEmpty() && !(m.title + QLatin1Char('\n') + m.ownerName).toLower().contains(q))
            continue;
        out.append({m, stamp(m.updatedAt), stamp(m.createdAt)});
    }
    const int order = std::clamp(sort, 0, kSorts - 1);
    std::stable_sort(out.begin(), out.end(), [order](const PgWbItem &a, const PgWbItem &b) {
        switch (order) {
        case 0:
            return a.modified > b.modified;
        case 1:
            return a.modified < b.modified;
        case 2:
            return a.created > b.created;
        default:
            return a.meta.title.toLower() < b.meta.title.toLower();
        }
    });
    return out;
}

// The first board seen with a key decides the name shown for that owner.
QList<QPair<QString, QString>> owners(const QList<PgWbMeta> &list, int filter)
{
    QList<QPair<QString, QString>> out;
    for (const PgWbMeta &m : list) {
        const QString key = ownerKey(m);
        if (!keptByFilter(m, filter) || key.isEmpty() ||
            std::any_of(out.begin(), out.end(), [&key](const auto &p) { return p.first == key; }))
            continue;
        out.append({key, m.ownerName.isEmpty() ? QStringLiteral("Unknown") : m.ownerName});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto &a, const auto &b) { return a.second.toLower() < b.second.toLower(); });
    return out;
}

QString modifiedLine(const PgWbMeta &m)
{
    const auto t = read(m.updatedAt);
    const QString date = t ? PgDate::format(*t, QStringLiteral("MMM d, yyyy h:mm a")) : QString();
    const QString name = m.updatedByName.isEmpty() ? m.ownerName : m.updatedByName;
    if (name.isEmpty())
        return date;
    if (date.isEmpty())
        return QStringLiteral("Modified by ") + name;
    return date + QStringLiteral(", Modified by ") + name;
}

int gridColumns(double width)
{
    // Written as a negation so that NaN, too, gives 2.
    if (!(width > 0))
        return 2;
    // Width 880 gives 900 / 300 = 3 columns and 879 gives 2; below 580 there is one, from 1180 on
    // four.
    return int(std::clamp(std::trunc((width + 20) / 300), 1.0, 4.0));
}

} // namespace PgWbList
