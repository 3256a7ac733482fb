/*
 * Turns path strings into painter paths and checks the result, then checks how a path is fitted to
 * a rectangle and how the logo's layers are built. Most parser cases are table rows that pair an
 * input with the text describe() makes from the parsed elements, so a failure prints two readable
 * strings. Arcs are checked by points on the curve instead, because their control points are not
 * round numbers. The logo test feeds the layers' own data through the same parser. The tests share
 * no state, so their order does not matter.
 */
#include "ShLogo.h"
#include "ShPathData.h"
#include "ShPathShape.h"
#include "TestEnv.h"

#include <QPainterPath>
#include <QTest>

#include <cmath>

namespace {

// One path element written as "M x y", "L x y", "C x y" (each point of a curve is one "C").
QString describe(const QPainterPath &path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // QPainterPath stores a cubic as one curve element and two data elements. None of them is
        // a move or a line, so all three print as "C".
        const char *kind = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : "C";
        // Rounding to hundredths keeps floating-point noise out of the comparison, while a value
        // such as -0.05 survives.
        parts << QStringLiteral("%1 %2 %3")
                     .arg(QLatin1String(kind))
                     .arg(std::round(e.x * 100) / 100)
                     .arg(std::round(e.y * 100) / 100);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Qt Test finds the private slots by name and calls X_data() first to fill the table for X(), so
// the two names must stay paired.
class TestPathData : public QObject
{
    Q_OBJECT

private slots:
    void commands_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("separators only") << " ,\n\t\r"
                                         << "";
        QTest::newRow("letters only") << "hello world"
                                      << "";
        QTest::newRow("implicit line-tos after M") << "M10 10 20 20 30 30"
                                                   << "M 10 10, L 20 20, L 30 30";
        // The pair after a relative m is a relative line: 10 + 20 gives 30 on both axes.
        QTest::newRow("relative m then l") << "m10 10 20 20"
                                           << "M 10 10, L 30 30";
        // Z moves the current point back to 0 0, so l5 5 ends at 5 5. The second M comes from the
        // path starting a new subpath after the close.
        QTest::newRow("close returns to start") << "M0 0 L10 0 10 10 Z l5 5"
                                                << "M 0 0, L 10 0, L 10 10, L 0 0, M 0 0, L 5 5";
        QTest::newRow("H and V absolute") << "M1 2H5V7"
                                          << "M 1 2, L 5 2, L 5 7";
        QTest::newRow("h and v relative") << "M1 2h5v7"
                                          << "M 1 2, L 6 2, L 6 9";
        QTest::newRow("C absolute") << "M0 0C1 2 3 4 5 6"
                                    << "M 0 0, C 1 2, C 3 4, C 5 6";
        QTest::newRow("c relative to the start") << "M10 10c1 2 3 4 5 6"
                                                 << "M 10 10, C 11 12, C 13 14, C 15 16";
        // The first control is the last one mirrored in the current point: 10 10 about 10 0 gives
        // 2*10-10 = 10 and 2*0-10 = -10.
        QTest::newRow("S reflects the last control") << "M0 0 C 0 10 10 10 10 0 S 20 -10 20 0"
                                                     << "M 0 0, C 0 10, C 10 10, C 10 0, C 10 -10, C 20 -10, C 20 0";
        QTest::newRow("s relative") << "M0 0C0 10 10 10 10 0s10 -10 10 0"
                                    << "M 0 0, C 0 10, C 10 10, C 10 0, C 10 -10, C 20 -10, C 20 0";
        QTest::newRow("S after a line uses the current point") << "M0 0L10 0S20 10 30 0"
                                                               << "M 0 0, L 10 0, C 10 0, C 20 10, C 30 0";
        // The close drops the remembered control 5 5. Mirroring it about 0 0 would give -5 -5
        // instead of the expected 0 0.
        QTest::newRow("S after Z uses the current point")
            << "M0 0C0 5 5 5 5 0ZS5 5 10 0"
            << "M 0 0, C 0 5, C 5 5, C 5 0, L 0 0, M 0 0, C 0 0, C 5 5, C 10 0";
        // Q is not drawn, and its numbers must not be taken for line-tos that carry on the M.
        QTest::newRow("Q numbers dropped one by one") << "M0 0 Q5 5 10 0"
                                                      << "M 0 0";
        QTest::newRow("points run together") << "M.5.5"
                                             << "M 0.5 0.5";
        // An exponent without digits makes the whole number 0, not 1, and the 2 is still read as
        // y.
        QTest::newRow("lone e reads 0") << "M1e 2"
                                        << "M 0 2";
        QTest::newRow("exponent") << "M1e2 -.5e-1"
                                  << "M 100 -0.05";
        // The first minus reads 0 by itself and the second belongs to -1, which leaves 0 2 as an
        // implicit line-to.
        QTest::newRow("lone minus reads 0") << "M--1 0 2"
                                            << "M 0 -1, L 0 2";
        QTest::newRow("sign splits numbers") << "M1-2"
                                             << "M 1 -2";
        QTest::newRow("fill marker skipped") << "F1M0 0L4 4"
                                             << "M 0 0, L 4 4";
        QTest::newRow("stray characters dropped") << "M0 0 # L 4 4"
                                                  << "M 0 0, L 4 4";
        QTest::newRow("a command short of numbers ends the path") << "M5 5 L3"
                                                                  << "M 5 5";
        // C has four of its six numbers when L comes. The path ends there, so the complete L5 5 is
        // not drawn either.
        QTest::newRow("an incomplete curve draws nothing") << "M0 0 C1 1 2 2 L5 5"
                                                           << "M 0 0";
        QTest::newRow("zero radius arc is a line") << "M0 0A0 5 0 0 1 10 0"
                                                   << "M 0 0, L 10 0";
        // A line to the same point adds nothing.
        QTest::newRow("arc to the same point is a line") << "M3 3A5 5 0 0 1 3 3L4 4"
                                                         << "M 3 3, L 4 4";
        // 1e999 is beyond the range of a double; it must come out as 0, not as infinity.
        QTest::newRow("huge number is no crash") << "M1e999 1L2 2"
                                                 << "M 0 1, L 2 2";
        // Eighty zeros and "1.5" make a number of 83 characters, which must not be cut short or
        // split.
        QTest::newRow("a long number reads whole") << "M" + QString(80, u'0') + "1.5 2L3 4"
                                                   << "M 1.5 2, L 3 4";
        QTest::newRow("digits outside ASCII read 0") << QString::fromUtf8("M\u0663 2L3 4")
                                                     << "M 0 2, L 3 4";
    }

    void commands()
    {
        QFETCH(QString, data);
        QFETCH(QString, expected);
        QCOMPARE(describe(ShPathData::path(data)), expected);
    }

    void halfCircleArc()
    {
        // Half a circle of radius 5 from (0,0) to (10,0), sweeping through (5,-5).
        const QPainterPath p = ShPathData::path(u"M0 0A5 5 0 1 1 10 0");
        QCOMPARE(p.elementCount(), 7); // the move and two cubic segments of three points
        QCOMPARE(p.currentPosition(), QPointF(10, 0));
        // Element 0 is the move, 1 and 2 are controls, and 3 ends the first cubic, halfway round
        // the arc.
        const QPointF mid(p.elementAt(3).x, p.elementAt(3).y);
        QVERIFY(std::abs(mid.x() - 5) < 1e-9 && std::abs(mid.y() + 5) < 1e-9);
        QVERIFY(std::abs(p.pointAtPercent(0.5).y() + 5) < 0.05);
    }

    void relativeArcAndFlagsWithoutSeparators()
    {
        // Arc flags are one character long, so "015 5" reads as 0, 1, 5 5 and the end is 10+5,
        // 10+5.
        const QPainterPath p = ShPathData::path(u"M10 10a5 5 0 015 5");
        QCOMPARE(p.currentPosition(), QPointF(15, 15));
        // A straight line would give two elements, so more than two means that a curve was built.
        QVERIFY(p.elementCount() > 2);
        // The arc bulges away from the chord on the sweep side: its middle lies above the line.
        const QPointF mid = p.pointAtPercent(0.5);
        // y grows downwards, so a point above the diagonal has the smaller y offset.
        QVERIFY(mid.x() - 10 > mid.y() - 10);
    }

    void fitScalesEachAxis_data()
    {
        QTest::addColumn<QSizeF>("canvas");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("expected");
        // x becomes 12 * 48/24 = 24, while y keeps its scale of 1.
        QTest::newRow("wide rect doubles x only") << QSizeF(24, 24) << QRectF(0, 0, 48, 24) << QPointF(24, 12);
        QTest::newRow("offset rect") << QSizeF(24, 24) << QRectF(10, 20, 24, 24) << QPointF(22, 32);
        // A width of 0 gives no scale to divide by, so x stays 12; y still becomes 12 * 48/24 =
        // 24.
        QTest::newRow("zero-width canvas leaves x") << QSizeF(0, 24) << QRectF(0, 0, 48, 48) << QPointF(12, 24);
    }

    void fitScalesEachAxis()
    {
        QFETCH(QSizeF, canvas);
        QFETCH(QRectF, rect);
        QFETCH(QPointF, expected);
        const QPainterPath p = ShPathShape::pathIn(QStringLiteral("M12 12"), canvas, rect);
        QCOMPARE(QPointF(p.elementAt(0).x, p.elementAt(0).y), expected);
    }

    void logoLayersKeepTheirForm()
    {
        const QList<quint32> colors{0x9A6BFF, 0x935DFB, 0x7EE8CD, 0xF872D0, 0x5EC3BE, 0xAF57DB, 0x6D4AF0,
                                    0x4533D6, 0xABC7D3, 0xD5A1D4, 0x8746B5, 0x4C959F, 0x4F34A1};
        // A mismatch ends the test here, which keeps at(i) below within range.
        QCOMPARE(ShLogo::layers().size(), colors.size());
        // QRectF takes a width and a height, so the right and bottom edges 56.4 and 53.3 are
        // written as differences.
        const QRectF box(5.7, 10.8, 56.4 - 5.7, 53.3 - 10.8);
        for (int i = 0; i < colors.size(); ++i) {
            const ShLogo::Layer &layer = ShLogo::layers().at(i);
            QCOMPARE(layer.color, colors.at(i));
            QVERIFY(layer.data.startsWith(QLatin1String("F0M")));
            const QRectF bounds = ShPathData::path(layer.data).boundingRect();
            QVERIFY2(box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(bounds), qPrintable(layer.data));
            QVERIFY(bounds.width() > 0 && bounds.height() > 0);
        }
        // The plate leaves a margin of 2 on both sides: 2 + 60 + 2 = 64.
        QCOMPARE(ShLogo::plate(64), QRectF(2, 2, 60, 60));
        QCOMPARE(ShLogo::plateRadius(64), 14.5);
    }
};

TANDRO_TEST_MAIN(TestPathData)
#include "tst_kit_path_data.moc"
