// The join against the stand-in service: host seat, guest join, passcode, waiting room,
// cancelling in each phase, answers that must not be connected to, and the connect watchdog.
#include "HangingRoom.h"
#include "MeetingWorld.h"
#include "MtOnce.h"
#include "NotifySpies.h"
#include "TestEnv.h"

#include <QCoroSignal>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <map>

using Kind = MtPhase::Kind;

namespace {

// A room factory whose rooms are HangingRoom objects built on the world's hub, devices and audio,
// so an attempt can be held in its connecting state. It keeps a reference to the world, which
// therefore has to outlive it.
class HangingRooms : public MtRoomFactory
{
public:
    explicit HangingRooms(MeetingWorld &world)
        : m_world(world)
    {
    }
    // The address is ignored: a HangingRoom is handed out whatever the join answer named.
    std::unique_ptr<tandro::room::RoomClient> makeRoom(const QString &) override
    {
        ++made;
        return std::make_unique<HangingRoom>(m_world.hub, m_world.devices, m_world.audio);
    }
    int made = 0;

private:
    MeetingWorld &m_world;
};

// A guest started on rooms whose connect never finishes, the log watched from before it starts.
struct HangingGuest
{
    explicit HangingGuest(MeetingWorld &world)
        : rooms(world)
    {
        // The factory has to be in place before the session starts, or the join would open its
        // room elsewhere. The world is given the address of a member, so this object must stay put
        // while the session can still ask for a room.
        world.rooms = &rooms;
        guest = world.session(kOpenMeeting, false);
        guest->start();
    }
    // Members are destroyed in reverse order, so the session goes first, while the factory and the
    // log it may still use exist. The same order has the log open before the constructor's body
    // starts the guest.
    HangingRooms rooms;
    LogTail log;
    std::unique_ptr<MeetingSession> guest;
};

// Makes the usual loopback rooms and counts them. A count of 0 proves that a join stopped before
// asking for a room, which the session's phase alone would not show.
class CountingRooms : public MtLoopbackRooms
{
public:
    using MtLoopbackRooms::MtLoopbackRooms;
    std::unique_ptr<tandro::room::RoomClient> makeRoom(const QString &url) override
    {
        ++made;
        return MtLoopbackRooms::makeRoom(url);
    }
    int made = 0;
};

} // namespace

// Each test takes a session from a fresh MeetingWorld, starts it and follows it through its
// phases. Two kinds of time are in play: answers arrive in real time through the event loop, so
// they are awaited with QTRY or waitFor, while polls and watchdogs run on the world's clock, which
// a test moves by hand. Room factories, faults and meeting settings have to be in place before
// start(), because that call sets the join going. Results are read from the session and its cards,
// from the requests the service counted and from the log.
class TstMeetingJoin : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> w;

    // A guest of `code` held in its waiting room, which the meeting now has on; null when the
    // service refuses the setting or the guest is not made to wait.
    std::unique_ptr<MeetingSession> waitingGuest(const QString &code, const QString &passcode = {})
    {
        // The setting goes to the service before the guest asks to join, so the join is answered
        // with a place in the waiting room and not with a seat. Failures are reported as null
        // because QVERIFY returns without a value and cannot be used here; callers check the
        // pointer.
        ServiceMeetingJoin::Settings settings;
        settings.waitingRoom = true;
        if (!ServiceMeetingJoin::setSettings(w->shell.service(), code, settings))
            return nullptr;
        auto guest = w->session(code, false, passcode);
        guest->start();
        if (!QTest::qWaitFor([&] { return inPhase(*guest, Kind::Waiting); }))
            return nullptr;
        return guest;
    }

private slots:
    // Runs before every data row, not just once per test function. The sign-out is a static call,
    // separate from the new world, so a row does not begin with a sign-in left by the one before.
    void init()
    {
        w = std::make_unique<MeetingWorld>();
        QVERIFY(w->start());
        MeetingWorld::signOut();
    }
    // The sessions are locals of the test function and are gone by now, so none of them outlives
    // the world it was made from.
    void cleanup() { w.reset(); }

    void hostGetsTheHostSeat()
    {
        QVERIFY(!w->signInTeacher().isEmpty());
        // Opened before the session exists, so the first steps of the join are caught too.
        LogTail log;
        auto host = w->session(kOpenMeeting, true);
        host->start();
        QTRY_VERIFY(connected(*host));
        QVERIFY(inPhase(*host, Kind::Room));
        QVERIFY(host->isHost());
        // The host's seat on this device: "host-", the user, this device's part, "-native".
        const QString seat = host->room()->localParticipant().identity();
        QVERIFY2(seat.startsWith(QLatin1String("host-u-teacher1-")) && seat.endsWith(QLatin1String("-native")),
                 qPrintable(seat));
        QCOMPARE(host->topic(), QStringLiteral("Year 9 Physics: Forces and Motion"));
        QCOMPARE(host->chatIdentity(), host->room()->localParticipant().identity());
        const QStringList lines = log.lines();
        const QString connectedAs =
            QStringLiteral("run: connect: connected as %1, 0 participant(s) already here").arg(seat);
        // Only the start of each line is compared, as the text after "(+" is not fixed here. The
        // search shows that each step was logged, not in which order.
        for (const QString &step : {QStringLiteral("run: join: asking for the host's seat (+"),
                                    QStringLiteral("run: join: host-token answered 200 (+"),
                                    QStringLiteral("run: join: accepted - opening the room on 127.0.0.1 (+"),
                                    QStringLiteral("run: connect: starting (+"), connectedAs}) {
            QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(step); }),
                     qPrintable(step));
        }
    }

    // The teacher is properly signed in but does not host this meeting. Asking for its host seat
    // must end in Failed with a readable reason and without a room, not fall back to a guest's
    // seat.
    void hostSeatOfSomeoneElsesMeetingFails()
    {
        QVERIFY(!w->signInTeacher().isEmpty());
        auto host = w->session(kPassMeeting, true);
        host->start();
        QTRY_VERIFY(inPhase(*host, Kind::Failed));
        QCOMPARE(host->cards()->failText(), QStringLiteral("Only the meeting's host can start it"));
        QVERIFY(!host->room());
    }

    void guestJoins_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("open meeting, guest") << kOpenMeeting << QString() << false;
        // Someone signed in who is not the host (the host's own join starts the meeting).
        QTest::newRow("open meeting, signed in") << QStringLiteral("481 730 2956") << QString() << true;
        QTest::newRow("passcode from the link") << kPassMeeting << kPasscode << false;
    }
    void guestJoins()
    {
        QFETCH(QString, code);
        QFETCH(QString, passcode);
        QFETCH(bool, signedIn);
        if (signedIn)
            QVERIFY(!w->shell.signIn(QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026"))
                         .isEmpty());
        LogTail log;
        // The typed name is chosen to look like a host's identity: it has both the "host-" prefix
        // and the word "teacher", the two things the identity is checked for below.
        auto guest = w->session(code, false, passcode, QStringLiteral("host-teacher"));
        guest->start();
        QTRY_VERIFY(connected(*guest));
        QVERIFY(inPhase(*guest, Kind::Room));
        QVERIFY(!guest->isHost());
        // The row that gives "481 730 2956" passes twelve characters, so a size of 10 shows that
        // the spaces were taken out.
        QCOMPARE(guest->meetingId().size(), 10);
        // The name someone types never becomes their identity.
        const QString identity = guest->room()->localParticipant().identity();
        QVERIFY(!identity.startsWith(QLatin1String("host-")));
        QVERIFY(!identity.contains(QLatin1String("teacher")));
        QCOMPARE(guest->room()->localParticipant().name(), QStringLiteral("host-teacher"));
        // Joining asks nothing about this device's other seats, signed in or not.
        QCOMPARE(w->count(QStringLiteral("GET"), QStringLiteral("/v1/meetings/active-seat")), 0);
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(kPasscode), qPrintable(line));
    }

    // One session goes through a refusal, an empty entry and the right passcode. The request count
    // is the measure: 1 after the refusal, still 1 after blanks, 2 once a real passcode is
    // submitted.
    void wrongPasscodeWaitsForTheUserThenRightOneJoins()
    {
        LogTail log;
        auto guest = w->session(kPassMeeting, false, QStringLiteral("wrong-one"));
        guest->start();
        QTRY_VERIFY(inPhase(*guest, Kind::Passcode));
        QCOMPARE(guest->cards()->passError(), QStringLiteral("Incorrect Meeting ID or passcode. Please try again."));
        // No retry on its own: one request until the user submits again.
        QTest::qWait(200);
        // The wait above covers a retry in real time; moving the clock ten seconds covers one that
        // hangs on a timer.
        w->clock.advance(10000);
        QCOMPARE(w->count(QStringLiteral("POST"), QStringLiteral("/v1/meetings/7290461385/join")), 1);

        // Blanks alone count as no entry, so nothing is sent.
        guest->submitPasscode(QStringLiteral("   "));
        QTest::qWait(100);
        QCOMPARE(w->count(QStringLiteral("POST"), QStringLiteral("/v1/meetings/7290461385/join")), 1);
        // The two leading spaces and the line end must be trimmed before sending, and the trimmed
        // form is what roomPass() gives afterwards.
        guest->submitPasscode(QStringLiteral("  ") + kPasscode + QStringLiteral("\n"));
        QTRY_VERIFY(connected(*guest));
        QCOMPARE(guest->features()->hostTools->roomPass(), kPasscode);
        QCOMPARE(w->count(QStringLiteral("POST"), QStringLiteral("/v1/meetings/7290461385/join")), 2);
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(kPasscode), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("wrong-one")), qPrintable(line));
        }
        // Addresses tend to end up in logs, so the passcode may appear in neither the path nor the
        // query of a request.
        for (const LoggedRequest &r : w->shell.service().requests()) {
            QVERIFY(!r.path.contains(kPasscode));
            QVERIFY(!r.query.contains(kPasscode));
        }
    }

    // This is the same phase as after a wrong passcode, but without an error text, since the user
    // has not entered anything wrong yet.
    void missingPasscodeAsksWithoutAnError()
    {
        auto guest = w->session(kPassMeeting, false);
        guest->start();
        QTRY_VERIFY(inPhase(*guest, Kind::Passcode));
        QCOMPARE(guest->cards()->passError(), QString());
    }

    void meetingIdMustHaveTenDigits()
    {
        auto guest = w->session(QStringLiteral("12345"), false);
        guest->start();
        // Checked without waiting: start() itself turns the ID down, before any request is sent,
        // as the count of 0 confirms.
        QVERIFY(inPhase(*guest, Kind::Failed));
        QCOMPARE(guest->cards()->failText(), QStringLiteral("A Meeting ID is 10 digits."));
        QCOMPARE(w->count(QStringLiteral("POST"), QStringLiteral("/v1/meetings/12345/join")), 0);
    }

    void waitingRoom_data()
    {
        // "decision" selects what happens to the waiting guest. "status" is the text the card must
        // end with, and a row that leaves it out expects the guest to get into the room.
        QTest::addColumn<QString>("decision");
        QTest::addColumn<QString>("status");
        QTest::newRow("admitted") << QStringLiteral("admit") << QString();
        QTest::newRow("denied") << QStringLiteral("deny")
                                << QStringLiteral("The host has removed you from the waiting room.");
        QTest::newRow("expired") << QStringLiteral("expire")
                                 << QStringLiteral("Your place in the waiting room expired. Please join again.");
        // Refused for encryption while this computer's own setting keeps it off: the setting is named.
        QTest::newRow("refused, encryption off here")
            << QStringLiteral("e2ee")
            << QStringLiteral("This meeting is end-to-end encrypted, and end-to-end encryption is turned off in "
                              "Tandro's settings on this computer (\"experimental.e2ee\" in settings.json). Turn it "
                              "on and join again, or ask the host to switch the meeting to Standard encryption.");
    }
    // The guest is first held in the waiting room through one unanswered poll, then the row's
    // decision is made and the clock is ticked until the session reacts. Admission has to lead to
    // a connected room; the other outcomes stay on the waiting card with a final text. In both
    // cases polling must end.
    void waitingRoom()
    {
        QFETCH(QString, decision);
        QFETCH(QString, status);
        ServiceMeetingJoin::Settings settings;
        settings.waitingRoom = true;
        QVERIFY(ServiceMeetingJoin::setSettings(w->shell.service(), kOpenMeeting, settings));
        // The teacher signs in and out again before the guest exists, so the guest joins without
        // the teacher's session. The host calls further down must still answer 200.
        QVERIFY(!w->signInTeacher().isEmpty());
        MeetingWorld::signOut();

        auto guest = w->session(kOpenMeeting, false);
        guest->start();
        QTRY_VERIFY2(inPhase(*guest, Kind::Waiting),
                     qPrintable(QString::number(int(guest->mtPhase().kind)) + guest->cards()->failText()));
        QCOMPARE(guest->cards()->waitCard()->topic(), QStringLiteral("Year 9 Physics: Forces and Motion"));
        QCOMPARE(guest->cards()->waitCard()->status(), QStringLiteral("Waiting for the host to start this meeting."));
        const QString waitId = guest->waitId();
        QVERIFY(!waitId.isEmpty());
        // The wait ID is part of the path, so the counts below are of this guest's polls alone.
        const QString pollPath = QStringLiteral("/v1/meetings/") + kOpenMeeting + QStringLiteral("/wait/") + waitId;

        // Still waiting: the poll asks every 3 s and the screen stays.
        w->clock.advance(MeetingSession::kWaitPollMs);
        QTRY_COMPARE(w->count(QStringLiteral("GET"), pollPath), 1);
        QVERIFY(inPhase(*guest, Kind::Waiting));

        const QString base = QStringLiteral("/meetings/") + kOpenMeeting + QStringLiteral("/host/waiting/") + waitId;
        if (decision == QLatin1String("expire")) {
            // Only the service's clock jumps ahead, by 11 minutes. The place expires there while
            // the guest's own timers stay where they were, and the guest learns of it from its
            // next poll.
            w->shell.service().setClock([] { return QDateTime::currentDateTimeUtc().addSecs(11 * 60); });
        } else if (decision == QLatin1String("e2ee")) {
            // The answer's own message says that this version cannot join, but the row expects the
            // text about the setting. The session must therefore go by the code and its own
            // setting and not show the message as received.
            w->shell.service().injectFault(
                "GET", pollPath,
                ServiceFault{200,
                             R"({"status":"denied","code":"E2EE_UNSUPPORTED_CLIENT","message":"This meeting is )"
                             R"(end-to-end encrypted, and this version of Tandro cannot join."})",
                             0, -1});
        } else {
            // "admit" and "deny" are also the last part of the service's path, so these two row
            // values cannot be renamed freely.
            QCOMPARE(w->hostCall(base + u'/' + decision), 200);
        }
        if (decision == QLatin1String("admit")) {
            // Admitted before the host started: three polls later the place still waits for the host.
            const int before = w->count(QStringLiteral("GET"), pollPath);
            // Requests are counted, not ticks, because a tick that meets a request in flight sends
            // nothing. With one poll made so far, the loop goes on until the count is 4.
            QVERIFY(TestEnv::waitFor(
                [&] {
                    if (w->count(QStringLiteral("GET"), pollPath) >= before + 3)
                        return true;
                    w->clock.advance(MeetingSession::kWaitPollMs);
                    return false;
                },
                20000));
            QVERIFY(inPhase(*guest, Kind::Waiting));
            QCOMPARE(guest->cards()->waitCard()->status(), QStringLiteral("Waiting for the host to start this meeting."));
            // Asking for the host's token starts the meeting, which is what the admitted guest was
            // still waiting for.
            QCOMPARE(w->hostCall(QStringLiteral("/meetings/") + kOpenMeeting + QStringLiteral("/host-token")), 200);
        }
        // The next tick that finds no request in flight brings the answer; ticks go on until then.
        auto settled = [&] {
            // The phase alone cannot end the loop: a refused guest stays in Waiting, and only the
            // card's bad status shows that the answer has come.
            return !inPhase(*guest, Kind::Waiting) || guest->cards()->waitCard()->statusBad();
        };
        QVERIFY(TestEnv::waitFor(
            [&] {
                if (settled())
                    return true;
                w->clock.advance(MeetingSession::kWaitPollMs);
                return false;
            },
            20000));
        if (status.isEmpty()) {
            QTRY_VERIFY(connected(*guest));
            QVERIFY(guest->waitId().isEmpty());
        } else {
            QTRY_COMPARE(guest->cards()->waitCard()->status(), status);
            QVERIFY(guest->cards()->waitCard()->statusBad());
            // After a refusal there is nothing left to wait for, so the spinner stops and the
            // button only acknowledges the text.
            QVERIFY(!guest->cards()->waitCard()->spin());
            QCOMPARE(guest->cards()->waitCard()->leaveLabel(), QStringLiteral("OK"));
            QVERIFY(inPhase(*guest, Kind::Waiting));
            QVERIFY(!guest->room());
        }
        // The poll has stopped either way.
        const int polls = w->count(QStringLiteral("GET"), pollPath);
        // Three more polls would fall due in this span. The short real wait after it gives a
        // request time to reach the service and be counted.
        w->clock.advance(3 * MeetingSession::kWaitPollMs);
        QTest::qWait(100);
        QCOMPARE(w->count(QStringLiteral("GET"), pollPath), polls);
    }

    // The session's published state signals in groups: a change of one group notifies all of
    // its properties and none of any other group's, so a binding to the others stays put.
    void propertySignals_data()
    {
        // "op" is the change to make and "group" the one group whose signal it may set off.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("group");
        QTest::newRow("waiting room's texts") << "wait" << "wait";
        QTest::newRow("end card") << "ended" << "cards";
        QTest::newRow("own name") << "name" << "whoWhere";
        QTest::newRow("feedback wish") << "feedback" << "feedback";
        QTest::newRow("notice in the room") << "notice" << "notice";
    }
    void propertySignals()
    {
        QFETCH(QString, op);
        QFETCH(QString, group);
        // "topic" is listed twice on purpose: under "wait" it is the waiting card's property,
        // under "whoWhere" the session's own, each with its own signal.
        const std::map<QString, QByteArrayList> groups{
            {"cards", {"failText", "endCard", "statusLeft", "connectingCard", "welcome", "netCard", "passError"}},
            {"wait", {"topic", "headline", "status", "statusBad", "spin", "leaveLabel"}},
            {"notice", {"noticeText", "noticeKind"}},
            {"whoWhere", {"topic", "meetingId", "isHost", "inviteLink", "selfName", "signedIn"}},
            {"feedback", {"giveFeedback"}},
        };
        std::unique_ptr<MeetingSession> s;
        // The notice is tested in a connected room, so this row joins as host. The other changes
        // can be made on a guest who is still waiting.
        if (op == QLatin1String("notice")) {
            QVERIFY(!w->signInTeacher().isEmpty());
            s = w->session(kOpenMeeting, true);
            s->start();
            QTRY_VERIFY(connected(*s));
            // Past the entry's first half minute, whose cards settle on their own.
            for (int i = 0; i < 40; ++i)
                w->clock.advance(1000);
            // The connecting card must be gone before the spies are attached. If it closed later,
            // the "cards" group would signal and the notice row would fail for something it did
            // not do.
            QTRY_VERIFY(!s->cards()->connectingCard());
        } else {
            s = waitingGuest(kOpenMeeting);
            QVERIFY(s);
        }
        // The waiting room's texts are its card's, the cards and the notice the cards object's;
        // the rest are the session's own.
        NotifySpies sessionSpies(s.get());
        NotifySpies cardsSpies(s->cards());
        NotifySpies cardSpies(s->cards()->waitCard());
        // Returns a reference because signalOf below takes the object's address, and two lookups
        // of one object must give the same address to compare equal.
        const auto spiesOf = [&](const QString &name) -> const NotifySpies & {
            if (name == QLatin1String("wait"))
                return cardSpies;
            if (name == QLatin1String("cards") || name == QLatin1String("notice"))
                return cardsSpies;
            return sessionSpies;
        };
        // The signal is paired with its object, so that equal values from two different objects do
        // not pass for the same signal.
        const auto signalOf = [&](const QString &name, const QByteArray &p) {
            return std::pair(&spiesOf(name), spiesOf(name).signalOf(p));
        };
        // The first property's signal stands for the whole group. The loop then checks the
        // declarations before anything changes: a property shares this signal exactly when it
        // belongs to the group under test.
        const auto fired = signalOf(group, groups.at(group).first());
        for (const auto &[name, props] : groups) {
            for (const QByteArray &p : props) {
                QVERIFY2(spiesOf(name).has(p), p.constData());
                // Each group is one signal of its own.
                QCOMPARE(signalOf(name, p) == fired, name == group);
            }
        }
        // The wish is put back by a scope guard because a failing QVERIFY leaves the function
        // early and would skip a plain call at the end.
        const bool feedbackBefore = s->giveFeedback();
        auto restore = qScopeGuard([&] {
            if (s->giveFeedback() != feedbackBefore)
                s->toggleGiveFeedback();
        });
        if (op == QLatin1String("wait")) {
            // Two fields of a copied text are changed and set together. The group's other
            // properties, such as the topic, keep their values but must be notified as well.
            MtWaitCard::Text card = s->cards()->waitCard()->text();
            card.headline = QStringLiteral("Host has joined. We’ve let them know you’re here.");
            card.spin = false;
            s->cards()->waitCard()->setText(card);
            QVERIFY(!s->cards()->waitCard()->spin());
        } else if (op == QLatin1String("ended")) {
            // As the service's packet says it: the end card shows once the room is torn down.
            s->meetingEndedByHost();
            QTRY_COMPARE(s->cards()->endCard(), int(MtStatusCard::MeetingEnded));
        } else if (op == QLatin1String("name")) {
            s->setJoinName(QStringLiteral("Dana Whitfield"));
            QCOMPARE(s->selfName(), QStringLiteral("Dana Whitfield"));
        } else if (op == QLatin1String("feedback")) {
            s->toggleGiveFeedback();
        } else {
            s->cards()->showNotice(QStringLiteral("Your microphone is muted"), 3000, 1);
            QCOMPARE(s->cards()->noticeText(), QStringLiteral("Your microphone is muted"));
        }
        // The comparison works both ways: a property of the group that stayed silent fails, and so
        // does one outside it that was notified.
        for (const auto &[name, props] : groups) {
            for (const QByteArray &p : props)
                QVERIFY2(spiesOf(name).fired(p) == (name == group), p.constData());
        }
    }

    // Reactions and private chat come back on with every grant, so an earlier room's switches
    // do not carry over; the others wait for the service's word.
    void aGrantStartsReactionsAndPrivateChatAfresh_data()
    {
        QTest::addColumn<bool>("host");
        QTest::newRow("host seat") << true;
        QTest::newRow("guest") << false;
    }
    // The session is not started. Three switches are turned off as if left by an earlier room,
    // then the grant is handed over directly, once for each kind of seat.
    void aGrantStartsReactionsAndPrivateChatAfresh()
    {
        QFETCH(bool, host);
        auto s = w->session(kOpenMeeting, host);
        MtSecurity earlier = s->features()->hostTools->security();
        earlier.allowReactions = false;
        earlier.allowPrivateChat = false;
        earlier.allowChat = false;
        s->features()->hostTools->setSecurity(earlier);
        // The grant's settings are empty, so the two switches that come back on do so because of
        // the grant itself. Chat has nothing to turn it on and stays off.
        s->onGrant(QJsonObject{{QStringLiteral("meetingSettings"), QJsonObject()}}, host);
        QVERIFY(s->features()->hostTools->security().allowReactions);
        QVERIFY(s->features()->hostTools->security().allowPrivateChat);
        QVERIFY(!s->features()->hostTools->security().allowChat);
    }

    // The guest waits in a meeting the signed-in teacher does not host. The call to admit uses a
    // real wait ID, so the 403 is about who is asking and not about an unknown place.
    void onlyTheHostDecides()
    {
        auto guest = waitingGuest(kPassMeeting, kPasscode);
        QVERIFY(guest);
        QVERIFY(!w->signInTeacher().isEmpty()); // the teacher does not host this one
        const QString base = QStringLiteral("/meetings/") + kPassMeeting + QStringLiteral("/host/");
        QCOMPARE(w->hostCall(base + QStringLiteral("waiting/") + guest->waitId() + QStringLiteral("/admit")), 403);
        QCOMPARE(w->hostCall(base + QStringLiteral("end")), 403);
    }

    void cancelDropsLateAnswers_data()
    {
        // The row names the step of the join at which the user cancels.
        QTest::addColumn<QString>("during");
        QTest::newRow("host seat asked") << QStringLiteral("host");
        QTest::newRow("join asked") << QStringLiteral("join");
        QTest::newRow("waiting") << QStringLiteral("waiting");
    }
    void cancelDropsLateAnswers()
    {
        QFETCH(QString, during);
        // Declared before the session so that it is destroyed after it; the world holds only its
        // address.
        CountingRooms rooms(w->hub, w->devices, w->audio);
        w->rooms = &rooms;
        QVERIFY(!w->signInTeacher().isEmpty());
        std::unique_ptr<MeetingSession> s;
        if (during == QLatin1String("host")) {
            w->shell.service().injectFault(QStringLiteral("POST"), QStringLiteral("/v1/meetings/4817302956/host-token"),
                                           {0, {}, 300, 1});
            s = w->session(kOpenMeeting, true);
            s->start();
        } else if (during == QLatin1String("join")) {
            w->shell.service().injectFault(QStringLiteral("POST"), QStringLiteral("/v1/meetings/4817302956/join"),
                                           {0, {}, 300, 1});
            s = w->session(kOpenMeeting, false);
            s->start();
        } else {
            // A guest, not the host: the host's own join would start the meeting.
            MeetingWorld::signOut();
            s = waitingGuest(kOpenMeeting);
            QVERIFY(s);
            // The guest is admitted on the service, but the clock has not moved since, so no poll
            // has brought the news. The cancel comes between the decision and the guest hearing of
            // it.
            QCOMPARE(w->hostCall(QStringLiteral("/meetings/") + kOpenMeeting + QStringLiteral("/host/waiting/") +
                                 s->waitId() + QStringLiteral("/admit")),
                     200);
        }
        // A cancel has to raise the join's generation number. The checks after the wait then show
        // that the earlier join had no further effect: no Room phase, no room made, no current
        // session.
        const int gen = s->joinGen();
        s->cancelJoin();
        QVERIFY(s->joinGen() > gen);
        // Two poll intervals pass on the clock, then half a second of real time, so both a
        // leftover poll and an answer still on its way get their chance to do harm.
        w->clock.advance(2 * MeetingSession::kWaitPollMs);
        QTest::qWait(500);
        QVERIFY(!inPhase(*s, Kind::Room));
        QCOMPARE(rooms.made, 0);
        QVERIFY(!MeetingSession::current());
    }

    void answersThatAreNotConnectedTo_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no token") << QByteArray("{\"url\":\"ws://127.0.0.1:7880\",\"token\":\"\"}");
        QTest::newRow("no address") << QByteArray("{\"token\":\"abc\"}");
        // The host could be reached, but the scheme is https and not the WebSocket kind a room is
        // opened on.
        QTest::newRow("address of the wrong kind")
            << QByteArray("{\"url\":\"https://127.0.0.1/rtc\",\"token\":\"abc\"}");
        // The address is a JSON number, which must count as missing and not be turned into text.
        QTest::newRow("address as a number") << QByteArray("{\"url\":7880,\"token\":\"abc\"}");
    }
    // The answers are valid JSON, so it is their fields that fail the join. They are checked
    // before the factory is asked, which is why the count of rooms stays 0.
    void answersThatAreNotConnectedTo()
    {
        QFETCH(QByteArray, answer);
        CountingRooms rooms(w->hub, w->devices, w->audio);
        w->rooms = &rooms;
        w->shell.service().injectFault(QStringLiteral("POST"), QStringLiteral("/v1/meetings/4817302956/join"),
                                       {200, answer, 0, 1});
        auto guest = w->session(kOpenMeeting, false);
        guest->start();
        QTRY_VERIFY(inPhase(*guest, Kind::Failed));
        QCOMPARE(guest->cards()->failText(),
                 QStringLiteral("The server's join answer carried no media token — please try again."));
        QCOMPARE(rooms.made, 0);
        QVERIFY(!guest->room());
    }

    // The attempt is held open and the clock brought to each side of the limit. One millisecond
    // short of it the session must still be connecting; the last millisecond must close the
    // attempt and fail the join.
    void connectWatchdogClosesAHangingAttempt()
    {
        HangingGuest hanging(*w);
        const auto &guest = hanging.guest;
        QTRY_VERIFY(guest->mediaConnecting());
        // The phase is already Room while the media is still connecting, so Room alone does not
        // mean connected.
        QVERIFY(inPhase(*guest, Kind::Room));
        w->clock.advance(MeetingSession::kConnectWatchMs - 1);
        QTest::qWait(50);
        QVERIFY(guest->mediaConnecting());
        w->clock.advance(1);
        QTRY_VERIFY(inPhase(*guest, Kind::Failed));
        QCOMPARE(guest->cards()->failText(), QStringLiteral("Joining the class failed: closed"));
        QVERIFY(!guest->mediaConnecting());
        // Closing the attempt must not leave the session marked as leaving, since the user did not
        // ask to go.
        QVERIFY(!guest->leaving());
        const QStringList lines = hanging.log.lines();
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
            return l.startsWith(QLatin1String("run: connect: still not connected after 45 s - closing the attempt"));
        }));
    }

    void watchdogIsSilencedByACancel()
    {
        HangingGuest hanging(*w);
        const auto &guest = hanging.guest;
        QTRY_VERIFY(guest->mediaConnecting());
        guest->cancelJoin();
        // The whole span passes after the cancel, so a watchdog still armed would be due by now,
        // whenever it was started. The log is searched as well, because it would show the watchdog
        // firing even if the phase did not change.
        w->clock.advance(MeetingSession::kConnectWatchMs);
        QTest::qWait(50);
        for (const QString &line : hanging.log.lines())
            QVERIFY(!line.contains(QLatin1String("still not connected")));
        QVERIFY(!inPhase(*guest, Kind::Failed));
    }

    // A token is three pieces joined by dots, with the identity in the JSON of the middle one. The
    // payload is encoded here in the URL form of Base64, the form such tokens use.
    void chatIdentityFromToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("identity");
        const QString body =
            QString::fromLatin1(QByteArray("{\"identity\":\"p-1\"}")
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        QTest::newRow("unpadded payload")
            << QStringLiteral("h.") + body + QStringLiteral(".s") << QStringLiteral("p-1");
        // The payload is the same readable one as above, but without a third piece the text is not
        // a token and must give no identity.
        QTest::newRow("two pieces") << QStringLiteral("h.") + body << QString();
        QTest::newRow("not JSON") << QStringLiteral("h.bm90IGpzb24.s") << QString();
    }
    void chatIdentityFromToken()
    {
        QFETCH(QString, token);
        QFETCH(QString, identity);
        // A token that cannot be read gives an empty identity and not an error, so callers have to
        // expect an empty string.
        QCOMPARE(MeetingSession::jwtIdentity(token), identity);
    }
};

TANDRO_TEST_MAIN_CORE(TstMeetingJoin)
#include "tst_meeting_join.moc"
