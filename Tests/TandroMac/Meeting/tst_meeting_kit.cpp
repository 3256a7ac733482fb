// The meeting kit's small rules: the bar button look and the one-shot delayed action.
#include "FakeClock.h"
#include "MtBarButtonStyle.h"
#include "MtClock.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QTest>

// Checks two independent pieces: the wash, opacity and change signal of MtBarButtonStyle, and
// mtAfter(), which runs on a FakeClock so that no test waits in real time. Each _data slot lists
// inputs beside expected results, and the slot of the same name runs once per row.
class TstMeetingKit : public QObject
{
    Q_OBJECT

private slots:
    void barButtonLook_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<double>("wash");
        QTest::addColumn<double>("opacity");
        QTest::newRow("idle") << true << false << false << 0.0 << 1.0;
        QTest::newRow("hovered") << true << false << true << 0.12 << 1.0;
        QTest::newRow("pressed") << true << true << false << 0.18 << 1.0;
        // Pressed wins over hovered; the two washes are not added up.
        QTest::newRow("pressed while hovered") << true << true << true << 0.18 << 1.0;
        QTest::newRow("disabled") << false << false << false << 0.0 << 0.4;
        // Being disabled changes only the opacity, so hovering still gives its wash.
        QTest::newRow("disabled and hovered") << false << false << true << 0.12 << 0.4;
    }

    void barButtonLook()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(bool, hovered);
        QFETCH(double, wash);
        QFETCH(double, opacity);
        QCOMPARE(MtBarButtonStyle::washOpacity(pressed, hovered), wash);
        QCOMPARE(MtBarButtonStyle::opacity(enabled), opacity);
    }

    void barButtonTellsOnlyRealChanges()
    {
        MtBarButtonStyle style(8, QColor(20, 20, 22));
        QSignalSpy changed(&style, &MtBarButtonStyle::changed);
        style.setCorner(8);
        style.setBackground(QColor(20, 20, 22));
        QCOMPARE(changed.count(), 0);
        style.setCorner(6);
        style.setBackground(QColor(45, 45, 45));
        // One signal per setter that changes something: the corner and the background make 2.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(style.corner(), 6.0);
        QCOMPARE(style.background(), QColor(45, 45, 45));
    }

    void afterRunsOnceWhenDue_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("early");
        QTest::addColumn<int>("due");
        // An early value of -1 marks rows with no moment before the due time. A negative delay
        // counts as 0.
        QTest::newRow("negative delay, on the next turn") << -200 << -1 << 0;
        QTest::newRow("no delay") << 0 << -1 << 0;
        QTest::newRow("one second") << 1000 << 999 << 1000;
        QTest::newRow("a quarter second") << 250 << 249 << 250;
    }

    void afterRunsOnceWhenDue()
    {
        QFETCH(int, delay);
        QFETCH(int, early);
        QFETCH(int, due);
        FakeClock clock;
        int runs = 0;
        mtAfter(clock, delay, [&] { ++runs; });
        QCOMPARE(runs, 0); // never inside the call
        if (early >= 0) {
            clock.advance(early);
            QCOMPARE(runs, 0);
            // Advances just the remainder, 1000 - 999 = 1, to hit the exact due time.
            clock.advance(due - early);
        } else {
            clock.advance(due);
        }
        QCOMPARE(runs, 1);
        clock.advance(10000);
        QCOMPARE(runs, 1);
        // Nothing stays queued, so the action cannot repeat later.
        QCOMPARE(clock.pending(), 0);
    }
};

TANDRO_TEST_MAIN_CORE(TstMeetingKit)
#include "tst_meeting_kit.moc"
