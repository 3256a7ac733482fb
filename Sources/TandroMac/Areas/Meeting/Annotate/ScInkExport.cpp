/*
 * Writes the ink as a PNG or a one-page PDF, over a given background or a plain page colour. Both
 * formats go through paintPage in view units, so they share one drawing path. save builds the
 * path, makes the folder and returns the path, or an empty string for an empty view or a failed
 * write.
 */
#include "ScInkExport.h"

#include "InkLayer.h"
#include "ScInkPainter.h"

#include "TdxArt.h"
#include "TdxPaths.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

QSize pictureSize(const tandro::annotation::InkLayer &layer)
{
    return {int(layer.viewWidth()), int(layer.viewHeight())};
}

void paintPage(QPainter &p, const tandro::annotation::InkLayer &layer, QSize size, bool showNames, qint64 nowMs,
               const QImage &background)
{
    const QRect page(QPoint(), size);
    // The background is scaled to the page whatever its own pixel size: a 3840 x 2160 picture
    // fills a 1920 x 1080 page.
    if (background.isNull())
        p.fillRect(page, QColor::fromRgb(TdxArt::kInkExportPage));
    else
        p.drawImage(page, background);
    p.setRenderHint(QPainter::Antialiasing);
    ScInkPainter::paint(p, layer, showNames, nowMs);
}

} // namespace

QImage ScInkExport::render(const tandro::annotation::InkLayer &layer, bool showNames, qint64 nowMs,
                           const QImage &background)
{
    const QSize size = pictureSize(layer);
    // Sizes are cut to whole units, so a view 0.6 wide counts as 0 and gives a null image.
    if (size.width() < 1 || size.height() < 1)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(1);
    QPainter p(&image);
    paintPage(p, layer, size, showNames, nowMs, background);
    return image;
}

QString ScInkExport::filePath(bool pdf, const QDateTime &local)
{
    return TdxPaths::picturesDir() + QStringLiteral("/Tandro/Annotation ") +
           local.toString(QStringLiteral("yyyy-MM-dd HHmmss")) +
           (pdf ? QStringLiteral(".pdf") : QStringLiteral(".png"));
}

QString ScInkExport::save(const tandro::annotation::InkLayer &layer, bool pdf, bool showNames, qint64 nowMs,
                          const QImage &background, const QDateTime &local)
{
    const QSize size = pictureSize(layer);
    if (size.width() < 1 || size.height() < 1)
        return {};
    const QString path = filePath(pdf, local);
    // A folder that cannot be made shows as a failed write.
    TdxPaths::ensureDir(QFileInfo(path).absolutePath());
    if (!pdf) {
        const QImage image = render(layer, showNames, nowMs, background);
        return !image.isNull() && image.save(path, "PNG") ? path : QString();
    }
    {
        // The enclosing block destroys the writer before the file is looked for below.
        QPdfWriter writer(path);
        // At 72 dots per inch one painter unit is one point, so a 1920 x 1080 view fills a page of
        // 1920 x 1080 points unscaled.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p;
        if (!p.begin(&writer))
            return {};
        paintPage(p, layer, size, showNames, nowMs, background);
        if (!p.end())
            return {};
    }
    return QFileInfo::exists(path) ? path : QString();
}
