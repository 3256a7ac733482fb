/*
 * Works out tile order, levels and keys from its arguments alone and keeps no state, so the
 * functions can be called in any order. Both sorts fall back to an identity or id when their main
 * key ties, which keeps the order steady from one call to the next.
 */
#include "MtTiles.h"

#include <algorithm>
#include <numeric>

namespace MtTiles {

int qualityLevel(tandro::room::ConnectionQuality quality)
{
    using Q = tandro::room::ConnectionQuality;
    switch (quality) {
    case Q::Lost:
    case Q::Poor:
        return 1;
    case Q::Good:
        return 2;
    case Q::Excellent:
        return 3;
    case Q::Unknown:
        break;
    }
    return 0;
}

double aspect(tandro::room::VideoDimensions size)
{
    if (size.width < 1 || size.height < 1)
        return MtTileModel::kDefaultAspect;
    return double(size.width) / double(size.height);
}

QList<int> stageOrder(const QList<Joiner> &people)
{
    QList<int> order(people.size());
    // Indexes are sorted and not the people, so the caller can map the result back to its own
    // list.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Joiner &x = people[a];
        const Joiner &y = people[b];
        // A missing join time becomes the lowest number and so sorts first.
        const qint64 tx = x.joinedAt ? x.joinedAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        const qint64 ty = y.joinedAt ? y.joinedAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        if (tx != ty)
            return tx < ty;
        return x.identity < y.identity;
    });
    return order;
}

QList<MtTileModel> sortShares(QList<MtTileModel> shares, const QStringList &oldShares)
{
    const auto rank = [&](const MtTileModel &t) {
        const qsizetype at = oldShares.indexOf(t.id);
        // A share not shown before ranks last: with b, a shown, the shares a, c, b come out as b,
        // a, c.
        return at < 0 ? std::numeric_limits<qsizetype>::max() : at;
    };
    std::stable_sort(shares.begin(), shares.end(), [&](const MtTileModel &a, const MtTileModel &b) {
        const qsizetype ra = rank(a);
        const qsizetype rb = rank(b);
        if (ra != rb)
            return ra < rb;
        return a.id < b.id;
    });
    return shares;
}

Speakers speakerKeys(const QStringList &identities, const QString &localIdentity, bool selfLive)
{
    Speakers out;
    for (const QString &identity : identities) {
        // An empty local identity must not match, or an empty speaker identity would count as the
        // own user.
        const bool self = identity == MtTileModel::kSelfId || (!localIdentity.isEmpty() && identity == localIdentity);
        const QString key = self ? MtTileModel::kSelfId : identity;
        // Skipped before the lead is chosen, so a muted own user cannot lead.
        if (self && !selfLive)
            continue;
        if (out.lead.isEmpty())
            out.lead = key;
        out.keys.insert(key);
    }
    return out;
}

QString shareKey(const QList<MtTileModel> &tiles, const QString &picked)
{
    QString last;
    bool pickedShown = false;
    for (const MtTileModel &t : tiles) {
        if (!t.isScreen)
            continue;
        last = t.id;
        pickedShown = pickedShown || (!picked.isEmpty() && t.id == picked);
    }
    return pickedShown ? picked : last;
}

} // namespace MtTiles
