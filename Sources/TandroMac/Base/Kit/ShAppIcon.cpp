/*
 * The forms of the icon come from ShLogo: draw() has it paint into an image, and svg() writes its
 * plate and layers as markup. writeTheme() uses both to fill a theme's folders, while icon()
 * prefers the installed theme and draws only when that has none.
 */
#include "ShAppIcon.h"

#include "ShLogo.h"
#include "TdxTheme.h"

#include <QDir>
#include <QFile>
#include <QPainter>

namespace {

// Path data carries a leading fill marker that SVG does not know.
QString svgPath(const QString &data)
{
    // The marker and its digit are cut off, so "F1 M0,0" leaves " M0,0"; svg() writes its own fill
    // rule for each path.
    const QString trimmed = data.trimmed();
    if (trimmed.startsWith(u'F') && trimmed.size() > 1 && (trimmed.at(1) == u'0' || trimmed.at(1) == u'1'))
        return trimmed.mid(2);
    return trimmed;
}

QString hex(const QColor &color)
{
    // The six-digit form carries no alpha.
    return color.name(QColor::HexRgb).toUpper();
}

} // namespace

QList<int> ShAppIcon::sizes()
{
    return {16, 22, 24, 32, 48, 64, 128, 256, 512};
}

QImage ShAppIcon::draw(int px)
{
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ShLogo::paint(&painter, px);
    // Painting has to end before the image is handed over, as a painter must not outlive the image
    // it paints on.
    painter.end();
    return image;
}

QByteArray ShAppIcon::svg()
{
    const QRectF plate = ShLogo::plate(ShLogo::kCanvas);
    const qreal radius = ShLogo::plateRadius(ShLogo::kCanvas);
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
                                 "viewBox=\"0 0 64 64\">\n");
    out += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
               .arg(plate.x())
               .arg(plate.y())
               .arg(plate.width())
               .arg(plate.height())
               .arg(radius)
               .arg(hex(ShLogo::plateColor()));
    // Order matters: SVG paints later elements over earlier ones, so the layers follow the plate
    // and keep their list order.
    for (const ShLogo::Layer &layer : ShLogo::layers())
        out += QStringLiteral("  <path fill=\"%1\" fill-rule=\"evenodd\" d=\"%2\"/>\n")
                   .arg(hex(TdxTheme::rgb(layer.color)), svgPath(layer.data));
    out += QStringLiteral("</svg>\n");
    return out.toUtf8();
}

bool ShAppIcon::writeTheme(const QString &dir, QString *error)
{
    const QString base = dir + QStringLiteral("/hicolor/");
    // Notes the path if the caller passed a string for it, and returns false so that each check
    // can return the result directly.
    const auto fail = [error](const QString &path) {
        if (error)
            *error = QStringLiteral("cannot write ") + path;
        return false;
    };
    const QString scalable = base + QStringLiteral("scalable/apps");
    if (!QDir().mkpath(scalable))
        return fail(scalable);
    QFile file(scalable + u'/' + kName + QStringLiteral(".svg"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg()) < 0)
        return fail(file.fileName());
    file.close();
    // The first failure ends the run, and files written before it stay in place.
    for (const int px : sizes()) {
        // One arg() call fills both places: 48 gives "48x48/apps".
        const QString folder = base + QStringLiteral("%1x%1/apps").arg(px);
        const QString path = folder + u'/' + kName + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !draw(px).save(path, "PNG"))
            return fail(path);
    }
    return true;
}

QIcon ShAppIcon::icon()
{
    QIcon installed = QIcon::fromTheme(kName);
    if (!installed.isNull())
        return installed;
    QIcon drawn;
    // QPixmap, unlike the QImage from draw(), needs a QGuiApplication to exist.
    for (const int px : {16, 24, 32, 48, 64, 128, 256})
        drawn.addPixmap(QPixmap::fromImage(draw(px)));
    return drawn;
}
