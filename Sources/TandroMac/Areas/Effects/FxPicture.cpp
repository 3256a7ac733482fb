/*
 * Decodes a picture file into RGB32, turning each refusal into a sentence that names the file, and
 * scales and crops pictures to a wanted size.
 */
#include "FxPicture.h"

#include <QFileInfo>
#include <QImageReader>

std::expected<QImage, QString> FxPicture::load(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    auto refuse = [&name](const QString &why) {
        return std::unexpected(QStringLiteral("The background picture \u201c%1\u201d %2.").arg(name, why));
    };
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return refuse(QStringLiteral("could not be found"));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // A file that can be opened but not decoded gets a different sentence from one without read
    // permission.
    if (!reader.canRead())
        return refuse(info.isReadable() ? QStringLiteral("is not a picture") : QStringLiteral("could not be read"));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return refuse(QStringLiteral("is not a picture"));
    // The product is taken in 64 bits: 70000 x 70000 is 4.9 billion, which would overflow an int
    // and could slip under the limit.
    if (qint64(size.width()) * size.height() > kMaxPixels)
        return refuse(QStringLiteral("is too large (%1 \u00d7 %2 pixels)").arg(size.width()).arg(size.height()));
    // A second bound for formats whose header says less than the decoder allocates.
    reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
    QImage img = reader.read();
    if (img.isNull())
        return refuse(QStringLiteral("could not be read"));
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage FxPicture::cover(const QImage &picture, int width, int height)
{
    if (picture.isNull() || width < 1 || height < 1)
        return {};
    const QImage scaled = picture.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The surplus is cut equally from both sides: 1600 x 1200 for 1280 x 720 scales to 1280 x 960,
    // so y is 120 and x is 0.
    const int x = (scaled.width() - width) / 2, y = (scaled.height() - height) / 2;
    return scaled.copy(x, y, width, height).convertToFormat(QImage::Format_RGB32);
}
