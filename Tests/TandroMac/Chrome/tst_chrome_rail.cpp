/*
 * Checks how a press-and-drag on the rail becomes a new page order, and the small text helpers of
 * the chrome around it. Drags are fed to ShRailDrag as plain numbers, with no window or pointer.
 * Results are read back from the shared home model, the settings store and the click gate. Those
 * three outlive a test function, so the order pages stand in and the state of the gate carry over
 * unless they are put back first.
 */
#include "SettingsStore.h"
#include "ShChrome.h"
#include "ShHomeModel.h"
#include "ShRailClickGate.h"
#include "ShRailDrag.h"
#include "TestEnv.h"

#include <QTest>

namespace {

// Read afresh from the shared model on each call, so a list taken before a drag can be compared
// with one taken after it.
QList<int> railIds()
{
    QList<int> ids;
    for (const ShRailPage &p : ShHomeModel::shared().railPages())
        ids.append(p.id);
    return ids;
}

QList<int> moreIds()
{
    QList<int> ids;
    for (const ShRailPage &p : ShHomeModel::shared().morePages())
        ids.append(p.id);
    return ids;
}

// A drag as the rail makes it: drops go to the app's home model and hold its click gate.
struct AppRailDrag : ShRailDrag
{
    AppRailDrag()
    {
        setHome(&ShHomeModel::shared());
        setClickGate(&ShRailClickGate::shared());
    }
};

// One drag of a rail button from its place to the item-stack position y.
void dragTo(ShRailDrag &drag, int id, qreal y)
{
    // Positions come from the order on the rail now, so a second drag of the same page starts from
    // where the first one left it. A page at index 3 starts at 58 * 3 + 28 = 202, the centre of
    // its 56-high button.
    const QList<int> pages = railIds();
    const qreal from = ShRailDrag::kPitch * qreal(pages.indexOf(id)) + 28;
    // A drag arrives as a small first move and then the move to y. The third argument is the
    // distance from the start, so it has to agree with the position: 6 here, y - from in the next
    // call.
    drag.dragChanged(id, from + 6, 6, pages);
    drag.dragChanged(id, y, y - from, pages);
    drag.dragEnded(id);
}

} // namespace

// The rail's drag: where a dragged page lands, the order it saves, and the click gate after it.
class TestChromeRail : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. The settings are cleared before
    // loadRailOrder, which would otherwise bring back the order an earlier drag saved. The gate is
    // released because a drop keeps it held for a moment, possibly into the next test.
    void init()
    {
        SettingsStore::shared().set(QStringLiteral("general.navOrder"), std::nullopt);
        SettingsStore::shared().set(QStringLiteral("general.navMore"), std::nullopt);
        ShHomeModel::shared().loadRailOrder();
        ShRailClickGate::shared().release();
    }

    void slotFor_data()
    {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("skip");
        QTest::addColumn<qreal>("y");
        QTest::addColumn<int>("slot");
        QTest::addColumn<qreal>("line");
        // Page ids, not positions. Buttons are 56 high and start every 58, so these four have
        // their centres at 28, 86, 144 and 202. Slots are counted with the skipped page taken out.
        const QList<int> four{0, 1, 23, 7};
        // 40 is past the centre at 28 but not the one at 86, so the slot is 1, and the line lies
        // halfway between 56 and 58.
        QTest::newRow("between the first two") << four << 7 << 40.0 << 1 << 57.0;
        QTest::newRow("above the first centre") << four << 7 << 10.0 << 0 << -1.0;
        QTest::newRow("on a centre counts it below") << four << 7 << 28.0 << 0 << -1.0;
        // With page 0 skipped three pages remain, all with centres above 400, so the slot is 3.
        // The line is 1 below the last button's end, at 231.
        QTest::newRow("below the last") << four << 0 << 400.0 << 3 << 58.0 * 3 + 56 + 1;
        // The others do not close up while a page is dragged: page 23 still starts at 116, so the
        // line is in the middle of the gap from 56 to 116, at 86.
        QTest::newRow("skipped page keeps its gap") << four << 1 << 100.0 << 1 << (0.0 + 56 + 116) / 2;
        QTest::newRow("no other pages") << QList<int>{0} << 0 << 30.0 << 0 << 0.0;
    }

    void slotFor()
    {
        QFETCH(QList<int>, pages);
        QFETCH(int, skip);
        QFETCH(qreal, y);
        QFETCH(int, slot);
        QFETCH(qreal, line);
        const ShRailDrag::Target t = ShRailDrag::slotFor(y, pages, skip);
        QCOMPARE(t.slot, slot);
        QCOMPARE(t.line, line);
    }

    // Dragging a page up and back down restores the order, and each move is saved.
    void dragRoundTrip()
    {
        const QList<int> before = railIds();
        QVERIFY(before.size() >= 4);
        const int moved = before.at(3);
        AppRailDrag drag;
        dragTo(drag, moved, 40); // into slot 1
        QList<int> expected = before;
        // QList::move takes the page out before putting it in at 1, which matches a slot counted
        // without the dragged page.
        expected.move(3, 1);
        QCOMPARE(railIds(), expected);
        const QString saved = SettingsStore::shared().stringValue(QStringLiteral("general.navOrder"), QString());
        QVERIFY2(saved.startsWith(QStringLiteral("0,%1,").arg(moved)), qPrintable(saved));
        // A finished drop leaves no page or slot behind, so the same object can carry the next
        // drag.
        QCOMPARE(drag.dragId(), ShRailDrag::kNone);
        QCOMPARE(drag.dropSlot(), ShRailDrag::kNoSlot);

        ShRailClickGate::shared().release();
        // The page now stands at index 1. The target is 58 * 3 + 40 = 214, past the centre at 202
        // but short of a fifth button's at 260, so it lands in slot 3 again.
        dragTo(drag, moved, ShRailDrag::kPitch * 3 + 40); // past the old third item
        QCOMPARE(railIds(), before);
    }

    // Onto More: the page leaves the rail for the More list; Home stays.
    void dragOntoMore_data()
    {
        QTest::addColumn<bool>("home");
        QTest::newRow("a page") << false;
        QTest::newRow("home") << true;
    }

    void dragOntoMore()
    {
        QFETCH(bool, home);
        const QList<int> before = railIds();
        const int id = home ? 0 : before.last();
        AppRailDrag drag;
        const QList<int> pages = railIds();
        // More comes right after the last page, so this is 20 into its button: with 8 pages, 58 *
        // 8 + 20 = 484.
        const qreal overMore = ShRailDrag::kPitch * qreal(pages.size()) + 20;
        drag.dragChanged(id, 30, 6, pages);
        drag.dragChanged(id, overMore, overMore - 30, pages);
        // Home is refused while still being dragged, so no drop is offered over More and the
        // release has nothing to carry out.
        QCOMPARE(drag.dropSlot(), home ? ShRailDrag::kNoSlot : ShRailDrag::kMoreSlot);
        drag.dragEnded(id);
        if (home) {
            QCOMPARE(railIds(), before);
        } else {
            QVERIFY(!railIds().contains(id));
            QVERIFY(moreIds().contains(id));
            QVERIFY(SettingsStore::shared().stringValue(QStringLiteral("general.navMore"), QString())
                        .contains(QString::number(id)));
        }
    }

    // A drop where the page stands changes and saves nothing.
    void dropInPlace()
    {
        const QList<int> before = railIds();
        AppRailDrag drag;
        // 58 * 2 + 30 = 146 is 2 below the page's own centre, between its neighbours' centres at
        // 86 and 202, so the slot is the one it already has. An empty setting shows that nothing
        // was written, not even the same order.
        dragTo(drag, before.at(2), ShRailDrag::kPitch * 2 + 30);
        QCOMPARE(railIds(), before);
        QVERIFY(SettingsStore::shared().stringValue(QStringLiteral("general.navOrder"), QString()).isEmpty());
    }

    // Another page's drag changes leave the running drag alone.
    void secondDragIgnored()
    {
        const QList<int> pages = railIds();
        AppRailDrag drag;
        drag.dragChanged(pages.at(2), 150, 10, pages);
        // The id differs from that of the running drag, so neither the dragged page nor its
        // distance of 10 may change.
        drag.dragChanged(pages.at(1), 10, -50, pages);
        QCOMPARE(drag.dragId(), pages.at(2));
        QCOMPARE(drag.dragDy(), 10.0);
    }

    // No click during a drag or for a moment after it; clicks work again afterwards.
    void clickGate()
    {
        const QList<int> pages = railIds();
        AppRailDrag drag;
        QVERIFY(drag.clickAllowed());
        drag.dragChanged(pages.at(1), 40, 6, pages);
        QVERIFY(!drag.clickAllowed());
        drag.dragEnded(pages.at(1));
        QVERIFY(!drag.clickAllowed());
        QVERIFY(ShRailClickGate::shared().held());
        // The gate opens by itself after a delay, so this waits up to a second instead of
        // releasing it by hand.
        QVERIFY(TestEnv::waitFor([&] { return drag.clickAllowed(); }, 1000));
        QVERIFY(!ShRailClickGate::shared().held());
    }

    void maskedEmail_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("shown");
        QTest::newRow("three before @") << "abc@x.test" << "abc@x.test";
        QTest::newRow("four before @") << "abcd@x.test" << "abc***@x.test";
        QTest::newRow("no @") << "abcdef" << "abcdef";
        // The accent is a separate code unit after its e, yet the two count as one letter: three
        // letters stay, which are four code units.
        QTest::newRow("accented letters") << QStringLiteral("e\u0301mile@x.test") << QStringLiteral("e\u0301mi***@x.test");
    }

    void maskedEmail()
    {
        QFETCH(QString, email);
        QFETCH(QString, shown);
        QCOMPARE(ShChrome::maskedEmail(email), shown);
    }

    void initial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("initial");
        QTest::newRow("lower-case name") << "daniel" << "d@x.test" << "D";
        QTest::newRow("empty name") << "" << "owner@x.test" << "O";
        QTest::newRow("nothing") << "" << "" << "?";
        // The capital of a sharp s is two letters, so an initial can be longer than one character.
        QTest::newRow("sharp s") << QStringLiteral("\u00DFa") << "" << "SS";
    }

    void initial()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, initial);
        QCOMPARE(ShChrome::initial(name, email), initial);
    }

    void texts()
    {
        QCOMPARE(ShChrome::presenceText(2), QStringLiteral("Do not disturb"));
        QCOMPARE(ShChrome::presenceText(1), QStringLiteral("Away"));
        // A value other than the known states reads as available.
        QCOMPARE(ShChrome::presenceText(5), QStringLiteral("Available"));
        QCOMPARE(ShChrome::signOutAllWords(3),
                 QStringLiteral("All 3 accounts saved on this computer are signed out of Tandro. You can sign in again any "
                                "time with your email."));
        QCOMPARE(ShChrome::copyIdText(QStringLiteral("123 456 7890")), QStringLiteral("Copy my meeting ID  123 456 7890"));
        // No targets installed: every entry of another area says so.
        QCOMPARE(ShChrome::whyNot(ShChrome::Settings), ShChrome::kNotBuilt);
    }
};

TANDRO_TEST_MAIN(TestChromeRail)
#include "tst_chrome_rail.moc"
