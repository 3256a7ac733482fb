/*
 * Exercises keyboard movement in lists and card grids, activation of the cursor row, scroll
 * clamping and focus by slot name. PgListCursor::move is a plain function over a list of ids,
 * while PgListKeys keeps rows with rectangles and callbacks and derives its moves from their
 * geometry. Qt Test runs the private slots and pairs a slot named x_data with x, which then runs
 * once per row and reads the columns with QFETCH. The usual path is to fill a PgListKeys with
 * setRow, place the cursor or give focus, send a key and read the cursor back.
 */
#include "PgFocus.h"
#include "PgListCursor.h"
#include "PgListKeys.h"

#include "TestEnv.h"

#include <QTest>

namespace {

// Ids run from r0 to r(n-1), so the number in an id is also its index; zero gives an empty list.
QStringList rows(int n)
{
    QStringList ids;
    for (int i = 0; i < n; ++i)
        ids << QStringLiteral("r%1").arg(i);
    return ids;
}

// A grid of cards "row-column", `columns` wide, the second row shifted right by `shift`.
void grid(PgListKeys &keys, int lines, int columns, qreal shift = 0)
{
    // Cards are 100 by 90 on a pitch of 110 by 100, so the centres in an unshifted row lie at 50,
    // 160, 270 and so on. Empty callbacks are enough, because the tests that use this grid only
    // move the cursor.
    for (int r = 0; r < lines; ++r)
        for (int c = 0; c < columns; ++c)
            keys.setRow(QStringLiteral("%1-%2").arg(r).arg(c), QRectF(c * 110 + (r == 1 ? shift : 0), r * 100, 100, 90),
                        std::function<void()>());
}

} // namespace

// The key tests build their own PgListKeys, so rows and cursor of one slot can't leak into the
// next.
class TestPgListKeys : public QObject
{
    Q_OBJECT

private slots:
    void cursorMoves_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to"); // empty: none
        // A page is eight rows: 0 + 8 = 8 here, while 15 + 8 = 23 in the next case is cut to the
        // last index, 19.
        QTest::newRow("page down from the first") << 20 << "r0" << int(Qt::Key_PageDown) << "r8";
        QTest::newRow("page down clamps") << 20 << "r15" << int(Qt::Key_PageDown) << "r19";
        QTest::newRow("page up clamps") << 20 << "r5" << int(Qt::Key_PageUp) << "r0";
        // For paging, an id that isn't in the list behaves like index 0, so page down lands on 8,
        // or on 4 when the list has five rows. Plain Down differs: from nowhere it enters the list
        // at r0.
        QTest::newRow("page down from nowhere") << 20 << "" << int(Qt::Key_PageDown) << "r8";
        QTest::newRow("page down from nowhere, short list") << 5 << "x" << int(Qt::Key_PageDown) << "r4";
        QTest::newRow("page up from nowhere") << 20 << "x" << int(Qt::Key_PageUp) << "r0";
        QTest::newRow("up at the top stays") << 20 << "r0" << int(Qt::Key_Up) << "r0";
        QTest::newRow("down at the bottom stays") << 20 << "r19" << int(Qt::Key_Down) << "r19";
        QTest::newRow("down from nowhere") << 20 << "x" << int(Qt::Key_Down) << "r0";
        QTest::newRow("home") << 20 << "r7" << int(Qt::Key_Home) << "r0";
        QTest::newRow("end") << 20 << "r7" << int(Qt::Key_End) << "r19";
        QTest::newRow("other key") << 20 << "r7" << int(Qt::Key_A) << "";
        QTest::newRow("empty list") << 0 << "" << int(Qt::Key_Home) << "";
    }

    void cursorMoves()
    {
        QFETCH(int, count);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        const std::optional<QString> got = PgListCursor::move(rows(count), from, key);
        QCOMPARE(got.value_or(QString()), to);
        // value_or turns "no move" and an empty id into the same string, so has_value is checked
        // too: an unhandled key or an empty list must give no value at all.
        QCOMPARE(got.has_value(), !to.isEmpty());
    }

    void emptyListHandlesNothing()
    {
        PgListKeys keys(QStringLiteral("t.empty"));
        keys.gotFocus(true);
        QCOMPARE(keys.cursor(), QString());
        for (int key : {Qt::Key_Down, Qt::Key_Home, Qt::Key_Return, Qt::Key_Space})
            QVERIFY(!keys.key(key));
    }

    void firstFocusGoesTopLeft()
    {
        PgListKeys keys(QStringLiteral("t.focus"));
        grid(keys, 2, 3);
        keys.gotFocus(true);
        QCOMPARE(keys.cursor(), QStringLiteral("0-0"));
        // A row counts as the cursor row only while the list has focus, which is why the same
        // question is false below although cursor() keeps its id.
        QVERIFY(keys.isCursorRow(QStringLiteral("0-0")));
        keys.setCursor(QStringLiteral("1-2"));
        keys.gotFocus(false);
        QCOMPARE(keys.cursor(), QStringLiteral("1-2")); // leaving keeps the cursor
        QVERIFY(!keys.isCursorRow(QStringLiteral("1-2")));
        keys.gotFocus(true);
        QCOMPARE(keys.cursor(), QStringLiteral("1-2"));
        // Returning focus keeps a cursor whose row still exists; once the row is removed, it falls
        // back to the first card.
        keys.removeRow(QStringLiteral("1-2"));
        keys.gotFocus(true);
        QCOMPARE(keys.cursor(), QStringLiteral("0-0")); // its row went away
    }

    void gridMoves_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // The middle row is shifted 40 points right: below "0-1" (centre 160) the nearest is "1-1" (200).
        QTest::newRow("down to the nearest centre") << "0-1" << int(Qt::Key_Down) << "1-1";
        // From centre 50 the centres below are 90, 200, 310 and 420, so "1-0" is nearest, 40 away.
        QTest::newRow("down from the first card") << "0-0" << int(Qt::Key_Down) << "1-0";
        // Going up from 380, "1-3" at 420 is 40 away and "1-2" at 310 is 70 away.
        QTest::newRow("up to the nearest centre") << "2-3" << int(Qt::Key_Up) << "1-3";
        QTest::newRow("down on the bottom row stays") << "2-2" << int(Qt::Key_Down) << "2-2";
        QTest::newRow("up on the top row stays") << "0-2" << int(Qt::Key_Up) << "0-2";
        QTest::newRow("right along the row") << "1-1" << int(Qt::Key_Right) << "1-2";
        // Left and Right stop at the ends of a row instead of wrapping to the next one.
        QTest::newRow("right on the last card stays") << "0-3" << int(Qt::Key_Right) << "0-3";
        QTest::newRow("left on the first card stays") << "1-0" << int(Qt::Key_Left) << "1-0";
        // The grid has only three lines, so a page ends on the last one and keeps the column.
        QTest::newRow("page down") << "0-0" << int(Qt::Key_PageDown) << "2-0";
        QTest::newRow("end") << "0-0" << int(Qt::Key_End) << "2-3";
        QTest::newRow("home") << "2-1" << int(Qt::Key_Home) << "0-0";
    }

    void gridMoves()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        PgListKeys keys(QStringLiteral("t.grid"));
        grid(keys, 3, 4, 40);
        keys.setCursor(from);
        // The key counts as handled even where the cursor has nowhere to go, so the "stays" cases
        // pass this line as well.
        QVERIFY(keys.key(key));
        QCOMPARE(keys.cursor(), to);
    }

    void sameRowTolerance()
    {
        PgListKeys keys(QStringLiteral("t.rows"));
        // "b" is added before "a", so order() has to come from the rectangles and not from the
        // order of insertion.
        keys.setRow(QStringLiteral("b"), QRectF(100, 2, 90, 30), std::function<void()>());
        keys.setRow(QStringLiteral("a"), QRectF(0, 0, 90, 30), std::function<void()>());
        keys.setRow(QStringLiteral("c"), QRectF(0, 42.5, 90, 30), std::function<void()>());
        QCOMPARE(keys.order(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        keys.setCursor(QStringLiteral("a"));
        QVERIFY(keys.key(Qt::Key_Right));
        QCOMPARE(keys.cursor(), QStringLiteral("b")); // 2 points apart: one row
        // Setting a known id again replaces its rectangle. Now "a" is alone in its row, so Right
        // is handled but finds no neighbour.
        keys.setRow(QStringLiteral("b"), QRectF(100, 2.5, 90, 30), std::function<void()>());
        keys.setCursor(QStringLiteral("a"));
        QVERIFY(keys.key(Qt::Key_Right));
        QCOMPARE(keys.cursor(), QStringLiteral("a")); // 2.5 points apart: two rows
    }

    void activation()
    {
        PgListKeys keys(QStringLiteral("t.run"));
        int ran = 0;
        // The callback counts through a reference to ran, so three activating keys must give
        // exactly three runs.
        keys.setRow(QStringLiteral("a"), QRectF(0, 0, 100, 30), [&] { ++ran; });
        keys.setRow(QStringLiteral("b"), QRectF(0, 40, 100, 30), std::function<void()>());
        keys.setCursor(QStringLiteral("a"));
        QVERIFY(keys.key(Qt::Key_Return));
        QVERIFY(keys.key(Qt::Key_Enter));
        QVERIFY(keys.key(Qt::Key_Space));
        QCOMPARE(ran, 3);
        keys.setCursor(QStringLiteral("b"));
        QVERIFY(keys.key(Qt::Key_Return)); // handled, nothing to run
        QCOMPARE(ran, 3);
        QVERIFY(!keys.key(Qt::Key_Tab));
    }

    void namedIsOnePerSlot()
    {
        // Addresses are compared because the same slot name must give the very same object, not an
        // equal copy.
        QCOMPARE(&PgListKeys::named(QStringLiteral("tasks.list")), &PgListKeys::named(QStringLiteral("tasks.list")));
        QVERIFY(&PgListKeys::named(QStringLiteral("tasks.list")) != &PgListKeys::named(QStringLiteral("wb.list")));
        QCOMPARE(PgListKeys::named(QStringLiteral("rec.list")).slot(), QStringLiteral("rec.list"));
    }

    void scrollStaysInTheContent_data()
    {
        QTest::addColumn<qreal>("position");
        QTest::addColumn<qreal>("delta");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("down") << 100.0 << 50.0 << 150.0;
        // With content 1000 and a view of 400 the furthest position is 600, so 550 + 200 = 750 is
        // cut to 600; in the next case 20 - 50 = -30 is raised to 0.
        QTest::newRow("past the end") << 550.0 << 200.0 << 600.0;
        QTest::newRow("past the top") << 20.0 << -50.0 << 0.0;
    }

    void scrollStaysInTheContent()
    {
        QFETCH(qreal, position);
        QFETCH(qreal, delta);
        QFETCH(qreal, expected);
        QCOMPARE(PgFocus::scrolled(position, delta, 1000, 400), expected);
        // The furthest position would be 300 - 400 = -100 here; it has to count as 0, whatever the
        // delta.
        QCOMPARE(PgFocus::scrolled(position, delta, 300, 400), 0.0); // content shorter than the view
    }

    void focusOfAnUnknownSlot() { QVERIFY(!PgFocus::focus(QStringLiteral("not.on.screen"))); }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp; without
// it the class's meta-object code would be missing at link time.
TANDRO_TEST_MAIN(TestPgListKeys)
#include "tst_pg_list_keys.moc"
