/*
 * Checks that icon codes lead to symbol names, that those names lead to outlines, and that the
 * outlines fill as expected. Most tests compare geometry or count pixels in images painted
 * offscreen, with tolerances where anti-aliasing may differ. The app icon is checked separately,
 * by comparing its SVG with the painted logo and by writing a complete icon theme into a temporary
 * folder.
 */
#include "PgGlyph.h"
#include "ShAppIcon.h"
#include "ShControlLook.h"
#include "ShGlyph.h"
#include "ShSymbol.h"
#include "TdxSymbolOutlines.h"
#include "TdxSymbols.h"
#include "TestEnv.h"

#include <QDir>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QPainter>
#include <QSet>
#include <QTest>

namespace {

// Symbol names the views ask for by name rather than through a glyph table.
const QStringList kNamedInViews = {
    QStringLiteral("largecircle.fill.circle"),
    QStringLiteral("circle"),
    QStringLiteral("chevron.left"),
    QStringLiteral("chevron.right"),
    QStringLiteral("xmark"),
    QStringLiteral("checkmark"),
    QStringLiteral("questionmark"),
    QStringLiteral("questionmark.square.dashed"),
};

// Paints the symbol in black on a transparent square and counts the pixels whose alpha is above
// 64, about a quarter of full cover. Fainter edge pixels are left out, so a mere trace of
// anti-aliasing does not count as ink.
int inkedPixels(const QString &name, qreal points)
{
    const qreal edge = ShSymbol::boxFor(points);
    QImage image(static_cast<int>(edge), static_cast<int>(edge), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(ShSymbol::shapeIn(name, QRectF(0, 0, edge, edge), false), Qt::black);
    // The painter has to finish before the image's pixels are read.
    p.end();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 64 ? 1 : 0;
    return count;
}

// The largest difference in coverage between two outlines filled on a grid of `edge` pixels.
int coverageDifference(const QPainterPath &a, const QPainterPath &b, int edge)
{
    // Both outlines go through the same steps, so a difference in the images can come only from
    // the paths.
    const auto fill = [edge](const QPainterPath &path) {
        QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Outlines are in units of the symbol grid; the scale stretches that grid over the whole
        // image.
        p.scale(edge / TdxSymbols::kGrid, edge / TdxSymbols::kGrid);
        p.fillPath(path, Qt::black);
        return image;
    };
    const QImage first = fill(a);
    const QImage second = fill(b);
    int worst = 0;
    // Comparing alpha is enough, because both images hold only black on transparent.
    for (int y = 0; y < edge; ++y)
        for (int x = 0; x < edge; ++x)
            worst = std::max(worst, std::abs(qAlpha(first.pixel(x, y)) - qAlpha(second.pixel(x, y))));
    return worst;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    // The outlines the build made are the drawings' own: at each of the table's widths every
    // symbol fills as the outline made from its drawing does, and the symbols are drawn from it.
    void outlinesMadeAtBuildTime()
    {
        for (const QString &name : TdxSymbols::names()) {
            for (const qreal width : TdxSymbolOutlines::kWidths) {
                const std::optional<QPainterPath> made = TdxSymbolOutlines::find(name, width);
                // Returns from the test when the table has no entry, so the optional is not read
                // while empty.
                QVERIFY2(made, qPrintable(name));
                const QPainterPath drawn = TdxSymbols::built(name, width);
                // The fill rule decides whether inner contours are holes, so it must match as well
                // as the points.
                QCOMPARE(made->fillRule(), drawn.fillRule());
                // Allows 2 of 255 alpha levels for rounding in the stored coordinates.
                QVERIFY2(coverageDifference(*made, drawn, 48) <= 2, qPrintable(name));
                // Matching element counts tie the outline that is drawn to the table's entry.
                QCOMPARE(TdxSymbols::outline(name, width).elementCount(), made->elementCount());
            }
        }
        // Other widths and names are made when asked for.
        QVERIFY(!TdxSymbolOutlines::find(QStringLiteral("checkmark"), 3.1));
        QVERIFY(!TdxSymbolOutlines::find(QStringLiteral("no.such.symbol"), TdxSymbols::kRegular));
        // A width outside the table, here 3.1, still yields an outline although find() has none.
        QVERIFY(!TdxSymbols::outline(QStringLiteral("checkmark"), 3.1).isEmpty());
    }

    void shellGlyphs_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("close") << 0xE8BBu << "xmark";
        QTest::newRow("other close") << 0xE711u << "xmark";
        QTest::newRow("warning") << 0xE7BAu << "exclamationmark.triangle";
        QTest::newRow("last code") << 0xEDC6u << "pencil.and.outline";
        QTest::newRow("zero") << 0u << "questionmark";
        // The same code gives "star.fill" in the page table below, but the shell's table does not
        // know it and falls back to "questionmark".
        QTest::newRow("page-only code") << 0xE735u << "questionmark";
    }

    void shellGlyphs()
    {
        QFETCH(quint32, code);
        QFETCH(QString, symbol);
        QCOMPARE(ShGlyph::symbol(code), symbol);
    }

    void pageGlyphs_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("rename pencil") << 0xE8ACu << "pencil";
        QTest::newRow("star fill") << 0xE735u << "star.fill";
        QTest::newRow("play fill") << 0xE768u << "play.fill";
        QTest::newRow("grid") << 0xF0E2u << "square.grid.2x2";
        // Pages have a fallback of their own, different from the shell's plain "questionmark".
        QTest::newRow("missing") << 0xE70Bu << "questionmark.square.dashed";
    }

    void pageGlyphs()
    {
        QFETCH(quint32, code);
        QFETCH(QString, symbol);
        QCOMPARE(PgGlyph::symbol(code), symbol);
        // Pins the table's size, so adding or removing an entry means changing this number too.
        QCOMPARE(PgGlyph::map().size(), 69);
    }

    // Every symbol a table or a view can ask for is drawn, and draws ink at the smallest size used.
    void everySymbolIsDrawn()
    {
        // A set, because several codes share a symbol: 0xE8BB and 0xE711 both give "xmark", which
        // then needs only one check.
        QSet<QString> names(kNamedInViews.cbegin(), kNamedInViews.cend());
        for (quint32 code : ShGlyph::codes())
            names.insert(ShGlyph::symbol(code));
        for (const QString &s : PgGlyph::map())
            names.insert(s);
        // Relies on the severities being consecutive numbers, with Informational first and Success
        // last.
        for (int severity = ShSeverity::Informational; severity <= ShSeverity::Success; ++severity)
            names.insert(ShControlLook::severitySymbol(severity));
        for (const QString &name : names) {
            QVERIFY2(TdxSymbols::has(name), qPrintable(name));
            // At 10 points the box is 12 pixels wide, so more than 6 of its 144 pixels must hold
            // ink.
            QVERIFY2(inkedPixels(name, 10) > 6, qPrintable(name));
        }
        QVERIFY(!TdxSymbols::has(QStringLiteral("no.such.symbol")));
        QVERIFY(ShSymbol::shapeIn(QStringLiteral("no.such.symbol"), QRectF(0, 0, 20, 20), false).isEmpty());
    }

    void boldDrawsHeavier()
    {
        const QRectF box(0, 0, 48, 48);
        // Adds up the cross products of neighbouring corners and halves the sum; the modulo joins
        // the last corner to the first. A unit square sums to 2 and gives area 1. The sign depends
        // on the direction of the outline, so it is removed at the end.
        const auto area = [](const QPainterPath &p) {
            qreal a = 0;
            for (const QPolygonF &poly : p.toFillPolygons()) {
                for (int i = 0; i < poly.size(); ++i) {
                    const QPointF &u = poly[i];
                    const QPointF &v = poly[(i + 1) % poly.size()];
                    a += u.x() * v.y() - v.x() * u.y();
                }
            }
            return std::abs(a / 2);
        };
        // The bold outline must cover at least a fifth more area, so a difference from rounding
        // alone does not pass.
        QVERIFY(area(ShSymbol::shapeIn(QStringLiteral("checkmark"), box, true)) >
                area(ShSymbol::shapeIn(QStringLiteral("checkmark"), box, false)) * 1.2);
    }

    void filledSymbolsKnockOutTheirMark()
    {
        // The centre of the info bar's error mark is the cut-out cross, not ink.
        const QPainterPath p = ShSymbol::shapeIn(QStringLiteral("xmark.circle.fill"), QRectF(0, 0, 24, 24), false);
        QVERIFY(!p.contains(QPointF(12, 12)));
        // A point 8 above the centre lies on the disc but clear of the cross, which shows that the
        // symbol is not simply empty.
        QVERIFY(p.contains(QPointF(12, 4)));
    }

    void boxFollowsPointSize()
    {
        // The box is wider than the point size and comes out in whole pixels here: 10 gives 12 and
        // 13 gives 16.
        QCOMPARE(ShSymbol::boxFor(10), 12.0);
        QCOMPARE(ShSymbol::boxFor(13), 16.0);
        ShSymbol s;
        // Setting the size alone must update the implicit width; the item is in no window and
        // nothing is drawn.
        s.setSize(15);
        QCOMPARE(s.implicitWidth(), ShSymbol::boxFor(15));
    }

    // The app icon's SVG draws what the app draws: rendered at 64 px it matches the painted logo
    // pixel for pixel but for anti-aliasing, with the plate inside and the corners clear.
    void appIconSvgMatchesTheLogo()
    {
        QSvgRenderer renderer(ShAppIcon::svg());
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 64, 64));
        QImage rendered(64, 64, QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::transparent);
        QPainter painter(&rendered);
        renderer.render(&painter);
        painter.end();
        const QImage drawn = ShAppIcon::draw(64);
        int off = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const QRgb a = rendered.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                // The pixel's difference is the largest among red, green, blue and alpha, so a
                // mismatch in one channel is enough to count.
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                if (d > 48)
                    ++off;
            }
        }
        // 4096 / 50 is 81 in whole numbers, so at most 80 pixels may differ by more than 48
        // levels. That leaves room for edges but not for a misplaced shape.
        QVERIFY2(off < 64 * 64 / 50, qPrintable(QString::number(off)));
        QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
        QCOMPARE(drawn.pixel(32, 60) & 0xFFFFFFu, 0x141543u); // the plate under the stem
    }

    void appIconTheme()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(ShAppIcon::writeTheme(dir.path(), &error));
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/hicolor/scalable/apps/tandro.svg")));
        for (const int px : ShAppIcon::sizes()) {
            // A missing or unreadable file loads as a null image of size 0 by 0, so the size check
            // also proves that the file was written.
            const QImage png(dir.path() + QStringLiteral("/hicolor/%1x%1/apps/tandro.png").arg(px));
            QCOMPARE(png.size(), QSize(px, px));
        }
        QVERIFY(!ShAppIcon::icon().isNull());

        // A folder that cannot be made is reported, not passed over.
        QFile blocker(dir.path() + QStringLiteral("/file"));
        // Creates an ordinary file where the next call expects a folder. Directories cannot be
        // made beneath a file, so writeTheme() has to return false and fill in the error text.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!ShAppIcon::writeTheme(blocker.fileName(), &error));
        QVERIFY(error.contains(QStringLiteral("cannot write")));
    }
};

TANDRO_TEST_MAIN(TestIcons)
#include "tst_kit_icons.moc"
