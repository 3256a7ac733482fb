/*
 * Feeds pointer events straight into PgWbStore::toolPointer and reads back the elements,
 * selection, active tool and undo history. No service is started: boards are filled by hand
 * through PgWbStoreProbe, which adds no undo step, or drawn by the gestures themselves. Each test
 * builds its own store, so undo counts start at zero. The last test calls the PgWbTl functions
 * directly, with no store at all.
 */
#include "TestEnv.h"

#include "AppState.h"
#include "PgWb.h"
#include "PgWbStore.h"
#include "PgWbStoreProbe.h"
#include "PgWbTl.h"

#include <QTest>

#include <cmath>

// Makes the type known to QMetaType so that it can be a column in the shapes() data table. It has
// to stand outside any class and before that use.
Q_DECLARE_METATYPE(PgWbBox)

// The tool engine on a board with no view: gestures become operations on release, and the tool
// geometry behind them.
class TestWbTools : public QObject
{
    Q_OBJECT

    static PgWbElement rect(const QString &id, PgWbBox b, bool fill = true)
    {
        PgWbElement e;
        e.id = id;
        e.kind = PgWbKind::rect;
        e.x = b.x, e.y = b.y, e.w = b.w, e.h = b.h;
        e.hasFill = fill;
        e.z = 1;
        return e;
    }
    // Phase 0 is the press, 1 a move and 2 the release, which repeats the last point. A path of
    // one point is therefore a click without moves. The path must not be empty.
    static void drag(PgWbStore &s, QList<PgWbPt> path, bool shift = false)
    {
        s.toolPointer(0, path.first().x, path.first().y, shift);
        for (qsizetype i = 1; i < path.size(); ++i)
            s.toolPointer(1, path[i].x, path[i].y, shift);
        s.toolPointer(2, path.last().x, path.last().y, shift);
    }

private slots:
    void penStrokes()
    {
        PgWbStore s(AppState::shared());
        s.setTool(3);
        drag(s, {{10, 10}});
        QCOMPARE(s.wb().elements.size(), 1);
        const PgWbElement dot = s.wb().elements.first();
        // A click still gives a stroke of two points, the second 0.01 to the right.
        QCOMPARE(dot.pts, (QList<PgWbPt>{{10, 10}, {10.01, 10}}));
        QCOMPARE(dot.z, quint64(1));
        drag(s, {{0, 0}, {10, 10}, {20, 0}, {30, 10}});
        QCOMPARE(s.wb().elements.size(), 2);
        const PgWbElement line = s.wb().elements.last();
        // A new element goes on top: the dot has z 1, so the line gets 2.
        QCOMPARE(line.z, quint64(2));
        QCOMPARE(line.pts.first(), (PgWbPt{0, 0}));
        QCOMPARE(line.pts.last(), (PgWbPt{30, 10}));
        // Smoothing adds points between the four that were fed in, while both ends stay exactly
        // where they were.
        QVERIFY(line.pts.size() > 4);
        // The pen stays active for the next stroke, whereas a shape or note hands back to tool 0.
        QCOMPARE(s.tool(), 3);
        QVERIFY(!s.previewOn());
        QCOMPARE(s.history().undoCount(), qsizetype(2));
    }

    void shapes_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QList<PgWbPt>>("path");
        QTest::addColumn<PgWbBox>("box");
        // A click centres the default size on the pointer: 100 - 160 / 2 = 20 and 100 - 100 / 2 =
        // 50.
        QTest::newRow("click gives a 160 x 100 rectangle")
            << 0 << false << QList<PgWbPt>{{100, 100}} << PgWbBox{20, 50, 160, 100};
        // The square has sides of 120, so its corner lies at 100 - 60 = 40 on both axes.
        QTest::newRow("shift click gives a square")
            << 1 << true << QList<PgWbPt>{{100, 100}} << PgWbBox{40, 40, 120, 120};
        // The corner is the smaller of press and release on each axis, so width and height stay
        // positive: 100 - 40 = 60 and 100 - 60 = 40.
        QTest::newRow("drag up and left")
            << 0 << false << QList<PgWbPt>{{100, 100}, {50, 80}, {40, 60}} << PgWbBox{40, 60, 60, 40};
        // Press and release are about 3.6 apart, which still counts as a click. The box is centred
        // on the press at (100, 100), not on the release.
        QTest::newRow("within the click threshold")
            << 0 << false << QList<PgWbPt>{{100, 100}, {102, 103}} << PgWbBox{20, 50, 160, 100};
    }

    void shapes()
    {
        QFETCH(int, shape);
        QFETCH(bool, shift);
        QFETCH(QList<PgWbPt>, path);
        QFETCH(PgWbBox, box);
        PgWbStore s(AppState::shared());
        s.setTool(6);
        PgWbStoreProbe{s}.options().shape = shape;
        drag(s, path, shift);
        QCOMPARE(s.wb().elements.size(), 1);
        const PgWbElement e = s.wb().elements.first();
        QCOMPARE((PgWbBox{e.x, e.y, e.w, e.h}), box);
        // The new shape is left selected and the tool falls back to 0, so a test drawing a second
        // shape must call setTool(6) again.
        QCOMPARE(s.sel(), QStringList{e.id});
        QCOMPARE(s.tool(), 0);
    }

    void lineSnapsAndFill()
    {
        PgWbStore s(AppState::shared());
        s.setTool(6);
        PgWbStoreProbe{s}.options().shape = 2;
        // Shift turns the line to the 45 degree diagonal and keeps its length: (100, 90) is about
        // 134.54 long and ends near (95.13, 95.13).
        drag(s, {{0, 0}, {100, 90}}, true);
        const PgWbElement line = s.wb().elements.first();
        QCOMPARE(line.kind, PgWbKind::line);
        // Operations carry three decimals.
        QVERIFY(std::fabs(line.pts[1].x - line.pts[1].y) < 1e-3);
        QVERIFY(std::fabs(std::hypot(line.pts[1].x, line.pts[1].y) - std::hypot(100, 90)) < 1e-3);
        s.setTool(6);
        PgWbStoreProbe{s}.options().shape = 0;
        PgWbStoreProbe{s}.options().shapeFill = true;
        PgWbStoreProbe{s}.options().shapeStroke = 0x4A35FF;
        drag(s, {{300, 300}});
        // The fill is the stroke colour mixed with white at 0.22. For red, 0x4A is 74, and 255 -
        // (255 - 74) * 0.22 is about 215, or 0xD7.
        QCOMPARE(s.wb().elements.last().fill, quint32(0xD7D3FF));
    }

    void eraserSweepsBetweenEvents()
    {
        PgWbStore s(AppState::shared());
        PgWbStoreProbe{s}.wb().elements = {rect("a", {100, 0, 10, 10}), rect("b", {200, 0, 10, 10}),
                                           rect("far", {100, 300, 10, 10})};
        s.setTool(5);
        PgWbStoreProbe{s}.sel() = {QStringLiteral("b")};
        s.toolPointer(0, 0, 5, false);
        // One move jumps from x = 0 to x = 400, and neither point touches a shape. "a" and "b" are
        // hit only because the segment between the events is tested; "far" lies well below it.
        s.toolPointer(1, 400, 5, false);
        QVERIFY(s.previewOn());
        s.toolPointer(2, 400, 5, false);
        QVERIFY(!s.previewOn());
        QCOMPARE(s.wb().elements.size(), 1);
        QCOMPARE(s.wb().elements.first().id, QStringLiteral("far"));
        // "b" was selected when it was erased, so its id must leave the selection too.
        QVERIFY(s.sel().isEmpty());
        // Both deletions share one undo step.
        QCOMPARE(s.history().undoCount(), qsizetype(1));
    }

    void selectMoveAndNarrow()
    {
        PgWbStore s(AppState::shared());
        PgWbStoreProbe{s}.wb().elements = {rect("a", {0, 0, 10, 10}), rect("b", {20, 0, 10, 10}),
                                           rect("c", {40, 0, 10, 10})};
        PgWbStoreProbe{s}.sel() = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // The pointer travels about 1.4, so this is a click: it narrows the selection to the shape
        // under it, moves nothing and adds no undo step.
        drag(s, {{5, 5}, {6, 6}});
        QCOMPARE(s.sel(), QStringList{"a"});
        QCOMPARE(s.wb().elements[0].x, 0.0);
        PgWbStoreProbe{s}.sel() = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // Pressing on a selected shape drags the whole selection by (50, 100), which takes "c"
        // from x = 40 to 90.
        drag(s, {{5, 5}, {55, 105}});
        // The selection moves as one step.
        QCOMPARE(s.history().undoCount(), qsizetype(1));
        QCOMPARE(s.wb().elements[2].x, 90.0);
        QCOMPARE(s.wb().elements[2].y, 100.0);
        // A read-only board only selects.
        PgWbStoreProbe{s}.readOnly() = true;
        PgWbStoreProbe{s}.sel().clear();
        // The pen is refused on a read-only board and the tool stays 0.
        s.setTool(3);
        QCOMPARE(s.tool(), 0);
        // The press falls inside "a", now at (50, 100). It becomes selected, but the drag leaves
        // it in place.
        drag(s, {{55, 105}, {500, 500}});
        QCOMPARE(s.wb().elements[0].x, 50.0);
        QCOMPARE(s.sel(), QStringList{"a"});
    }

    void connectorsAndNotes()
    {
        PgWbStore s(AppState::shared());
        PgWbStoreProbe{s}.wb().elements = {rect("a", {0, 0, 100, 100}), rect("b", {300, 0, 100, 100})};
        s.setTool(7);
        // A click with the connector tool creates nothing.
        drag(s, {{50, 50}});
        QCOMPARE(s.wb().elements.size(), 2);
        drag(s, {{50, 50}, {200, 50}, {350, 50}});
        QCOMPARE(s.wb().elements.size(), 3);
        const PgWbElement link = s.wb().elements.last();
        QCOMPARE(link.fromId, QStringLiteral("a"));
        QCOMPARE(link.toId, QStringLiteral("b"));
        // The ends move from the pointer positions to the facing sides, x = 100 on "a" and x = 300
        // on "b". The point dragged through on the way is not kept.
        QCOMPARE(link.pts, (QList<PgWbPt>{{100, 50}, {300, 50}}));
        // Released inside the shape it started from, the new connector gets no target, so a shape
        // is not linked to itself.
        drag(s, {{50, 50}, {60, 60}});
        QCOMPARE(s.wb().elements.last().toId, QString());
        // Moving a shape re-routes its connector in the same step: one undo takes both back.
        s.setTool(0);
        // With the selection empty, the press picks up "b" alone, so "a" stays where it is.
        PgWbStoreProbe{s}.sel().clear();
        const qsizetype steps = s.history().undoCount();
        drag(s, {{350, 50}, {350, 250}});
        QCOMPARE(s.history().undoCount(), steps + 1);
        // "b" moves down by 200, and so does the middle of its left side, from y = 50 to 250.
        QCOMPARE(s.wb().elements[2].pts.last(), (PgWbPt{300, 250}));
        s.undo();
        QCOMPARE(s.wb().elements[1].y, 0.0);
        QCOMPARE(s.wb().elements[2].pts.last(), (PgWbPt{300, 50}));
        s.redo();

        s.setTool(2);
        drag(s, {{500, 500}});
        const PgWbElement note = s.wb().elements.last();
        QCOMPARE(note.kind, PgWbKind::sticky);
        // A note is 200 by 200 and centred on the click, hence 500 - 100 = 400.
        QCOMPARE((PgWbBox{note.x, note.y, note.w, note.h}), (PgWbBox{400, 400, 200, 200}));
        QCOMPARE(s.sel(), QStringList{note.id});
        QCOMPARE(s.tool(), 0);
    }

    void geometryHelpers()
    {
        QCOMPARE(PgWbTl::tint(0x4A35FF, 0.22), quint32(0xD7D3FF));
        // Shading scales each channel towards black: 255 * 0.78 is about 199, or 0xC7.
        QCOMPARE(PgWbTl::shade(0xFFFFFF, 0.78), quint32(0xC7C7C7));
        QCOMPARE(PgWbTl::textSize(QStringLiteral("ab\ncdef"), 16), (std::pair<double, double>{46.4, 48}));
        // The tag comes from the end of the id without its accented letters, and an empty id falls
        // back to "d".
        QCOMPARE(PgWbTl::tag(QString()), QStringLiteral("d"));
        QCOMPARE(PgWbTl::tag(QStringLiteral("éé12")), QStringLiteral("12"));
        QCOMPARE(PgWbTl::tag(QStringLiteral("user-12ab")), QStringLiteral("12ab"));
        QVERIFY(PgWbTl::blank(QStringLiteral(" \t\r\n")));
        // A gap of 0.005 counts as none, yet the route still has two points.
        QCOMPARE(PgWbTl::route(std::nullopt, {0, 0}, std::nullopt, {0.005, 0.005}), (QList<PgWbPt>{{0, 0}, {0, 0}}));
        QCOMPARE(PgWbTl::route(std::nullopt, {-100, 50}, PgWbBox{0, 0, 100, 100}, {50, 50}),
                 (QList<PgWbPt>{{-100, 50}, {0, 50}}));
        // With both ends attached, the route leaves the right side of one box, turns halfway at x
        // = 200 and enters the left side of the other.
        QCOMPARE(PgWbTl::route(PgWbBox{0, 0, 100, 100}, {}, PgWbBox{300, 100, 100, 100}, {}),
                 (QList<PgWbPt>{{100, 50}, {200, 50}, {200, 150}, {300, 150}}));
        // Dragging a corner past the opposite one flips the box, and its size stays positive.
        QCOMPARE(PgWbTl::resizeBox({0, 0, 10, 10}, 3, -5, -7, false, 4), (PgWbBox{-5, -7, 5, 7}));
        // With the ratio kept, the larger factor wins: 30 / 20 = 1.5 against 30 / 10 = 3, so 20 by
        // 10 becomes 60 by 30.
        QCOMPARE(PgWbTl::resizeBox({0, 0, 20, 10}, 3, 30, 30, true, 4), (PgWbBox{0, 0, 60, 30}));
        QCOMPARE(PgWbTl::handleAt({0, 0, 10, 10}, 5, 5, 20), 1);

        PgWbDoc doc;
        PgWbElement c;
        c.id = QStringLiteral("c");
        c.kind = PgWbKind::connector;
        c.fromId = QStringLiteral("a");
        doc.elements = {rect("a", {0, 0, 1, 1}), c};
        // Unknown and repeated ids drop out and the order asked for is kept. Deleting "a" alone
        // also takes the connector attached to it, which would otherwise point at a missing shape.
        QCOMPARE(PgWbTl::deleteSet(doc, {"c", "a", "nope", "a"}), (QStringList{"c", "a"}));
        QCOMPARE(PgWbTl::deleteSet(doc, {"a"}), (QStringList{"a", "c"}));
        // "a" is not among the copied elements, so the copy loses its link to it. Its z is one
        // above the 10 passed in.
        const QList<PgWbElement> copies = PgWbTl::clone({c}, 5, 5, 10, QStringLiteral("t"), QStringLiteral("me"));
        QCOMPARE(copies.first().fromId, QString());
        QCOMPARE(copies.first().z, quint64(11));
        QCOMPARE(copies.first().author, QStringLiteral("me"));
    }
};

TANDRO_TEST_MAIN_CORE(TestWbTools)
#include "tst_wb_tools.moc"
