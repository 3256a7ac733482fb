/*
 * Signs a home model in against a local service and follows newMeeting() to its result, a meeting
 * route in the shared AppState. With a personal room in use the route is set at once from the room
 * loaded at sign-in; otherwise the model first asks the service for a new meeting and stays busy
 * until the answer is in. Faults injected before the request delay or replace the answer. Service
 * and route are shared by the tests, so init() clears the faults and returns to the home route
 * each time.
 */
#include "AppState.h"
#include "HomeWorld.h"
#include "Pasteboard.h"
#include "SettingsStore.h"
#include "ShHomeModel.h"
#include "TestEnv.h"
#include "linux/LinuxPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");
// The paths as the service sees them, with the version in front. Api::call() is given its path
// without that part, as in instantMeeting().
const QString kPersonal = QStringLiteral("/v1/meetings/personal");
const QString kMeetings = QStringLiteral("/v1/meetings");

// Gives an empty join when no meeting is open, so a test can compare the ID with an empty string
// to show that nothing was started.
MeetingJoin routed()
{
    const AppRoute &route = AppState::shared().route();
    return route.isMeeting() ? route.join : MeetingJoin{};
}

} // namespace

// Starting meetings as host against the stand-in service: the personal room, new instant
// meetings, their failures, and copying an invitation.
class TestHomeRooms : public QObject
{
    Q_OBJECT

    HomeService m_service;
    // The answer to the owner's sign-in, obtained once and handed to each new model, so tests need
    // not sign in to the service again.
    QJsonObject m_owner;
    HomeWorld m_world;
    std::unique_ptr<ShHomeModel> m_home;

    // Waits for both the personal room and the agenda, so a test starts with these loads finished.
    // Tests about a late or refused room call onSignedIn() themselves, since this wait would hide
    // the moment they look at or fail.
    void signIn(const QJsonObject &me)
    {
        m_home->onSignedIn(me);
        QVERIFY(TestEnv::waitFor([this] { return m_home->hasPmi() && !m_home->agendaLoading(); }));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_owner = m_service.signInOwner();
        QVERIFY(!m_owner.isEmpty());
    }

    void init()
    {
        clearHomeSettings();
        m_service.service().clearFaults();
        // A meeting route left by the previous test would satisfy a wait for isMeeting() before
        // anything had happened.
        AppState::shared().setRoute(AppRoute::home());
        m_world = HomeWorld();
        m_home = m_world.model();
    }

    void cleanup() { m_home.reset(); }

    void personalRoom()
    {
        signIn(m_owner);
        // Reading the optional is allowed here because signIn() has waited for hasPmi().
        const ShPmi pmi = *m_home->pmi();
        QCOMPARE(pmi.meetingId, QStringLiteral("8802746153"));
        QCOMPARE(pmi.idFormatted, QStringLiteral("880 274 6153"));
        QCOMPARE(pmi.topic, QStringLiteral("Alex Morgan's personal meeting room"));
        QCOMPARE(pmi.passcode, QStringLiteral("pmr.2026"));
        // The link carries a key of its own, not the passcode.
        QVERIFY2(pmi.joinUrl.contains(QLatin1String("/j/8802746153?pwd=")) && !pmi.joinUrl.contains(pmi.passcode),
                 qPrintable(pmi.joinUrl));
        QVERIFY(pmi.invite.contains(pmi.idFormatted));
    }

    // The rows cover both values of each option. Muted is stored the other way round from what the
    // route carries: joinMuted true has to give micOn false.
    void newMeetingInThePersonalRoom_data()
    {
        QTest::addColumn<bool>("share");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("video");
        QTest::newRow("plain") << false << false << false;
        QTest::newRow("share screen, muted, with video") << true << true << true;
    }

    void newMeetingInThePersonalRoom()
    {
        QFETCH(bool, share);
        QFETCH(bool, muted);
        QFETCH(bool, video);
        SettingsStore::shared().set("meetings.joinMuted", QJsonValue(muted));
        signIn(m_owner);
        m_home->setStartWithVideo(video);
        // An old hint, which newMeeting() has to clear when it succeeds.
        m_home->setHint(QStringLiteral("Invitation copied."), ShSeverity::Informational);
        m_home->newMeeting(share);
        // Read without waiting: the room is already known, so the route is set before newMeeting()
        // returns.
        const MeetingJoin join = routed();
        QCOMPARE(join.id.digits(), QStringLiteral("8802746153"));
        QCOMPARE(join.title, QStringLiteral("Alex Morgan's personal meeting room"));
        QCOMPARE(join.meta, QStringLiteral("Meeting ID 880 274 6153"));
        QCOMPARE(join.displayName, QStringLiteral("Alex Morgan"));
        QVERIFY(join.asHost);
        QCOMPARE(join.micOn, !muted);
        QCOMPARE(join.camOn, video);
        QCOMPARE(join.shareOnConnect, share);
        QCOMPARE(join.passcode, QString());
        QCOMPARE(m_home->hintText(), QString());
        // Opening the personal room must not create a meeting on the service.
        QCOMPARE(m_service.count(kPost, kMeetings), 0);
    }

    void personalRoomWithoutTopic()
    {
        // Fills the model directly, without the service, because the owner's room there has a
        // topic. The empty topic makes the title fall back to fixed words, while the line with the
        // ID is built as usual.
        m_home->shotSample(QStringLiteral("Ann"), QString(), QString(), QStringLiteral("TEACHER"), {},
                           ShPmi{QStringLiteral("1234567890"), QStringLiteral("123 456 7890"), QString(), QString(),
                                 QString(), QString()});
        m_home->newMeeting(false);
        QCOMPARE(routed().title, QStringLiteral("Personal meeting room"));
        QCOMPARE(routed().meta, QStringLiteral("Meeting ID 123 456 7890"));
    }

    void personalRoomStillLoading()
    {
        // The fault holds the room back long enough for newMeeting() to run without it. The user
        // then gets a message and no meeting, and the last wait shows that the room still arrives
        // afterwards.
        m_service.service().injectFault(kGet, kPersonal, {0, {}, 300, 1});
        m_home->onSignedIn(m_owner);
        m_home->newMeeting(false);
        QVERIFY(!AppState::shared().route().isMeeting());
        QCOMPARE(m_home->hintText(), ShHomeModel::kPmiLoading);
        QCOMPARE(m_home->hintSeverity(), int(ShSeverity::Informational));
        QVERIFY(TestEnv::waitFor([this] { return m_home->hasPmi(); }));
    }

    // A room made by one call is the room of the next; the owner's seeded one stays apart.
    void everyUserHasARoom()
    {
        const QJsonObject teacher =
            m_service.signIn(QStringLiteral("mei.lin@northfield.test"), QStringLiteral("teacher-demo-2026"));
        signIn(teacher);
        const ShPmi first = *m_home->pmi();
        QCOMPARE(first.meetingId.size(), 10);
        QVERIFY(first.meetingId != QStringLiteral("8802746153"));
        QCOMPARE(first.topic, QStringLiteral("Mei Lin's personal meeting room"));
        // A second model for the same user asks the service again. Getting an equal room shows
        // that it is kept there and not made anew for each request.
        auto again = m_world.model();
        again->onSignedIn(teacher);
        QVERIFY(TestEnv::waitFor([&again] { return again->hasPmi(); }));
        QCOMPARE(*again->pmi(), first);
        // The teacher's session replaced the owner's, and the tests after this one hand m_owner to
        // the model again.
        m_service.signInOwner();
    }

    void answerAfterSignOutIsDropped()
    {
        m_service.service().injectFault(kGet, kPersonal, {0, {}, 200, 1});
        m_home->onSignedIn(m_owner);
        m_home->onSignedOut();
        // Nothing is supposed to happen, so there is no condition to wait for. The fixed pause
        // gives the delayed answer time to arrive; checking at once would pass without testing
        // anything.
        QTest::qWait(400);
        QVERIFY(!m_home->hasPmi());
    }

    // A good status is not enough: an object without a meeting ID and a list, even one whose entry
    // has an ID, both count as no room.
    void personalRoomRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"down"})");
        QTest::newRow("empty object") << 200 << QByteArray("{}");
        QTest::newRow("a list") << 200 << QByteArray(R"([{"meetingId":"1"}])");
    }

    void personalRoomRefused()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_service.service().injectFault(kGet, kPersonal, {status, body, 0, 1});
        m_home->onSignedIn(m_owner);
        QVERIFY(TestEnv::waitFor([this] { return m_service.count(kGet, kPersonal) > 0 && !m_home->agendaLoading(); }));
        QTest::qWait(50);
        QVERIFY(!m_home->hasPmi());
        // A room that fails to load at sign-in is not reported; the hint stays empty.
        QCOMPARE(m_home->hintText(), QString());
    }

    // What POST /meetings creates, GET /meetings/mine lists; two quick clicks make one meeting.
    void instantMeeting()
    {
        signIn(m_owner);
        // With the personal room switched off, newMeeting() takes the way through the service.
        m_home->setUsePmi(false);
        m_home->newMeeting(false);
        // The model is busy as soon as the call returns, and that is what makes the second call
        // below do nothing. The count of one POST confirms it.
        QVERIFY(m_home->startBusy());
        m_home->newMeeting(false);
        QVERIFY(TestEnv::waitFor([] { return AppState::shared().route().isMeeting(); }));
        QVERIFY(!m_home->startBusy());
        QCOMPARE(m_service.count(kPost, kMeetings), 1);
        const MeetingJoin join = routed();
        QCOMPARE(join.id.digits().size(), 10);
        QVERIFY(join.id.digits() != QStringLiteral("8802746153"));
        QCOMPARE(join.title, QStringLiteral("Alex Morgan's meeting"));
        QCOMPARE(join.meta, QStringLiteral("Meeting ID ") + ShHomeModel::formatMeetingId(join.id.digits()));
        QVERIFY(join.asHost);

        // Asks the service directly, past the model, so the meeting is shown to exist there and
        // not just in the route.
        const Api::Result mine = QCoro::waitFor(Api::call(kGet, QStringLiteral("/meetings/mine")));
        QVERIFY(mine);
        bool listed = false;
        for (const QJsonValue &v : QJsonDocument::fromJson(*mine).array())
            listed = listed || v.toObject().value("meetingId").toString() == join.id.digits();
        QVERIFY(listed);
    }

    // An empty code and title mean that no meeting opens. Rows without a hint carry a severity of
    // 0 that is not compared. An object without a meeting ID ends silently, whereas a list in
    // place of an object gives the general failure message, although both come with status 200.
    void instantMeetingAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("severity");
        const int warning = ShSeverity::Warning;
        QTest::newRow("no topic: Meeting")
            << 201 << QByteArray(R"({"meetingId":"1234567890","topic":"","meetingIdFormatted":"123 456 7890"})")
            << "1234567890"
            << "Meeting"
            << "" << 0;
        QTest::newRow("no meeting ID: nothing, no message") << 200 << QByteArray(R"({"topic":"Lab"})") << ""
                                                            << ""
                                                            << "" << 0;
        QTest::newRow("refused with the service's words")
            << 403 << QByteArray(R"({"message":"Meetings are switched off for your academy"})") << ""
            << ""
            << "Meetings are switched off for your academy" << warning;
        QTest::newRow("refused without words") << 500 << QByteArray() << ""
                                               << "" << ShHomeModel::kNewMeetingFailed << warning;
        QTest::newRow("not an object") << 200 << QByteArray("[]") << ""
                                       << "" << ShHomeModel::kNewMeetingFailed << warning;
    }

    void instantMeetingAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        signIn(m_owner);
        m_home->setUsePmi(false);
        m_service.service().injectFault(kPost, kMeetings, {status, body, 0, 1});
        m_home->newMeeting(false);
        // Waits for the end of the request and not for a meeting route, because only the first row
        // opens one.
        QVERIFY(TestEnv::waitFor([this] { return !m_home->startBusy(); }));
        QCOMPARE(routed().id.digits(), code);
        QTEST(routed().title, "title");
        QTEST(m_home->hintText(), "hint");
        if (!m_home->hintText().isEmpty())
            QTEST(m_home->hintSeverity(), "severity");
    }

    // An answer that comes after the user signed out starts no meeting for nobody.
    void instantMeetingAfterSignOut()
    {
        signIn(m_owner);
        m_home->setUsePmi(false);
        m_service.service().injectFault(kPost, kMeetings, {0, {}, 200, 1});
        m_home->newMeeting(false);
        // Signs out while the request is still on its way. The busy flag has to fall although the
        // answer is thrown away, or the next newMeeting() would be ignored.
        m_home->onSignedOut();
        QVERIFY(TestEnv::waitFor([this] { return !m_home->startBusy(); }));
        QTest::qWait(50);
        QVERIFY(!AppState::shared().route().isMeeting());
        QCOMPARE(m_home->hintText(), QString());
    }

    // An empty ID ends the call before it touches anything: no route is set, and even the old hint
    // stays, which a successful start would have cleared.
    void startWithoutCode()
    {
        m_home->setHint(QStringLiteral("kept"), ShSeverity::Success);
        m_home->startClass(QString(), QStringLiteral("Topic"), QString(), true);
        QVERIFY(!AppState::shared().route().isMeeting());
        QCOMPARE(m_home->hintText(), QStringLiteral("kept"));
    }

    // The system's own clipboard gets the invitation.
    void invitationOnTheClipboard()
    {
        // Puts the real clipboard behind copy(), so the text is read back through Qt and not from
        // a fake's record.
        Pasteboard::install(std::make_unique<LinuxPasteboard>());
        signIn(m_owner);
        const ShPmi pmi = *m_home->pmi();
        m_home->copy(ShHomeModel::inviteClip(pmi.joinUrl, pmi.idFormatted, pmi.passcode),
                     QStringLiteral("Invitation copied."));
        // The link and the ID are separated by an empty line, and the breaks must come back from
        // the clipboard as carriage return and line feed, just as inviteClip() wrote them.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Join Tandro meeting\r\n") + pmi.joinUrl +
                     QStringLiteral("\r\n\r\nMeeting ID: 880 274 6153\r\nPasscode: pmr.2026"));
        QCOMPARE(m_home->hintText(), QStringLiteral("Invitation copied."));
    }
};

TANDRO_TEST_MAIN(TestHomeRooms)
#include "tst_home_rooms.moc"
