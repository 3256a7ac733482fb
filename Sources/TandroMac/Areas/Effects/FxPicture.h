#pragma once
// Loads a background picture file for the camera path. The size is read from the file's
// header before anything is decoded, so a huge or hostile file costs no memory. Any thread.

#include <QImage>
#include <QString>

#include <expected>

namespace FxPicture {

// Pictures above this many pixels are refused (a little over 24 megapixels).
inline constexpr qint64 kMaxPixels = 25'000'000;

// The decoded picture, or the user's sentence on why it cannot be used.
std::expected<QImage, QString> load(const QString &path);
// The picture scaled to cover width x height and cut to it, as packed BGRA rows.
QImage cover(const QImage &picture, int width, int height);

} // namespace FxPicture
