/*
 * Reads icon path strings into QPainterPath values and serves them from one process-wide hash
 * behind a mutex. fitted goes through path, so it fills the same cache, and it maps only its own
 * copy. Nothing is evicted, so the hash grows with each distinct string.
 */
#include "MtPathData.h"

#include "ShPathData.h"

#include <QHash>
#include <QTransform>

#include <algorithm>
#include <mutex>

namespace {

struct Cache
{
    std::mutex lock;
    QHash<QString, QPainterPath> paths;
};

Cache &cache()
{
    static Cache c;
    return c;
}

} // namespace

namespace MtPathData {

QPainterPath path(const QString &data)
{
    Cache &c = cache();
    {
        std::lock_guard guard(c.lock);
        const auto it = c.paths.constFind(data);
        if (it != c.paths.cend())
            return *it;
    }
    // Read outside the lock; a caller that read the same string meanwhile stored an equal path.
    QPainterPath read = ShPathData::path(data);
    std::lock_guard guard(c.lock);
    c.paths.insert(data, read);
    return read;
}

QPainterPath fitted(const QString &data, QSizeF box, const QRectF &rect)
{
    const double bw = box.width() <= 0.001 ? 0.001 : box.width();
    const double bh = box.height() <= 0.001 ? 0.001 : box.height();
    QTransform t;
    // Points are scaled first and moved second, although translate is called first. With a 24 by
    // 24 box onto (10, 20, 48, 48), point (12, 12) becomes (24, 24), then (34, 44).
    t.translate(rect.x(), rect.y());
    t.scale(rect.width() / bw, rect.height() / bh);
    return t.map(path(data));
}

int cached()
{
    Cache &c = cache();
    std::lock_guard guard(c.lock);
    return int(c.paths.size());
}

} // namespace MtPathData
