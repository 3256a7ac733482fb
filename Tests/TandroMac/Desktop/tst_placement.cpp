/*
 * Checks where the main window is put at start and what is remembered of it. The tables test the
 * pure calculations: a default frame from a visible area, and a target frame from saved values and
 * a list of screens. The later tests attach a placement to a real window and follow its frame into
 * the shared settings, where saves are delayed and bundled. The screens are made up and passed in,
 * so the results do not depend on the displays attached, and the five settings keys are removed
 * after each test.
 */
#include "SettingsStore.h"
#include "ShPlacement.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using Screen = ShPlacement::Screen;
using Screens = ShPlacement::Screens;
using Saved = ShPlacement::Saved;
using Target = ShPlacement::Target;

// Table columns of these types need them known to Qt's meta type system.
Q_DECLARE_METATYPE(Screens)
Q_DECLARE_METATYPE(Saved)
Q_DECLARE_METATYPE(std::optional<Target>)

namespace {

// The order matters: the tests index this list as x, y, width, height and maximised, 0 to 4.
const QString kKeys[] = {QStringLiteral("app.winX"), QStringLiteral("app.winY"), QStringLiteral("app.winW"),
                         QStringLiteral("app.winH"), QStringLiteral("app.winMax")};

// A screen whose visible area leaves a 30-point panel at the top.
Screen screenAt(int x, int y, int w, int h)
{
    // The first rectangle is the whole screen, the second its visible part: screenAt(0, 0, 1512,
    // 974) has a visible area of 1512 x 944 that starts at y 30.
    return Screen{QRect(x, y, w, h), QRect(x, y + 30, w, h - 30)};
}

// Fills in all five values; rows that need one missing build Saved directly.
Saved saved(qint64 x, qint64 y, qint64 w, qint64 h, bool max = false)
{
    return Saved{x, y, w, h, max};
}

void clearKeys()
{
    for (const QString &key : kKeys)
        SettingsStore::shared().set(key, std::nullopt);
}

} // namespace

// The main window's frame across runs, and screens that come and go.
class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    // The settings are shared by the tests, so a frame left behind would be restored by the next
    // placement that attaches.
    void cleanup() { clearKeys(); }

    void defaultFrame_data()
    {
        QTest::addColumn<QRect>("visible");
        QTest::addColumn<QRect>("frame");
        // 95 % of the area is above the limit in both directions, so the size is 1280 x 800 and
        // the corner is at (1512 - 1280) / 2 = 116 and (944 - 800) / 2 = 72.
        QTest::newRow("large area: at most 1280 x 800, centred") << QRect(0, 0, 1512, 944) << QRect(116, 72, 1280, 800);
        // 95 % gives 1140 x 665. The top is 35 / 2 = 17.5 and rounds up to 18.
        QTest::newRow("smaller area: 95 %") << QRect(0, 0, 1200, 700) << QRect(30, 18, 1140, 665);
        // 95 % would be only 570 x 380; the window takes the whole area instead, corner included.
        QTest::newRow("area below the floor: the whole area") << QRect(10, 20, 600, 400) << QRect(10, 20, 600, 400);
        // The same size as the first row, with the offset added to the corner: 1920 + 116 = 2036
        // and 25 + 72 = 97.
        QTest::newRow("offset area") << QRect(1920, 25, 1512, 944) << QRect(2036, 97, 1280, 800);
    }

    void defaultFrame()
    {
        QFETCH(QRect, visible);
        QTEST(ShPlacement::centred(visible), "frame");
    }

    void target_data()
    {
        QTest::addColumn<Saved>("saved");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<std::optional<Target>>("target");

        const Screen left = screenAt(0, 0, 1512, 974);
        const Screen right = screenAt(1512, 0, 1920, 1110);
        // The parts are the screens, the pointer's position and the index of the main screen.
        const Screens one{{left}, QPoint(100, 100), 0};
        const Screens two{{left, right}, QPoint(2000, 500), 0};
        const QRect onLeft = ShPlacement::centred(left.visible);
        const QRect onRight = ShPlacement::centred(right.visible);

        // The pointer at 2000, 500 is on the right screen, which starts at x 1512, so that one is
        // used although the main screen is the left one.
        QTest::newRow("nothing saved: centred on the pointer's screen")
            << Saved{} << two << std::optional(Target{onRight, false});
        QTest::newRow("saved frame on a screen: restored")
            << saved(40, 60, 1000, 700) << one << std::optional(Target{QRect(40, 60, 1000, 700), false});
        // Only the size is raised; the corner stays where it was saved.
        QTest::newRow("saved too small: at least 640 x 480")
            << saved(40, 60, 500, 300) << one << std::optional(Target{QRect(40, 60, 640, 480), false});
        // A frame that still touches a visible area is not pushed inside, so a window left half
        // off the screen comes back in the same place.
        QTest::newRow("partly off the screen: restored exactly")
            << saved(-300, 500, 1000, 700) << one << std::optional(Target{QRect(-300, 500, 1000, 700), false});
        QTest::newRow("saved maximised: the frame, then maximised")
            << saved(40, 60, 1000, 700, true) << one << std::optional(Target{QRect(40, 60, 1000, 700), true});
        // x 2000 is beyond the only screen, 1512 wide. The maximised flag is dropped together with
        // the frame.
        QTest::newRow("only on a display no longer attached: centred under the pointer")
            << saved(2000, 100, 1200, 800, true) << one << std::optional(Target{onLeft, false});
        QTest::newRow("on the second screen while it is attached")
            << saved(2000, 100, 1200, 800) << Screens{{left, right}, QPoint(10, 10), 0}
            << std::optional(Target{QRect(2000, 100, 1200, 800), false});
        // The strip covers y 0 to 29 and the visible area starts at 30. The saved frame is judged
        // before it is raised to the least size, as a height of 480 would reach into the visible
        // area.
        QTest::newRow("only in the panel strip, outside every visible area")
            << saved(100, 0, 800, 30) << one << std::optional(Target{onLeft, false});
        QTest::newRow("width 0 is unusable") << saved(40, 60, 0, 700) << one << std::optional(Target{onLeft, false});
        // A frame with one value missing is not patched up; the whole of it counts as absent.
        QTest::newRow("one coordinate missing")
            << Saved{std::nullopt, 60, 1000, 700, false} << one << std::optional(Target{onLeft, false});
        // The index 1 picks the right screen here, which shows that the main screen need not be
        // the first.
        QTest::newRow("pointer on no screen: the main screen")
            << Saved{} << Screens{{left, right}, QPoint(-5000, -5000), 1} << std::optional(Target{onRight, false});
        // Both screens contain 10, 10. The second one's visible area, 1200 x 670 from y 30,
        // decides the frame.
        QTest::newRow("pointer on overlapping screens: the last of them")
            << Saved{} << Screens{{left, screenAt(0, 0, 1200, 700)}, QPoint(10, 10), 0}
            << std::optional(Target{ShPlacement::centred(QRect(0, 30, 1200, 670)), false});
        QTest::newRow("no screen at all: left alone")
            << saved(40, 60, 1000, 700) << Screens{} << std::optional<Target>();
    }

    void target()
    {
        QFETCH(Saved, saved);
        QFETCH(Screens, screens);
        QTEST(ShPlacement::targetFor(saved, screens), "target");
    }

    // The five settings as a window restores them: values that are no integers count as absent.
    void readsSettings()
    {
        SettingsStore &s = SettingsStore::shared();
        s.set(kKeys[0], QJsonValue(12));
        // A number written as a string is not converted, so y counts as absent. The height, key 3,
        // is not set at all and ends the same way.
        s.set(kKeys[1], QJsonValue(QStringLiteral("34")));
        s.set(kKeys[2], QJsonValue(900));
        s.set(kKeys[4], QJsonValue(true));
        const Saved read = ShPlacement::read(s);
        QCOMPARE(read.x, std::optional<qint64>(12));
        QCOMPARE(read.y, std::nullopt);
        QCOMPARE(read.w, std::optional<qint64>(900));
        QCOMPARE(read.h, std::nullopt);
        QVERIFY(read.max);
    }

    // Restore on attach, one debounced save per burst, and a save that repeats writes nothing.
    void followsTheWindow()
    {
        const Screens screens{{screenAt(0, 0, 1600, 1000)}, QPoint(5, 5), 0};
        SettingsStore &s = SettingsStore::shared();
        s.set(kKeys[0], QJsonValue(100));
        s.set(kKeys[1], QJsonValue(120));
        s.set(kKeys[2], QJsonValue(900));
        s.set(kKeys[3], QJsonValue(650));

        // The screens come from a function, so the test can supply one made-up screen.
        ShPlacement placement(SettingsStore::shared(), [screens] { return screens; });
        QWindow window;
        placement.attach(&window);
        QCOMPARE(window.geometry(), QRect(100, 120, 900, 650));
        // Attaching by itself leaves a save waiting, even though the frame was just restored.
        QVERIFY(placement.savePending());

        QWindow other;
        placement.attach(&other); // later reports change nothing
        QVERIFY(other.geometry() != window.geometry());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Gives late reports of the first showing time to arrive, so that the spy made next counts
        // only what the moves cause.
        QTest::qWait(20);
        QSignalSpy changes(&s, &SettingsStore::changed);
        // Five moves, 100 ms apart, form one burst that ends at x = 100 + 10 * 5 = 150. A save
        // between them would raise the number of changes counted below.
        for (int i = 1; i <= 5; ++i) {
            window.setGeometry(100 + 10 * i, 120, 900, 650);
            QTest::qWait(100);
        }
        QVERIFY(TestEnv::waitFor([&] { return !placement.savePending(); }, 3000));
        QVERIFY(TestEnv::waitFor([&] { return s.intValue(kKeys[0], 0) == 150; }, 2000));
        QCOMPARE(s.intValue(kKeys[1], 0), 120);
        QCOMPARE(s.intValue(kKeys[2], 0), 900);
        QCOMPARE(s.intValue(kKeys[3], 0), 650);
        // The default passed is true, so false can only come from a stored value.
        QCOMPARE(s.boolValue(kKeys[4], true), false);
        QTest::qWait(50);
        const qsizetype afterBurst = changes.size();
        QCOMPARE(afterBurst, 5); // one save: five keys, once

        // The frame has not changed since the burst, so two direct saves must not report any
        // change.
        placement.save();
        placement.save();
        QTest::qWait(50);
        QCOMPARE(changes.size(), afterBurst);
    }

    // Maximised keeps the normal frame; full screen and minimised record nothing.
    void statesOfTheWindow()
    {
        const Screens screens{{screenAt(0, 0, 1600, 1000)}, QPoint(5, 5), 0};
        ShPlacement placement(SettingsStore::shared(), [screens] { return screens; });
        QWindow window;
        window.setGeometry(200, 150, 800, 600);
        placement.attach(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The frame is read back from the shown window, since attaching and the window system may
        // both have changed the one asked for.
        const QRect normal = window.geometry();
        // The first save has to be finished before the window is maximised, or the waits below
        // could be met by the old one.
        QVERIFY(TestEnv::waitFor([&] { return placement.normal() == normal && !placement.savePending(); }, 3000));

        window.setWindowStates(Qt::WindowMaximized);
        QVERIFY(TestEnv::waitFor([&] { return placement.zoomed(); }));
        QVERIFY(TestEnv::waitFor([&] { return !placement.savePending(); }, 3000));
        QTest::qWait(50);
        // The frame from before stays recorded, so leaving the maximised state in a later run has
        // a normal size to return to.
        QCOMPARE(placement.normal(), std::optional<QRect>(normal));
        QCOMPARE(SettingsStore::shared().boolValue(kKeys[4], false), true);
        QCOMPARE(SettingsStore::shared().intValue(kKeys[2], 0), normal.width());

        window.setWindowStates(Qt::WindowFullScreen);
        QTest::qWait(200);
        // The flag is still the one from the maximised state, and no save was started by the
        // change to full screen.
        QVERIFY(placement.zoomed()); // full screen is not recorded
        QVERIFY(!placement.savePending());
    }
};

TANDRO_TEST_MAIN(TestPlacement)
#include "tst_placement.moc"
