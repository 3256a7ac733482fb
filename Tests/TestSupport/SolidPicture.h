#pragma once
// A picture file of one colour, for tests that choose a picture and read back its colour.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace SolidPicture {

// Saves a picture of `size` filled with `colour` at `path` (its type from the suffix); the path,
// or an empty text when it could not be written.
inline QString write(const QString &path, QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path) ? path : QString();
}

} // namespace SolidPicture
