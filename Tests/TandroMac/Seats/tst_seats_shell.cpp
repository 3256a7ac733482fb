// The main window, its cards and the Settings window as one person uses them, on a display of
// their own: signing out from the profile menu, Escape on a question and on a sheet, the status
// lines after a change, the greeting after an install, what the app and its update check say
// about themselves on Linux, and how it draws where OpenGL is a software rasterizer.

#include "Seat.h"
#include "SeatApi.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QDate>
#include <QImage>
#include <QJsonValue>
#include <QLocale>
#include <QSet>
#include <QSysInfo>
#include <QTest>

#include <algorithm>
#include <memory>

class TestSeatsShell : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeatWorld> m_world;

    // The app started and the teacher signed in from the landing.
    bool signedIn(Seat &seat)
    {
        return SeatClass::startAsTeacher(seat, *m_world);
    }

    // The first drawn text that holds one of the words, else empty.
    static QString holding(const QStringList &texts, const QStringList &words)
    {
        for (const QString &t : texts) {
            for (const QString &w : words) {
                if (t.contains(w))
                    return t;
            }
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
    }

    void cleanupTestCase() { m_world.reset(); }

    // Avatar ▸ Sign out ▸ Sign out, then the card's Sign out, by click and by the keyboard: the
    // window ends on the signed-out landing.
    void signOutFromTheProfileMenu_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("Tab and Return") << true;
    }

    void signOutFromTheProfileMenu()
    {
        QFETCH(bool, byKey);
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, click(QStringLiteral("signOutRow")));
        SEAT_DO(seat, click(QStringLiteral("signOutOne")));
        SEAT_DO(seat, waitSees(QStringLiteral("Sign out of Tandro?")));
        // The drawn panel ends with the card's buttons and its own margin: from just under Sign
        // out, straight down, the panel's fill lasts only that margin before its edge.
        const QRect ok = seat.screenRect(QStringLiteral("confirmOk"));
        QVERIFY(ok.isValid());
        int band = -1;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const QImage screen = seat.screen();
                         const int x = ok.center().x();
                         const QRgb fill = screen.pixel(x, ok.bottom() + 2);
                         band = 0;
                         for (int y = ok.bottom() + 2; y < screen.height() && screen.pixel(x, y) == fill; ++y)
                             ++band;
                         return band <= 20;
                     },
                     5000),
                 qPrintable(QStringLiteral("the panel goes on %1 px under its buttons").arg(band) +
                            seat.grab(QStringLiteral("signout-panel"))));
        if (byKey) {
            // The card opens with the keyboard on Cancel, unringed after a click: one Tab rings
            // Sign out, and Return signs out.
            SEAT_DO(seat, waitReachable(QStringLiteral("confirmOk")));
            const auto signOut = [&seat] { return seat.picture(QStringLiteral("confirmOk"), {}, 4); };
            QImage opened;
            QVERIFY2(TestEnv::waitFor(
                         [&] {
                             const QImage was = signOut();
                             opened = signOut();
                             return !opened.isNull() && Seat::pixelsApart(was, opened) == 0;
                         },
                         5000),
                     "the card's Sign out does not come to rest");
            SEAT_DO(seat, key(QStringLiteral("Tab")));
            QVERIFY2(TestEnv::waitFor([&] { return Seat::pixelsApart(signOut(), opened) > 8; }, 5000),
                     qPrintable(QStringLiteral("Tab does not ring Sign out") + seat.grab(QStringLiteral("confirm-tab"))));
            SEAT_DO(seat, key(QStringLiteral("Return")));
        } else {
            SEAT_DO(seat, click(QStringLiteral("confirmOk")));
        }
        SEAT_DO(seat, waitSees(QStringLiteral("Welcome to Tandro"), 20000));
        SEAT_DO(seat, waitReachable(QStringLiteral("landingSignIn")));
    }

    // The teacher's sessions are ended from another device: the seat's next call finds its
    // session refused, and the sign-in pane says what happened in words a person reads, not
    // the service's bare refusal.
    void aSessionEndedElsewhereSaysSo()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SeatApi other(m_world->apiBase());
        QVERIFY(other.signInAsTeacher());
        QCOMPARE(other.call("POST", QStringLiteral("/auth/sessions/revoke-all")).first, 204);
        // The home page's own polls usually find it first; else the next page opened does.
        const QString sentence = QStringLiteral("You were signed out of this device. Please sign in again.");
        if (!seat.waitSees(sentence, 5000))
            SEAT_DO(seat, click(QStringLiteral("railItem-1")));
        SEAT_DO(seat, waitSees(sentence, 20000));
        QVERIFY2(seat.waitSeesNot(QStringLiteral("Unauthorized"), 1000),
                 qPrintable(seat.drawnTexts().join(QStringLiteral(" | "))));
    }

    // Notifications & sounds: each count sits in an accent capsule between the label's
    // brackets, and the keywords flyout saves with an accent Done. Chat: the badge sheet ends
    // with a tinted Close at the right of its 380-px column.
    void settingsButtonsWearTheirColours()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        const auto accent = [](const QColor &c) { return c.blue() > 200 && c.red() < 110 && c.green() < 90; };
        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, click(QStringLiteral("settingsRow")));
        SEAT_DO(seat, click(QStringLiteral("nav:Notifications & sounds"), 20000));
        const QString row = QStringLiteral("keywordsRow");
        SEAT_DO(seat, waitSees(QStringLiteral("Desktop notifications"), 20000));
        // The rows are down the page.
        for (int turn = 0; turn < 12 && !seat.waitReachable(QStringLiteral("contactsRow"), 300); ++turn) {
            // Over any text of the page, right of the page list.
            const QList<Seat::Drawn> drawn = seat.drawn();
            int navRight = 0;
            for (const Seat::Drawn &d : drawn)
                if (d.text == QLatin1String("My account"))
                    navRight = d.rect.right();
            QPoint over;
            for (const Seat::Drawn &d : drawn)
                if (navRight > 0 && d.rect.left() > navRight + 40)
                    over = d.rect.center();
            QVERIFY2(!over.isNull() && seat.wheel(over, 3), qPrintable(seat.error()));
        }
        SEAT_DO(seat, waitSees(QStringLiteral("Keywords mentioned ("), 20000, row));
        SEAT_DO(seat, waitSees(QStringLiteral(")"), 5000, row));
        SEAT_DO(seat, waitReachable(QStringLiteral("countBadge"), 10000, row));
        QString seen;
        const auto badgeOk = [&](const QString &count) {
            const QRect badge = seat.screenRect(QStringLiteral("countBadge"), row);
            const QColor fill = seat.screen().pixelColor(badge.x() + 2, badge.center().y());
            QString digits;
            for (const Seat::Drawn &d : seat.drawn(row))
                if (badge.contains(d.rect.center()))
                    digits = d.text;
            seen = QStringLiteral("%1 in %2x%3 of %4").arg(digits).arg(badge.width()).arg(badge.height()).arg(fill.name());
            return digits == count && badge.height() == 16 && badge.width() >= 16 && accent(fill);
        };
        QVERIFY2(TestEnv::waitFor([&] { return badgeOk(QStringLiteral("0")); }, 10000),
                 qPrintable(seen + seat.grab(QStringLiteral("count-badge"))));

        SEAT_DO(seat, click(QStringLiteral("manage"), 10000, row));
        SEAT_DO(seat, click(QStringLiteral("keywordField"), 10000));
        SEAT_DO(seat, typeText(QStringLiteral(" homework, ,exam ")));
        SEAT_DO(seat, waitReachable(QStringLiteral("keywordsDone"), 10000));
        const QRect done = seat.screenRect(QStringLiteral("keywordsDone"));
        QVERIFY2(accent(seat.screen().pixelColor(done.x() + 4, done.center().y())),
                 qPrintable(seat.grab(QStringLiteral("keywords-done"))));
        SEAT_DO(seat, waitSees(QStringLiteral("Done"), 5000, QStringLiteral("keywordsDone")));
        SEAT_DO(seat, click(QStringLiteral("keywordsDone")));
        QVERIFY2(TestEnv::waitFor([&] { return badgeOk(QStringLiteral("2")); }, 10000),
                 qPrintable(seen + seat.grab(QStringLiteral("count-badge-2"))));

        SEAT_DO(seat, click(QStringLiteral("nav:Chat"), 20000));
        SEAT_DO(seat, click(QStringLiteral("badgesManage"), 20000));
        const QString help = QStringLiteral("Show unread message badges for these sections of the Chat sidebar.");
        SEAT_DO(seat, waitSees(help, 10000));
        SEAT_DO(seat, waitReachable(QStringLiteral("badgesClose"), 10000));
        QRect chats, close;
        for (const Seat::Drawn &d : seat.drawn()) {
            if (d.text == QLatin1String("Chats"))
                chats = d.rect;
            else if (d.text == QLatin1String("Close"))
                close = d.rect;
        }
        const QRect button = seat.screenRect(QStringLiteral("badgesClose"));
        QVERIFY2(chats.isValid() && close.isValid(), qPrintable(seat.drawnTexts().join(u'|')));
        QVERIFY2(qAbs(button.right() + 1 - chats.left() - 380) <= 2 && close.top() > chats.bottom(),
                 qPrintable(QStringLiteral("Close ends %1 px right of the switches' labels").arg(button.right() + 1 - chats.left())));
        const QImage screen = seat.screen();
        const QColor fill = screen.pixelColor(button.x() + 3, button.center().y());
        QVERIFY2(fill.red() >= 240 && fill.red() <= 250 && fill.blue() >= 245, qPrintable(fill.name()));
        bool tinted = false;
        for (int y = close.top(); y <= close.bottom() && !tinted; ++y)
            for (int x = close.left(); x <= close.right() && !tinted; ++x) {
                const QColor c = screen.pixelColor(x, y);
                tinted = c.blue() - c.green() > 70 && c.red() < 150;
            }
        QVERIFY2(tinted, qPrintable(seat.grab(QStringLiteral("badges-close"))));
        SEAT_DO(seat, click(QStringLiteral("badgesClose")));
        SEAT_DO(seat, waitSeesNot(help, 10000));
    }

    // My account's inline confirmations: "Cancel" comes first and the action is the filled
    // button beside it; Cancel closes the question. The portal links are the wide outlined
    // buttons, whose fill follows the pointer.
    void myAccountAsksWithCancelFirst()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, click(QStringLiteral("settingsRow")));
        SEAT_DO(seat, click(QStringLiteral("nav:My account"), 20000));
        SEAT_DO(seat, waitSees(QStringLiteral("Edit my profile"), 20000));

        const QRect link = seat.screenRect(QStringLiteral("editProfile"));
        QCOMPARE(link.size(), QSize(255, 38));
        const QPoint inside = link.topLeft() + QPoint(6, link.height() / 2);
        const QColor still = seat.screen().pixelColor(inside);
        QVERIFY(seat.hover(link.center()));
        QTRY_VERIFY_WITH_TIMEOUT(seat.screen().pixelColor(inside) != still, 5000);

        const QString question = QStringLiteral("Sign out of Tandro? You can sign in again any time with your email.");
        SEAT_DO(seat, click(QStringLiteral("signOut")));
        SEAT_DO(seat, waitSees(question));
        QRect cancel, action;
        for (const Seat::Drawn &d : seat.drawn()) {
            if (d.text == QLatin1String("Cancel"))
                cancel = d.rect;
            else if (d.text == QLatin1String("Sign out") && d.rect.top() > seat.screenRect(QStringLiteral("signOut")).bottom())
                action = d.rect;
        }
        QVERIFY2(cancel.isValid() && action.isValid(), "the question's two buttons are not both drawn");
        QVERIFY2(cancel.right() < action.left(), "Cancel is not drawn before Sign out");
        // The action's button is filled: its pixels beside the letters are the brand's violet, not the page.
        const QRect button = seat.screenRect(QStringLiteral("signOutConfirm"));
        const QColor fill = seat.screen().pixelColor(button.left() + 4, button.center().y());
        QVERIFY2(fill.blue() > 200 && fill.red() < 120 && fill.green() < 100, qPrintable(fill.name()));

        SEAT_DO(seat, click(QStringLiteral("signOutCancel")));
        SEAT_DO(seat, waitSeesNot(question));
        SEAT_DO(seat, waitSees(QStringLiteral("Edit my profile")));
    }

    // Meetings in its Day view with the calendar panel and the assistant beside it: the header's
    // Today, date title and view button each keep their own place.
    void meetingsHeaderKeepsItsPartsApart()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("railItem-1")));
        SEAT_DO(seat, click(QStringLiteral("meetingsView")));
        SEAT_DO(seat, click(QStringLiteral("meetingsViewDay")));
        SEAT_DO(seat, waitSees(QStringLiteral("Day")));
        SEAT_DO(seat, click(QStringLiteral("assistant")));
        SEAT_DO(seat, waitShown(QStringLiteral("assistantPanel")));
        SEAT_DO(seat, click(QStringLiteral("calendar")));
        // The panels slide in: the header is judged once its place stops changing.
        QRect today, view, titleText;
        const auto apart = [&] {
            const QRect title = seat.screenRect(QStringLiteral("meetingsTitle"));
            today = view = titleText = QRect();
            for (const Seat::Drawn &d : seat.drawn()) {
                if (d.rect.center().y() < title.top() || d.rect.center().y() > title.bottom())
                    continue;
                if (d.text == QLatin1String("Today"))
                    today = d.rect;
                else if (d.text == QLatin1String("Day"))
                    view = d.rect;
                else if (title.contains(d.rect.center()))
                    titleText = d.rect;
            }
            return today.isValid() && view.isValid() && titleText.isValid() && today.right() < titleText.left() &&
                   titleText.right() < view.left();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(apart(), qPrintable(QStringLiteral("Today %1, title %2, view %3")
                                                          .arg(today.x()).arg(titleText.x()).arg(view.x())),
                                  10000);

        // The sidebar has no room beside the list: it shows on request, over the list, and goes.
        const QString month = QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("MMMM yyyy"));
        SEAT_DO(seat, waitSeesNot(month));
        SEAT_DO(seat, click(QStringLiteral("sideShow")));
        SEAT_DO(seat, waitSees(month));
        SEAT_DO(seat, click(QStringLiteral("sideHide")));
        SEAT_DO(seat, waitSeesNot(month));
    }

    // The title bar's Create menu and the profile menu's Help open what they name.
    void menusOpenWhatTheyName_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("seen");
        QTest::newRow("Create ▸ Calendar event") << QStringList{"create", "createEvent"} << "topicField" << QString();
        QTest::newRow("Create ▸ Whiteboard") << QStringList{"create", "createBoard"} << "wbEditor" << QString();
        QTest::newRow("Help ▸ Tandro Assistant") << QStringList{"avatar", "helpRow", "helpAssistant"} << QString()
                                                 << "How may I help you today?";
    }

    void menusOpenWhatTheyName()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, shown);
        QFETCH(QString, seen);
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        for (const QString &name : clicks)
            SEAT_DO(seat, click(name));
        if (!shown.isEmpty())
            SEAT_DO(seat, waitShown(shown, 20000));
        if (!seen.isEmpty())
            SEAT_DO(seat, waitSeesPart(seen, 20000));
    }

    // A page dragged off the rail onto More, and from the More menu back between Home and the
    // next page: it lands there and the menu closes behind it.
    void aPageDraggedBackFromMore()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        // Meetings draws no "My Notes" of its own, so that text is the More menu's alone.
        SEAT_DO(seat, click(QStringLiteral("railItem-1")));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("My Notes")));
        const auto path = [](QPoint from, QPoint to) {
            QList<QPoint> points{from, from + QPoint(0, to.y() > from.y() ? 8 : -8)};
            for (int i = 1; i <= 8; ++i)
                points << from + (to - from) * i / 8;
            points << to;
            return points;
        };
        const QRect boards = seat.screenRect(QStringLiteral("railItem-6"));
        const QRect more = seat.screenRect(QStringLiteral("railMore"));
        QVERIFY(boards.isValid() && more.isValid());
        SEAT_DO(seat, drag(path(boards.center(), more.center())));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("Whiteboards")));

        SEAT_DO(seat, click(QStringLiteral("railMore")));
        SEAT_DO(seat, waitSees(QStringLiteral("My Notes")));
        SEAT_DO(seat, waitReachable(QStringLiteral("morePage-6")));
        const QRect entry = seat.screenRect(QStringLiteral("morePage-6"));
        const QRect home = seat.screenRect(QStringLiteral("railItem-0"));
        // Below Home's middle and above the next page's: the slot after Home.
        SEAT_DO(seat, drag(path(entry.center(), home.center() + QPoint(0, 22))));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("My Notes")));
        QRect homeText, boardsText;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                homeText = boardsText = QRect();
                for (const Seat::Drawn &d : seat.drawn()) {
                    if (d.rect.center().x() > home.right())
                        continue;
                    if (d.text == QLatin1String("Home"))
                        homeText = d.rect;
                    else if (d.text == QLatin1String("Whiteboards"))
                        boardsText = d.rect;
                }
                return homeText.isValid() && boardsText.isValid();
            }(),
            5000);
        // One rail pitch (58) below Home's label: the first slot after it.
        QVERIFY2(qAbs(boardsText.center().y() - homeText.center().y() - 58) <= 2,
                 qPrintable(QStringLiteral("Whiteboards drawn %1 px under Home")
                                .arg(boardsText.center().y() - homeText.center().y())));
    }

    // A rail page dragged to another slot is drawn as its neighbours are once the pointer has
    // gone: no hover veil stays on it, wherever the drag let go.
    void aDraggedRailPageLetsGoOfItsVeil_data()
    {
        QTest::addColumn<QPoint>("releaseBeside"); // from the drop slot's middle
        QTest::newRow("on the rail") << QPoint(0, 0);
        QTest::newRow("beside the rail") << QPoint(120, 0);
    }

    void aDraggedRailPageLetsGoOfItsVeil()
    {
        QFETCH(QPoint, releaseBeside);
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        const QRect home = seat.screenRect(QStringLiteral("railItem-0"));
        const QRect tasks = seat.screenRect(QStringLiteral("railItem-7"));
        QVERIFY(home.isValid() && tasks.isValid());
        // Away from the rail, on the page: the pointer over nothing of the rail.
        const QPoint away = home.center() + QPoint(500, 200);
        const QPoint from = tasks.center();
        const QPoint to = home.center() + QPoint(0, 22);
        QList<QPoint> path{from, from + QPoint(0, -8)};
        for (int i = 1; i <= 8; ++i)
            path << from + (to - from) * i / 8;
        path << to << to + releaseBeside;
        SEAT_DO(seat, drag(path));
        // Tasks now right under Home.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(seat.screenRect(QStringLiteral("railItem-7")).top() - home.top() - 58) <= 2, 5000);
        QVERIFY(seat.hover(away + QPoint(0, 40)));
        QVERIFY(seat.hover(away));
        const auto settled = [&seat] {
            QImage now;
            TestEnv::waitFor(
                [&] {
                    const QImage was = seat.picture(QStringLiteral("railItem-7"));
                    now = seat.picture(QStringLiteral("railItem-7"));
                    return !now.isNull() && Seat::pixelsApart(was, now, 2) == 0;
                },
                5000);
            return now;
        };
        const QImage afterDrag = settled();
        // The same item hovered, then left by the pointer as a person passes over it.
        const QRect moved = seat.screenRect(QStringLiteral("railItem-7"));
        QVERIFY(seat.hover(moved.center()));
        QImage hovered;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         hovered = seat.picture(QStringLiteral("railItem-7"));
                         return Seat::pixelsApart(hovered, afterDrag, 6) > 200;
                     },
                     3000),
                 qPrintable(QStringLiteral("Tasks under the pointer is drawn as after the drag: its veil stayed on") +
                            seat.grab(QStringLiteral("rail-veil-hovered"))));
        QVERIFY(seat.hover(away));
        const QImage left = settled();
        QVERIFY2(Seat::pixelsApart(hovered, left, 6) > 200, "the veil stays after the pointer left");
        const int apart = Seat::pixelsApart(afterDrag, left, 6);
        QVERIFY2(apart == 0, qPrintable(QStringLiteral("after the drag Tasks keeps a veil: %1 pixels differ").arg(apart) +
                                        seat.grab(QStringLiteral("rail-veil"))));
    }

    // A visit with a long name: its row is cut short and its time stays inside the menu.
    void historyKeepsTheTimeOfALongVisit()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("railItem-1")));
        // The demo's recording "Year 9 Physics: Forces and Motion", opened from the search.
        SEAT_DO(seat, click(QStringLiteral("searchPill")));
        SEAT_DO(seat, typeText(QStringLiteral("forces")));
        SEAT_DO(seat, waitSees(QStringLiteral("RECORDINGS"), 20000));
        SEAT_DO(seat, key(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(seat.windowTitled(QStringLiteral("Year 9 Physics: Forces and Motion")).isValid(), 20000);
        SEAT_DO(seat, click(QStringLiteral("history")));
        SEAT_DO(seat, waitSees(QStringLiteral("Recent history")));
        const QRect row = seat.screenRect(QStringLiteral("historyRow"));
        QVERIFY(row.isValid());
        QList<Seat::Drawn> times;
        bool cut = false;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                times.clear();
                cut = false;
                for (const Seat::Drawn &d : seat.drawn()) {
                    if (d.text == QLatin1String("Just now") || d.text.endsWith(QLatin1String(" min ago")))
                        times << d;
                    else if (d.text.startsWith(QLatin1String("Year 9 Physics")))
                        cut = d.elided;
                }
                return times.size() == 2;
            }(),
            5000);
        QVERIFY2(cut, "the recording's long name is not cut short in its row");
        for (const Seat::Drawn &t : std::as_const(times))
            QVERIFY2(t.rect.right() <= row.right() - 12,
                     qPrintable(QStringLiteral("a time ends at %1, the menu at %2").arg(t.rect.right()).arg(row.right())));
    }

    // A recording opened from the search before the Recordings page was ever shown plays under
    // its own name: in the window's title and over the video.
    void theRecordingPlayerIsCalledByItsName()
    {
        const QString name = QStringLiteral("Year 9 Physics: Forces and Motion");
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("searchPill")));
        SEAT_DO(seat, typeText(QStringLiteral("forces")));
        SEAT_DO(seat, waitSees(QStringLiteral("RECORDINGS"), 20000));
        SEAT_DO(seat, key(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(seat.windowTitled(name).isValid(), 20000);
        SEAT_DO(seat, waitSees(name, 10000, QStringLiteral("recPlayerTitle")));
        QVERIFY2(!seat.windowTitled(QStringLiteral("Recording")).isValid(), "a player window is titled Recording");
    }

    // The profile menu's address menu says in full who is signed in.
    void theAddressMenuShowsTheWholeAddress()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, waitSees(QStringLiteral("tea***@northfield.test")));
        SEAT_DO(seat, click(QStringLiteral("emailButton")));
        SEAT_DO(seat, waitSeesWhole(QStringLiteral("Signed in as ") + QString::fromLatin1(SeatClass::kTeacherEmail)));
        SEAT_DO(seat, waitSees(QStringLiteral("Copy email")));
    }

    // A weekly series fills the schedule form past its window: a Save refused for a short
    // passcode says why where the person can read it, not below the fold.
    void aRefusedSaveSaysWhyInSight()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("tileSchedule")));
        SEAT_DO(seat, click(QStringLiteral("repeatPill"), 20000));
        QRect weekly;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const Seat::Drawn &d : seat.drawn(QStringLiteral("repeatMenu"))) {
                    if (d.text.startsWith(QLatin1String("Weekly on ")))
                        weekly = d.rect;
                }
                return weekly.isValid();
            }(),
            5000);
        SEAT_DO(seat, clickPoint(QStringLiteral("repeatMenu"), weekly.center()));
        SEAT_DO(seat, waitSees(QStringLiteral("occurrences")));
        SEAT_DO(seat, click(QStringLiteral("passcodeField")));
        SEAT_DO(seat, key(QStringLiteral("ctrl+a")));
        SEAT_DO(seat, typeText(QStringLiteral("12")));
        // Back up to the topic before saving, as one does to read the form over.
        const QRect form = seat.screenRect(QStringLiteral("scheduleScroll"));
        QVERIFY(form.isValid());
        SEAT_DO(seat, wheel(form.center() + QPoint(form.width() / 3, 0), -10));
        QTRY_VERIFY_WITH_TIMEOUT(seat.screenRect(QStringLiteral("topicField")).top() >= form.top() + 10, 5000);
        SEAT_DO(seat, click(QStringLiteral("saveButton")));
        SEAT_DO(seat, waitSeesWhole(QStringLiteral("The passcode must be 4 to 12 characters.")));
    }

    // The schedule window, new and for an edit, keeps its size and asks only to be moved and
    // closed: no minimise, maximise or resize.
    void theScheduleWindowIsOnlyClosable_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        const QString id = QString::fromLatin1(SeatClass::kClassId);
        QTest::newRow("new") << QStringList{QStringLiteral("tileSchedule")} << QStringLiteral("Schedule meeting")
                             << QSize(553, 460);
        QTest::newRow("edit") << QStringList{QStringLiteral("railItem-1"), QStringLiteral("mtgOpen:") + id,
                                             QStringLiteral("mtgEdit:") + id}
                              << QStringLiteral("Edit meeting") << QSize(553, 380);
    }

    void theScheduleWindowIsOnlyClosable()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        Seat seat(QStringLiteral("teacher"));
        // A manager that reads the window's hints and says what it allows.
        seat.setDesktop(QStringLiteral("openbox"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        for (const QString &name : clicks)
            SEAT_DO(seat, click(name, 20000));
        Seat::Client window;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         for (const Seat::Client &c : seat.clients())
                             if (c.title == title)
                                 window = c;
                         return window.id != 0 && !window.allowed.isEmpty();
                     },
                     20000),
                 qPrintable(QStringLiteral("no window titled ") + title));
        const QString granted = window.allowed.join(u' ');
        QCOMPARE(window.rect.size(), size);
        QVERIFY2(window.allowed.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")), qPrintable(granted));
        QVERIFY2(window.allowed.contains(QStringLiteral("_NET_WM_ACTION_MOVE")), qPrintable(granted));
        for (const char *refused : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                                    "_NET_WM_ACTION_RESIZE"})
            QVERIFY2(!window.allowed.contains(QString::fromLatin1(refused)), qPrintable(granted));
        // What the window asks of any manager: functions and buttons without minimise and
        // maximise (openbox still offers minimise from its own menu).
        QVERIFY2(window.motif.size() >= 3 && (window.motif[0] & 0x3) == 0x3, "no function and decoration hints");
        const long minimise = 0x8, maximise = 0x10, buttonMinimise = 0x20, buttonMaximise = 0x40;
        QVERIFY2((window.motif[1] & (1 | minimise | maximise)) == 0,
                 qPrintable(QStringLiteral("functions 0x%1").arg(window.motif[1], 0, 16)));
        QVERIFY2((window.motif[1] & 0x20) != 0, "the window does not ask to be closable");
        QVERIFY2((window.motif[2] & (1 | buttonMinimise | buttonMaximise)) == 0,
                 qPrintable(QStringLiteral("decorations 0x%1").arg(window.motif[2], 0, 16)));
        SEAT_DO(seat, key(QStringLiteral("Escape")));
        QTRY_VERIFY_WITH_TIMEOUT(!seat.windowTitled(title).isValid(), 10000);
    }

    // The teacher starts the class on one computer; Home on their other one says it runs on
    // that computer, by the name it signed in with.
    void theOtherDeviceIsNamed()
    {
        Seat first(QStringLiteral("teacher"));
        QVERIFY2(signedIn(first), qPrintable(first.error()));
        SEAT_DO(first, click(QStringLiteral("railItem-1")));
        QVERIFY2(SeatClass::startClass(first), qPrintable(first.error()));
        Seat second(QStringLiteral("laptop"));
        QVERIFY2(signedIn(second), qPrintable(second.error()));
        // Both seats run on this machine, so the first signed in with its host name.
        const QString tag = QStringLiteral("IN PROGRESS · ON ") + QSysInfo::machineHostName().toUpper();
        SEAT_DO(second, waitSees(tag, 20000));
        SEAT_DO(second, waitSees(QStringLiteral("Year 9 Physics: Lab safety")));
    }

    // After a class nobody wrote in, its meeting chat counts the host among its members, as
    // its members list names them.
    void aClassChatCountsItsHost()
    {
        Seat seat(QStringLiteral("teacher"));
        // Reminders off: the class starts minutes after the service does, and its reminder card
        // would open over the chat's top right, where the members button is.
        QVERIFY(seat.setSetting(QStringLiteral("notifications.upcoming"), false));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        QVERIFY2(SeatClass::startClass(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("toolEnd")));
        SEAT_DO(seat, click(QStringLiteral("endButton:End meeting for all"), 15000));
        SEAT_DO(seat, waitHidden(QStringLiteral("tool:audio"), 20000));
        SEAT_DO(seat, click(QStringLiteral("railItem-23"), 20000));
        QRect row;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const Seat::Drawn &d : seat.drawn(QStringLiteral("chatList"))) {
                    if (d.text == QLatin1String("Year 9 Physics: Lab safety"))
                        row = d.rect;
                }
                return row.isValid();
            }(),
            20000);
        SEAT_DO(seat, clickPoint(QStringLiteral("chatList"), row.center()));
        SEAT_DO(seat, waitSees(QStringLiteral("1"), 15000, QStringLiteral("chatMembersButton")));
        SEAT_DO(seat, click(QStringLiteral("chatMembersButton")));
        SEAT_DO(seat, waitSees(QStringLiteral("Members (1)")));
        SEAT_DO(seat, waitSees(QString::fromLatin1(SeatClass::kTeacherName)));
    }

    // A Home tile's tip goes when the tile is clicked and does not lie over the dialog it opened.
    void aTileTipGoesWithTheClick()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        const QRect tile = seat.screenRect(QStringLiteral("tileJoin"));
        QVERIFY(tile.isValid());
        QVERIFY(seat.hover(tile.center()));
        SEAT_DO(seat, waitSees(QStringLiteral("Join a meeting")));
        SEAT_DO(seat, clickPoint(QStringLiteral("tileJoin"), tile.center()));
        SEAT_DO(seat, waitSees(QStringLiteral("Join meeting")));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("Join a meeting")));
        SEAT_DO(seat, key(QStringLiteral("Escape")));
    }

    // Escape answers the Delete-meeting question with Cancel, asked from the open card's Delete
    // button and from the card's "..." menu.
    void escapeCancelsDeletingAMeeting_data()
    {
        QTest::addColumn<QStringList>("clicks");
        const QString id = QString::fromLatin1(SeatClass::kClassId);
        QTest::newRow("the open card's Delete")
            << QStringList{QStringLiteral("mtgOpen:") + id, QStringLiteral("mtgDelete:") + id};
        QTest::newRow("the card's menu")
            << QStringList{QStringLiteral("mtgMore:") + id, QStringLiteral("mtgMenuDelete:") + id};
    }

    void escapeCancelsDeletingAMeeting()
    {
        QFETCH(QStringList, clicks);
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        const QString id = QString::fromLatin1(SeatClass::kClassId);
        SEAT_DO(seat, click(QStringLiteral("railItem-1")));
        for (const QString &name : clicks)
            SEAT_DO(seat, click(name));
        SEAT_DO(seat, waitSeesPart(QStringLiteral("People with the link will no longer be able to join it.")));
        SEAT_DO(seat, key(QStringLiteral("Escape")));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("Delete meeting")));
        // Cancelled: the class is still there.
        SEAT_DO(seat, waitReachable(QStringLiteral("mtgMore:") + id));
    }

    // Escape closes Settings' Advanced sheet of Share screen without closing the Settings window.
    void escapeClosesOnlyTheSettingsSheet()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, click(QStringLiteral("settingsRow")));
        SEAT_DO(seat, click(QStringLiteral("nav:Share screen"), 20000));
        SEAT_DO(seat, click(QStringLiteral("advanced")));
        const QString sheet = QStringLiteral("These settings apply the next time you share your screen.");
        SEAT_DO(seat, waitSees(sheet));
        SEAT_DO(seat, key(QStringLiteral("Escape")));
        SEAT_DO(seat, waitSeesNot(sheet));
        SEAT_DO(seat, waitSees(QStringLiteral("Share button behavior in meetings")));
    }

    // The Meeting shortcuts read top to bottom with each held-key gesture beside the rows it
    // belongs with, as a person scrolls the page with the wheel.
    void shortcutGesturesSitWithTheirNeighbours()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, click(QStringLiteral("settingsRow")));
        SEAT_DO(seat, click(QStringLiteral("nav:Keyboard shortcuts"), 20000));
        const QString list = QStringLiteral("shortcutList");
        SEAT_DO(seat, waitSees(QStringLiteral("Switch to speaker view"), 15000, list));
        const QRect view = seat.screenRect(list);
        QVERIFY(view.isValid());
        // Labels in the order they are drawn, gathered while scrolling down to the chat rows.
        QStringList read;
        for (int turn = 0; turn < 40 && !read.contains(QStringLiteral("Search in chat or channel")); ++turn) {
            QList<Seat::Drawn> shown = seat.drawn(list);
            std::sort(shown.begin(), shown.end(), [](const Seat::Drawn &a, const Seat::Drawn &b) {
                return a.rect.top() < b.rect.top();
            });
            for (const Seat::Drawn &d : shown) {
                const bool triangle = d.text == QStringLiteral("\u25BE") || d.text == QStringLiteral("\u25B8");
                if (!triangle && d.rect.left() < view.left() + view.width() / 3 && !read.contains(d.text))
                    read.append(d.text);
            }
            SEAT_DO(seat, wheel(QPoint(view.left() + view.width() / 4, view.center().y()), 2));
            QTest::qWait(150);
        }
        const QList<QStringList> neighbours = {
            {QStringLiteral("Meeting"),
             QStringLiteral("Change focus to Tandro Meeting controls (on top when sharing screen)"),
             QStringLiteral("View the previous page of video participants in gallery view")},
            {QStringLiteral("View the next page of video participants in gallery view"),
             QStringLiteral("Hide / show meeting controls"), QStringLiteral("Switch to speaker view")},
            {QStringLiteral("Show/hide floating meeting controls"), QStringLiteral("Push-to-talk"),
             QStringLiteral("Open meeting reactions panel")},
        };
        for (const QStringList &three : neighbours) {
            const qsizetype at = read.indexOf(three.at(1));
            QVERIFY2(at > 0 && read.value(at - 1) == three.at(0) && read.value(at + 1) == three.at(2),
                     qPrintable(QStringLiteral("\"%1\" drawn between \"%2\" and \"%3\"")
                                    .arg(three.at(1), read.value(at - 1), read.value(at + 1))));
        }
    }

    // Where no window manager frames Settings, the window draws its title and a close button
    // that closes it; where one does, the frame's own are the only ones.
    void settingsClosesOnEveryDesktop_data()
    {
        QTest::addColumn<QString>("desktop");
        for (const char *kind : {"openbox", "openbox+xcompmgr", "none"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void settingsClosesOnEveryDesktop()
    {
        QFETCH(QString, desktop);
        Seat seat(QStringLiteral("teacher"));
        seat.setDesktop(desktop);
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, click(QStringLiteral("settingsRow")));
        SEAT_DO(seat, click(QStringLiteral("nav:Share screen"), 20000));
        const QString page = QStringLiteral("Share button behavior in meetings");
        SEAT_DO(seat, waitSees(page));
        const QRect window = seat.windowTitled(QStringLiteral("Settings"));
        if (desktop != QStringLiteral("none")) {
            QVERIFY2(!seat.shown(QStringLiteral("settingsClose")), "a framed Settings window drew a close button of its own");
            return;
        }
        SEAT_DO(seat, waitReachable(QStringLiteral("settingsClose")));
        const QRect close = seat.screenRect(QStringLiteral("settingsClose"));
        QVERIFY2(window.contains(close) && close.top() - window.top() < 40,
                 qPrintable(QStringLiteral("close button at %1,%2 in Settings at %3,%4 %5x%6")
                                .arg(close.x()).arg(close.y()).arg(window.x()).arg(window.y())
                                .arg(window.width()).arg(window.height())));
        SEAT_DO(seat, waitSees(QStringLiteral("Settings"), 15000, QStringLiteral("settingsTitleStrip")));
        SEAT_DO(seat, click(QStringLiteral("settingsClose")));
        SEAT_DO(seat, waitSeesNot(page));
        QVERIFY2(seat.windowTitled(QStringLiteral("Settings")).isEmpty(), "the Settings window stayed on the screen");
    }

    // "Meeting scheduled." goes when another page is shown and does not come back; shown again,
    // it goes by itself after a while.
    void aStatusLineGoes()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        const QString done = QStringLiteral("Meeting scheduled.");
        for (const QString &topic : {QStringLiteral("Parents' questions"), QStringLiteral("Lab clean-up")}) {
            SEAT_DO(seat, click(QStringLiteral("tileSchedule")));
            SEAT_DO(seat, click(QStringLiteral("topicField"), 20000));
            SEAT_DO(seat, key(QStringLiteral("ctrl+a")));
            SEAT_DO(seat, typeText(topic));
            SEAT_DO(seat, click(QStringLiteral("saveButton")));
            SEAT_DO(seat, waitSees(done, 20000));
            if (topic.startsWith(u'P')) {
                SEAT_DO(seat, click(QStringLiteral("railItem-1")));
                SEAT_DO(seat, waitSeesNot(done));
                SEAT_DO(seat, click(QStringLiteral("railItem-0")));
                SEAT_DO(seat, waitReachable(QStringLiteral("tileSchedule")));
                QVERIFY2(!seat.drawnTexts().contains(done), "the status line came back with the Home page");
            } else {
                SEAT_DO(seat, waitSeesNot(done, 20000));
            }
        }
    }

    // Two accounts on one computer: Switch account ▸ the other one says so under Home's tiles;
    // the line goes when another page is shown and stays gone back on Home, or goes by itself,
    // and the tiles are back where they stood without it.
    void switchingAccountsSaysSoAWhile_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::newRow("another page") << true;
        QTest::newRow("staying on Home") << false;
    }
    void switchingAccountsSaysSoAWhile()
    {
        QFETCH(bool, leave);
        Seat seat(QStringLiteral("teacher"));
        // Saved accounts live in the keyring, as on a desktop.
        seat.useKeyring();
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, waitHidden(QStringLiteral("homeHint"), 20000));
        // Where Home's first tile draws its label.
        const auto firstTile = [&seat] {
            for (const Seat::Drawn &d : seat.drawn())
                if (d.text == QLatin1String("New meeting"))
                    return d.rect;
            return QRect();
        };
        const QRect plain = firstTile();
        QVERIFY(plain.isValid());
        QVERIFY2(SeatClass::addAccount(seat, QString::fromLatin1(SeatClass::kOwnerEmail),
                                       QString::fromLatin1(SeatClass::kOwnerPassword)),
                 qPrintable(seat.error()));
        QVERIFY2(SeatClass::switchAccount(seat, QString::fromLatin1(SeatClass::kTeacherEmail)),
                 qPrintable(seat.error()));
        const QString said = QStringLiteral("Switched to ") + QString::fromLatin1(SeatClass::kTeacherName);
        SEAT_DO(seat, waitSees(said, 20000));
        if (leave) {
            SEAT_DO(seat, click(QStringLiteral("railItem-1")));
            SEAT_DO(seat, waitSeesNot(said));
            SEAT_DO(seat, click(QStringLiteral("railItem-0")));
            SEAT_DO(seat, waitReachable(QStringLiteral("tileJoin")));
            QVERIFY2(!seat.drawnTexts().contains(said), "the status line came back with the Home page");
        } else {
            SEAT_DO(seat, waitSeesNot(said, 20000));
        }
        QTRY_COMPARE_WITH_TIMEOUT(firstTile(), plain, 5000);
    }

    // Two accounts saved: Sign out names the one that takes over, and confirming it signs only
    // the current one out; the other is signed in and shown, and the one signed out is no longer
    // in the list.
    void signingOutOfOneOfTwoAccounts()
    {
        Seat seat(QStringLiteral("teacher"));
        seat.useKeyring();
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        const QString teacher = QString::fromLatin1(SeatClass::kTeacherEmail);
        const QString owner = QString::fromLatin1(SeatClass::kOwnerEmail);
        QVERIFY2(SeatClass::addAccount(seat, owner, QString::fromLatin1(SeatClass::kOwnerPassword)),
                 qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, waitSees(QString::fromLatin1(SeatClass::kOwnerName)));
        SEAT_DO(seat, click(QStringLiteral("signOutRow")));
        SEAT_DO(seat, click(QStringLiteral("signOutOne")));
        SEAT_DO(seat, waitSees(QStringLiteral("Sign out of Tandro?")));
        SEAT_DO(seat, waitSees(QStringLiteral("Only %1 is signed out. Tandro switches to %2.").arg(owner, teacher)));
        SEAT_DO(seat, click(QStringLiteral("confirmOk")));
        const QString name = QString::fromLatin1(SeatClass::kTeacherName);
        SEAT_DO(seat, waitSees(QStringLiteral("Switched to ") + name, 20000));
        SEAT_DO(seat, waitReachable(QStringLiteral("tileJoin")));
        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, waitSees(name));
        SEAT_DO(seat, click(QStringLiteral("switchRow")));
        SEAT_DO(seat, waitReachable(QStringLiteral("accountPick:") + teacher));
        QVERIFY2(!seat.shown(QStringLiteral("accountPick:") + owner), "the account signed out is still saved");
        QVERIFY2(!seat.drawnTexts().contains(QString::fromLatin1(SeatClass::kOwnerName)),
                 "the account signed out is still shown");
    }

    // The greeting after an install, as each kind of desktop shows it: its Done button lies
    // inside the card, and Done closes it.
    void installedGreetingFitsItsCard_data()
    {
        QTest::addColumn<QString>("desktop");
        for (const char *kind : {"openbox", "openbox+xcompmgr", "none"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void installedGreetingFitsItsCard()
    {
        QFETCH(QString, desktop);
        Seat seat(QStringLiteral("teacher"));
        seat.setDesktop(desktop);
        seat.setEnv(QStringLiteral("TDX_SMOKE"), QString());
        QVERIFY2(seat.start(*m_world), qPrintable(seat.error()));
        SEAT_DO(seat, waitSees(QStringLiteral("The installation was successful"), 20000));
        SEAT_DO(seat, waitReachable(QStringLiteral("installedDone")));
        SEAT_DO(seat, waitSeesPart(QStringLiteral("You are on the version ")));
        const QRect card = seat.screenRect(QStringLiteral("installedView"));
        const QRect done = seat.screenRect(QStringLiteral("installedDone"));
        const QString where = QStringLiteral("card %1,%2 %3x%4, Done %5,%6 %7x%8")
                                  .arg(card.x()).arg(card.y()).arg(card.width()).arg(card.height())
                                  .arg(done.x()).arg(done.y()).arg(done.width()).arg(done.height());
        QVERIFY2(!done.isEmpty() && card.contains(done), qPrintable(where + u' ' + seat.grab(QStringLiteral("installed"))));
        QVERIFY2(card.right() - done.right() >= 24 && card.bottom() - done.bottom() >= 24, qPrintable(where));
        // The card stands apart from what lies behind it, also where that is of the same fill.
        const QImage shown = seat.screen();
        for (const QPoint &edge : {QPoint(card.right(), card.center().y()), QPoint(card.center().x(), card.bottom()),
                                   QPoint(card.right(), card.top() + 20)}) {
            const QPoint out = edge + QPoint(edge.x() == card.right() ? 1 : 0, edge.y() == card.bottom() ? 1 : 0);
            const QColor in = shown.pixelColor(edge);
            const QColor behind = shown.pixelColor(out);
            const int apart = std::abs(in.red() - behind.red()) + std::abs(in.green() - behind.green()) +
                              std::abs(in.blue() - behind.blue());
            QVERIFY2(apart >= 30, qPrintable(where + QStringLiteral(": no edge at %1,%2 (%3 beside %4) ")
                                                         .arg(edge.x())
                                                         .arg(edge.y())
                                                         .arg(in.name(), behind.name()) +
                                             seat.grab(QStringLiteral("installed"))));
        }
        SEAT_DO(seat, click(QStringLiteral("installedDone")));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("The installation was successful")));
    }

    // A first run started by a class link opens on the Join window, and the greeting stays away
    // from it: past the greeting's latest decision, Join is still there to press and leads on.
    void aClassLinkIsNotCoveredByTheGreeting()
    {
        Seat seat(QStringLiteral("student"));
        seat.setEnv(QStringLiteral("TDX_SMOKE"), QString());
        const QString link = QStringLiteral("tandro://join?id=%1&name=Sam%20Student").arg(QString::fromLatin1(SeatClass::kClassId));
        QVERIFY2(seat.start(*m_world, {link}), qPrintable(seat.error()));
        SEAT_DO(seat, waitReachable(QStringLiteral("joinButton"), 30000, QStringLiteral("joinDialog")));
        // The greeting decides within ten seconds of the start.
        const bool greeted = TestEnv::waitFor(
            [&] { return seat.drawnTexts().contains(QStringLiteral("The installation was successful")); }, 12000);
        QVERIFY2(!greeted, qPrintable(seat.grab(QStringLiteral("greeting"))));
        SEAT_DO(seat, click(QStringLiteral("joinButton"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(seat, waitShown(QStringLiteral("prejoinCard"), 30000));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("The installation was successful")));
    }

    // The main window opens where it was left, at the size it was left, on every desktop.
    void opensWhereItWasLeft_data()
    {
        QTest::addColumn<QString>("desktop");
        for (const char *kind : {"openbox", "openbox+xcompmgr", "none"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void opensWhereItWasLeft()
    {
        QFETCH(QString, desktop);
        Seat seat(QStringLiteral("student"));
        seat.setDesktop(desktop);
        const QRect left(160, 110, 1000, 640);
        QVERIFY2(seat.setSetting(QStringLiteral("app.winX"), left.x()) && seat.setSetting(QStringLiteral("app.winY"), left.y()) &&
                     seat.setSetting(QStringLiteral("app.winW"), left.width()) &&
                     seat.setSetting(QStringLiteral("app.winH"), left.height()),
                 qPrintable(seat.error()));
        QVERIFY2(seat.start(*m_world), qPrintable(seat.error()));
        SEAT_DO(seat, waitSees(QStringLiteral("Welcome to Tandro"), 20000));
        const QRect shown = seat.windowTitled(QStringLiteral("Tandro"));
        QVERIFY2(shown == left, qPrintable(QStringLiteral("the window is at %1,%2 %3x%4")
                                               .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    }

    // The password-reset alert, closed by Return, leaves the keyboard in the password field:
    // the password typed next signs in.
    void theResetAlertGivesTheKeyboardBack()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(seat.start(*m_world), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("landingSignIn"), 30000));
        SEAT_DO(seat, click(QStringLiteral("signInEmail")));
        SEAT_DO(seat, typeText(QString::fromLatin1(SeatClass::kTeacherEmail)));
        SEAT_DO(seat, click(QStringLiteral("signInNext")));
        SEAT_DO(seat, click(QStringLiteral("signInForgot")));
        SEAT_DO(seat, waitSees(QStringLiteral("Password reset")));
        SEAT_DO(seat, key(QStringLiteral("Return")));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("Password reset")));
        SEAT_DO(seat, typeText(QString::fromLatin1(SeatClass::kTeacherPassword)));
        SEAT_DO(seat, key(QStringLiteral("Return")));
        QVERIFY2(seat.waitReachable(QStringLiteral("tileJoin"), 20000),
                 qPrintable(QStringLiteral("the password went nowhere: ") + seat.grab(QStringLiteral("reset"))));
    }

    // Where OpenGL would be drawn by the processor and no backend was chosen, the app draws with
    // Qt Quick's software renderer, on every desktop; a backend the user chose is kept.
    void drawsWithoutAGpu_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("chosenByTheApp");
        QTest::newRow("openbox") << QStringLiteral("openbox") << QString() << true;
        QTest::newRow("openbox+xcompmgr") << QStringLiteral("openbox+xcompmgr") << QString() << true;
        QTest::newRow("no window manager") << QStringLiteral("none") << QString() << true;
        QTest::newRow("the user's backend") << QStringLiteral("openbox") << QStringLiteral("software") << false;
    }

    void drawsWithoutAGpu()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, backend);
        QFETCH(bool, chosenByTheApp);
        Seat seat(QStringLiteral("student"));
        seat.setDesktop(desktop);
        seat.setEnv(QStringLiteral("QT_QUICK_BACKEND"), backend);
        seat.setEnv(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        QVERIFY2(seat.start(*m_world), qPrintable(seat.error()));
        SEAT_DO(seat, waitSees(QStringLiteral("Welcome to Tandro"), 20000));
        SEAT_DO(seat, waitReachable(QStringLiteral("landingSignIn")));
        // The button reaches the display with its label on it: drawn, not a blank surface.
        const QRect button = seat.screenRect(QStringLiteral("landingSignIn"));
        QVERIFY(!button.isEmpty());
        const QImage shown = seat.screen().copy(button);
        QSet<QRgb> colours;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                colours.insert(shown.pixel(x, y));
        QVERIFY2(colours.size() > 2, qPrintable(QStringLiteral("the button shows %1 colours").arg(colours.size())));
        const bool chose = seat.logTail(100000).contains(QStringLiteral("graphics: no GPU, drawn by Qt Quick's software renderer"));
        QCOMPARE(chose, chosenByTheApp);
    }

    // About says which app this is, and the test checklist speaks of what a Linux desktop has.
    void theAppSpeaksOfLinux()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, click(QStringLiteral("helpRow")));
        SEAT_DO(seat, click(QStringLiteral("helpAbout")));
        SEAT_DO(seat, waitSees(QStringLiteral("Tandro for Linux")));
        SEAT_DO(seat, key(QStringLiteral("Escape")));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("Tandro for Linux")));

        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, click(QStringLiteral("helpRow")));
        SEAT_DO(seat, click(QStringLiteral("helpChecklist")));
        SEAT_DO(seat, waitSeesPart(QStringLiteral("application menu"), 20000));
        const QStringList otherDesktop{QStringLiteral("macOS"), QStringLiteral("Applications folder"),
                                       QStringLiteral("Dock"), QStringLiteral("menu bar"), QStringLiteral("Mac")};
        const QString wrong = holding(seat.drawnTexts(QStringLiteral("checklistView")), otherDesktop);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("the checklist says: ") + wrong));
    }

    // Avatar ▸ Check for updates compares with the Linux release the website lists, and the
    // card speaks of no other desktop.
    void theUpdateCheckReadsTheLinuxRelease()
    {
        Seat seat(QStringLiteral("teacher"));
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("avatar")));
        SEAT_DO(seat, click(QStringLiteral("updatesRow")));
        const QString card = QStringLiteral("updateCard");
        SEAT_DO(seat, waitSees(QStringLiteral("You're up to date"), 20000, card));
        SEAT_DO(seat, waitSeesPart(QStringLiteral(" is the latest version."), 5000, card));
        const QString wrong = holding(seat.drawnTexts(card), {QStringLiteral("Mac"), QStringLiteral("Applications")});
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("the update card says: ") + wrong));
        // The drawn panel ends with the card: from just under Close, straight down, the panel's
        // fill lasts only its own margin before its edge.
        SEAT_DO(seat, waitReachable(QStringLiteral("updateClose"), 10000, card));
        const QRect close = seat.screenRect(QStringLiteral("updateClose"), card);
        QVERIFY(close.isValid());
        int band = -1;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const QImage screen = seat.screen();
                         const int x = close.center().x();
                         const QRgb fill = screen.pixel(x, close.bottom() + 2);
                         band = 0;
                         for (int y = close.bottom() + 2; y < screen.height() && screen.pixel(x, y) == fill; ++y)
                             ++band;
                         return band <= 20;
                     },
                     5000),
                 qPrintable(QStringLiteral("the panel goes on %1 px under Close").arg(band) +
                            seat.grab(QStringLiteral("update-panel"))));
        SEAT_DO(seat, click(QStringLiteral("updateClose"), 10000, card));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("You're up to date"), 10000));
    }

    // The desktop's own proxy setting reaches Statistics: a GNOME desktop set to configure the
    // proxy automatically reads "Auto (PAC)" while the class runs. Last here: the class stays.
    void statisticsReadTheDesktopsProxy()
    {
        Seat seat(QStringLiteral("teacher"));
        // GNOME's settings as a file of the seat's own, and no proxy variable from this machine.
        seat.setEnv(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        seat.setEnv(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
            seat.setEnv(QString::fromLatin1(name), QString());
        const QString folder = seat.home() + QStringLiteral("/.config/glib-2.0/settings");
        QVERIFY(QDir().mkpath(folder));
        QFile keyfile(folder + QStringLiteral("/keyfile"));
        QVERIFY(keyfile.open(QIODevice::WriteOnly));
        keyfile.write("[system/proxy]\nmode='auto'\nautoconfig-url='http://127.0.0.1:9/wpad.dat'\n");
        keyfile.close();
        QVERIFY2(signedIn(seat), qPrintable(seat.error()));
        QVERIFY2(SeatClass::startClass(seat), qPrintable(seat.error()));
        SEAT_DO(seat, click(QStringLiteral("tool:more")));
        SEAT_DO(seat, click(QStringLiteral("moreTile:Settings")));
        SEAT_DO(seat, click(QStringLiteral("nav:Statistics"), 20000));
        SEAT_DO(seat, waitSees(QStringLiteral("Proxy"), 20000));
        SEAT_DO(seat, waitSees(QStringLiteral("Auto (PAC)"), 20000));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsShell)
#include "tst_seats_shell.moc"
