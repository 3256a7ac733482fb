/*
 * Exercises ShAuthModel through its public calls while an in-process TandroService answers its
 * requests and fakes stand in for the keychain, the workspace, the system information and the home
 * model's host. AppState, ShTokenStore, ShHomeModel and ShKeychainState are shared objects that
 * live on from test to test, so init() puts them back to signed-out before it builds a new model.
 * A test acts on the model, waits for the asynchronous part with settle() or TestEnv::waitFor, and
 * then compares the model, the app state, the keychain items and the service's request log. The
 * wait has to come before the comparison, since requests and keychain work finish in the event
 * loop.
 */
#include "Api.h"
#include "AppState.h"
#include "AuthTestSupport.h"
#include "BrowserDouble.h"
#include "DemoStart.h"
#include "fake/FakeKeychain.h"
#include "fake/FakeSystemInfo.h"
#include "fake/FakeWorkspace.h"
#include "HomeHostDouble.h"
#include "ShA11y.h"
#include "ShAccounts.h"
#include "ShApi.h"
#include "ShAuthModel.h"
#include "ShHomeModel.h"
#include "ShKeychainState.h"
#include "ShSeverity.h"
#include "ShTokenStore.h"
#include "ShTray.h"
#include "TandroService.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Accounts of the demo data that startDemo() loads. The addresses are lower case, and the tests
// compare them directly with what the store and the home model report.
const QString kOwner = QStringLiteral("owner@northfield.test");
const QString kOwnerPassword = QStringLiteral("owner-demo-2026");
const QString kAdmin = QStringLiteral("admin@northfield.test");
const QString kAdminPassword = QStringLiteral("admin-demo-2026");
const QString kLogin = QStringLiteral("/v1/auth/login");
const QString kMe = QStringLiteral("/v1/auth/me");
const QString kOffline = QStringLiteral("http://127.0.0.1:1/v1"); // nothing listens there

} // namespace

// The sign-in and session model against the stand-in service and an in-memory keychain:
// password sign-in and its refusals, the launch's restore, the saved-account flows through the
// real model, the browser sign-in's hand-off, and signing in while no keychain answers.
class TestAuthModel : public QObject
{
    Q_OBJECT

    TandroService m_service;
    // Both fakes are installed once, in initTestCase(), and serve the whole run. Their contents
    // therefore carry over between tests unless init() empties them.
    FakeKeychain *m_keychain = nullptr;
    FakeWorkspace *m_workspace = nullptr;
    // What the home model reaches above it: the signed-in services it starts and stops.
    HomeHostDouble m_home;
    // Each model is built with this object and the workspace fake. It is declared before m_auth,
    // so it is destroyed after it, as members go in reverse order.
    FakeSystemInfo m_system;
    std::unique_ptr<ShAuthModel> m_auth;
    // The Authorization headers earlier tests sent.
    QSet<QByteArray> m_earlier;

    // Reads the item straight from the fake, past ShTokenStore, so a test sees what was really
    // stored. A missing item reads as an empty string, which restore() counts on for its revoked
    // token.
    QString keychainToken() const { return QString::fromUtf8(m_keychain->value(ShTokenStore::kService, "token")); }
    bool hasTokenItem() const { return m_keychain->has(ShTokenStore::kService, ShTokenStore::kTokenItem); }
    // Goes through the store, unlike the two readers above. QCoro::waitFor runs an event loop
    // until the task is done, so other pending events can be delivered during this call.
    QList<ShSavedAccount> saved() const { return QCoro::waitFor(ShTokenStore::shared().loadAccounts()); }
    QStringList savedEmails() const
    {
        QStringList list;
        for (const ShSavedAccount &a : saved())
            list << a.email;
        return list;
    }
    // No token and an empty token look the same here. Tests that need the difference ask
    // AppState::token() itself.
    QString sessionToken() const { return AppState::shared().token().value_or(QString()); }
    // The account list's rows once reloaded: each email, with "*" after the signed-in one.
    QStringList shownAccounts()
    {
        const auto *model = m_auth->accountsModel();
        m_auth->reloadAccounts();
        settle();
        QStringList out;
        for (const ShAccountLook::AccountRow &row : model->rows())
            out << row.email + (row.current ? "*" : "");
        return out;
    }
    int count(const QString &method, const QString &path) const
    {
        // Counts from the moment init() cleared the log, and includes late requests that still
        // carry an earlier test's session.
        int n = 0;
        for (const LoggedRequest &r : m_service.requests())
            n += r.method == method && r.path == path ? 1 : 0;
        return n;
    }
    // The same, leaving out what the home model of an earlier test still asks with its session
    // (its agenda and personal room load in the background after each sign-in).
    int countNew(const QString &method, const QString &path) const
    {
        // A request without an Authorization header is counted, because init() leaves empty
        // headers out of m_earlier.
        int n = 0;
        for (const LoggedRequest &r : m_service.requests())
            n += r.method == method && r.path == path && !m_earlier.contains(r.header("Authorization")) ? 1 : 0;
        return n;
    }
    // Lets queued keychain work finish.
    static void settle() { QCoro::waitFor(ShTokenStore::shared().loadToken()); }

    // A password sign-in from the e-mail step to its end.
    void passwordSignIn(const QString &email, const QString &password)
    {
        // Works for refused sign-ins too, since it waits for the model to stop being busy and not
        // for a user. A failed check in here returns from this helper alone: the calling test runs
        // on to its own next check.
        m_auth->showSignIn();
        m_auth->setEmail(email);
        m_auth->emailGo();
        QCOMPARE(m_auth->step(), ShAuthModel::Password);
        m_auth->setPassword(password);
        m_auth->passwordGo();
        // Relies on passwordGo() having made the model busy before it returns; otherwise the wait
        // could end before the login had begun.
        QVERIFY(TestEnv::waitFor([this] { return !m_auth->busy(); }, 10000));
        // The caller looks at the keychain next, so the writes of the sign-in must be through.
        settle();
    }

    // A token the service accepts, without going through the app.
    QString serviceToken(const QString &userId) { return m_service.createSession(userId); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startDemo(m_service, &error), qPrintable(error));
        // count(), countNew() and lastRequest() all read this log, so it has to be on before the
        // first test.
        m_service.keepRequestLog();
        m_service.route(QStringLiteral("GET"), QStringLiteral("/terms"), TandroService::Access::Public,
                        [](const ServiceRequest &) {
                            // Gives the probe a page that exists. The 404 row of termsProbe()
                            // covers it with an injected fault.
                            return ServiceReply{200, "<p>Terms</p>", "text/html", {}};
                        });
        // The terms probe asks the in-process service, never the outside world.
        qputenv("TANDRO_WEB_BASE", QStringLiteral("http://127.0.0.1:%1").arg(m_service.port()).toUtf8());
        // The fakes go in before init() makes its first keychain call through settle(), so the
        // tests' keychain work reaches the fake from the start.
        m_keychain = TestEnv::installFake<FakeKeychain>();
        m_workspace = TestEnv::installFake<FakeWorkspace>();
        ShHomeModel::shared().setHost(&m_home);
    }

    // The shared home model can outlive this test object, and m_home is a member of it. Without
    // the reset the model would keep a pointer to a destroyed host.
    void cleanupTestCase() { ShHomeModel::shared().setHost(nullptr); }

    void init()
    {
        // Undoes the unreachable base that the offline rows set.
        Api::setBase(m_service.baseUrl());
        m_service.clearFaults();
        // signInWithoutSecretService() changes both switches. They are set back before settle()
        // below, which lets the keychain state see a working keychain again.
        m_keychain->answers = true;
        m_keychain->refuseWrites = false;
        m_keychain->items.clear();
        m_workspace->opened.clear();
        // The last e-mail lives in a file and not in the keychain, so emptying the fake does not
        // remove it. A file that does not exist is fine here.
        QFile::remove(TdxPaths::appFile(ShTokenStore::kLastEmailFile));
        // Static state of the add flow. Left filled, it would make the next test's showSignedOut()
        // look like leaving an add.
        ShAccounts::addPrev.clear();
        AppState &app = AppState::shared();
        app.setToken(std::nullopt);
        app.setUser(std::nullopt);
        app.setRoute(AppRoute::signIn());
        ShHomeModel::shared().onSignedOut();
        settle(); // the keychain state follows the fake again
        // Built after the resets, so that the new model starts from a signed-out app and an empty
        // keychain.
        m_auth = std::make_unique<ShAuthModel>(AppState::shared(), ShHomeModel::shared(), ShKeychainState::shared(),
                                               ShTokenStore::shared(), ShTray::shared(), m_system, *m_workspace,
                                               ShA11y::shared(), nullptr);
        // Has to run before the log is cleared. What is logged at this point comes from earlier
        // tests, and its session headers are how countNew() recognises their late requests.
        for (const LoggedRequest &r : m_service.requests())
            if (!r.header("Authorization").isEmpty())
                m_earlier.insert(r.header("Authorization"));
        m_service.clearRequests();
    }

    // Destroys the model first and then delivers the events already queued, so they run while no
    // model is there to react and do not spill into the next test.
    void cleanup()
    {
        m_auth.reset();
        QCoreApplication::processEvents();
    }

    void passwordSignInSucceeds()
    {
        // The home double counts over the whole run, so tests compare with the value from just
        // before their own action.
        const int started = m_home.started;
        passwordSignIn(kOwner, kOwnerPassword);
        // The sign-in starts the signed-in services, once.
        QCOMPARE(m_home.started, started + 1);

        // From here on the same sign-in is checked in each place that keeps a part of it: the app
        // state, the home model, the keychain's token, the saved account and the last e-mail.
        QVERIFY(!m_auth->errorShown());
        QCOMPARE(AppState::shared().userName(), QStringLiteral("Alex Morgan"));
        QCOMPARE(AppState::shared().route(), AppRoute::home());
        QCOMPARE(ShHomeModel::shared().meEmail(), kOwner);
        QVERIFY(!sessionToken().isEmpty());
        QCOMPARE(keychainToken(), sessionToken());
        QCOMPARE(savedEmails(), QStringList{kOwner});
        QCOMPARE(saved().constFirst().token, sessionToken());
        QCOMPARE(ShTokenStore::loadLastEmail(), kOwner);
        // A finished sign-in leaves the pane as a fresh visit would find it: at the landing page,
        // back on the e-mail step, with the typed password gone.
        QCOMPARE(m_auth->pane(), ShAuthModel::Landing);
        QCOMPARE(m_auth->step(), ShAuthModel::Email);
        QVERIFY(m_auth->password().isEmpty());

        // The login carries the device and no authorisation; the user is read with the new token.
        const auto login = m_service.lastRequest(QStringLiteral("POST"), kLogin);
        QVERIFY(login);
        QVERIFY(!login->hasHeader("Authorization"));
        const QJsonObject body = QJsonDocument::fromJson(login->body).object();
        for (const char *key : {"email", "password", "deviceName", "os", "client"})
            QVERIFY2(!body.value(QLatin1String(key)).toString().isEmpty(), key);
        const auto me = m_service.lastRequest(QStringLiteral("GET"), kMe);
        QVERIFY(me);
        // The log holds tokens in redacted form, so the expected header passes the session token
        // through the same redaction. The raw token would not match.
        QCOMPARE(me->header("Authorization"), "Bearer " + m_service.redacted(sessionToken().toUtf8()));
    }

    // The service gives this computer a key with its first sign-in; the keychain keeps it (in no
    // file), and the next sign-in of that address brings it back, after a sign-out too.
    void theDeviceKeyComesBackWithTheNextSignIn()
    {
        passwordSignIn(kOwner, kOwnerPassword);
        const auto first = m_service.lastRequest(QStringLiteral("POST"), kLogin);
        QVERIFY(first);
        // init() emptied the keychain, so the first login has no key to send.
        QVERIFY(!QJsonDocument::fromJson(first->body).object().contains(QStringLiteral("deviceKey")));
        // One keychain item holds the keys as a JSON object, with the lower-cased address as the
        // name and the key as the value.
        const QJsonObject kept =
            QJsonDocument::fromJson(m_keychain->value(ShTokenStore::kService, ShTokenStore::kDeviceKeysItem)).object();
        const QString key = kept.value(kOwner.toLower()).toString();
        // A missing entry gives an empty string and fails here, with the whole object printed for
        // the reader.
        QVERIFY2(key.size() >= 32, qPrintable(QJsonDocument(kept).toJson()));
        m_auth->signOut();
        settle();
        passwordSignIn(kOwner, kOwnerPassword);
        const auto second = m_service.lastRequest(QStringLiteral("POST"), kLogin);
        QVERIFY(second);
        QCOMPARE(QJsonDocument::fromJson(second->body).object().value(QStringLiteral("deviceKey")).toString(), key);
        // Log lines still in memory have to be on disk first, or the search of the files below
        // could miss a key that was logged.
        TdxLog::flush();
        QCOMPARE(AuthTest::filesHolding(TestEnv::isolateHome().path(), key.toUtf8()), QStringList());
    }

    // The status picks how the refusal comes about: 0 lets the real service judge the password, -1
    // points the app at an address where nothing answers, and other values are injected as the
    // login's reply together with the body.
    void passwordRefused_data()
    {
        QTest::addColumn<int>("status"); // -1: no answer at all
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("wrong password, the server's sentence") << 0 << QByteArray() << "not-the-password"
                                                               << "Invalid email or password.";
        QTest::newRow("refused without a message")
            << 401 << QByteArray("{}") << kOwnerPassword << "Wrong email or password.";
        // A list of messages is shown as one line joined by a comma and a blank: "email must be an
        // email" and "password is too short" become "email must be an email, password is too
        // short".
        QTest::newRow("400 with a list of messages")
            << 400 << QByteArray(R"({"message":["email must be an email","password is too short"]})") << kOwnerPassword
            << "email must be an email, password is too short";
        QTest::newRow("offline") << -1 << QByteArray() << kOwnerPassword << ShApi::kOffline;
        // A 200 alone is no sign-in. The body has "token" but no "accessToken", so the model must
        // refuse it and store nothing.
        QTest::newRow("no accessToken in the answer")
            << 200 << QByteArray(R"({"token":"abc"})") << kOwnerPassword << ShAuthModel::kNoSessionToken;
    }

    void passwordRefused()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, password);
        if (status == -1)
            Api::setBase(kOffline);
        else if (status != 0)
            m_service.injectFault(QStringLiteral("POST"), kLogin, {status, body, 0, 1});
        passwordSignIn(kOwner, password);

        QTEST(m_auth->errorText(), "errorText");
        // The user stays at the password step and can try again without typing the address a
        // second time.
        QCOMPARE(m_auth->step(), ShAuthModel::Password);
        QVERIFY(!AppState::shared().token());
        QVERIFY(!AppState::shared().user());
        // Nothing may be left of a refused sign-in: no token item, no saved account and no last
        // e-mail.
        QVERIFY(!hasTokenItem());
        QVERIFY(saved().isEmpty());
        QVERIFY(ShTokenStore::loadLastEmail().isEmpty());
        // The user is read only after a login that gave a token. countNew() is used because an
        // earlier test's home model may still be sending requests.
        QCOMPARE(countNew(QStringLiteral("GET"), kMe), 0);
    }

    void emptyPasswordAndDoubleClick()
    {
        m_auth->setEmail(kOwner);
        m_auth->emailGo();
        // An empty password is refused in the model itself: the error is there at once and the
        // model does not become busy.
        m_auth->passwordGo();
        QCOMPARE(m_auth->errorText(), ShAuthModel::kEnterPassword);
        QVERIFY(!m_auth->busy());

        m_auth->setPassword(kOwnerPassword);
        m_auth->passwordGo();
        m_auth->passwordGo(); // a second click while the first runs
        QVERIFY(TestEnv::waitFor([this] { return AppState::shared().user().has_value(); }));
        // The second call must be dropped while the first is running. Had it gone through, the log
        // would hold two logins.
        QCOMPARE(count(QStringLiteral("POST"), kLogin), 1);
    }

    void userUnknownAfterLogin()
    {
        // The login succeeds and the read of the user fails. The session still stands, with the
        // address in place of the name and an empty id, and the account is saved under that same
        // address.
        m_service.injectFault(QStringLiteral("GET"), kMe, {500, "{}", 0, 1});
        passwordSignIn(kOwner, kOwnerPassword);
        QCOMPARE(AppState::shared().userName(), kOwner);
        QCOMPARE(AppState::shared().user()->id, QString());
        QCOMPARE(saved().size(), 1);
        QCOMPARE(saved().constFirst().name, kOwner);
    }

    // Readiness and the step forward are two separate rules. "owner@northfield" has an at sign, so
    // emailGo() moves on to the password, yet emailReady() is false because the domain has no dot.
    void emailStep_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("toPassword");
        QTest::addColumn<bool>("ready");
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("no at sign") << "owner.northfield.test" << false << false;
        QTest::newRow("at sign, no dot: the model still goes on") << "owner@northfield" << true << false;
        QTest::newRow("an address") << kOwner << true << true;
    }

    void emailStep()
    {
        QFETCH(QString, email);
        QFETCH(bool, toPassword);
        m_auth->showSignIn();
        // Taken after showSignIn(), so that the check at the end sees what follows it. emailGo()
        // must ask for the focus once, whether it moves on or shows an error.
        const int tick = m_auth->focusTick();
        m_auth->setEmail(email);
        QTEST(m_auth->emailReady(), "ready");
        m_auth->emailGo();
        QCOMPARE(m_auth->step(), toPassword ? ShAuthModel::Password : ShAuthModel::Email);
        QCOMPARE(m_auth->errorText(), toPassword ? QString() : ShAuthModel::kEnterEmail);
        QCOMPARE(m_auth->signingInAs(), toPassword ? email : QString());
        QCOMPARE(m_auth->focusTick(), tick + 1);
    }

    // The rows pin down a loose shape: one at sign with text before it, no blank inside, and a dot
    // in the domain with something on both sides. "a@b..c" passes since its first dot follows "b";
    // "a@.cc" and "a@bc." fail because their only dot stands at an edge.
    void looksLikeEmail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("looks");
        QTest::newRow("one letter, dot, two letters") << "a@b.cc" << true;
        QTest::newRow("two dots in a row") << "a@b..c" << true;
        QTest::newRow("blanks around are trimmed") << "  a@b.cc \n" << true;
        QTest::newRow("starts with @") << "@b.cc" << false;
        QTest::newRow("two @") << "a@b@c.cc" << false;
        QTest::newRow("a blank inside") << "a b@c.cc" << false;
        QTest::newRow("domain starts with its only dot") << "a@.cc" << false;
        QTest::newRow("no dot") << "a@bcc" << false;
        QTest::newRow("only dot last") << "a@bc." << false;
        QTest::newRow("empty") << "" << false;
    }

    void looksLikeEmail()
    {
        QFETCH(QString, text);
        QTEST(ShAuthModel::looksLikeEmail(text), "looks");
    }

    void lastEmailOffered_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("another address is offered") << "lena@x.test"
                                                    << ""
                                                    << "lena@x.test";
        // Written in another case than the saved address on purpose: the comparison with the saved
        // accounts must ignore case.
        QTest::newRow("a saved account's is not") << "ADMIN@northfield.test"
                                                  << ""
                                                  << "";
        QTest::newRow("typed text stays") << "lena@x.test"
                                          << "me@"
                                          << "me@";
    }

    void lastEmailOffered()
    {
        QFETCH(QString, last);
        QFETCH(QString, typed);
        // The admin is a saved account in all rows, which is what the second row needs for its
        // match.
        QCoro::waitFor(
            ShTokenStore::shared().saveAccount(kAdmin, QStringLiteral("Priya"), QStringLiteral("t-admin"), {}));
        ShTokenStore::saveLastEmail(last);
        // The text is set before showSignIn(), because opening the pane is what offers the last
        // address, and it must not replace text already there.
        m_auth->setEmail(typed);
        m_auth->showSignIn();
        // The offer depends on the saved accounts, which are read asynchronously. The assertion
        // has to wait for that read and for its result to reach the model.
        settle();
        QCoreApplication::processEvents();
        QTEST(m_auth->email(), "shown");
    }

    // What matters is whether the service refused the token. A revoked one is deleted, while an
    // unreachable service or a 500 says nothing about the token, so it stays in the keychain for a
    // later launch though the user is not signed in now.
    void restore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("tokenKept");
        QTest::newRow("valid token") << "valid" << true << true;
        QTest::newRow("revoked token") << "revoked" << false << false;
        QTest::newRow("service unreachable") << "offline" << false << true;
        QTest::newRow("server error") << "500" << false << true;
    }

    void restore()
    {
        QFETCH(QString, kind);
        QFETCH(bool, signedIn);
        QFETCH(bool, tokenKept);
        const QString token = serviceToken(QStringLiteral("u-owner"));
        // The token is stored twice, as the session's item and in the owner's saved account, as
        // after a real sign-in. The revoked row checks that both go.
        QCoro::waitFor(ShTokenStore::shared().saveToken(token));
        QCoro::waitFor(ShTokenStore::shared().saveAccount(kOwner, QStringLiteral("Alex Morgan"), token, {}));
        QCoro::waitFor(
            ShTokenStore::shared().saveAccount(kAdmin, QStringLiteral("Priya"), QStringLiteral("t-admin"), {}));
        if (kind == QLatin1String("revoked"))
            m_service.revokeToken(token);
        else if (kind == QLatin1String("offline"))
            Api::setBase(kOffline);
        else if (kind == QLatin1String("500"))
            m_service.injectFault(QStringLiteral("GET"), kMe, {500, "{}", 0, 1});

        QSignalSpy known(m_auth.get(), &ShAuthModel::sessionKnownChanged);
        // What the check itself asked, before the signed-in pages start their own loads.
        int checks = -1;
        connect(m_auth.get(), &ShAuthModel::sessionKnownChanged, this, [&] {
            if (checks < 0)
                checks = countNew(QStringLiteral("GET"), kMe);
        });
        m_auth->restoreSession();
        m_auth->restoreSession(); // both start-up callers: one check
        // QSignalSpy::wait() returns true for a signal that arrives during the wait. This holds
        // because restoreSession() reports its result from the event loop and not before it
        // returns.
        QVERIFY(known.wait(10000));
        settle();

        QVERIFY(m_auth->sessionKnown());
        QVERIFY(!m_auth->busy());
        // Offline, the request goes to the other address and does not reach this service's log,
        // hence 0.
        QCOMPARE(checks, kind == QLatin1String("offline") ? 0 : 1);
        QCOMPARE(AppState::shared().user().has_value(), signedIn);
        // For the offline and 500 rows the session is empty here while the next line still finds
        // the token in the keychain.
        QCOMPARE(sessionToken(), signedIn ? token : QString());
        QCOMPARE(keychainToken(), tokenKept ? token : QString());
        // A refused token takes its account with it; the other account stays.
        QCOMPARE(savedEmails(), tokenKept ? (QStringList{kOwner, kAdmin}) : QStringList{kAdmin});
        // A failed restore is silent: the user sees the ordinary landing page and no error about a
        // sign-in they did not start.
        QVERIFY(!m_auth->errorShown());
        QCOMPARE(m_auth->pane(), ShAuthModel::Landing);
        QCOMPARE(known.count(), 1);
    }

    // With no stored token there is nothing to ask the service, but the session must still become
    // known, or whoever waits for that signal would wait on.
    void restoreWithoutToken()
    {
        QSignalSpy known(m_auth.get(), &ShAuthModel::sessionKnownChanged);
        m_auth->restoreSession();
        QVERIFY(known.wait());
        QVERIFY(m_service.requests().isEmpty());
        QVERIFY(!AppState::shared().user());
    }

    // Two accounts through the real model: add, switch, remove and sign out leave the keychain
    // holding exactly the signed-in account's token and the accounts still saved.
    void accountsKeepTheKeychainConsistent()
    {
        passwordSignIn(kOwner, kOwnerPassword);
        const QString ownerToken = sessionToken();

        m_auth->beginAdd();
        QVERIFY(TestEnv::waitFor([this] { return m_auth->pane() == ShAuthModel::SignIn; }));
        settle();
        // Adding an account puts the current session aside: its token item goes, its saved account
        // stays, and addPrev holds the address to return to.
        QVERIFY(!hasTokenItem());
        QCOMPARE(ShAccounts::addPrev, kOwner);
        QCOMPARE(savedEmails(), QStringList{kOwner});
        QVERIFY(m_auth->email().isEmpty());

        const int started = m_home.started;
        passwordSignIn(kAdmin, kAdminPassword);
        const QString adminToken = sessionToken();
        QVERIFY(adminToken != ownerToken);
        // The sign-in starts the signed-in services; in the app they end the add flow
        // (tst_shell_wiring).
        QCOMPARE(m_home.started, started + 1);
        QCOMPARE(keychainToken(), adminToken);
        QCOMPARE(savedEmails(), (QStringList{kOwner, kAdmin}));

        // Upper case on purpose: the saved account must be found whatever the case. The session
        // comes back with the token stored for it, so ownerToken is expected and not a new one.
        m_auth->switchTo(kOwner.toUpper());
        QVERIFY(TestEnv::waitFor([this, ownerToken] { return sessionToken() == ownerToken; }));
        settle();
        QCOMPARE(keychainToken(), ownerToken);
        QCOMPARE(ShHomeModel::shared().meEmail(), kOwner);
        QCOMPARE(ShHomeModel::shared().hintText(), QStringLiteral("Switched to Alex Morgan"));
        QCOMPARE(shownAccounts(), (QStringList{kOwner + "*", kAdmin}));

        // Removing an account that is not signed in changes the list and leaves the running
        // session's token alone.
        m_auth->removeSaved(kAdmin, QStringLiteral("Priya Shah"));
        settle();
        QCOMPARE(savedEmails(), QStringList{kOwner});
        QCOMPARE(keychainToken(), ownerToken);
        QCOMPARE(ShHomeModel::shared().hintText(), QStringLiteral("Removed Priya Shah from the list."));
        QCOMPARE(shownAccounts(), QStringList{kOwner + "*"});

        m_auth->signOut();
        settle();
        QVERIFY(!hasTokenItem());
        // Signing out also forgets the signed-in account. It was the last one saved, so the whole
        // accounts item goes and no empty list stays behind.
        QVERIFY(!m_keychain->has(ShTokenStore::kService, ShTokenStore::kAccountsItem));
        QVERIFY(!AppState::shared().token());
        QCOMPARE(AppState::shared().route(), AppRoute::signIn());
        QCOMPARE(m_auth->pane(), ShAuthModel::Landing);
    }

    // During an add, the way back to the landing page means return to the account in addPrev. The
    // saved token restores it, and addPrev must be empty afterwards so that a later
    // showSignedOut() does not switch again.
    void leavingTheAddFlowSwitchesBack()
    {
        passwordSignIn(kOwner, kOwnerPassword);
        const QString ownerToken = sessionToken();
        m_auth->beginAdd();
        QVERIFY(TestEnv::waitFor([this] { return m_auth->pane() == ShAuthModel::SignIn; }));
        m_auth->showSignedOut(); // the pane's back link
        QVERIFY(TestEnv::waitFor([ownerToken] { return AppState::shared().token() == ownerToken; }));
        settle();
        QCOMPARE(keychainToken(), ownerToken);
        QVERIFY(ShAccounts::addPrev.isEmpty());
        QCOMPARE(count(QStringLiteral("POST"), kLogin), 1); // no password asked again
    }

    void signOutCardSwitchesToTheNextAccount()
    {
        passwordSignIn(kOwner, kOwnerPassword);
        // A session the service really knows, unlike the made-up "t-admin" of other tests, because
        // this account becomes the signed-in one.
        const QString adminToken = serviceToken(QStringLiteral("u-admin"));
        QCoro::waitFor(ShTokenStore::shared().saveAccount(kAdmin, QStringLiteral("Priya Shah"), adminToken, {}));
        // The admin was written straight into the store, past the model, so the model has to be
        // told to look for the next account again.
        m_auth->refreshNextAccount();
        QVERIFY(TestEnv::waitFor([this] { return m_auth->nextAccount() == kAdmin; }));

        m_auth->signOutToNext();
        QVERIFY(TestEnv::waitFor([adminToken] { return AppState::shared().token() == adminToken; }));
        settle();
        QCOMPARE(keychainToken(), adminToken);
        QCOMPARE(savedEmails(), QStringList{kAdmin}); // the signed-out account is forgotten
    }

    // The two extra accounts carry made-up tokens, which is enough because neither is signed in
    // to. All accounts go in one step, so the signed-in services stop once and not once per
    // account.
    void signOutAll()
    {
        passwordSignIn(kOwner, kOwnerPassword);
        QCoro::waitFor(ShTokenStore::shared().saveAccount(kAdmin, {}, QStringLiteral("t-admin"), {}));
        QCoro::waitFor(ShTokenStore::shared().saveAccount(QStringLiteral("x@y.test"), {}, QStringLiteral("t-x"), {}));
        const int stopped = m_home.stopped;
        m_auth->signOutAll();
        QVERIFY(TestEnv::waitFor([] { return !AppState::shared().token(); }));
        settle();
        QCOMPARE(m_home.stopped, stopped + 1);
        QVERIFY(!m_keychain->has(ShTokenStore::kService, ShTokenStore::kAccountsItem));
        QVERIFY(!hasTokenItem());
    }

    void browserSignInHandsOver()
    {
        m_auth->showSignIn();
        // The providers come from the service after the pane opens, so the test waits for them
        // before it picks one.
        QVERIFY(TestEnv::waitFor([this] { return !m_auth->providers().isEmpty(); }));
        m_auth->socialStart(QStringLiteral("google"));
        // The workspace fake records the address and opens nothing. The browser double below takes
        // the last recorded address and goes through the pages as the user would.
        QVERIFY(TestEnv::waitFor([this] { return !m_workspace->opened.isEmpty(); }));
        QCOMPARE(m_auth->step(), ShAuthModel::SocialWait);
        QVERIFY(m_auth->socialBusy());

        Browser browser;
        const Browser::Page done = browser.signIn(m_workspace->opened.constLast(), kOwner, "owner-google-2026");
        QCOMPARE(done.status, 200);
        // The test makes no call on the model after the browser is done: the model has to pick up
        // the finished sign-in by itself.
        QVERIFY(TestEnv::waitFor([] { return AppState::shared().user().has_value(); }, 10000));
        settle();
        QCOMPARE(AppState::shared().userEmail(), kOwner);
        QCOMPARE(keychainToken(), sessionToken());
        QCOMPARE(savedEmails(), QStringList{kOwner});
        QCOMPARE(m_auth->step(), ShAuthModel::Email);
        QCOMPARE(m_auth->pane(), ShAuthModel::Landing);
    }

    // No secret service, or a keyring that refuses (its creation prompt dismissed): the sign-in
    // works for this run, the user hears it will not be remembered, is asked once, and the token
    // lands in no file.
    void signInWithoutSecretService_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("no secret service") << false;
        QTest::newRow("keyring refuses") << true;
    }

    void signInWithoutSecretService()
    {
        QFETCH(bool, answers);
        m_keychain->answers = answers;
        // Writes fail in both rows. The rows differ in whether the keychain answers at all, which
        // decides what ShKeychainState reports below.
        m_keychain->refuseWrites = true;
        // init() has already used the keychain, and the check below is about the calls of this
        // sign-in alone.
        m_keychain->calls.clear();
        passwordSignIn(kOwner, kOwnerPassword);
        // One write, for the token, and no more: after that refusal the account and the device key
        // are not tried, since another attempt could bring up the keyring's prompt again.
        QCOMPARE(m_keychain->calls.filter(QStringLiteral("write ")),
                 QStringList{QStringLiteral("write ") + ShTokenStore::kTokenItem});
        QVERIFY(AppState::shared().user().has_value());
        QVERIFY(!sessionToken().isEmpty());
        // A keyring that answers reads counts as reached again at its next read.
        if (!answers)
            QVERIFY(!ShKeychainState::shared().remembered());
        ShHomeModel &home = ShHomeModel::shared();
        QCOMPARE(home.hintText(), ShKeychainState::kNotRememberedText);
        QCOMPARE(home.hintSeverity(), int(ShSeverity::Warning));
        // It is a state of the app, not news of an action: it outlasts a status line's time and
        // a visit to another page, and goes when the user closes it.
        QTest::qWait(ShHomeModel::kHintMs + 500);
        // Waits past the time of an ordinary status line before changing pages, so that the hint
        // has outlasted both when it is compared.
        home.navTo(ShHomeModel::kMeetings);
        home.navTo(ShHomeModel::kHome);
        QCOMPARE(home.hintText(), ShKeychainState::kNotRememberedText);
        home.clearHint();
        QCOMPARE(home.hintText(), QString());
        QVERIFY(m_keychain->items.isEmpty());
        TdxLog::flush();
        QCOMPARE(AuthTest::filesHolding(TestEnv::isolateHome().path(), sessionToken().toUtf8()), QStringList());
    }

    void landingNotice_data()
    {
        QTest::addColumn<QString>("auth");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("severity");
        // The 0 is a filler: the severity is compared only when a notice is shown, and this row
        // shows none.
        QTest::newRow("neither") << ""
                                 << ""
                                 << "" << 0;
        QTest::newRow("both: the sign-in model's") << "a"
                                                   << "h"
                                                   << "a" << int(ShSeverity::Warning);
        QTest::newRow("only the home model's") << ""
                                               << "h"
                                               << "h" << int(ShSeverity::Success);
    }

    void landingNotice()
    {
        QFETCH(QString, auth);
        QFETCH(QString, home);
        QFETCH(int, severity);
        // Each source is set only when its column has text, so an empty column means that the
        // source was left untouched.
        if (!auth.isEmpty())
            m_auth->setSignInNotice(ShAuthHost::Notice::warning, auth);
        if (!home.isEmpty())
            ShHomeModel::shared().setHint(home, ShSeverity::Success);
        QCOMPARE(m_auth->noticeShown(), !auth.isEmpty() || !home.isEmpty());
        QTEST(m_auth->noticeText(), "shown");
        if (m_auth->noticeShown())
            QCOMPARE(m_auth->noticeSeverity(), severity);
        // Closing must clear both sources. If only the sign-in model's notice went, the home
        // model's hint would appear in its place in the "both" row.
        m_auth->closeNotice();
        QVERIFY(!m_auth->noticeShown());
        QVERIFY(ShHomeModel::shared().hintText().isEmpty());
    }

    // Status 0 injects no fault, so the page set up in initTestCase() answers with 200.
    void termsProbe_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("visible");
        QTest::newRow("the page answers") << 0 << true;
        QTest::newRow("404 keeps the link hidden") << 404 << false;
    }

    void termsProbe()
    {
        QFETCH(int, status);
        QFETCH(bool, visible);
        if (status != 0)
            m_service.injectFault(QStringLiteral("GET"), QStringLiteral("/terms"), {status, "{}", 0, -1});
        m_auth->showSignIn();
        QVERIFY(TestEnv::waitFor([this] { return count(QStringLiteral("GET"), QStringLiteral("/terms")) == 1; }));
        // The log shows that the request has arrived, not that the model has handled the reply, so
        // a short wait lets the answer come in. The 404 row needs it most: the link starts hidden
        // and would pass without any reply.
        QTest::qWait(100);
        QCOMPARE(m_auth->termsVisible(), visible);
        m_auth->showSignedOut();
        m_auth->showSignIn(); // once per run
        // Gives a second probe time to show up in the log. The limit belongs to the model object:
        // init() builds a new one for each row, and that one probes again.
        QTest::qWait(100);
        QCOMPARE(count(QStringLiteral("GET"), QStringLiteral("/terms")), 1);
    }

    void forgotPassword()
    {
        m_auth->forgotPassword();
        QCOMPARE(m_auth->alertTitle(), QStringLiteral("Password reset"));
        // Checks the start of the sentence and the presence of an at sign, so the address at its
        // end can change without touching this test.
        QVERIFY(m_auth->alertText().startsWith(QStringLiteral("Ask your academy admin to reset it, or write to ")));
        QVERIFY(m_auth->alertText().contains(u'@'));
        m_auth->dismissAlert();
        QVERIFY(m_auth->alertText().isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included at the
// end of this same file; without it the meta-object code would be missing at link time.
TANDRO_TEST_MAIN(TestAuthModel)
#include "tst_auth_model.moc"
