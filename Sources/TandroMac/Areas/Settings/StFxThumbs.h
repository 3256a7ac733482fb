#pragma once
// The effect thumbnails the Video page's tiles show, fetched from the effects engine's provider
// and kept by key; a picture not rendered yet is asked for again at the next look. Main thread.

#include <QImage>
#include <QString>

namespace StFxThumbs {

inline constexpr int kPixels = 96;

// "<kind>:<id>:<rgb>@96", the colour in decimal.
QString key(const QString &kind, const QString &id, quint32 rgb);
// The picture, or null without a provider or while the engine has none.
QImage image(const QString &kind, const QString &id, quint32 rgb);
void clear();
int cachedCount();

} // namespace StFxThumbs
