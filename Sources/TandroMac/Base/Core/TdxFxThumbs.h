#pragma once
// The hook through which views get effect thumbnails once the effects engine has installed
// its renderer. Whoever installs or refreshes it tells the views' owners through its own signal.

#include <QImage>
#include <QString>

#include <functional>

class TdxFxThumbs
{
public:
    // kind, id, colour 0xRRGGBB, size in pixels; a null image when there is none.
    using Provider = std::function<QImage(const QString &kind, const QString &id, quint32 rgb, int size)>;

    // Main thread only.
    static Provider &provider();
};
