/*
 * Drives the bar's reveal logic through its C functions with made-up times and pointer positions,
 * so no test waits for a real clock or needs a window. A script is a list of steps played in order
 * on one bar, whose pin, slide and last-near time carry over from step to step. Position 0 is
 * fully shown and 1 is fully hidden, and a new bar starts pinned and shown. Further tests cover
 * the Alt tap, the snapping to the top or bottom of an area, null handles and the sliding flag.
 */
#include "tdx_sc_bar.h"

#include <QTest>

#include <memory>

// Scripts of pointer samples, Alt toggles and pins against the hover-reveal core, each step
// with its own clock value, checked against the slide position or the answer it must give.

namespace {

struct Step
{
    char kind = 't'; // t tick, a Alt toggle, p pin
    quint64 now = 0;
    double expect = 0; // tick: the position; a: the pinned answer (0 or 1)
    int x = -1000;     // far from every zone unless set
    int y = -1000;
    bool valid = true;
    bool hold = false;
    int first = 0; // the first of the zones below that the tick passes
    int zones = 2; // how many it passes
};

using Script = QList<Step>;

// The bar's strip and the tab's strip, as the panel passes them with the tab below.
constexpr int32_t kZones[4][4] = {{0, 0, 1000, 64}, {0, 0, 1000, 23}, {0, 0, 0, 64}, {2000, 2000, 3000, 3000}};

// Without coordinates the pointer is far from the zones. The helpers below take a step by value
// and return a changed copy, so they can be wrapped around a tick.
Step tick(quint64 now, double pos, int x = -1000, int y = -1000)
{
    Step s;
    s.now = now;
    s.expect = pos;
    s.x = x;
    s.y = y;
    return s;
}
Step held(Step s)
{
    s.hold = true;
    return s;
}
Step invalid(Step s)
{
    s.valid = false;
    return s;
}
// first + n must not pass the four rows of kZones, since the bar is handed a bare pointer to the
// first one and the count.
Step zones(Step s, int n, int first = 0)
{
    s.zones = n;
    s.first = first;
    return s;
}
Step alt(quint64 now, bool pinned)
{
    Step s;
    s.kind = 'a';
    s.now = now;
    s.expect = pinned ? 1 : 0;
    return s;
}
// Leaves expect at 0, which a pin step does not use; the test only checks that the bar ends up
// pinned.
Step pin(quint64 now)
{
    Step s;
    s.kind = 'p';
    s.now = now;
    return s;
}

// Unpinned at 0 and slid away by 300 with the pointer far; armed by the far samples.
Script away()
{
    // Alt unpins a new bar and starts the slide at 0, which ends at exactly 300. The far pointer
    // matters: without a sample outside the strip, entering it later would reveal nothing.
    return {alt(0, false), tick(0, 0), tick(300, 1), tick(310, 1)};
}
// Then revealed by entering the strip at 400, fully shown at 700.
Script revealed()
{
    // The tick at 400 still expects 1, because the slide back only starts there and takes 300 ms.
    return away() + Script{tick(400, 1, 500, 30), tick(700, 0, 500, 30)};
}

struct BarDeleter
{
    // Lets unique_ptr free the bar also when a failed check returns from the test early.
    void operator()(tdx_sc_bar *b) const { tdx_sc_bar_free(b); }
};

} // namespace

// Needed to store a Script in a data column and fetch it again; the macro has to stand outside the
// namespace.
Q_DECLARE_METATYPE(Script)

class TestScBar : public QObject
{
    Q_OBJECT

private slots:
    void script_data()
    {
        QTest::addColumn<Script>("script");
        QTest::newRow("pinned: the pointer changes nothing")
            << Script{tick(0, 0, 500, 30), tick(1000, 0), invalid(tick(2000, 0)), tick(9000, 0, 500, 300)};
        // The slide is a cubic ease in and out: at 75 of 300 ms, 4 * 0.25^3 = 0.0625, and at 225
        // ms, 1 - 4 * 0.25^3 = 0.9375.
        QTest::newRow("unpin slides away in 300 ms, eased; pin brings it back")
            << Script{alt(1000, false), tick(1000, 0),   tick(1075, 0.0625), tick(1150, 0.5), tick(1225, 0.9375),
                      tick(1300, 1),    alt(2000, true), tick(2000, 1),      tick(2150, 0.5), tick(2300, 0)};
        // Resting on the strip from 0 to 500 does nothing. The sample at y = 200 arms the bar, so
        // the entry at 700 starts the slide that ends at 1000.
        QTest::newRow("a pointer already on the bar does not reveal it until seen outside")
            << Script{alt(0, false),          tick(0, 0, 500, 30),   tick(300, 1, 500, 30),   tick(500, 1, 500, 30),
                      tick(600, 1, 500, 200), tick(700, 1, 500, 30), tick(850, 0.5, 500, 30), tick(1000, 0, 500, 30)};
        // The strip ends at 64, so y = 68 is just outside it, yet too near to count as having
        // left. The entry at 500 therefore finds the bar unarmed.
        QTest::newRow("pointer in the slack neither arms nor reveals")
            << Script{alt(0, false), tick(300, 1, 500, 68), tick(400, 1, 500, 68), tick(500, 1, 500, 30)};
        // Points five past the lower or right edge do not reveal the armed bar, while y = 63 is
        // inside and does. Once the bar is shown, the same points count as near and keep it up to
        // 9000.
        QTest::newRow("the slack reveals nothing but keeps a revealed bar")
            << away() + Script{tick(400, 1, 500, 69), tick(500, 1, 1005, 30), tick(600, 1, 500, 63),
                               tick(900, 0, 500, 63), tick(950, 0, 500, 69),  tick(9000, 0, 1005, 30)};
        // The last near sample is at 800, so 1799 is 999 ms later and changes nothing. The slide
        // starts at 1800, is halfway at 1950 and ends at 2100.
        QTest::newRow("hides exactly 1000 ms after the pointer was last near")
            << revealed() + Script{tick(800, 0, 500, 30), tick(900, 0),    tick(1799, 0),
                                   tick(1800, 0),         tick(1950, 0.5), tick(2100, 1)};
        QTest::newRow("hold keeps a revealed bar") << revealed() + Script{held(tick(800, 0)), held(tick(9000, 0))};
        // An invalid sample counts as near, so the wait runs from 9000: 9999 is too early, 10000
        // starts the slide and 10300 ends it.
        QTest::newRow("an unknown pointer keeps a revealed bar")
            << revealed() +
                   Script{invalid(tick(800, 0)), invalid(tick(9000, 0)), tick(9999, 0), tick(10000, 0), tick(10300, 1)};
        QTest::newRow("hold does not reveal a hidden bar") << away() + Script{held(tick(400, 1)), held(tick(900, 1))};
        // Hidden at 1800 with the pointer at (500, 300); the strip's centre is (500, 32).
        const Script hiddenAt1800 = revealed() + Script{tick(800, 0, 500, 300), tick(1800, 0, 500, 300)};
        // The pointer goes from 268 away from the centre to about 491 and then further, so the
        // hide runs on. It began with the tick at 1800: 50 ms gives 4 * (1/6)^3 = 4/216, and 90 ms
        // gives 4 * 0.3^3 = 0.108.
        QTest::newRow("just after a hide, a pointer moving away does not reveal")
            << hiddenAt1800 + Script{tick(1850, 4.0 / 216, 990, 60), tick(1890, 0.108, 995, 62)};
        // Now the distance falls from 268 to 8. The position stays 0 rather than 4/216, so the
        // turn takes effect before the hide's 50 ms are counted.
        QTest::newRow("just after a hide, a pointer coming closer reveals")
            << hiddenAt1800 + Script{tick(1850, 0, 500, 40), tick(2150, 0, 500, 40)};
        // The same point that is ignored at 1850 reveals the bar at 1900, so the closer-or-not
        // rule ends at 100 ms exactly.
        QTest::newRow("100 ms after a hide any entry reveals")
            << hiddenAt1800 + Script{tick(1900, 0, 990, 60), tick(2200, 0, 990, 60)};
        // The time shrinks with the distance left: half the way takes 150 ms, and 75 ms into it
        // the position is half of 0.5.
        QTest::newRow("a slide reversed halfway takes 150 ms back") << Script{
            alt(0, false), tick(0, 0), tick(150, 0.5), alt(150, true), tick(150, 0.5), tick(225, 0.25), tick(300, 0)};
        QTest::newRow("pin slides in and ignores the pointer")
            << away() + Script{pin(400), tick(400, 1), tick(550, 0.5), tick(700, 0), tick(9000, 0)};
        // The far sample at 500 is earlier than the last near time of 700 and resets it, so the
        // hide starts at 1500. The step back to 1400 leaves that start alone: 1650 is 150 ms into
        // the slide, hence 0.5.
        QTest::newRow("a clock going back renews a revealed bar and counts as no slide time")
            << revealed() + Script{tick(500, 0), tick(1499, 0), tick(1500, 0), tick(1400, 0), tick(1650, 0.5)};
        // No time passes between the three samples at 400, so the position stays 1 and the leave
        // in the middle does not cancel the reveal.
        QTest::newRow("hover and leave at the same millisecond")
            << away() + Script{tick(400, 1, 500, 30), tick(400, 1), tick(400, 1, 500, 30), tick(1400, 0, 500, 30)};
        // The pointer is inside the fourth rectangle, which is passed along but must not be looked
        // at.
        QTest::newRow("only the first three zones count")
            << away() + Script{zones(tick(400, 1, 2500, 2500), 4), zones(tick(900, 1, 2500, 2500), 4)};
        // The pointer sits right on the line x = 0 of the empty zone and still counts as away. The
        // wait runs from 700, so the hide starts at 1700 and ends at 2000.
        QTest::newRow("a zone of no width keeps no revealed bar")
            << revealed() + Script{zones(tick(800, 0, 0, 30), 1, 2), zones(tick(1700, 0, 0, 30), 1, 2),
                                   zones(tick(2000, 1, 0, 30), 1, 2)};
        QTest::newRow("no zones: nothing reveals")
            << away() + Script{zones(tick(400, 1, 500, 30), 0), zones(tick(900, 1, 500, 30), 0)};
    }
    void script()
    {
        QFETCH(Script, script);
        std::unique_ptr<tdx_sc_bar, BarDeleter> bar(tdx_sc_bar_new());
        QVERIFY(bar);
        for (qsizetype i = 0; i < script.size(); ++i) {
            const Step &s = script[i];
            const QByteArray where = "step " + QByteArray::number(i) + " at " + QByteArray::number(s.now);
            if (s.kind == 'a') {
                // The call returns the pin state after the toggle, and the query below must agree
                // with it.
                QVERIFY2(tdx_sc_bar_on_alt(bar.get(), s.now) == int(s.expect), where);
                QCOMPARE(tdx_sc_bar_pinned(bar.get()), int(s.expect));
            } else if (s.kind == 'p') {
                tdx_sc_bar_pin(bar.get(), s.now);
                QVERIFY(tdx_sc_bar_pinned(bar.get()));
            } else {
                const double pos =
                    tdx_sc_bar_tick(bar.get(), s.now, s.valid, s.x, s.y, &kZones[s.first][0], s.zones, s.hold);
                // The eased positions are doubles such as 0.108 with no exact binary form, hence a
                // tolerance instead of equality.
                QVERIFY2(qAbs(pos - s.expect) < 1e-9,
                         where + ": position " + QByteArray::number(pos) + ", wanted " + QByteArray::number(s.expect));
                QVERIFY(pos >= 0 && pos <= 1);
            }
        }
    }

    // Alt pressed and released: each row is the events in order and whether the last completes a tap.
    void altTap_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<bool>("tap");
        // A down@t, a up@t, K other key down, k other key up, M mouse button; + other modifier held.
        QTest::newRow("600 ms is a tap") << "A0 a600" << true;
        QTest::newRow("601 ms is not") << "A0 a601" << false;
        QTest::newRow("another key between") << "A0 K100 a200" << false;
        QTest::newRow("another key released between does not spoil") << "A0 k100 a200" << true;
        QTest::newRow("a mouse button between") << "A0 M100 a200" << false;
        QTest::newRow("a modifier held at the press") << "A0+ a200" << false;
        QTest::newRow("a modifier held at the release") << "A0 a200+" << false;
        // The repeated press must not spoil the tap, as another key would.
        QTest::newRow("a second press while down is ignored") << "A0 A500 a600" << true;
        QTest::newRow("a release without a press") << "a100" << false;
        QTest::newRow("a spoiled press leaves the next one clean") << "A0 K10 a20 A100 a200" << true;
        QTest::newRow("a release before the press in time") << "A500 a400" << false;
        QTest::newRow("two releases: only the first counts") << "A0 a100 a200" << false;
    }
    void altTap()
    {
        QFETCH(QString, events);
        QFETCH(bool, tap);
        std::unique_ptr<tdx_sc_bar, BarDeleter> bar(tdx_sc_bar_new());
        bool last = false;
        for (const QString &e : events.split(QLatin1Char(' '))) {
            const bool other = e.endsWith(QLatin1Char('+'));
            // Cuts off the letter and a trailing plus: "a200+" has five characters, so three are
            // taken, "200". Without the plus, -1 takes the rest.
            const quint64 now = e.mid(1, other ? e.size() - 2 : -1).toULongLong();
            switch (e.at(0).toLatin1()) {
            case 'A':
                // The two flags say whether the key is Alt and whether it went down. last is
                // overwritten by each event, so only the final one decides.
                last = tdx_sc_bar_on_key(bar.get(), 1, 1, other, now);
                break;
            case 'a':
                last = tdx_sc_bar_on_key(bar.get(), 1, 0, other, now);
                break;
            case 'K':
                last = tdx_sc_bar_on_key(bar.get(), 0, 1, other, now);
                break;
            case 'k':
                last = tdx_sc_bar_on_key(bar.get(), 0, 0, other, now);
                break;
            case 'M':
                tdx_sc_bar_on_mouse_button(bar.get());
                last = false;
                break;
            }
        }
        QCOMPARE(last, tap);
        // A tap never changes the pin by itself.
        QVERIFY(tdx_sc_bar_pinned(bar.get()));
    }

    void flushTop_data()
    {
        QTest::addColumn<int>("barTop");
        QTest::addColumn<int>("barBottom");
        QTest::addColumn<int>("areaTop");
        QTest::addColumn<int>("areaBottom");
        QTest::addColumn<int>("top");
        QTest::newRow("within the margin of the top") << 30 << 94 << 25 << 800 << 25;
        // 37 - 25 = 12 is still within the margin and snaps to 25, while 38 is 13 away and stays.
        QTest::newRow("exactly the margin below the top") << 37 << 101 << 25 << 800 << 25;
        QTest::newRow("one past the margin") << 38 << 102 << 25 << 800 << 38;
        QTest::newRow("above the area") << -40 << 24 << 25 << 800 << 25;
        QTest::newRow("comfortably inside") << 200 << 264 << 25 << 800 << 200;
        // The bar is 90 high and ends 10 above the bottom, so it is moved to 800 - 90 = 710. Its
        // height is kept.
        QTest::newRow("near the bottom") << 700 << 790 << 25 << 800 << 710;
        QTest::newRow("below the bottom") << 780 << 870 << 25 << 800 << 710;
        // With no height or a negative one there is nothing to snap to, and the bar's own top
        // comes back unchanged.
        QTest::newRow("empty area") << 30 << 94 << 800 << 800 << 30;
        QTest::newRow("upside-down area") << 30 << 94 << 800 << 25 << 30;
    }
    void flushTop()
    {
        QFETCH(int, barTop);
        QFETCH(int, barBottom);
        QFETCH(int, areaTop);
        QFETCH(int, areaBottom);
        QFETCH(int, top);
        QCOMPARE(tdx_sc_flush_top(barTop, barBottom, areaTop, areaBottom, 12), top);
    }

    void nullHandle()
    {
        const int32_t zone[4] = {0, 0, 10, 10};
        // A null handle answers like a new bar: shown, pinned and not sliding. Alt does not unpin
        // it, and the calls without a result must simply return.
        QCOMPARE(tdx_sc_bar_tick(nullptr, 5, 1, 1, 1, zone, 1, 0), 0.0);
        QCOMPARE(tdx_sc_bar_on_alt(nullptr, 5), 1);
        QCOMPARE(tdx_sc_bar_on_key(nullptr, 1, 0, 0, 5), 0);
        QCOMPARE(tdx_sc_bar_pinned(nullptr), 1);
        QCOMPARE(tdx_sc_bar_sliding(nullptr), 0);
        tdx_sc_bar_pin(nullptr, 5);
        tdx_sc_bar_on_mouse_button(nullptr);
        tdx_sc_bar_free(nullptr);
    }

    // The slide flag runs from a slide's start until the position arrives.
    void slidingFollowsTheSlide()
    {
        std::unique_ptr<tdx_sc_bar, BarDeleter> bar(tdx_sc_bar_new());
        QVERIFY(!tdx_sc_bar_sliding(bar.get()));
        tdx_sc_bar_on_alt(bar.get(), 0);
        // The flag is up as soon as Alt starts the slide, before a tick has moved the position.
        QVERIFY(tdx_sc_bar_sliding(bar.get()));
        // The pointer is marked unknown and the zone count is 0, so a null zone list is accepted.
        // At 299 the slide has 1 ms left.
        tdx_sc_bar_tick(bar.get(), 299, 0, 0, 0, nullptr, 0, 0);
        QVERIFY(tdx_sc_bar_sliding(bar.get()));
        QCOMPARE(tdx_sc_bar_tick(bar.get(), 300, 0, 0, 0, nullptr, 0, 0), 1.0);
        QVERIFY(!tdx_sc_bar_sliding(bar.get()));
    }
};

// Runs without an application object, which is enough as the time is passed in and no event loop
// is needed.
QTEST_APPLESS_MAIN(TestScBar)
#include "tst_sc_bar.moc"
