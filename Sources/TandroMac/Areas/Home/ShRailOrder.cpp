/*
 * Turns the two saved id lists into the rail and its More list, and writes them back as
 * comma-separated text. apply() parses both texts, drops ids that are not present, places the
 * pages the saved order does not know, and then splits the result in two.
 */
#include "ShRailOrder.h"

#include "SettingsStore.h"

#include <QStringList>

namespace {

constexpr qint64 kHome = 0;

// An optional sign, then decimal digits only, in 64 bits.
bool readId(const QString &piece, qint64 &out)
{
    if (piece.isEmpty())
        return false;
    qsizetype at = (piece[0] == u'+' || piece[0] == u'-') ? 1 : 0;
    if (at == piece.size())
        return false;
    // The digits are checked first because toLongLong would also accept blanks around the number.
    for (qsizetype i = at; i < piece.size(); ++i) {
        if (piece[i] < u'0' || piece[i] > u'9')
            return false;
    }
    bool ok = false;
    // QString::toLongLong accepts a leading "+" and "-" and rejects overflow.
    out = piece.toLongLong(&ok, 10);
    return ok;
}

} // namespace

QList<qint64> ShRailOrder::parse(const QString &text)
{
    QList<qint64> ids;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        qint64 id = 0;
        // Repeats are compared as numbers, so "5,+5" yields a single 5.
        if (readId(piece, id) && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

ShRailOrder::Layout ShRailOrder::apply(const QList<qint64> &present, const QString &savedOrder,
                                       const QString &savedMore)
{
    QList<qint64> placed;
    for (const qint64 id : parse(savedOrder)) {
        if (present.contains(id))
            placed.append(id);
    }
    // New pages go next to their nearest default neighbour that is already placed.
    for (qsizetype i = 0; i < present.size(); ++i) {
        const qint64 id = present[i];
        if (placed.contains(id))
            continue;
        // With pages 0,1,2,3 and the saved order "2,0", page 1 goes after 0 and page 3 after 2,
        // which gives 2,3,0,1. A page with no placed page before it in the default order goes to
        // the front.
        qsizetype insertAt = 0;
        for (qsizetype j = i - 1; j >= 0; --j) {
            const qsizetype found = placed.indexOf(present[j]);
            if (found >= 0) {
                insertAt = found + 1;
                break;
            }
        }
        placed.insert(insertAt, id);
    }

    Layout layout;
    for (const qint64 id : parse(savedMore)) {
        // Home is refused here, so a saved More list cannot take it off the rail.
        if (present.contains(id) && id != kHome)
            layout.more.append(id);
    }
    for (const qint64 id : std::as_const(placed)) {
        if (!layout.more.contains(id))
            layout.rail.append(id);
    }
    return layout;
}

QString ShRailOrder::join(const QList<qint64> &ids)
{
    QStringList parts;
    for (const qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

void ShRailOrder::save(const QList<qint64> &full, const QList<qint64> &more, SettingsStore &store)
{
    store.set(kOrderKey, QJsonValue(join(full)));
    // An empty More list is stored as no value, not as an empty string.
    if (more.isEmpty())
        store.set(kMoreKey, std::nullopt);
    else
        store.set(kMoreKey, QJsonValue(join(more)));
}
