// Entering and leaving a class as the app does it, on the LiveKit room client and tandro-room:
// a student waits for the teacher of a meeting nobody may enter first, the teacher's leave sends
// the class back to wait, the end cards say why the meeting stopped, and Quit during a meeting
// quits once a way out is chosen. Every choice is a click on the meeting window.
#include "TestEnv.h"
#include "AppMeeting.h"
#include "OpenRooms.h"
#include "UiDriver.h"

#include "ShCommands.h"
#include "ShLive.h"
#include "ShLiveMeeting.h"
#include "ShWindowGuard.h"
#include "StShortcutCenter.h"

#include "ServiceWebSettings.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestAppMeetingLeave : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppMeeting> m_app;
    std::vector<std::unique_ptr<MeetingSession>> m_seats; // seats without a window
    UiDriver ui;
    int m_quits = 0;

    TandroService &service() { return m_app->world.shell.service(); }

    // The academy's rules for the demo's rooms; nothing stored leaves the service's defaults.
    bool academy(const QJsonObject &rules)
    {
        QJsonObject stored;
        for (auto it = rules.begin(); it != rules.end(); ++it)
            stored.insert(it.key(), QJsonObject{{QStringLiteral("v"), it.value()}, {QStringLiteral("locked"), false}});
        return ServiceWebSettings::setOrgSettings(service(), QStringLiteral("org-northfield"), stored);
    }

    static QQuickItem *root() { return ShLive::shared().window() ? ShLive::shared().window()->contentItem() : nullptr; }

    static QString textOf(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

    static bool windowGone()
    {
        return TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 15000);
    }

    // The teacher in the app's meeting window, in the room.
    MeetingSession *teacherInWindow()
    {
        MeetingSession *host = m_app->teacherOpens(AppMeeting::hostJoin());
        if (!host || !joinEnds(*host))
            return nullptr;
        return host;
    }

    // A seat without a window stands for another copy of the app: this copy's own meeting stays
    // the one in its window.
    static void startBeside(MeetingSession *seat)
    {
        ShLiveMeeting *own = ShLiveMeeting::current();
        seat->start();
        if (own)
            ShLiveMeeting::setCurrent(own);
        settle();
    }

    // A guest's seat without a window; its timers run on the world's clock.
    MeetingSession *guestSeat(const QString &name)
    {
        const std::optional<QString> token = AppState::shared().token();
        AppState::shared().setToken(std::nullopt);
        m_seats.push_back(m_app->world.session(kOpenMeeting, false, {}, name));
        MeetingSession *seat = m_seats.back().get();
        startBeside(seat);
        AppState::shared().setToken(token);
        return seat;
    }

    // The teacher's seat without a window, hosting.
    MeetingSession *teacherSeat()
    {
        if (m_app->world.teacherToken.isEmpty())
            return nullptr;
        AppState::shared().setToken(m_app->world.teacherToken);
        m_seats.push_back(m_app->world.session(kOpenMeeting, true, {}, QStringLiteral("Teacher")));
        MeetingSession *host = m_seats.back().get();
        startBeside(host);
        if (!joinEnds(*host))
            return nullptr;
        return host;
    }

    // Seats without a window poll on the world's clock.
    bool polledUntil(const std::function<bool()> &done)
    {
        return TestEnv::waitFor(
            [&] {
                m_app->world.clock.advance(MeetingSession::kWaitPollMs);
                settle();
                return done();
            },
            20000);
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<AppMeeting>();
        QVERIFY(m_app->start());
        m_app->openWindows();
        StShortcutCenter::shared().start();
        ShCommands::installQuitKey();
        ShWindowGuard::shared().setQuit([this] { ++m_quits; });
        QVERIFY(!m_app->world.signInTeacher().isEmpty());
    }

    void init()
    {
        m_quits = 0;
        QVERIFY(openRooms(service()));
        QVERIFY(!m_app->world.signInTeacher().isEmpty());
    }

    void cleanup()
    {
        AppMeeting::leave();
        m_seats.clear();
        settle();
        // The next test's meeting is open again and waits for its host: started, then left.
        const QString meeting = QStringLiteral("/meetings/") + kOpenMeeting;
        QVERIFY(academy({{QStringLiteral("meeting.joinBeforeHost"), false}}));
        QCOMPARE(m_app->world.hostCall(meeting + QStringLiteral("/host-token")), 200);
        QCOMPARE(m_app->world.hostCall(meeting + QStringLiteral("/host/leave")), 200);
        // An ended room refuses the grants of the second it ended in.
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        QTRY_VERIFY(QDateTime::currentSecsSinceEpoch() > second);
        settle();
    }

    void cleanupTestCase()
    {
        m_app->close();
        m_app.reset();
    }

    void aStudentWaitsForTheTeacher_data()
    {
        QTest::addColumn<bool>("waitingRoom");
        QTest::newRow("no waiting room: in once the teacher is") << false;
        QTest::newRow("waiting room: the teacher admits") << true;
    }

    // Nothing stored but the rule against entering before the host: the student's window shows
    // the wait for the host, with no room, until the teacher starts; then the waiting room, if
    // on, holds the student until the teacher admits them.
    void aStudentWaitsForTheTeacher()
    {
        QFETCH(bool, waitingRoom);
        QVERIFY(academy({{QStringLiteral("meeting.waitingRoom"), waitingRoom}}));
        MeetingWorld::signOut();
        MeetingJoin join = AppMeeting::hostJoin(QStringLiteral("Sam"));
        join.asHost = false;
        MeetingSession *student = AppMeeting::opens(join, false);
        QVERIFY(student);
        QQuickItem *headline = ui.reachable(QStringLiteral("waitHeadline"), 15000);
        QVERIFY2(headline, qPrintable(ui.error()));
        QTRY_COMPARE(textOf(headline), QStringLiteral("Waiting for the host to start this meeting."));
        QCOMPARE(textOf(ui.find(QStringLiteral("waitStatus"))), QStringLiteral("Waiting for the host to start this meeting."));
        QVERIFY(ui.reachable(QStringLiteral("waitSpinRow")));
        // Several polls later still no room: a span in which nothing may happen.
        QTest::qWait(2 * MeetingSession::kWaitPollMs);
        QVERIFY(inPhase(*student, MtPhase::Kind::Waiting));
        QVERIFY(!student->room() || !connected(*student));

        MeetingSession *teacher = teacherSeat();
        QVERIFY(teacher);
        if (waitingRoom) {
            QTRY_COMPARE_WITH_TIMEOUT(textOf(headline), QStringLiteral("Host has joined. We’ve let them know you’re here."),
                                      15000);
            QCOMPARE(textOf(ui.find(QStringLiteral("waitStatus"))),
                     QStringLiteral("Please wait, the meeting host will let you in soon."));
            // A host who has joined is no longer waited for: the spinner goes.
            QQuickItem *spin = ui.find(QStringLiteral("waitSpinRow"));
            QVERIFY(spin);
            QTRY_VERIFY(!spin->isVisible());
            // A poll later the student still waits for the host's word.
            QTest::qWait(MeetingSession::kWaitPollMs);
            QVERIFY(inPhase(*student, MtPhase::Kind::Waiting));
            QCOMPARE(m_app->world.hostCall(QStringLiteral("/meetings/") + kOpenMeeting + QStringLiteral("/host/waiting/") +
                                           student->waitId() + QStringLiteral("/admit")),
                     200);
        }
        QVERIFY2(joinEnds(*student), qPrintable(student->cards()->failText()));
        QVERIFY(ui.reachable(QStringLiteral("toolEnd")));
    }

    void theTeachersLeave_data()
    {
        QTest::addColumn<bool>("joinBeforeHost");
        QTest::newRow("nobody in before the host: the class waits again") << false;
        QTest::newRow("join before the host: the class goes on") << true;
    }

    // The teacher leaves from the End button's popup. Where nobody may be in without the host,
    // the guest is sent back to wait for the host, and is back in the room once the teacher
    // starts again; else the guest stays.
    void theTeachersLeave()
    {
        QFETCH(bool, joinBeforeHost);
        QVERIFY(academy({{QStringLiteral("meeting.waitingRoom"), false},
                         {QStringLiteral("meeting.joinBeforeHost"), joinBeforeHost}}));
        MeetingSession *host = teacherInWindow();
        QVERIFY(host);
        MeetingSession *bea = guestSeat(QStringLiteral("Bea"));
        QVERIFY2(joinEnds(*bea), qPrintable(bea->cards()->failText()));

        UI_CLICK(ui, QStringLiteral("toolEnd"));
        QVERIFY2(ui.reachable(QStringLiteral("endButton:End meeting for all")), qPrintable(ui.error()));
        UI_CLICK(ui, QStringLiteral("endButton:Leave meeting"));
        QVERIFY(windowGone());

        if (joinBeforeHost) {
            // Nothing moves the guest: a little later it is still in the room.
            QTest::qWait(1000);
            settle();
            QVERIFY(bea->inRoom() && connected(*bea));
            return;
        }
        QVERIFY(polledUntil([&] { return inPhase(*bea, MtPhase::Kind::Waiting); }));
        QVERIFY(
            polledUntil([&] { return bea->cards()->waitCard()->headline() == u"Waiting for the host to start this meeting."; }));
        QVERIFY(!bea->waitId().isEmpty());
        // The old room does not take the guest back alone.
        m_app->world.clock.advance(2 * MeetingSession::kWaitPollMs);
        settle();
        QVERIFY(inPhase(*bea, MtPhase::Kind::Waiting));

        QVERIFY(teacherInWindow());
        // The poll lets the guest in (its place is given up); the connection then comes up in
        // real time, with the world's clock left alone.
        QVERIFY(polledUntil([&] { return bea->waitId().isEmpty(); }));
        QVERIFY2(joinEnds(*bea), qPrintable(bea->cards()->failText()));
    }

    void theEndCardSaysWhy_data()
    {
        QTest::addColumn<bool>("hostEnds");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("the teacher ends it") << true << "MEETING ENDED" << "See you next time!"
                                             << "The host has ended this meeting. Thank you for joining. Take care.";
        QTest::newRow("the student leaves") << false << "YOU LEFT" << "You have left the meeting"
                                            << "Sign in to keep chatting with the people you met and to see your "
                                               "meetings.";
    }

    // The student's window, when the teacher ends the class or the student leaves from the End
    // button, shows the card that says which; it counts down and goes home.
    void theEndCardSaysWhy()
    {
        QFETCH(bool, hostEnds);
        QFETCH(QString, label);
        QFETCH(QString, title);
        QFETCH(QString, body);
        MeetingSession *teacher = teacherSeat();
        QVERIFY(teacher);
        MeetingWorld::signOut();
        MeetingJoin join = AppMeeting::hostJoin(QStringLiteral("Sam"));
        join.asHost = false;
        MeetingSession *student = AppMeeting::opens(join);
        QVERIFY(student);
        QVERIFY2(joinEnds(*student), qPrintable(student->cards()->failText()));
        if (hostEnds) {
            // The teacher's copy ends the class as its End meeting for all does.
            QCOMPARE(m_app->world.hostCall(QStringLiteral("/meetings/") + kOpenMeeting + QStringLiteral("/host/end")),
                     200);
        } else {
            UI_CLICK(ui, QStringLiteral("toolEnd"));
            UI_CLICK(ui, QStringLiteral("endButton:Leave meeting"));
            QVERIFY(!ui.find(QStringLiteral("endButton:End meeting for all")) ||
                    !ui.find(QStringLiteral("endButton:End meeting for all"))->isVisible());
        }
        QQuickItem *card = ui.reachable(QStringLiteral("statusCard"), 15000);
        QVERIFY2(card, qPrintable(ui.error()));
        QCOMPARE(textOf(ui.find(QStringLiteral("statusLabel"), card)), label);
        QCOMPARE(textOf(ui.find(QStringLiteral("statusTitle"), card)), title);
        QCOMPARE(textOf(ui.find(QStringLiteral("statusBody"), card)), body);
        QQuickItem *primary = ui.reachable(QStringLiteral("statusPrimary"), 10000, card);
        QVERIFY2(primary, qPrintable(ui.error()));
        if (hostEnds) {
            QVERIFY2(primary->property("label").toString().startsWith(QStringLiteral("OK (")),
                     qPrintable(primary->property("label").toString()));
        } else {
            QCOMPARE(primary->property("label").toString(), QStringLiteral("Sign in"));
            QVERIFY(textOf(ui.find(QStringLiteral("statusCountdown"), card))
                        .startsWith(QStringLiteral("This message will close in ")));
        }
        // The card's own button goes home before the countdown would.
        UI_CLICK(ui, primary);
        QVERIFY(windowGone());
    }

    void quitDuringAMeeting_data()
    {
        QTest::addColumn<bool>("asHost");
        QTest::addColumn<QString>("choice"); // the end card's button, or "endCancel"
        QTest::addColumn<bool>("quits");
        QTest::newRow("teacher, Leave meeting") << true << "endButton:Leave meeting" << true;
        QTest::newRow("teacher, End meeting for all") << true << "endButton:End meeting for all" << true;
        QTest::newRow("student, Leave meeting") << false << "endButton:Leave meeting" << true;
        QTest::newRow("teacher, Cancel") << true << "endCancel" << false;
    }

    // Ctrl+Q in the meeting window brings up the meeting's end card; a way out chosen there
    // closes the meeting and quits Tandro, Cancel keeps both, and a later leave does not quit.
    void quitDuringAMeeting()
    {
        QFETCH(bool, asHost);
        QFETCH(QString, choice);
        QFETCH(bool, quits);
        MeetingSession *session = nullptr;
        if (asHost) {
            session = teacherInWindow();
        } else {
            QVERIFY(teacherSeat());
            MeetingWorld::signOut();
            MeetingJoin join = AppMeeting::hostJoin(QStringLiteral("Sam"));
            join.asHost = false;
            session = AppMeeting::opens(join);
            QVERIFY(session);
            QVERIFY2(joinEnds(*session), qPrintable(session->cards()->failText()));
        }
        QVERIFY(session);
        QQuickWindow *window = ShLive::shared().window();
        QVERIFY(window);
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(ui.key(Qt::Key_Q, Qt::ControlModifier));
        QQuickItem *card = ui.reachable(QStringLiteral("endCard"));
        QVERIFY2(card, qPrintable(ui.error()));
        QVERIFY(ShCommands::quitPending());
        QCOMPARE(m_quits, 0);
        UI_CLICK(ui, choice, 10000, card);
        if (quits) {
            QVERIFY(windowGone());
            QTRY_COMPARE_WITH_TIMEOUT(m_quits, 1, 10000);
            settle();
            QCOMPARE(m_quits, 1);
            return;
        }
        QTRY_VERIFY(!session->endMenuOpen());
        settle();
        QVERIFY(!ShCommands::quitPending());
        QVERIFY(session->inRoom());
        UI_CLICK(ui, QStringLiteral("toolEnd"));
        UI_CLICK(ui, QStringLiteral("endButton:Leave meeting"));
        QVERIFY(windowGone());
        settle();
        QCOMPARE(m_quits, 0);
    }
};

TANDRO_QTEST_MAIN(TestAppMeetingLeave)
#include "tst_app_meeting_leave.moc"
