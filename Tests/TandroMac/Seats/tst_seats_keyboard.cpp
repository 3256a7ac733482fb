// The signed-in window from the keyboard alone, with keys sent to the focused window as a person
// presses them: Tab walks from the title bar to the rail and on to the page, a focused tile
// answers Space, Return and the keypad's Enter, popups take the keyboard and Escape gives it
// back, and in a class the waiting are admitted by key.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatKeys.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

class TestSeatsKeyboard : public SeatClassTest
{
    Q_OBJECT

    QStringList focusPath(QString *id = nullptr) { return SeatKeys::focusPath(*m_teacher, id); }
    bool tabOnce(QString &id, QStringList &path, QStringList *walked)
    {
        return SeatKeys::tabOnce(*m_teacher, id, path, walked);
    }
    bool tabTo(const QString &name, QStringList *walked, int tabs = 80)
    {
        return SeatKeys::tabTo(*m_teacher, name, walked, tabs);
    }

    // Tab from the search field until the Join tile has the keyboard; says at which Tab the
    // rail's Chat item and the tile took it. False when Tab never reaches the tile.
    bool tabToJoin(int *railAt, int *tileAt, QStringList *walked)
    {
        *railAt = *tileAt = -1;
        QString id;
        if (!m_teacher->key(QStringLiteral("ctrl+e"))
            || !TestEnv::waitFor([&] { return focusPath(&id).value(0) == QLatin1String("searchField"); }, 10000))
            return false;
        for (int i = 0; i < 80; ++i) {
            QStringList path;
            if (!tabOnce(id, path, walked))
                return false;
            if (*railAt < 0 && path.value(0) == QLatin1String("railItem-23"))
                *railAt = i;
            if (path.value(0) == QLatin1String("tileButton") && path.contains(QLatin1String("tileJoin"))) {
                *tileAt = i;
                return true;
            }
        }
        return false;
    }

    // The keyboard moved by `key` until it is on `name` inside `card`, each press to a new stop
    // of the card; false when it leaves the card, stays put, or never gets there.
    bool arrowTo(const QString &key, const QString &name, const QString &card, QStringList *walked)
    {
        QString id;
        QStringList path = focusPath(&id);
        for (int i = 0; i < 15 && path.value(0) != name; ++i) {
            if (!m_teacher->key(key))
                return false;
            QString next;
            if (!TestEnv::waitFor([&] { return path = focusPath(&next), next != id; }, 5000))
                return false;
            id = next;
            walked->append(path.value(0));
            if (!path.contains(card))
                return false;
        }
        return path.value(0) == name;
    }

    // From the More button: Return opens the card, the arrows go to the tile, Return opens its
    // menu with the keyboard in it, Down goes to the row and Return chooses it.
    bool chooseFromMore(const QString &tile, const QString &row, QString *why)
    {
        QStringList walked;
        const auto fail = [&](const QString &what) {
            *why = what + QStringLiteral("; the keyboard is on ") + focusPath().join(u'<') +
                   QStringLiteral(" after ") + walked.join(u',');
            return false;
        };
        if (focusPath().value(0) != QLatin1String("tool:more"))
            return fail(QStringLiteral("not on More"));
        if (!m_teacher->key(QStringLiteral("Return")) ||
            !TestEnv::waitFor([&] { return focusPath().contains(QLatin1String("moreGrid")); }, 5000))
            return fail(QStringLiteral("More opened without the keyboard"));
        if (!arrowTo(QStringLiteral("Right"), QStringLiteral("moreTile:") + tile, QStringLiteral("moreGrid"), &walked))
            return fail(QStringLiteral("Right never reached ") + tile);
        if (!m_teacher->key(QStringLiteral("Return")) ||
            !m_teacher->waitSees(row, 10000, QStringLiteral("rowMenu")) ||
            !TestEnv::waitFor([&] { return focusPath().contains(QLatin1String("rowMenu")); }, 5000))
            return fail(tile + QStringLiteral("'s menu opened without the keyboard"));
        if (!arrowTo(QStringLiteral("Down"), QStringLiteral("menuRow:") + row, QStringLiteral("rowMenu"), &walked))
            return fail(QStringLiteral("Down never reached ") + row);
        return m_teacher->key(QStringLiteral("Return")) || fail(m_teacher->error());
    }

private slots:
    void init() { QVERIFY2(teacherSignedIn(), qPrintable(m_teacher ? m_teacher->error() : QString())); }


    // From the search field Tab reaches the rail, then Home's tiles; Space on the tile opens Join.
    void tabLeavesTheTitleBarForTheRailThenThePage()
    {
        int railAt = -1;
        int tileAt = -1;
        QStringList walked;
        QVERIFY2(tabToJoin(&railAt, &tileAt, &walked),
                 qPrintable(QStringLiteral("Tab never reached Home's Join tile: ") + walked.join(u',')));
        QVERIFY2(railAt >= 0 && railAt < tileAt,
                 qPrintable(QStringLiteral("the rail took the keyboard at Tab %1, the tile at %2").arg(railAt).arg(tileAt)));
        SEAT_DO(*m_teacher, key(QStringLiteral("space")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(*m_teacher, click(QStringLiteral("cancelButton"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("joinDialog")));
    }

    void aFocusedTileAnswersTheKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("space") << QStringLiteral("space");
        QTest::newRow("return") << QStringLiteral("Return");
        QTest::newRow("keypad enter") << QStringLiteral("KP_Enter");
    }

    void aFocusedTileAnswersTheKey()
    {
        QFETCH(QString, key);
        int railAt = -1;
        int tileAt = -1;
        QStringList walked;
        QVERIFY2(tabToJoin(&railAt, &tileAt, &walked),
                 qPrintable(QStringLiteral("Tab never reached Home's Join tile: ") + walked.join(u',')));
        SEAT_DO(*m_teacher, key(key));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(*m_teacher, click(QStringLiteral("cancelButton"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("joinDialog")));
    }

    // New meeting's options open from the keyboard with the keyboard in them; Escape closes them
    // and gives it back to the chevron that opened them.
    void newMeetingOptionsTakeTheKeysAndGiveThemBack()
    {
        const QString option = QStringLiteral("Start with video");
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+e")));
        QVERIFY(TestEnv::waitFor([&] { return focusPath().value(0) == QLatin1String("searchField"); }, 10000));
        QStringList walked;
        QVERIFY2(tabTo(QStringLiteral("newOptions"), &walked),
                 qPrintable(QStringLiteral("Tab never reached the options: ") + walked.join(u',')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        SEAT_DO(*m_teacher, waitSees(option));
        walked.clear();
        QVERIFY2(tabTo(QStringLiteral("optVideo"), &walked, 3),
                 qPrintable(QStringLiteral("Tab left the open options: ") + walked.join(u',')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(option));
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().value(0) == QLatin1String("newOptions"); }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));
    }

    // Return on the avatar opens the profile menu with the keyboard on one of its rows; Escape
    // closes it and gives the keyboard back to the avatar.
    void theProfileMenuTakesTheKeysAndGivesThemBack()
    {
        const QString row = QStringLiteral("Switch account");
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+e")));
        QVERIFY(TestEnv::waitFor([&] { return focusPath().value(0) == QLatin1String("searchField"); }, 10000));
        QStringList walked;
        QVERIFY2(tabTo(QStringLiteral("avatar"), &walked),
                 qPrintable(QStringLiteral("Tab never reached the avatar: ") + walked.join(u',')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        SEAT_DO(*m_teacher, waitSees(row));
        QString on;
        QVERIFY2(TestEnv::waitFor([&] { return on = focusPath().value(0), on != QLatin1String("avatar") && m_teacher->shown(on); }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(row));
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().value(0) == QLatin1String("avatar"); }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));
    }

    // F10 opens the menu bar's first menu; Escape closes it.
    void f10OpensTheMenus()
    {
        const QString item = QStringLiteral("Quit Tandro");
        SEAT_DO(*m_teacher, waitSeesNot(item));
        SEAT_DO(*m_teacher, key(QStringLiteral("F10")));
        SEAT_DO(*m_teacher, waitSees(item));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(item));
    }

    void theMenusAnswerAltAndTheArrows_data()
    {
        // Each key, and an entry of the menu it leaves open ("" for none).
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("open");
        // Each menu by an entry it shows; then the keys.
        const QString tandro = QStringLiteral("Quit Tandro"), file = QStringLiteral("Return to meeting"),
                      view = QStringLiteral("Move to the next tab"), help = QStringLiteral("Check for updates"),
                      meeting = QStringLiteral("End meeting");
        const QString alt = QStringLiteral("alt"), f10 = QStringLiteral("F10"), left = QStringLiteral("Left"),
                      right = QStringLiteral("Right");
        QTest::newRow("alt alone") << QStringList{alt} << QStringList{tandro};
        QTest::newRow("alt, alt again") << QStringList{alt, alt} << QStringList{tandro, QString()};
        QTest::newRow("alt+f") << QStringList{QStringLiteral("alt+f")} << QStringList{file};
        QTest::newRow("alt+v") << QStringList{QStringLiteral("alt+v")} << QStringList{view};
        QTest::newRow("alt+h") << QStringList{QStringLiteral("alt+h")} << QStringList{help};
        // The Meeting menu's entries are made as it first opens, by its letter or by the arrows.
        QTest::newRow("alt+m") << QStringList{QStringLiteral("alt+m")} << QStringList{meeting};
        QTest::newRow("alt+v, right") << QStringList{QStringLiteral("alt+v"), right} << QStringList{view, meeting};
        QTest::newRow("f10, right") << QStringList{f10, right} << QStringList{tandro, file};
        QTest::newRow("f10, left round the end") << QStringList{f10, left} << QStringList{tandro, help};
        QTest::newRow("alt+v, left, left") << QStringList{QStringLiteral("alt+v"), left, left}
                                           << QStringList{view, file, tandro};
    }

    // Alt alone and Alt with a title's first letter open the menus; the arrows go from one menu
    // to the next; Escape or a second Alt closes what is open, and the keyboard goes back to
    // where it was.
    void theMenusAnswerAltAndTheArrows()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, open);
        // The keyboard rests on the stop after the search field first.
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+e")));
        QString id;
        QVERIFY(TestEnv::waitFor([&] { return focusPath(&id).value(0) == QLatin1String("searchField"); }, 10000));
        QStringList focused;
        QStringList walked;
        QVERIFY2(tabOnce(id, focused, &walked), qPrintable(QStringLiteral("Tab left the search field for nothing")));
        QString was;
        for (int i = 0; i < keys.size(); ++i) {
            SEAT_DO(*m_teacher, key(keys[i]));
            if (!open[i].isEmpty())
                SEAT_DO(*m_teacher, waitSees(open[i]));
            if (!was.isEmpty() && was != open[i])
                SEAT_DO(*m_teacher, waitSeesNot(was));
            was = open[i];
        }
        if (!was.isEmpty()) {
            SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
            SEAT_DO(*m_teacher, waitSeesNot(was));
        }
        QVERIFY2(TestEnv::waitFor([&] { return focusPath() == focused; }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<') +
                            QStringLiteral(", was on ") + focused.join(u'<')));
    }

    // In a class, the participants list's Admit all, Remove all and Admit are Tab stops, and
    // Return on Admit lets the waiting student in.
    void theWaitingAreAdmittedFromTheKeyboard()
    {
        QVERIFY2(SeatClass::startClass(*m_teacher), qPrintable(m_teacher->error()));
        Seat student(QStringLiteral("student"));
        QVERIFY2(SeatClass::joinByLink(student, *m_world, QStringLiteral("Sam Student")), qPrintable(student.error()));
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:participants")));
        QVERIFY2(TestEnv::waitFor([&] { return !m_teacher->names(QStringLiteral("waiter:")).isEmpty(); }, 30000),
                 "the teacher's list shows nobody waiting");
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Sam Student"), 15000, m_teacher->names(QStringLiteral("waiter:")).value(0)));
        QStringList walked;
        QVERIFY2(tabTo(QStringLiteral("admit"), &walked),
                 qPrintable(QStringLiteral("Tab never reached Admit: ") + walked.join(u',')));
        QVERIFY2(walked.contains(QStringLiteral("admitAll")) && walked.contains(QStringLiteral("removeAllWaiting")),
                 qPrintable(QStringLiteral("Tab passed: ") + walked.join(u',')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        SEAT_DO(student, waitReachable(QStringLiteral("tool:audio"), 30000));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("waitingCaption")));
    }

    // The banner over the stage names who waits; Tab reaches its Admit and Return lets them in.
    void theBannerAdmitsFromTheKeyboard()
    {
        Seat student(QStringLiteral("student2"));
        QVERIFY2(SeatClass::joinByLink(student, *m_world, QStringLiteral("Sasha Student")), qPrintable(student.error()));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Sasha Student"), 30000, QStringLiteral("admitBar")));
        const QString start = focusPath().value(0);
        QStringList walked;
        QVERIFY2(tabTo(QStringLiteral("admitButton"), &walked),
                 qPrintable(QStringLiteral("Tab never reached the banner's Admit: ") + walked.join(u',')));
        const QString before = walked.size() > 1 ? walked.at(walked.size() - 2) : start;
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        SEAT_DO(student, waitReachable(QStringLiteral("tool:audio"), 30000));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Sasha Student"), 15000, QStringLiteral("admitBar")));
        // The keyboard goes back to the stop it came from, which a person sees.
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().value(0) == before; }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on %1, not back on %2").arg(focusPath().join(u'<'), before)));
        SEAT_DO(*m_teacher, waitReachable(before, 5000));
    }

    // In the class's chat, Return on the emoji button opens the palette with the keyboard in it;
    // Escape closes it and gives the keyboard back to the button.
    void theEmojiPaletteTakesTheKeysAndGivesThemBack()
    {
        const QString grin = QString::fromUcs4(U"\U0001F600");
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:chat")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("emojiButton")));
        QStringList walked;
        QVERIFY2(tabTo(QStringLiteral("emojiButton"), &walked),
                 qPrintable(QStringLiteral("Tab never reached the emoji button: ") + walked.join(u',')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        SEAT_DO(*m_teacher, waitSees(grin));
        walked.clear();
        SEAT_DO(*m_teacher, key(QStringLiteral("Tab")));
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().value(0).startsWith(QLatin1String("emoji:")); }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(grin));
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().value(0) == QLatin1String("emojiButton"); }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));
    }

    void theMeetingsCardsTakeTheKeysAndGiveThemBack_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("card");
        QTest::newRow("more") << QStringLiteral("tool:more") << QStringLiteral("moreGrid");
        QTest::newRow("end") << QStringLiteral("toolEnd") << QStringLiteral("endPopup");
        QTest::newRow("encryption") << QStringLiteral("securityButton") << QStringLiteral("securityCard");
    }

    // Return on the bar's More or End, or on the top bar's shield, opens its card with the
    // keyboard in it; Escape closes the card and gives the keyboard back to the button.
    void theMeetingsCardsTakeTheKeysAndGiveThemBack()
    {
        QFETCH(QString, opener);
        QFETCH(QString, card);
        QStringList walked;
        QVERIFY2(tabTo(opener, &walked), qPrintable(QStringLiteral("Tab never reached ") + opener + QStringLiteral(": ") + walked.join(u',')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        QVERIFY2(TestEnv::waitFor([&] { return !m_teacher->drawnTexts(card).isEmpty(); }, 10000),
                 qPrintable(card + QStringLiteral(" shows nothing")));
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().contains(card); }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        QVERIFY2(TestEnv::waitFor([&] { return m_teacher->drawnTexts(card).isEmpty(); }, 10000),
                 qPrintable(card + QStringLiteral(" still shows ") + m_teacher->drawnTexts(card).join(u',')));
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().value(0) == opener; }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));
    }

    // In the More card Tab goes round its tiles and never out, Down and Up go a row down and
    // back, and from the keyboard alone Record ▸ "Record on this computer" starts the recording
    // the meeting window shows; the keyboard is back on More after, and the same way stops it.
    void theMoreCardRecordsFromTheKeyboard()
    {
        QStringList walked;
        QVERIFY2(tabTo(QStringLiteral("tool:more"), &walked),
                 qPrintable(QStringLiteral("Tab never reached More: ") + walked.join(u',')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Return")));
        QString id;
        QVERIFY2(TestEnv::waitFor([&] { return focusPath(&id).contains(QLatin1String("moreGrid")); }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));
        const QString first = id;
        const QString firstName = focusPath().value(0);
        bool round = false;
        for (int i = 0; i < 20 && !round; ++i) {
            QStringList path;
            QVERIFY2(tabOnce(id, path, &walked), qPrintable(QStringLiteral("Tab %1 went nowhere").arg(i)));
            QVERIFY2(path.contains(QLatin1String("moreGrid")),
                     qPrintable(QStringLiteral("Tab left the open card for ") + path.join(u'<')));
            round = id == first;
        }
        QVERIFY2(round, qPrintable(QStringLiteral("Tab never came round: ") + walked.join(u',')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Down")));
        QString below;
        QVERIFY2(TestEnv::waitFor([&] { return focusPath(&below).contains(QLatin1String("moreGrid")) && below != first; }, 5000),
                 qPrintable(QStringLiteral("Down left the keyboard on ") + focusPath().join(u'<')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Up")));
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().value(0) == firstName; }, 5000),
                 qPrintable(QStringLiteral("Up left the keyboard on ") + focusPath().join(u'<')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().value(0) == QLatin1String("tool:more"); }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));

        QString why;
        QVERIFY2(chooseFromMore(QStringLiteral("Record"), QStringLiteral("Record on this computer"), &why), qPrintable(why));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Recording…"), 20000, QStringLiteral("recPill")));
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().value(0) == QLatin1String("tool:more"); }, 5000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));
        QVERIFY2(chooseFromMore(QStringLiteral("Recording"), QStringLiteral("Stop recording"), &why), qPrintable(why));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Recording…"), 20000, QStringLiteral("recPill")));
    }

    // Alt+R records on this computer and the host's meeting window shows it; Alt+R again stops.
    void altRRecordsAndTheMeetingWindowShowsIt()
    {
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Recording…"), 20000, QStringLiteral("recPill")));
        QVERIFY2(focusPath().value(0).startsWith(QLatin1String("tool:")),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));
        SEAT_DO(*m_teacher, key(QStringLiteral("alt+r")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Recording…"), 20000, QStringLiteral("recPill")));
        SEAT_DO(*m_teacher, key(QStringLiteral("alt+r")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Recording…"), 20000, QStringLiteral("recPill")));
    }

    // The pre-join card opens with the keyboard on Join, its ring drawn.
    void thePrejoinCardHasTheKeyboard()
    {
        // A seat of its own: the class before leaves its meeting window over the main one.
        m_teacher.reset();
        QVERIFY2(teacherSignedIn(), qPrintable(m_teacher ? m_teacher->error() : QString()));
        const QString id = QString::fromLatin1(SeatClass::kClassId);
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-1")));
        SEAT_DO(*m_teacher, click(QStringLiteral("mtgOpen:") + id));
        SEAT_DO(*m_teacher, click(QStringLiteral("mtgStart:") + id));
        SEAT_DO(*m_teacher, waitShown(QStringLiteral("prejoinCard"), 30000));
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().value(0) == QLatin1String("joinButton"); }, 10000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<')));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Show this preview when joining")));
    }

    // Settings scrolls along as Tab goes down its page: every stop Tab reaches lies inside the
    // window, past the first screenful too.
    void settingsKeepsTheStopInView()
    {
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+comma")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("pageScroll"), 20000));
        QString id;
        QVERIFY(TestEnv::waitFor([&] {
            return m_teacher->ask({{QStringLiteral("op"), QStringLiteral("focus")}}).value(QStringLiteral("window"))
                       .toString() == QLatin1String("Settings");
        }, 10000));
        focusPath(&id);
        int inSettings = 0;
        for (int i = 0; i < 60; ++i) {
            QStringList path, walked;
            QVERIFY2(tabOnce(id, path, &walked), qPrintable(QStringLiteral("Tab %1 went nowhere").arg(i)));
            const QJsonObject f = m_teacher->ask({{QStringLiteral("op"), QStringLiteral("focus")}});
            if (f.value(QStringLiteral("window")).toString() != QLatin1String("Settings") || !path.contains(QLatin1String("page")))
                continue;
            ++inSettings;
            const QJsonObject reach = f.value(QStringLiteral("reach")).toObject();
            QVERIFY2(reach.value(QStringLiteral("inside")).toBool(),
                     qPrintable(QStringLiteral("Tab %1: %2 lies outside the window: %3")
                                    .arg(i).arg(path.join(u'<'), QString::fromUtf8(QJsonDocument(reach).toJson(QJsonDocument::Compact)))));
        }
        QVERIFY2(inSettings >= 15, qPrintable(QString::number(inSettings)));
        m_teacher.reset();
    }

    // Entering the meeting, the keyboard is on the bar's first control, the microphone.
    void theMeetingOpensWithTheKeyboardOnItsBar()
    {
        QVERIFY2(SeatClass::startClass(*m_teacher), qPrintable(m_teacher->error()));
        QVERIFY2(TestEnv::waitFor([&] { return focusPath().value(0) == QLatin1String("tool:audio"); }, 10000),
                 qPrintable(QStringLiteral("the keyboard is on ") + focusPath().join(u'<') + QStringLiteral(" in ") +
                            QString::fromUtf8(QJsonDocument(m_teacher->ask({{QStringLiteral("op"), QStringLiteral("windows")}})).toJson(QJsonDocument::Compact))));
        m_teacher.reset();
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsKeyboard)
#include "tst_seats_keyboard.moc"
