// The keyboard's place is seen in light and dark: with the keyboard on a control its ring stands
// out at least 3:1 from what the same place shows without it, read from the display's pixels.
// A control's tip is drawn in the window's mode too.

#include "Contrast.h"
#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatKeys.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

class TestSeatsFocusRings : public SeatClassTest
{
    Q_OBJECT

    bool m_dark = false;
    bool m_signedIn = false;

    // The seat of that mode, started on the landing the first time it is asked for.
    bool seatIn(bool dark)
    {
        if (m_teacher && m_dark == dark)
            return m_teacher->running();
        m_teacher.reset();
        m_teacher = std::make_unique<Seat>(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        m_dark = dark;
        m_signedIn = false;
        return m_teacher->setSetting(QStringLiteral("general.colorMode"), dark ? QStringLiteral("dark") : QStringLiteral("light"))
               && m_teacher->start(*m_world) && m_teacher->waitReachable(QStringLiteral("landingSignIn"), 30000);
    }

    bool signedIn()
    {
        if (!m_signedIn)
            m_signedIn = SeatClass::signIn(*m_teacher, QString::fromLatin1(SeatClass::kTeacherEmail),
                                           QString::fromLatin1(SeatClass::kTeacherPassword));
        return m_signedIn;
    }

    // The display's picture once two reads in a row agree.
    bool settled(QImage *picture)
    {
        *picture = m_teacher->screen();
        return TestEnv::waitFor([&] {
            const QImage again = m_teacher->screen();
            const bool same = again == *picture;
            *picture = again;
            return same;
        }, 5000);
    }

    bool focusOn(const QString &name)
    {
        return TestEnv::waitFor([&] { return SeatKeys::focusPath(*m_teacher).value(0) == name; }, 5000);
    }

    // The least, along the middle third of the item's top edge, of the best contrast between the
    // two pictures in the rows from `from` to `to` of the edge (negative: above it).
    // `typical`: the median of the columns in place of the least, for a ring partly covered.
    static double ringContrast(const QImage &on, const QImage &off, const QRect &item, int from, int to,
                               bool typical = false)
    {
        std::vector<double> columns;
        double least = 1e9;
        for (int x = item.left() + item.width() / 3; x <= item.right() - item.width() / 3; ++x) {
            double best = 1;
            for (int y = item.top() + from; y <= item.top() + to; ++y) {
                if (on.valid(x, y))
                    best = std::max(best, Contrast::ratio(on.pixelColor(x, y), off.pixelColor(x, y)));
            }
            least = std::min(least, best);
            columns.push_back(best);
        }
        if (typical && !columns.empty()) {
            std::nth_element(columns.begin(), columns.begin() + long(columns.size() / 2), columns.end());
            return columns[columns.size() / 2];
        }
        return least;
    }

    struct Stop
    {
        QString name;
        QRect rect;
        QImage picture;
    };

    // Tab round the stops inside `within`, from where the keyboard is, with the picture of
    // each. The picture with the keyboard on the next stop is the one without the ring; a stop
    // that moved meanwhile (its view scrolled) is measured against nothing and left out.
    // Says which stops stand out less than 3:1, and how many were measured.
    QStringList faintRings(const QString &within, int tabs, int *measured)
    {
        Seat &seat = *m_teacher;
        *measured = 0;
        std::vector<Stop> stops;
        QString at;
        SeatKeys::focusPath(seat, &at);
        QStringList faint;
        for (int i = 0; i < tabs; ++i) {
            QStringList path, walked;
            if (!SeatKeys::tabOnce(seat, at, path, &walked))
                return {QStringLiteral("Tab %1 went nowhere").arg(i)};
            Stop stop{path.value(0), {}, {}};
            const bool inside = path.contains(within);
            if (inside)
                stop.rect = seat.screenRect(stop.name);
            if (!settled(&stop.picture))
                return {QStringLiteral("the screen does not settle")};
            if (!stops.empty() && !stops.back().rect.isEmpty()) {
                const Stop &was = stops.back();
                if (seat.screenRect(was.name) == was.rect) {
                    ++*measured;
                    // A field's ring may go round the box it sits in, some points out; a card
                    // floating over part of the page may hide some of it.
                    const double ratio = ringContrast(was.picture, stop.picture, was.rect, -16, 6, true);
                    if (ratio < 3.0)
                        faint.append(QStringLiteral("%1 %2:1").arg(was.name).arg(ratio, 0, 'f', 2));
                }
            }
            const bool round = std::any_of(stops.cbegin(), stops.cend(), [&](const Stop &s) {
                return !s.rect.isEmpty() && s.name == stop.name && s.rect == stop.rect;
            });
            if (round || (!inside && *measured > 0))
                break;
            stops.push_back(stop);
        }
        return faint;
    }

private slots:
    void theRingStandsOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("control");
        // The rows of one mode follow each other, the signed-out one first.
        for (const bool dark : {false, true}) {
            const char *mode = dark ? "dark" : "light";
            for (const char *c : {"create an account", "title bar button", "search field", "menu row", "assistant chip",
                                  "clock options"})
                QTest::addRow("%s, %s", c, mode) << dark << QString::fromLatin1(c);
        }
    }

    void theRingStandsOut()
    {
        QFETCH(bool, dark);
        QFETCH(QString, control);
        QVERIFY2(seatIn(dark), qPrintable(m_teacher->error()));
        Seat &seat = *m_teacher;
        QStringList walked;
        QString name;
        // Rows above (negative) or below the item's top edge where its ring lies.
        int from = -4;
        int to = 0;
        // The key that takes the keyboard off the control, the picture without the ring.
        QString away = QStringLiteral("Tab");
        if (control == QLatin1String("create an account")) {
            QVERIFY(!m_signedIn);
            name = QStringLiteral("createAccount");
            QVERIFY2(SeatKeys::tabTo(seat, name, &walked, 20), qPrintable(walked.join(u',')));
        } else {
            QVERIFY2(signedIn(), qPrintable(seat.error()));
            if (control == QLatin1String("assistant chip")) {
                SEAT_DO(seat, key(QStringLiteral("alt+h")));
                SEAT_DO(seat, waitSees(QStringLiteral("Tandro Assistant")));
                SEAT_DO(seat, key(QStringLiteral("Down")));
                SEAT_DO(seat, key(QStringLiteral("Return")));
                SEAT_DO(seat, waitSeesNot(QStringLiteral("Check for updates")));
                QVERIFY2(SeatKeys::tabUntil(seat, [&](const QStringList &p) {
                    return name = p.value(0), name.startsWith(QLatin1String("helpChip:"));
                }, &walked), qPrintable(walked.join(u',')));
            } else {
                SEAT_DO(seat, key(QStringLiteral("ctrl+e")));
                QVERIFY(focusOn(QStringLiteral("searchField")));
                name = QStringLiteral("searchField");
                if (control != QLatin1String("search field")) {
                    name = control == QLatin1String("clock options") ? QStringLiteral("clockOptions")
                                                                     : QStringLiteral("avatar");
                    QVERIFY2(SeatKeys::tabTo(seat, name, &walked), qPrintable(walked.join(u',')));
                }
                if (control == QLatin1String("menu row")) {
                    SEAT_DO(seat, key(QStringLiteral("Return")));
                    SEAT_DO(seat, waitSees(QStringLiteral("Switch account")));
                    name = QStringLiteral("presenceRow");
                    SEAT_DO(seat, key(QStringLiteral("Down")));
                    QVERIFY2(focusOn(name), qPrintable(SeatKeys::focusPath(seat).join(u'<')));
                    away = QStringLiteral("Down");
                    // The ring lies inside the row.
                    from = 1;
                    to = 5;
                }
            }
        }
        QVERIFY(focusOn(name));
        const QRect item = seat.screenRect(name);
        QVERIFY2(!item.isEmpty(), qPrintable(name));
        QImage on;
        QVERIFY(settled(&on));
        SEAT_DO(seat, key(away));
        QVERIFY(TestEnv::waitFor([&] { return SeatKeys::focusPath(seat).value(0) != name; }, 5000));
        QImage off;
        QVERIFY(settled(&off));
        const double ratio = ringContrast(on, off, item, from, to);
        if (control == QLatin1String("menu row"))
            SEAT_DO(seat, key(QStringLiteral("Escape")));
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1's ring stands out %2:1 at %3")
                                              .arg(name)
                                              .arg(ratio, 0, 'f', 2)
                                              .arg(seat.grab(QStringLiteral("ring")))));
    }

    void theSearchFieldStandsOutFromTheBar_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The title bar's search field, without the keyboard or the pointer, is told from the bar
    // around it: its edge stands out at least 3:1 at its top and at its left end.
    void theSearchFieldStandsOutFromTheBar()
    {
        QFETCH(bool, dark);
        QVERIFY2(seatIn(dark), qPrintable(m_teacher->error()));
        QVERIFY2(signedIn(), qPrintable(m_teacher->error()));
        Seat &seat = *m_teacher;
        SEAT_DO(seat, waitReachable(QStringLiteral("searchPill"), 20000));
        QVERIFY(TestEnv::waitFor([&] { return SeatKeys::focusPath(seat).value(0) != QLatin1String("searchField"); }, 5000));
        const QRect pill = seat.screenRect(QStringLiteral("searchPill"));
        QVERIFY(!pill.isEmpty());
        SEAT_DO(seat, hover(pill.bottomRight() + QPoint(200, 200)));
        QImage screen;
        QVERIFY(settled(&screen));
        // The best contrast with the bar a few points out, along the edge's first points in.
        const auto edge = [&](QPoint out, QPoint step) {
            double best = 1;
            for (int i = 3; i <= 7; ++i)
                best = std::max(best, Contrast::ratio(screen.pixelColor(out), screen.pixelColor(out + step * i)));
            return best;
        };
        const double top = edge(QPoint(pill.center().x() - pill.width() / 4, pill.top() - 4), QPoint(0, 1));
        const double left = edge(QPoint(pill.left() - 4, pill.center().y()), QPoint(1, 0));
        QVERIFY2(std::min(top, left) >= 3.0, qPrintable(QStringLiteral("the field stands out %1:1 at its top, %2:1 at its "
                                                                       "left end (%3)")
                                                            .arg(top, 0, 'f', 2)
                                                            .arg(left, 0, 'f', 2)
                                                            .arg(seat.grab(QStringLiteral("search")))));
    }

    // Every stop of the pre-join card draws a ring as Tab reaches it: the picture with the
    // keyboard on a stop against the one with it on the next.
    void thePrejoinCardsStopsShowTheirRing_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void thePrejoinCardsStopsShowTheirRing()
    {
        QFETCH(bool, dark);
        QVERIFY2(seatIn(dark), qPrintable(m_teacher->error()));
        QVERIFY2(signedIn(), qPrintable(m_teacher->error()));
        Seat &seat = *m_teacher;
        const QString id = QString::fromLatin1(SeatClass::kClassId);
        SEAT_DO(seat, click(QStringLiteral("railItem-1")));
        SEAT_DO(seat, click(QStringLiteral("mtgOpen:") + id));
        SEAT_DO(seat, click(QStringLiteral("mtgStart:") + id));
        SEAT_DO(seat, waitShown(QStringLiteral("prejoinCard"), 30000));
        struct Stop
        {
            QString name;
            QRect rect;
            QImage picture;
        };
        std::vector<Stop> stops;
        QString at;
        SeatKeys::focusPath(seat, &at);
        for (int i = 0; i < 12; ++i) {
            QStringList path, walked;
            QVERIFY2(SeatKeys::tabOnce(seat, at, path, &walked), qPrintable(QStringLiteral("Tab %1 went nowhere").arg(i)));
            if (!path.contains(QLatin1String("prejoinCard")))
                continue;
            // Round the card once; the picture of the first stop again is the last one's without it.
            if (std::any_of(stops.cbegin(), stops.cend(), [&](const Stop &s) { return s.name == path.value(0); })) {
                Stop again{path.value(0), {}, {}};
                QVERIFY2(settled(&again.picture), "the screen does not settle");
                stops.push_back(again);
                break;
            }
            Stop stop{path.value(0), seat.screenRect(path.value(0)), {}};
            QVERIFY2(settled(&stop.picture), "the screen does not settle");
            stops.push_back(stop);
        }
        QVERIFY2(stops.size() >= 9, qPrintable(QString::number(stops.size())));
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            const Stop &s = stops[i];
            // A ring lies within a few points of its stop's top edge; the name's goes round its box.
            const int from = s.name == QLatin1String("nameField") ? -16 : -6;
            const double ratio = ringContrast(s.picture, stops[i + 1].picture, s.rect, from, 6);
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1's ring stands out %2:1").arg(s.name).arg(ratio, 0, 'f', 2)));
        }
        SEAT_DO(seat, click(QStringLiteral("closeButton")));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("Show this preview when joining")));
    }

    // The pointer resting on the title bar's profile button brings its tip: dark with light
    // letters in dark mode, light with dark letters in light mode, the letters 4.5:1 over it.
    void theTipFollowsTheMode_data()
    {
        QTest::addColumn<bool>("dark");
        // The last test's seat is the dark one.
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }

    void theTipFollowsTheMode()
    {
        QFETCH(bool, dark);
        QVERIFY2(seatIn(dark), qPrintable(m_teacher->error()));
        QVERIFY2(signedIn(), qPrintable(m_teacher->error()));
        Seat &seat = *m_teacher;
        SEAT_DO(seat, waitTip(QStringLiteral("avatar"), QStringLiteral("Profile")));
        QRect letters;
        for (const Seat::Drawn &d : seat.drawn())
            if (d.text == QLatin1String("Profile"))
                letters = d.rect;
        QVERIFY2(!letters.isEmpty(), qPrintable(seat.drawnTexts().join(u',')));
        const QImage shown = seat.screen();
        // The tip's own ground, just above and below its letters, and the letters' ink: the
        // pixel among them farthest from that ground.
        QList<int> greys;
        QList<QColor> ground;
        for (int x = letters.left(); x <= letters.right(); ++x)
            for (const int y : {letters.top() - 2, letters.bottom() + 2})
                if (shown.valid(x, y)) {
                    ground << shown.pixelColor(x, y);
                    greys << qGray(shown.pixel(x, y));
                }
        QVERIFY(!ground.isEmpty());
        std::vector<int> order(size_t(greys.size()));
        std::iota(order.begin(), order.end(), 0);
        std::nth_element(order.begin(), order.begin() + long(order.size() / 2), order.end(),
                         [&](int a, int b) { return greys[a] < greys[b]; });
        const QColor fill = ground[order[order.size() / 2]];
        QColor ink = fill;
        for (int y = letters.top(); y <= letters.bottom(); ++y)
            for (int x = letters.left(); x <= letters.right(); ++x)
                if (shown.valid(x, y) && Contrast::ratio(shown.pixelColor(x, y), fill) > Contrast::ratio(ink, fill))
                    ink = shown.pixelColor(x, y);
        const QString seen = QStringLiteral("the tip is drawn %1 on %2 (%3)")
                                 .arg(ink.name(), fill.name(), seat.grab(QStringLiteral("tip")));
        QVERIFY2(dark ? Contrast::luminance(fill) < 0.2 : Contrast::luminance(fill) > 0.6, qPrintable(seen));
        QVERIFY2(dark == (Contrast::luminance(ink) > Contrast::luminance(fill)), qPrintable(seen));
        QVERIFY2(Contrast::ratio(ink, fill) >= 4.5, qPrintable(seen));
    }

    void everyStopOfThePageShowsItsRing_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("rail");
        QTest::addColumn<QString>("page");
        for (const bool dark : {false, true}) {
            const char *mode = dark ? "dark" : "light";
            QTest::addRow("recordings, %s", mode) << dark << QStringLiteral("railItem-2") << QStringLiteral("page-2");
            QTest::addRow("whiteboards, %s", mode) << dark << QStringLiteral("railItem-6") << QStringLiteral("page-6");
        }
    }

    // Tab through a page from the rail: each stop on it draws a ring that stands out.
    void everyStopOfThePageShowsItsRing()
    {
        QFETCH(bool, dark);
        QFETCH(QString, rail);
        QFETCH(QString, page);
        QVERIFY2(seatIn(dark), qPrintable(m_teacher->error()));
        QVERIFY2(signedIn(), qPrintable(m_teacher->error()));
        Seat &seat = *m_teacher;
        SEAT_DO(seat, click(rail, 20000));
        SEAT_DO(seat, waitShown(page, 20000));
        QStringList walked;
        QVERIFY2(SeatKeys::tabTo(seat, rail, &walked), qPrintable(walked.join(u',')));
        int measured = 0;
        const QStringList faint = faintRings(page, 40, &measured);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral(", ")) + QStringLiteral(" at ") +
                                             seat.grab(QStringLiteral("rings"))));
        QVERIFY2(measured >= 2, qPrintable(QString::number(measured)));
    }

    // The meeting's share picker, dark in either mode: Tab goes round its stops, each with
    // its ring.
    void theSharePickersStopsShowTheirRing()
    {
        QVERIFY2(seatIn(true), qPrintable(m_teacher->error()));
        QVERIFY2(signedIn(), qPrintable(m_teacher->error()));
        Seat &seat = *m_teacher;
        QVERIFY2(SeatClass::startClass(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("tool:share")));
        SEAT_DO(seat, waitReachable(QStringLiteral("pickerShare"), 20000));
        int measured = 0;
        const QStringList faint = faintRings(QStringLiteral("pickerCard"), 30, &measured);
        const QString grab = faint.isEmpty() ? QString() : seat.grab(QStringLiteral("picker"));
        SEAT_DO(seat, key(QStringLiteral("Escape")));
        SEAT_DO(seat, waitHidden(QStringLiteral("pickerShare")));
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral(", ")) + QStringLiteral(" at ") + grab));
        // Close, the three tabs, the screen, Expand, two options and Share; the sound's
        // stops are off on a seat without a sound server.
        QVERIFY2(measured >= 9, qPrintable(QString::number(measured)));
    }

    // In the same meeting, the chat box draws a ring while it has the keyboard, not only its
    // cursor.
    void theChatBoxShowsItsRing()
    {
        QVERIFY2(m_teacher && m_dark && m_teacher->running(), "no meeting from the test before");
        Seat &seat = *m_teacher;
        SEAT_DO(seat, click(QStringLiteral("tool:chat")));
        SEAT_DO(seat, waitReachable(QStringLiteral("chatBox")));
        QVERIFY2(focusOn(QStringLiteral("chatBox")), qPrintable(SeatKeys::focusPath(seat).join(u'<')));
        const QRect box = seat.screenRect(QStringLiteral("chatBox"));
        QImage on;
        QVERIFY(settled(&on));
        SEAT_DO(seat, key(QStringLiteral("Tab")));
        QVERIFY(TestEnv::waitFor([&] { return SeatKeys::focusPath(seat).value(0) != QLatin1String("chatBox"); }, 5000));
        QImage off;
        QVERIFY(settled(&off));
        QCOMPARE(seat.screenRect(QStringLiteral("chatBox")), box);
        const double ratio = ringContrast(on, off, box, -16, 6, true);
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("the chat box's ring stands out %1:1 at %2")
                                              .arg(ratio, 0, 'f', 2)
                                              .arg(seat.grab(QStringLiteral("chat-ring")))));
    }

    void theBannersButtonsShowTheirRing_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Home's banner of the class on another device keeps its violet in both modes: its Switch
    // and Close ring so that the ring stands out from it.
    void theBannersButtonsShowTheirRing()
    {
        QFETCH(bool, dark);
        QVERIFY2(seatIn(dark), qPrintable(m_teacher->error()));
        QVERIFY2(signedIn(), qPrintable(m_teacher->error()));
        Seat &seat = *m_teacher;
        SEAT_DO(seat, waitSees(QStringLiteral("Move this meeting to this computer."), 30000));
        SEAT_DO(seat, waitReachable(QStringLiteral("switchHere"), 10000));
        SEAT_DO(seat, key(QStringLiteral("ctrl+e")));
        QVERIFY(focusOn(QStringLiteral("searchField")));
        QStringList walked;
        QVERIFY2(SeatKeys::tabTo(seat, QStringLiteral("switchHere"), &walked), qPrintable(walked.join(u',')));
        // From the stop before, so that Switch is pictured too.
        SEAT_DO(seat, key(QStringLiteral("shift+Tab")));
        QVERIFY(TestEnv::waitFor([&] { return SeatKeys::focusPath(seat).value(0) != QLatin1String("switchHere"); }, 5000));
        int measured = 0;
        const QStringList faint = faintRings(QStringLiteral("switchStrip"), 3, &measured);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral(", ")) + QStringLiteral(" at ") +
                                             seat.grab(QStringLiteral("banner"))));
        QVERIFY2(measured == 2, qPrintable(QString::number(measured)));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsFocusRings)
#include "tst_seats_focus_rings.moc"
