/*
 * Drives a PgWbStore through the calls a view would make, toolKey, toolPointer and the zoom and
 * fit functions, then reads the board, selection, history and pan back. PgWbStoreProbe sets up
 * state directly, such as the selection, the read-only flag and the view size, without adding undo
 * steps of its own. The result of toolKey tells whether the key was taken, which is checked apart
 * from what it changed. Each slot makes its own store, but the stores share one AppState.
 */
#include "IdsOf.h"
#include "TestEnv.h"

#include "AppState.h"
#include "PgWb.h"
#include "PgWbStore.h"
#include "PgWbStoreProbe.h"

#include <QTest>

// Keyboard commands, the in-app clipboard and zooming of the tool engine, with no view.
class TestWbKeys : public QObject
{
    Q_OBJECT

    using K = PgWbKey;

    // Spans x to x + 10 and is filled, with z defaulting to 1, so that a board's stacking order is
    // set by the caller.
    static PgWbElement rect(const QString &id, double x, quint64 z = 1)
    {
        PgWbElement e;
        e.id = id;
        e.kind = PgWbKind::rect;
        e.x = x;
        e.w = 10;
        e.h = 10;
        e.hasFill = true;
        e.z = z;
        return e;
    }
    // The points run from the right edge of a rect at 0 to the left edge of one at 100, at half
    // their height, which fits the two rects in board().
    static PgWbElement link(const QString &id, const QString &from, const QString &to)
    {
        PgWbElement e;
        e.id = id;
        e.kind = PgWbKind::connector;
        e.fromId = from;
        e.toId = to;
        e.pts = {{10, 5}, {100, 5}};
        return e;
    }
    static QStringList ids(const PgWbStore &s) { return idsOf(s.wb().elements); }
    // The connector is last in the list but is given no z, unlike a and b; the paste test depends
    // on it stacking below them.
    static void board(PgWbStore &s)
    {
        PgWbStoreProbe{s}.wb().elements = {rect("a", 0), rect("b", 100, 2), link("c", "a", "b")};
    }

private slots:
    void deleteTakesBoundConnectors()
    {
        PgWbStore s(AppState::shared());
        board(s);
        // With nothing selected the key is not taken. The arguments after the key are Ctrl, then
        // Shift.
        QVERIFY(!s.toolKey(K::deleteKey, false, false));
        PgWbStoreProbe{s}.sel() = {QStringLiteral("a")};
        QVERIFY(s.toolKey(K::deleteKey, false, false));
        // The connector c is bound to a and goes with it, though only a was selected; both
        // removals make one undo step.
        QCOMPARE(ids(s), QStringList{"b"});
        QCOMPARE(s.history().undoCount(), qsizetype(1));
        QVERIFY(s.sel().isEmpty());
        // Undo brings both back; Ctrl+Shift+Z redoes, and the selection loses what went away.
        QVERIFY(s.toolKey(K::letterZ, true, false));
        QCOMPARE(s.wb().elements.size(), 3);
        // The element is selected again so that redoing the deletion has a stale id to clear from
        // the selection.
        PgWbStoreProbe{s}.sel() = {QStringLiteral("a")};
        QVERIFY(s.toolKey(K::letterZ, true, true));
        QVERIFY(s.sel().isEmpty());
    }

    void nudge()
    {
        PgWbStore s(AppState::shared());
        board(s);
        PgWbStoreProbe{s}.sel() = {QStringLiteral("a"), QStringLiteral("b")};
        // Shift makes the step 10 units instead of 1, so a goes from 0 to 10 and b from 100 to
        // 110.
        QVERIFY(s.toolKey(K::arrowRight, false, true));
        QCOMPARE(s.wb().elements[0].x, 10.0);
        QCOMPARE(s.wb().elements[1].x, 110.0);
        // The two moves and the connector's new route are one step.
        QCOMPARE(s.history().undoCount(), qsizetype(1));
        // A copy, not a reference, because undo and redo change the element in the store while
        // this route is compared with it.
        const PgWbElement routed = s.wb().elements[2];
        s.undo();
        QCOMPARE(s.wb().elements[0].x, 0.0);
        QCOMPARE(s.wb().elements[1].x, 100.0);
        QVERIFY(s.wb().elements[2].pts != routed.pts);
        s.redo();
        QCOMPARE(s.wb().elements[2].pts, routed.pts);
        QVERIFY(s.toolKey(K::arrowUp, false, false));
        // Up is towards negative y. The selection has survived the undo and redo, or there would
        // be nothing to move.
        QCOMPARE(s.wb().elements[0].y, -1.0);
        PgWbStoreProbe{s}.readOnly() = true;
        QVERIFY(!s.toolKey(K::arrowUp, false, false));
    }

    void escapeSteps()
    {
        PgWbStore s(AppState::shared());
        s.setTool(3);
        s.toolPointer(0, 0, 0, false);
        s.toolPointer(1, 30, 30, false);
        // The first Escape drops only the stroke in progress and keeps the tool, so the closing
        // pointer call adds nothing. The second goes back to tool 0, and the third finds nothing
        // left to leave and is not taken.
        QVERIFY(s.toolKey(K::escape, false, false));
        s.toolPointer(2, 60, 60, false);
        QVERIFY(s.wb().elements.isEmpty());
        QVERIFY(s.toolKey(K::escape, false, false));
        QCOMPARE(s.tool(), 0);
        QVERIFY(!s.toolKey(K::escape, false, false));
    }

    void selectAllCopyPaste()
    {
        PgWbStore s(AppState::shared());
        board(s);
        // Starting from another tool shows that selecting all also switches back to tool 0.
        s.setTool(3);
        QVERIFY(!s.toolKey(K::letterC, true, false));
        PgWbStoreProbe{s}.readOnly() = true;
        QVERIFY(s.toolKey(K::letterA, true, false));
        QCOMPARE(s.sel(), (QStringList{"a", "b", "c"}));
        QCOMPARE(s.tool(), 0);
        QVERIFY(s.toolKey(K::letterC, true, false));
        QCOMPARE(s.clip().size(), 3);
        // Selecting and copying work on a read-only board. Paste is still taken as a key there,
        // but the board keeps its 3 elements.
        QVERIFY(s.toolKey(K::letterV, true, false));
        QCOMPARE(s.wb().elements.size(), 3);
        PgWbStoreProbe{s}.readOnly() = false;
        QVERIFY(s.toolKey(K::letterV, true, false));
        QVERIFY(s.toolKey(K::letterV, true, false));
        // Two pastes of three elements on top of the original three.
        QCOMPARE(s.wb().elements.size(), 9);
        // The second paste lands 40 right of the copied elements, in their stacking order, above
        // everything before it, its connector bound to the copies.
        const PgWbElement copiedLink = s.wb().elements[6];
        QCOMPARE(copiedLink.kind, PgWbKind::connector);
        // The highest z was 2, so the first paste takes 3 to 5 and the second 6 to 8. The
        // connector was lowest in the copied set, so it comes first and gets 6.
        QCOMPARE(copiedLink.z, quint64(6));
        QCOMPARE(s.wb().elements[7].x, 40.0);
        QCOMPARE(copiedLink.fromId, s.wb().elements[7].id);
        QCOMPARE(copiedLink.toId, s.wb().elements[8].id);
        QCOMPARE(s.sel().size(), 3);
        // Cut deletes the selection and its connectors in one step.
        PgWbStoreProbe{s}.sel() = {QStringLiteral("a")};
        QVERIFY(s.toolKey(K::letterX, true, false));
        QVERIFY(!ids(s).contains(QStringLiteral("a")) && !ids(s).contains(QStringLiteral("c")));
        // The clipboard holds only the selected element, although its connector was deleted too. A
        // new clip also sets the paste count back to 0, so the offset does not go on growing from
        // the earlier pastes.
        QCOMPARE(s.clip().size(), 1);
        QCOMPARE(PgWbStoreProbe{s}.pasteN(), 0);
        QVERIFY(!s.toolKey(K::letterC, false, false));
        QVERIFY(s.toolKey(K::letterP, false, false));
        QCOMPARE(s.tool(), 3);
    }

    void zooms_data()
    {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("zoom");
        // Requests are held between 0.1 and 4, while zero and NaN leave the zoom at 1. NaN needs
        // its own row because comparisons with it are false, so a plain range check may let it
        // through.
        QTest::newRow("above the limit") << 8.0 << 4.0;
        QTest::newRow("below the limit") << 0.01 << 0.1;
        QTest::newRow("zero does nothing") << 0.0 << 1.0;
        QTest::newRow("nan does nothing") << std::nan("") << 1.0;
    }

    void zooms()
    {
        QFETCH(double, asked);
        QFETCH(double, zoom);
        PgWbStore s(AppState::shared());
        s.zoomTo(asked, 100, 100);
        QCOMPARE(s.zoom(), zoom);
        // The board point under (100, 100) stays there.
        QCOMPARE((100 / s.zoom() + s.panX()), 100.0);
    }

    void fit()
    {
        PgWbStore s(AppState::shared());
        // Without a view size there is nothing to fit into, so the request is only remembered.
        s.zoomFit();
        QVERIFY(s.fitPending());
        PgWbStoreProbe{s}.fitPending() = false;
        PgWbStoreProbe{s}.viewSize() = QSizeF(1200, 800);
        s.zoomFit();
        // An empty board has no bounds to fill the view with and gets zoom 1.
        QCOMPARE(s.zoom(), 1.0);
        PgWbElement r = rect("r", 0);
        r.width = 0;
        PgWbStoreProbe{s}.wb().elements = {r};
        s.zoomFit();
        // A 10 by 10 rect would allow a far larger zoom in this view, so 2 is the limit for
        // fitting.
        QCOMPARE(s.zoom(), 2.0);
        // The rect's centre (5, 5) lands at (624, 404), which is 24 right of and 4 below the
        // middle of the view. At zoom 2 that means a pan of 5 - 312 = -307 across and 5 - 202 =
        // -197 down.
        QCOMPARE((5 - s.panX()) * s.zoom(), 624.0);
        QCOMPARE((5 - s.panY()) * s.zoom(), 404.0);
    }

    // A board shown live is framed for the canvas's size as it settles, until the viewer moves the
    // view; what is drawn after the fit never reframes it.
    void liveFitHoldsWhileTheCanvasSettles_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("reframed");
        QTest::newRow("resized") << false << "" << true;
        QTest::newRow("drawn on, then resized") << false << "add" << true;
        QTest::newRow("zoomed by hand") << false << "zoom" << false;
        QTest::newRow("panned by hand") << false << "pan" << false;
        QTest::newRow("an empty board") << true << "add" << true;
    }
    void liveFitHoldsWhileTheCanvasSettles()
    {
        QFETCH(bool, empty);
        QFETCH(QString, then);
        QFETCH(bool, reframed);
        // Kept apart from the store's list, so the rect added later at 4000 is not in it and the
        // fresh store below can frame the board as first shown.
        const QList<PgWbElement> shown = empty ? QList<PgWbElement>{} : QList<PgWbElement>{rect("a", 0), rect("b", 300)};
        PgWbStore s(AppState::shared());
        PgWbStoreProbe{s}.wb().elements = shown;
        PgWbStoreProbe{s}.viewSize() = QSizeF(500, 400);
        s.fitLive();
        // The view size is known already, so the fit happens at once instead of waiting.
        QVERIFY(!s.fitPending());
        if (then == QLatin1String("add"))
            PgWbStoreProbe{s}.wb().elements.append(rect("far", 4000));
        else if (then == QLatin1String("zoom"))
            s.zoomTo(s.zoom() * 1.25, 250, 200);
        else if (then == QLatin1String("pan"))
            s.setPan(s.panX() + 40, s.panY());
        // Taken after the optional zoom or pan, so the rows moved by hand are compared with the
        // viewer's own view, not with the first fit.
        const double zoom = s.zoom(), panX = s.panX(), panY = s.panY();

        PgWbStoreProbe{s}.viewSize() = QSizeF(1200, 800);
        s.fitIfDue();
        if (!reframed) {
            QCOMPARE(s.zoom(), zoom);
            QCOMPARE(s.panX(), panX);
            QCOMPARE(s.panY(), panY);
            return;
        }
        // The board as it was shown, framed afresh at the settled size.
        PgWbStore fresh(AppState::shared());
        PgWbStoreProbe{fresh}.wb().elements = shown;
        PgWbStoreProbe{fresh}.viewSize() = QSizeF(1200, 800);
        fresh.zoomFit();
        // An empty board has zoom 1 at either size, so a changed zoom can be asked for only when
        // there are elements. This keeps the comparison with the fresh store from passing when
        // nothing was reframed.
        QVERIFY(empty || s.zoom() != zoom);
        QCOMPARE(s.zoom(), fresh.zoom());
        QCOMPARE(s.panX(), fresh.panX());
        QCOMPARE(s.panY(), fresh.panY());
    }
};

TANDRO_TEST_MAIN_CORE(TestWbKeys)
#include "tst_wb_keys.moc"
