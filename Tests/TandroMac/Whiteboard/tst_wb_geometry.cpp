/*
 * Checks the geometry functions of PgWb on small documents whose numbers can be worked out by
 * hand. Two builders make the elements, the data slots supply rows, and the test slots compare the
 * returned ids, boxes and points with fixed expectations. Many cases turn on one rule: a mark
 * reaches half its line width beyond its geometry, so a width of 2 adds 1 on each side. Documents
 * and elements are locals, so the slots can run in any order.
 */
#include "TestEnv.h"

#include "PgWb.h"

#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(PgWbBox)
Q_DECLARE_METATYPE(PgWbElement)

// Hit tests, the rubber band, the eraser, bounds, resizing and stroke finishing.
class TestWbGeometry : public QObject
{
    Q_OBJECT

    static PgWbElement box(const QString &id, PgWbKind kind, PgWbBox b, double width = 2, bool fill = false)
    {
        PgWbElement e;
        e.id = id;
        e.kind = kind;
        e.x = b.x, e.y = b.y, e.w = b.w, e.h = b.h;
        e.width = width;
        e.hasFill = fill;
        return e;
    }
    static PgWbElement stroke(const QString &id, QList<PgWbPt> pts, double width = 2)
    {
        PgWbElement e;
        e.id = id;
        e.kind = PgWbKind::pen;
        e.pts = pts;
        e.width = width;
        return e;
    }

private slots:
    // QTest runs hits() once for each row. A value must have exactly its column's type: 50 in
    // place of 50.0 would be an int and stop the run.
    void hits_data()
    {
        QTest::addColumn<PgWbElement>("element");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("hit");
        // Half of width 4 plus the tolerance of 1 that hits() passes gives a reach of 3, limit
        // included, on both sides of the outline: -3 and 3 hit, 3.5 misses.
        const PgWbElement open = box("r", PgWbKind::rect, {0, 0, 100, 100}, 4);
        QTest::newRow("unfilled rect, just outside reach") << open << -3.0 << 50.0 << true;
        QTest::newRow("unfilled rect, inside reach") << open << 3.0 << 50.0 << true;
        QTest::newRow("unfilled rect, past reach") << open << 3.5 << 50.0 << false;
        QTest::newRow("unfilled rect centre") << open << 50.0 << 50.0 << false;
        QTest::newRow("filled rect centre")
            << box("r", PgWbKind::rect, {0, 0, 100, 100}, 4, true) << 50.0 << 50.0 << true;
        QTest::newRow("filled ellipse centre")
            << box("e", PgWbKind::ellipse, {0, 0, 100, 50}, 2, true) << 50.0 << 25.0 << true;
        QTest::newRow("unfilled ellipse centre")
            << box("e", PgWbKind::ellipse, {0, 0, 100, 50}) << 50.0 << 25.0 << false;
        QTest::newRow("sticky anywhere") << box("s", PgWbKind::sticky, {0, 0, 100, 100}) << 50.0 << 50.0 << true;
        QTest::newRow("negative box normalised")
            << box("s", PgWbKind::text, {100, 100, -100, -100}) << 50.0 << 50.0 << true;
        QTest::newRow("stroke without points") << stroke("p", {}) << 0.0 << 0.0 << false;
        // With no segment to measure, the distance to the point itself counts: 1 for half the
        // width plus 1 of tolerance reaches x = 12 but not 12.5.
        QTest::newRow("one-point stroke") << stroke("p", {{10, 10}}) << 12.0 << 10.0 << true;
        QTest::newRow("one-point stroke, far") << stroke("p", {{10, 10}}) << 12.5 << 10.0 << false;
    }

    void hits()
    {
        QFETCH(PgWbElement, element);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, hit);
        PgWbDoc doc;
        doc.elements = {element};
        // A miss is any result other than the element's own id, so one comparison serves both
        // outcomes.
        QCOMPARE(PgWb::hitTest(doc, x, y, 1) == element.id, hit);
    }

    void topmost()
    {
        PgWbDoc doc;
        PgWbElement low = box("low", PgWbKind::rect, {0, 0, 10, 10}, 2, true);
        low.z = 5;
        PgWbElement high = box("high", PgWbKind::rect, {0, 0, 10, 10}, 2, true);
        high.z = 1;
        doc.elements = {low, high};
        // A higher z beats a later place in the list; with equal z, as set next, the later element
        // wins.
        QCOMPARE(PgWb::hitTest(doc, 5, 5, 0), QStringLiteral("low"));
        doc.elements[0].z = 1;
        QCOMPARE(PgWb::hitTest(doc, 5, 5, 0), QStringLiteral("high"));
    }

    void rubberBand_data()
    {
        QTest::addColumn<PgWbBox>("band");
        QTest::addColumn<QStringList>("ids");
        // The band must enclose the element with its margin. The rect with its margin spans -1 to
        // 11, exactly what this band covers; a left edge at -0.9 is already too far in.
        QTest::newRow("encloses with margins") << PgWbBox{-1, -1, 12, 12} << QStringList{"r"};
        QTest::newRow("drawn backwards") << PgWbBox{11, 11, -12, -12} << QStringList{"r"};
        QTest::newRow("margin sticks out by 0.1") << PgWbBox{-0.9, -1, 11.9, 12} << QStringList{};
    }

    void rubberBand()
    {
        QFETCH(PgWbBox, band);
        QFETCH(QStringList, ids);
        PgWbDoc doc;
        doc.elements = {box("r", PgWbKind::rect, {0, 0, 10, 10})};
        QCOMPARE(PgWb::hitRect(doc, band), ids);
    }

    void eraser()
    {
        PgWbDoc doc;
        doc.elements = {box("s", PgWbKind::sticky, {0, 0, 10, 10}), box("f", PgWbKind::rect, {0, 0, 10, 10}, 2, true),
                        stroke("p", {{0, 5}, {10, 5}})};
        // The sticky is passed over, and the filled rect counts only by its outline, 5 away here,
        // so the stroke alone is reported.
        QCOMPARE(PgWb::eraseAt(doc, 5, 5, 1), QStringList{"p"});
        // This point lies on the left edge of both boxes, yet only the rect is erasable; the
        // stroke is 3 away with a reach of 1.5.
        QCOMPARE(PgWb::eraseAt(doc, 0, 2, 0.5), QStringList{"f"});
        // A negative radius is zero: only the half stroke margin reaches.
        QCOMPARE(PgWb::eraseAt(doc, 5, 6, -5), QStringList{"p"});
        QCOMPARE(PgWb::eraseAt(doc, 5, 6.5, -5), QStringList{});
    }

    void bounds()
    {
        PgWbDoc doc;
        QCOMPARE(PgWb::docBounds(doc), (PgWbBox{0, 0, 0, 0}));
        doc.elements = {box("r", PgWbKind::rect, {0, 0, 10, 10})};
        QCOMPARE(PgWb::docBounds(doc), (PgWbBox{-1, -1, 12, 12}));
    }

    void resizing()
    {
        PgWbElement r = box("r", PgWbKind::rect, {3, 3, 5, 5}, 10);
        // The target box includes the line: width 10 insets it by 5 on each side, so 100 by 50
        // leaves 90 by 40. A 6 by 6 target would leave -4, which is held at 0.
        PgWb::resize(r, {0, 0, 100, 50});
        QCOMPARE((PgWbBox{r.x, r.y, r.w, r.h}), (PgWbBox{5, 5, 90, 40}));
        PgWb::resize(r, {0, 0, 6, 6});
        QCOMPARE(r.w, 0.0);
        QCOMPARE(r.h, 0.0);

        PgWbElement line = stroke("l", {{0, 0}, {10, 0}}, 0);
        line.kind = PgWbKind::line;
        // The line has no height to scale, so it is centred in the new one, at y = 20 of 40, while
        // x stretches from 10 to 20.
        PgWb::resize(line, {0, 0, 20, 40});
        QCOMPARE(line.pts, (QList<PgWbPt>{{0, 20}, {20, 20}}));
    }

    void smoothing()
    {
        // Points almost on top of each other, here 0.00005 apart, are merged before smoothing,
        // which leaves just the two ends.
        QCOMPARE(PgWb::smooth({{0, 0}, {0, 0.00005}, {10, 0}}), (QList<PgWbPt>{{0, 0}, {10, 0}}));
        const QList<PgWbPt> raw{{0, 0}, {10, 10}, {20, 0}};
        const QList<PgWbPt> out = PgWb::smooth(raw);
        // QVERIFY leaves the slot on failure, so first() and last() are not called on an empty
        // list.
        QVERIFY(out.size() >= 2);
        QCOMPARE(out.first(), raw.first());
        QCOMPARE(out.last(), raw.last());
        // A point with a NaN coordinate is dropped, and the two good ones remain.
        QList<PgWbPt> withNan{{0, 0}, {std::nan(""), 1}, {5, 5}};
        QCOMPARE(PgWb::smooth(withNan).size(), qsizetype(2));
        // A straight run loses its inner points.
        QCOMPARE(PgWb::rdp({{0, 0}, {1, 0.1}, {2, 0}, {3, 0}}, 0.5), (QList<PgWbPt>{{0, 0}, {3, 0}}));
    }
};

TANDRO_TEST_MAIN_CORE(TestWbGeometry)
#include "tst_wb_geometry.moc"
