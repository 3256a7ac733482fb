/*
 * Runs the app's shared models and a fresh ShSessionWatch against a local service and checks which
 * rejected tokens end the session. Each test raises an unauthorized notice, through a REST call or
 * by emitting the signal, and then compares the session, the error text or the count of GET
 * /auth/me requests. AppState, ShHomeModel, ShAuthModel and the Api base are shared by the whole
 * process, so what one test changes reaches the next unless init, cleanup or the test itself puts
 * it back.
 */
#include "AppState.h"
#include "LogTail.h"
#include "ShAuthModel.h"
#include "ShHomeModel.h"
#include "ShLib.h"
#include "Api.h"
#include "ShSessionWatch.h"
#include "ShSwitchCenter.h"
#include "ShellService.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QTest>

// The session watch against the stand-in service: a 401 signs out only when GET /auth/me
// with the same token also answers 401, outside a meeting and for the current session.
class TestSessionWatch : public QObject
{
    Q_OBJECT

    ShellService m_service;
    std::unique_ptr<ShSessionWatch> m_watch;
    // The token AppState is expected to hold; a test that signs in again must update it, or
    // signedIn() turns false.
    QString m_token;

    static const inline QString kMe = QStringLiteral("/v1/auth/me");

    void signIn()
    {
        m_token = m_service.signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
        QVERIFY(!m_token.isEmpty());
        ShHomeModel::shared().signedIn();
        // The home model's loads answer before a test revokes the token.
        QVERIFY(TestEnv::waitFor([] {
            return !ShHomeModel::shared().agendaLoading() && ShHomeModel::shared().hasPmi() && !ShLib::shared().loading();
        }));
        ShSwitchCenter::shared().stop(); // its polls would add 401s of their own
        // A poll still under way could bring its own answer into the test, so wait until none is.
        QVERIFY(TestEnv::waitFor([] { return !ShSwitchCenter::shared().busy(); }));
    }

    // A REST call of the app that the service answers with 401 for the session's token.
    void callAnswered401()
    {
        // The four values are the status, the body, the delay in milliseconds and how many
        // requests get the fault. With a count of 1 the next call to this path is answered
        // normally again.
        m_service.service().injectFault(QStringLiteral("GET"), QStringLiteral("/v1/meetings/active-seat"),
                                        {401, R"({"message":"Unauthorized"})", 0, 1});
        // waitFor runs an event loop until the coroutine ends, so other replies and signals are
        // handled while this function blocks.
        const Api::Result r =
            QCoro::waitFor(Api::call(QStringLiteral("GET"), QStringLiteral("/meetings/active-seat?deviceId=mac-0")));
        QVERIFY(!r);
        QCOMPARE(r.error().failure.status, 401);
    }

    // Asks for the user and for this very token, so a session replaced by another one does not
    // pass as the same.
    bool signedIn() const { return AppState::shared().user().has_value() && AppState::shared().token() == m_token; }

private slots:
    void initTestCase() { QVERIFY(m_service.start()); }

    void init()
    {
        // Faults go first, or one left by the previous test could answer a request of the sign-in.
        // Requests are cleared after the sign-in, so the /auth/me counts start at zero.
        m_service.service().clearFaults();
        signIn();
        m_service.service().clearRequests();
        ShAuthModel::shared().setErrorText(QString());
        m_watch = std::make_unique<ShSessionWatch>(ShHomeModel::shared(), AppState::shared(), ShAuthModel::shared());
        m_watch->start(Api::notices());
        m_watch->start(Api::notices()); // a second start registers nothing more
    }

    void cleanup()
    {
        // The watch goes before the route is reset, so it takes no part in that change. The reset
        // matters after the tests that end in a meeting.
        m_watch.reset();
        AppState::shared().setRoute(AppRoute::home());
    }

    void recheck_data()
    {
        QTest::addColumn<int>("meStatus"); // 0: the service's own answer
        QTest::addColumn<QByteArray>("meBody");
        QTest::addColumn<bool>("revoke");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<QString>("errorText");

        // The token is still valid here, so the service's own answer to the re-check is the 200.
        QTest::newRow("401 then 200 keeps the session") << 0 << QByteArray() << false << false << "";
        QTest::newRow("401 then 401 ends it") << 0 << QByteArray() << true << true << ShSessionWatch::kSignedOutElsewhere;
        QTest::newRow("the server's message is shown")
            << 401 << QByteArray(R"({"message":"Your session was ended on another device."})") << false << true
            << "Your session was ended on another device.";
        QTest::newRow("no message: the fallback")
            << 401 << QByteArray("{}") << false << true << ShSessionWatch::kSignedOutElsewhere;
        // Only the status differs from the row above: with the same empty object as its body, a
        // 500 is no proof that the token is dead.
        QTest::newRow("a server error keeps the session") << 500 << QByteArray("{}") << false << false << "";
    }

    void recheck()
    {
        QFETCH(int, meStatus);
        QFETCH(QByteArray, meBody);
        QFETCH(bool, revoke);
        QFETCH(bool, signedOut);
        if (meStatus != 0)
            m_service.service().injectFault(QStringLiteral("GET"), kMe, {meStatus, meBody, 0, 1});
        if (revoke)
            m_service.service().revokeToken(m_token);
        const LogTail log;
        // Created before the call, so the spy is already connected when the notice goes out.
        QSignalSpy checked(m_watch.get(), &ShSessionWatch::checked);

        callAnswered401();
        QVERIFY(checked.wait());

        // One notice leads to exactly one re-check, whatever its answer.
        QCOMPARE(m_service.count(QStringLiteral("GET"), kMe), 1);
        QCOMPARE(!signedIn(), signedOut);
        QTEST(ShAuthModel::shared().errorText(), "errorText");
        if (signedOut) {
            QCOMPARE(AppState::shared().route(), AppRoute::signIn());
            QVERIFY(
                log.lines().contains(QStringLiteral("account: the session ended elsewhere (401) - back to sign-in")));
        }
    }

    void noAnswerKeepsTheSession()
    {
        const QString base = Api::base();
        Api::setBase(QStringLiteral("http://127.0.0.1:1/v1")); // nothing listens there
        QSignalSpy checked(m_watch.get(), &ShSessionWatch::checked);
        // Emitted by hand, because no service can answer 401 at this base.
        emit Api::notices().unauthorized(m_token);
        const bool done = checked.wait();
        // Restored before the result is verified: a failing QVERIFY returns at once and would
        // leave the dead address to the later tests.
        Api::setBase(base);
        QVERIFY(done);
        QVERIFY(signedIn());
    }

    void ignored_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("during a meeting") << "meeting";
        QTest::newRow("an older token") << "stale";
        QTest::newRow("no token") << "none";
        QTest::newRow("nobody signed in") << "signed out";
    }

    void ignored()
    {
        QFETCH(QString, why);
        m_service.service().revokeToken(m_token); // a re-check would sign out
        QString token = m_token;
        if (why == QLatin1String("meeting")) {
            MeetingJoin j;
            j.id = MeetingId::parse(QStringLiteral("1234567890"));
            AppState::shared().setRoute(AppRoute::meeting(j));
        } else if (why == QLatin1String("stale")) {
            token = QStringLiteral("an-earlier-token");
        } else if (why == QLatin1String("none")) {
            // cleared, the token is an empty string, which must not start a re-check either.
            token.clear();
        } else {
            ShHomeModel::shared().signedOut();
        }
        emit Api::notices().unauthorized(token);
        // A request that must not be sent gives nothing to wait for, so a wrong one gets 100 ms to
        // show up in the count.
        QTest::qWait(100);
        QCOMPARE(m_service.count(QStringLiteral("GET"), kMe), 0);
        QVERIFY(!m_watch->busy());
        // Compares the token alone, since signedIn() also asks for a user and the last row is
        // meant to have none.
        QCOMPARE(AppState::shared().token(), std::optional<QString>(m_token));
    }

    void twoNoticesOneRecheck()
    {
        // Status 0 keeps the service's own answer and only delays it by 200 ms, so the second
        // notice arrives while the first re-check is still open.
        m_service.service().injectFault(QStringLiteral("GET"), kMe, {0, {}, 200, 1});
        QSignalSpy checked(m_watch.get(), &ShSessionWatch::checked);
        emit Api::notices().unauthorized(m_token);
        emit Api::notices().unauthorized(m_token);
        QVERIFY(checked.wait());
        emit Api::notices().unauthorized(m_token); // the next notice checks again
        QVERIFY(checked.wait());
        // Three notices make two requests: the first two share one, the third has its own.
        QCOMPARE(m_service.count(QStringLiteral("GET"), kMe), 2);
        QVERIFY(signedIn());
    }

    void changesDuringTheRecheck_data()
    {
        QTest::addColumn<bool>("meeting");
        QTest::newRow("a meeting starts") << true;
        QTest::newRow("another account signs in") << false;
    }

    void changesDuringTheRecheck()
    {
        QFETCH(bool, meeting);
        // The 300 ms leave time to change the state before the 401 arrives. That 401 would sign
        // out if the watch looked only at the state it started from.
        m_service.service().injectFault(QStringLiteral("GET"), kMe, {401, "{}", 300, 1});
        QSignalSpy checked(m_watch.get(), &ShSessionWatch::checked);
        emit Api::notices().unauthorized(m_token);
        // The re-check has to be under way before anything changes; otherwise the notice itself
        // could be ignored and the test would prove nothing.
        QVERIFY(TestEnv::waitFor([this] { return m_watch->busy(); }));
        if (meeting) {
            MeetingJoin j;
            j.id = MeetingId::parse(QStringLiteral("1234567890"));
            AppState::shared().setRoute(AppRoute::meeting(j));
        } else {
            // The new token becomes the expected one, so signedIn() below checks that the second
            // account survives the first one's 401.
            m_token = m_service.signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
        }
        QVERIFY(checked.wait());
        QVERIFY(signedIn());
        QVERIFY(ShAuthModel::shared().errorText().isEmpty());
    }
};

TANDRO_TEST_MAIN_CORE(TestSessionWatch)
#include "tst_session_watch.moc"
