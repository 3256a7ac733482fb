#pragma once
// What a part of a seat's screen shows, as the tests weigh it.

#include <QImage>
#include <QRect>

#include <cstdlib>

// How much of a part of a picture lies within `tolerance` of the colour in every channel.
inline double nearColour(const QImage &image, const QRect &area, QRgb colour, int tolerance)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    const QRect r = area & rgb.rect();
    if (r.isEmpty())
        return 0;
    qint64 n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = line[x];
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++n;
        }
    }
    return double(n) / (double(r.width()) * r.height());
}
