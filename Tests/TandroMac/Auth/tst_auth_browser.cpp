/*
 * Runs browser sign-in end to end: a test starts an attempt on the flow, takes the URL that the
 * flow handed to the fake workspace, plays the browser on it, and then looks at the host, the
 * keychain and the service's request log. The service and both fakes are shared by the whole run,
 * so init() empties their records and builds a new host and flow each time. An attempt is a
 * coroutine: its task is kept while the browser part runs and waited on before the outcome is
 * compared. Failures come from faults injected ahead of the call they hit, or from aborting and
 * reopening at a chosen moment.
 */
#include "Api.h"
#include "AuthTestSupport.h"
#include "BrowserDouble.h"
#include "DemoApi.h"
#include "ShSocial.h"
#include "ShSocialFlow.h"
#include "ShTokenStore.h"
#include "TandroService.h"
#include "TdxPaths.h"
#include "TestEnv.h"
#include "fake/FakeKeychain.h"
#include "fake/FakeWorkspace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace {

// The id becomes part of the start URL's path, while the label appears in the sentences shown to
// the user.
const ShSocialProvider kGoogle{QStringLiteral("google"), QStringLiteral("Google")};
// The service resolves this login to user u-owner, which the token check relies on.
const QString kOwner = QStringLiteral("owner@northfield.test");

} // namespace

// Browser sign-in from the provider tile to the signed-in hand-off, against the stand-in
// service, with the browser played by an HTTP client.
class TestAuthBrowser : public QObject
{
    Q_OBJECT

    TandroService m_service;
    // Set once in initTestCase() and reused by the tests; this class does not delete it.
    FakeKeychain *m_keychain = nullptr;
    FakeWorkspace *m_workspace = nullptr;
    // Declared before m_flow, which is built on a reference to it, so the flow is destroyed first
    // when the test object goes.
    std::unique_ptr<RecordingHost> m_host;
    std::unique_ptr<ShSocialFlow> m_flow;
    Browser m_browser;

    // Reads the keychain entry directly instead of asking ShTokenStore to load it, so the tests
    // compare what was really stored.
    QString keychainToken() const { return QString::fromUtf8(m_keychain->value(ShTokenStore::kService, "token")); }
    // An empty optional means no exchange was logged since init() cleared the log. The failure and
    // abort tests use that to show that no code was sent.
    std::optional<LoggedRequest> exchangeRequest() const
    {
        return m_service.lastRequest("POST", QStringLiteral("/v1/auth/desktop/exchange"));
    }

    // Starts an attempt and waits until it has opened the browser.
    QCoro::Task<> startAndOpen(QUrl &opened, const ShSocialProvider &provider = kGoogle)
    {
        // The task is not waited on here. It ends only after the browser answers, the wait limit
        // passes or someone aborts, so waiting now would keep the caller from playing the browser.
        auto attempt = m_flow->socialStart(provider);
        // If no browser opens within 3 seconds, the caller's URL stays as it was, which is empty
        // in these tests.
        if (TestEnv::waitFor([&] { return !m_workspace->opened.isEmpty(); }, 3000))
            opened = m_workspace->opened.last();
        // The task can be moved but not copied, so the caller takes it over and has to wait on it
        // before checking results.
        return attempt;
    }

private slots:
    // A failed service start leaves this function before the fakes are installed. Qt Test then
    // runs none of the test functions, so the two null pointers are not used.
    void initTestCase()
    {
        QString error;
        QVERIFY2(startDemoApi(m_service, &error), qPrintable(error));
        m_keychain = TestEnv::installFake<FakeKeychain>();
        m_workspace = TestEnv::installFake<FakeWorkspace>();
    }

    // Qt Test calls this before each test function and again before each data row, so rows do not
    // see each other's requests or tokens.
    void init()
    {
        // One providerList row points the API at a dead address, so the base has to be set again
        // here.
        Api::setBase(m_service.baseUrl());
        m_keychain->items.clear();
        m_workspace->opened.clear();
        m_workspace->accept = true;
        // A fault left over from an earlier row could otherwise answer a call in this one.
        m_service.clearFaults();
        m_service.clearRequests();
        m_host = std::make_unique<RecordingHost>();
        m_flow = std::make_unique<ShSocialFlow>(*m_host, *m_workspace);
        // A known address that no sign-in here uses. A successful user load replaces it with the
        // owner's, and a failed one must leave it alone, so both cases can be told apart.
        ShTokenStore::saveLastEmail(QStringLiteral("before@x.test"));
    }

    // An empty fault means normal answers, the word "offline" swaps the base URL, and anything
    // else is the GET path to override. An empty id list can be settled or not: a service that
    // says no is final, while a service that could not be understood is worth asking again.
    void providerList_data()
    {
        QTest::addColumn<QString>("fault"); // which call answers differently
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("settled");
        QTest::newRow("service's list") << QString() << 0 << QByteArray()
                                        << QStringList{QStringLiteral("google"), QStringLiteral("microsoft")} << true;
        QTest::newRow("not offered") << QStringLiteral("/v1/auth/desktop") << 200 << QByteArray(R"({"desktop":false})")
                                     << QStringList() << true;
        // A missing field counts as a plain no, just like false, and is therefore settled too.
        QTest::newRow("desktop missing") << QStringLiteral("/v1/auth/desktop") << 200 << QByteArray("{}")
                                         << QStringList() << true;
        QTest::newRow("offline") << QStringLiteral("offline") << 0 << QByteArray() << QStringList() << false;
        // The body is valid JSON but an array, not an object with a "providers" member, so the
        // load stays unsettled.
        QTest::newRow("list unusable") << QStringLiteral("/v1/auth/providers") << 200 << QByteArray("[]")
                                       << QStringList() << false;
        // Two of the six entries survive: one has no label, one has a single-letter id, one has a
        // hyphen in its id, and 7 is not an object. The rest keep the service's order, so zeta
        // stays ahead of alpha.
        QTest::newRow("odd entries left out")
            << QStringLiteral("/v1/auth/providers") << 200
            << QByteArray(R"({"providers":[{"id":"zeta","label":"Zeta"},{"id":"nolabel"},{"id":"a","label":"A"},)"
                          R"({"id":"my-id","label":"Hyphen"},7,{"id":"alpha","label":"Alpha"}]})")
            << QStringList{QStringLiteral("zeta"), QStringLiteral("alpha")} << true;
    }

    void providerList()
    {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QFETCH(bool, settled);
        // Nothing is expected to listen on port 1 of the loopback address, so the connection fails
        // without any HTTP answer.
        if (fault == QLatin1String("offline"))
            Api::setBase(QStringLiteral("http://127.0.0.1:1/v1"));
        else if (!fault.isEmpty())
            m_service.injectFault("GET", fault, {status, body, 0, -1});
        QCoro::waitFor(m_flow->socialLoad());
        QStringList got;
        for (const ShSocialProvider &p : m_flow->providers())
            got << p.id;
        QCOMPARE(got, ids);
        QCOMPARE(m_flow->socialLoaded(), settled);
        QVERIFY(!m_flow->socialLoading());

        // A settled list is not asked for again; an unsettled one is.
        Api::setBase(m_service.baseUrl());
        // The first load's own requests must be gone, or a settled row would look as if it had
        // asked again. The base is already back on the service, so the offline row's second try
        // reaches this log.
        m_service.clearRequests();
        QCoro::waitFor(m_flow->socialLoad());
        // One comparison serves both kinds of row: settled expects an empty log, unsettled expects
        // at least one request.
        QCOMPARE(m_service.requests().isEmpty(), settled);
    }

    void signInThroughTheBrowser()
    {
        // Records title, cancel and reopen state at each change. The signing-in state has passed
        // by the time the attempt ends, so it can only be checked from this list, and the
        // connection has to be made before the start.
        QStringList seen;
        connect(m_flow.get(), &ShSocialFlow::changed, this, [&] {
            seen << QStringLiteral("%1|%2|%3")
                        .arg(m_flow->socialTitle(), m_flow->socialCancelEnabled() ? "cancel" : "-",
                             m_flow->socialReopenVisible() ? "reopen" : "-");
        });
        QUrl start;
        auto attempt = startAndOpen(start);
        QVERIFY(m_flow->socialBusy());
        QVERIFY(m_host->socialWait);
        QCOMPARE(m_flow->socialTitle(), QStringLiteral("Continue in your browser to sign in with Google"));
        QCOMPARE(m_flow->socialText(), ShSocialFlow::kWaitingText);

        // The start URL: the API host's root, the provider's path and the query in order.
        QCOMPARE(start.scheme(), QStringLiteral("http"));
        QCOMPARE(start.port(), int(m_service.port()));
        QCOMPARE(start.path(), QStringLiteral("/v1/auth/oauth/google/start"));
        const QList<QPair<QString, QString>> items = QUrlQuery(start).queryItems();
        QStringList keys;
        for (const auto &item : items)
            keys << item.first;
        // Compared as an ordered list, so an extra, missing or moved parameter fails the test.
        QCOMPARE(keys, (QStringList{"client", "intent", "port", "challenge", "dstate"}));
        const QUrlQuery query(start);
        QCOMPARE(query.queryItemValue("client"), QStringLiteral("desktop"));
        QCOMPARE(query.queryItemValue("intent"), QStringLiteral("signin"));
        // Ports below 1024 are system ports, and the service refuses a start request that names
        // port 80.
        QVERIFY(query.queryItemValue("port").toInt() >= 1024);
        // A SHA-256 digest has 256 bits; at 6 bits per base64url character and without padding
        // that makes 43 characters.
        QCOMPARE(query.queryItemValue("challenge").size(), 43);
        QCOMPARE(query.queryItemValue("dstate").size(), 32);

        // The returned page is the end of the redirect chain, so its URL is the service's done
        // page and not the app's callback.
        const Browser::Page done = m_browser.signIn(start, kOwner, QStringLiteral("owner-google-2026"));
        // The exchange, the keychain write and the hand-off to the host belong to the attempt, so
        // they are checked only after it has ended.
        QCoro::waitFor(attempt);
        QCOMPARE(done.url.path(), QStringLiteral("/v1/auth/desktop/done"));
        QCOMPARE(done.url.query(), QStringLiteral("result=ok"));
        QVERIFY(done.body.contains("You're signed in."));

        // The code went to the service with the verifier of the challenge (the service accepts no
        // other, and the log keeps only fingerprints of both), and no bearer token.
        const std::optional<LoggedRequest> exchange = exchangeRequest();
        QVERIFY(exchange);
        QCOMPARE(exchange->status, 200);
        QVERIFY(!exchange->hasHeader("Authorization"));
        const QJsonObject sent = QJsonDocument::fromJson(exchange->body).object();
        QVERIFY(sent.value("verifier").toString().startsWith(QLatin1String("[redacted:")));
        // The values depend on the machine and the run, so it is enough that they are present; the
        // key doubles as the failure message.
        for (const char *key : {"code", "deviceName", "os", "client"})
            QVERIFY2(!sent.value(QLatin1String(key)).toString().isEmpty(), key);

        // Exactly one hand-off: a second call to the host would be as wrong as none.
        QCOMPARE(m_host->signedInCount, 1);
        QCOMPARE(m_host->signedInUser.value("email").toString(), kOwner);
        QCOMPARE(m_host->signedInUser.value("name").toString(), QStringLiteral("Alex Morgan"));
        QVERIFY(!m_host->signedInToken.isEmpty());
        // The host, the keychain and the service must agree on one token; the next line closes the
        // circle by asking the service whose it is.
        QCOMPARE(keychainToken(), m_host->signedInToken);
        QCOMPARE(m_service.userForToken(m_host->signedInToken), std::optional<QString>(QStringLiteral("u-owner")));
        QCOMPARE(ShTokenStore::loadLastEmail(), kOwner);
        QVERIFY(m_host->calls.contains(QStringLiteral("bringToFront")));
        // While the code is being exchanged, neither cancel nor reopen is offered.
        QVERIFY(seen.contains(QStringLiteral("Signing you in…|-|-")));
        QVERIFY(!m_flow->socialBusy());
        // Cancelling was switched off during the exchange and has to be back on for the next
        // attempt.
        QVERIFY(m_flow->socialCancelEnabled());
        QVERIFY(m_flow->socialStartUrl().isEmpty());
        QCOMPARE(m_host->errorText, std::nullopt);
    }

    // The code is checked twice, as the result in the done page's URL and as the key to the
    // sentence the host shows. The "unverified" and "no account" rows are refused because of the
    // account, not because of a wrong password.
    void providerSendsAnError_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("code");
        QTest::newRow("cancelled") << "google"
                                   << "Google" << kOwner << QString() << "cancel"
                                   << "cancelled";
        QTest::newRow("unverified") << "google"
                                    << "Google"
                                    << "lena.fischer@northfield.test"
                                    << "lena-google-2026"
                                    << "signin"
                                    << "email_unverified";
        QTest::newRow("no account") << "google"
                                    << "Google"
                                    << "newcomer@elsewhere.test"
                                    << "newcomer-google-2026"
                                    << "signin"
                                    << "signup_closed";
        // No login is needed, because the service redirects with the error from the start page
        // before showing a form.
        QTest::newRow("disabled") << "facebook"
                                  << "Facebook" << QString() << QString() << QString() << "disabled";
    }

    void providerSendsAnError()
    {
        QFETCH(QString, provider);
        QFETCH(QString, label);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, action);
        QFETCH(QString, code);
        QUrl start;
        auto attempt = startAndOpen(start, {provider, label});
        const Browser::Page done = m_browser.signIn(start, login, password, action);
        QCoro::waitFor(attempt);
        QCOMPARE(done.url.query(), QStringLiteral("result=") + code);
        // The expected sentence comes from ShSocial, so this checks that the flow passes on the
        // right code and label, not the wording itself.
        QCOMPARE(m_host->errorText, std::optional<QString>(ShSocial::errorText(code, label)));
        QVERIFY(!m_host->socialWait);
        QVERIFY(!m_flow->socialBusy());
        QVERIFY(!exchangeRequest());
        QVERIFY(!m_keychain->has(ShTokenStore::kService, "token"));
        QCOMPARE(m_host->signedInCount, 0);
    }

    // Pairs an exchange answer with the sentence the user gets. The server's message is shown when
    // there is one, with list entries joined by a comma, except that an expired code gets the
    // app's own wording.
    void exchangeFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("sentence");
        const QString unfinished = QStringLiteral("Tandro couldn't finish signing you in. Please try again.");
        QTest::newRow("expired code") << 400 << QByteArray(R"({"message":"This sign-in code has expired."})")
                                      << QStringLiteral(
                                             "That sign-in expired before Tandro could finish it. Please try again.");
        QTest::newRow("server message") << 503 << QByteArray(R"({"message":["Sign-in is down","try later"]})")
                                        << QStringLiteral("Sign-in is down, try later");
        QTest::newRow("no message") << 500 << QByteArray("oops") << unfinished;
        // A 200 is not enough: the token has to come as "accessToken", so this body fails like an
        // unreadable one and "abc" must not be stored.
        QTest::newRow("ok without a token") << 200 << QByteArray(R"({"token":"abc"})") << unfinished;
    }

    void exchangeFails()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, sentence);
        // Has to be in place before the browser signs in, since the flow exchanges the code as
        // soon as the redirect arrives.
        m_service.injectFault("POST", "/v1/auth/desktop/exchange", {status, body, 0, 1});
        QUrl start;
        auto attempt = startAndOpen(start);
        m_browser.signIn(start, kOwner, QStringLiteral("owner-google-2026"));
        QCoro::waitFor(attempt);
        QCOMPARE(m_host->errorText, std::optional<QString>(sentence));
        QVERIFY(!m_keychain->has(ShTokenStore::kService, "token"));
        QCOMPARE(m_host->signedInCount, 0);
        QVERIFY(!m_flow->socialBusy());
        QVERIFY(!m_host->socialWait);
    }

    // The exchange has already given a valid token when the user request fails, so the sign-in
    // stands with a placeholder user.
    void userLoadFailsButSignInHolds()
    {
        m_service.injectFault("GET", "/v1/auth/me", {500, "{}", 0, 1});
        QUrl start;
        auto attempt = startAndOpen(start);
        m_browser.signIn(start, kOwner, QStringLiteral("owner-google-2026"));
        QCoro::waitFor(attempt);
        QCOMPARE(m_host->signedInCount, 1);
        QCOMPARE(m_host->signedInUser, (QJsonObject{{"name", "Tandro user"}, {"email", ""}}));
        QCOMPARE(keychainToken(), m_host->signedInToken);
        // The placeholder's email is empty, so the address seeded by init() must not be
        // overwritten.
        QCOMPARE(ShTokenStore::loadLastEmail(), QStringLiteral("before@x.test"));
    }

    void abortWhileWaitingIgnoresTheLateRedirect()
    {
        QUrl start;
        auto attempt = startAndOpen(start);
        // Set by hand so that the later check proves the abort clears an earlier message, not
        // merely that none was set.
        m_host->errorText = QStringLiteral("old");
        m_flow->socialAbort();
        // The abort alone ends the attempt; the browser has not answered yet.
        QCoro::waitFor(attempt);
        QCOMPARE(m_host->errorText, std::nullopt);
        QVERIFY(!m_host->socialWait);
        QVERIFY(!m_flow->socialBusy());

        const Browser::Page late = m_browser.signIn(start, kOwner, QStringLiteral("owner-google-2026"));
        QVERIFY(late.error != QNetworkReply::NoError); // the listener is gone
        QVERIFY(!exchangeRequest());
        QCOMPARE(m_host->signedInCount, 0);
    }

    // Aborts in the gap between storing the token and finishing the sign-in, when the token has to
    // be removed again.
    void abortWhileTheUserLoadsTakesTheTokenBack()
    {
        // This fault on the user request is what leaves time for the abort to land in that gap.
        m_service.injectFault("GET", "/v1/auth/me", {0, {}, 400, 1});
        QUrl start;
        auto attempt = startAndOpen(start);
        // The right moment falls inside the blocking calls below, so the abort has to come from
        // the event loop. A stored token with the flow still busy marks the gap; after the abort
        // the flow is no longer busy and further ticks do nothing.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (m_keychain->has(ShTokenStore::kService, "token") && m_flow->socialBusy())
                m_flow->socialAbort();
        });
        poll.start(5);
        m_browser.signIn(start, kOwner, QStringLiteral("owner-google-2026"));
        QCoro::waitFor(attempt);
        // The token's removal may finish after the attempt itself, so it is given up to 3 seconds.
        QVERIFY(TestEnv::waitFor([&] { return !m_keychain->has(ShTokenStore::kService, "token"); }, 3000));
        poll.stop();
        // Shows that a token really was obtained, so its absence above means it was removed.
        QVERIFY(exchangeRequest());
        QCOMPARE(m_host->signedInCount, 0);
        QCOMPARE(m_host->errorText, std::nullopt);
    }

    void reopenedBrowserFinishingAnOldTab_data()
    {
        QTest::addColumn<bool>("reopened");
        QTest::newRow("after reopening") << true;
        QTest::newRow("without reopening") << false;
    }

    // An old tab reports a state error with this attempt's own port and state. After a reopen the
    // attempt goes on and can still succeed; without one the error ends it.
    void reopenedBrowserFinishingAnOldTab()
    {
        QFETCH(bool, reopened);
        QUrl start;
        auto attempt = startAndOpen(start);
        if (reopened) {
            m_flow->socialReopen();
            // Reopening repeats the same URL, so port, challenge and state stay valid for both
            // tabs.
            QCOMPARE(m_workspace->opened, (QList<QUrl>{start, start}));
        }
        const QUrlQuery query(start);
        const QUrl stale(QStringLiteral("http://127.0.0.1:%1/callback?state=%2&error=state")
                             .arg(query.queryItemValue("port"), query.queryItemValue("dstate")));
        // The old tab gets its answer page in both rows, whatever the flow then does with the
        // error.
        QCOMPARE(m_browser.open(stale).url.query(), QStringLiteral("result=state"));
        if (!reopened) {
            QCoro::waitFor(attempt);
            QCOMPARE(m_host->errorText, std::optional<QString>(ShSocial::errorText("state", "Google")));
            return;
        }
        QVERIFY(m_flow->socialBusy());
        m_browser.signIn(start, kOwner, QStringLiteral("owner-google-2026"));
        QCoro::waitFor(attempt);
        QCOMPARE(m_host->signedInCount, 1);
    }

    void attemptsThatDoNotStart()
    {
        QUrl start;
        auto attempt = startAndOpen(start);
        // Taken while the first attempt waits; starts that are refused must not change it.
        const int generation = m_flow->socialGen();
        QCoro::waitFor(m_flow->socialStart(kGoogle));
        QCoro::waitFor(m_flow->socialStart({QStringLiteral("Google"), QStringLiteral("Google")}));
        QCOMPARE(m_workspace->opened.size(), 1);
        QCOMPARE(m_flow->socialGen(), generation);
        // A busy flow refuses new starts anyway, so the first attempt has to end before the
        // malformed id below can be tested by itself.
        m_flow->socialAbort();
        QCoro::waitFor(attempt);

        m_workspace->opened.clear();
        // An id containing digits is refused before the browser is opened.
        QCoro::waitFor(m_flow->socialStart({QStringLiteral("g00gle"), QStringLiteral("Google")}));
        QVERIFY(m_workspace->opened.isEmpty());
        QVERIFY(!m_flow->socialBusy());
    }

    void browserCannotBeOpened()
    {
        m_workspace->accept = false;
        QCoro::waitFor(m_flow->socialStart(kGoogle));
        QCOMPARE(m_host->errorText,
                 std::optional<QString>(QStringLiteral("Tandro couldn't open your web browser. Choose a default "
                                                       "browser in your system settings, then try again - or sign "
                                                       "in with your email.")));
        QVERIFY(!m_flow->socialBusy());
        // The whole call list is compared: the waiting step is shown first, then the user is taken
        // back to the email step.
        QCOMPARE(m_host->calls, (QStringList{QStringLiteral("socialWait"), QStringLiteral("emailStep")}));
    }

    void nothingComesBack()
    {
        // Cuts the wait to 300 ms and has to be set before the attempt starts. The URL is opened
        // but nobody follows it, so the limit is what ends the attempt.
        m_flow->setWaitLimitMs(300);
        QUrl start;
        auto attempt = startAndOpen(start);
        QCoro::waitFor(attempt);
        QCOMPARE(m_host->errorText, std::optional<QString>(QStringLiteral(
                                        "Sign-in timed out, so nothing changed. Choose Google again when you're "
                                        "ready, or sign in with your email.")));
        QVERIFY(!m_flow->socialBusy());
    }
};

// The test class is declared in a .cpp file, so its generated meta-object code is included right
// below.
TANDRO_TEST_MAIN_CORE(TestAuthBrowser)
#include "tst_auth_browser.moc"
