/*
 * Answers thumbnail requests from a process-wide table and asks the engine's provider on a miss.
 * The table grows with each new combination of kind, id and colour until clear() empties it.
 */
#include "StFxThumbs.h"

#include "TdxFxThumbs.h"

#include <QHash>

namespace {

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

} // namespace

QString StFxThumbs::key(const QString &kind, const QString &id, quint32 rgb)
{
    return QStringLiteral("%1:%2:%3@%4").arg(kind, id).arg(rgb).arg(kPixels);
}

QImage StFxThumbs::image(const QString &kind, const QString &id, quint32 rgb)
{
    const QString k = key(kind, id, rgb);
    if (const auto hit = cache().constFind(k); hit != cache().constEnd())
        return *hit;
    const TdxFxThumbs::Provider &provider = TdxFxThumbs::provider();
    if (!provider)
        return {};
    const QImage picture = provider(kind, id, rgb, kPixels);
    // A null picture is not stored; otherwise a thumbnail that is ready later would never show.
    if (!picture.isNull())
        cache().insert(k, picture);
    return picture;
}

void StFxThumbs::clear()
{
    cache().clear();
}

int StFxThumbs::cachedCount()
{
    return int(cache().size());
}
