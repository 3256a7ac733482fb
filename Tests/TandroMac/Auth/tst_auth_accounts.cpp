/*
 * Runs ShAccounts against a demo server, a fake keychain and a recording host, and checks after
 * each step that the four agree: the session token, the saved accounts, the app state and what the
 * host was told. The server runs for the whole test, while init() gives every row an empty
 * keychain, a new host and fresh tokens. Most tests start from signInOwner(), which builds the
 * signed-in state directly without going through a sign-in. Faults set on the server then stand
 * for a failing or slow reply.
 */
#include "Api.h"
#include "AppState.h"
#include "AuthTestSupport.h"
#include "DemoApi.h"
#include "ShAccounts.h"
#include "ShTokenStore.h"
#include "TandroService.h"
#include "TdxPaths.h"
#include "TestEnv.h"
#include "fake/FakeKeychain.h"

#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Both addresses are all lower case, so the tests can ask for another spelling and check that
// letter case is ignored.
const QString kOwner = QStringLiteral("owner@northfield.test");
const QString kAdmin = QStringLiteral("admin@northfield.test");

} // namespace

// Saved accounts: switching without a password, adding another account, the account that
// takes over, removal and where notices go; the keychain stays consistent throughout.
class TestAuthAccounts : public QObject
{
    Q_OBJECT

    TandroService m_service;
    // Installed once; the tests read it directly to see what was really written.
    FakeKeychain *m_keychain = nullptr;
    // Replaced in every init(), so notices and calls from an earlier test cannot satisfy a later
    // check.
    std::unique_ptr<RecordingHost> m_host;
    // Sessions are created anew for each row, because some tests revoke them.
    QString m_ownerToken;
    QString m_adminToken;

    // Goes past ShTokenStore to the stored item itself, so a value merely remembered by the store
    // would not pass. Where the token must be gone, the tests ask has() instead.
    QString keychainToken() const { return QString::fromUtf8(m_keychain->value(ShTokenStore::kService, "token")); }
    // Keeps the order of the stored list, which the comparisons rely on.
    QStringList savedEmails() const
    {
        QStringList list;
        for (const ShSavedAccount &a : QCoro::waitFor(ShTokenStore::shared().loadAccounts()))
            list << a.email;
        return list;
    }
    // Counts the account checks since init() cleared the log. Zero shows that a switch was refused
    // before the server was asked.
    int meRequests() const
    {
        int n = 0;
        for (const LoggedRequest &r : m_service.requests())
            n += r.path == QLatin1String("/v1/auth/me") ? 1 : 0;
        return n;
    }

    // Signed in as the owner, with the owner and the admin saved.
    void signInOwner()
    {
        // The owner is saved first, and later checks expect the list in that order. Saved accounts
        // and the current session token are separate, so the token is stored on its own two lines
        // below.
        QCoro::waitFor(ShTokenStore::shared().saveAccount(kOwner, QStringLiteral("Alex Morgan"), m_ownerToken, {}));
        QCoro::waitFor(ShTokenStore::shared().saveAccount(kAdmin, QStringLiteral("Priya"), m_adminToken, {}));
        QCoro::waitFor(ShTokenStore::shared().saveToken(m_ownerToken));
        AppState::shared().setToken(m_ownerToken);
        AppState::shared().setUser(TdxUser{QStringLiteral("u-owner"), QStringLiteral("Alex Morgan"), kOwner, {}});
        AppState::shared().setRoute(AppRoute::home());
        // showSignedIn() was never called for this user, so the host has to be told by hand who is
        // signed in.
        m_host->me = kOwner;
        m_host->myName = QStringLiteral("Alex Morgan");
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startDemoApi(m_service, &error), qPrintable(error));
        m_keychain = TestEnv::installFake<FakeKeychain>();
    }

    void init()
    {
        m_keychain->items.clear();
        m_host = std::make_unique<RecordingHost>();
        m_ownerToken = m_service.createSession(QStringLiteral("u-owner"));
        m_adminToken = m_service.createSession(QStringLiteral("u-admin"));
        // These singletons, and addPrev below, outlive a test and would otherwise carry an account
        // over into the next one.
        AppState::shared().setToken(std::nullopt);
        AppState::shared().setUser(std::nullopt);
        AppState::shared().setRoute(AppRoute::signIn());
        ShAccounts::addPrev.clear();
        // A fault that was set but not used up would hit the next test's request.
        m_service.clearFaults();
        m_service.clearRequests();
    }

    void switchSucceeds_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::newRow("saved spelling") << kAdmin;
        QTest::newRow("other letter case") << QStringLiteral("Admin@NorthField.test");
    }

    void switchSucceeds()
    {
        QFETCH(QString, asked);
        signInOwner();
        // Set so that the test can see a successful switch clear it.
        ShAccounts::addPrev = kOwner;
        QCoro::waitFor(ShAccounts::switchTo(*m_host, asked));

        QCOMPARE(keychainToken(), m_adminToken);
        QCOMPARE(ShTokenStore::loadLastEmail(), asked);
        // The old account leaves the screen before the new one appears, and each step happens
        // once.
        QCOMPARE(m_host->calls, (QStringList{QStringLiteral("homeSignedOut"), QStringLiteral("showSignedIn")}));
        QCOMPARE(m_host->signedInToken, m_adminToken);
        QCOMPARE(m_host->signedInUser.value("email").toString(), kAdmin);
        // The name comes from the server's reply: the account was saved as just "Priya".
        QCOMPARE(m_host->homeNotice, QStringLiteral("Switched to Priya Shah"));
        QCOMPARE(m_host->homeSeverity, ShAuthHost::Notice::success);
        QCOMPARE(m_host->announced, QStringList{QStringLiteral("Switched to Priya Shah")});
        QVERIFY(ShAccounts::addPrev.isEmpty());
        // Switching with other letter case must not add a second entry for the same account.
        QCOMPARE(savedEmails(), (QStringList{kOwner, kAdmin}));
    }

    void switchNoticeFallsBackToTheAddress()
    {
        QCoro::waitFor(ShTokenStore::shared().saveAccount(kAdmin, {}, m_adminToken, {}));
        // The account is saved without a name and this reply has none either, so the address is
        // all that is left for the notice. The id alone is enough for the switch to succeed.
        m_service.injectFault("GET", "/v1/auth/me", {200, R"({"id":"u-admin"})", 0, 1});
        const QString asked = QStringLiteral("ADMIN@northfield.test");
        QCoro::waitFor(ShAccounts::switchTo(*m_host, asked));
        QCOMPARE(m_host->signedInCount, 1);
        QCOMPARE(m_host->homeNotice, QStringLiteral("Switched to ") + asked);
    }

    void switchFailsAndNothingChanges_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice");
        const QString lost = QStringLiteral("That account is no longer saved on this computer - use Add account.");
        const QString offline =
            QStringLiteral("Couldn't switch to %1 - check your connection and try again.").arg(kAdmin);
        // Status 0 means that no fault is set for the row; the address is simply not in the list.
        QTest::newRow("not saved") << QStringLiteral("nobody@x.test") << 0 << QByteArray() << lost;
        QTest::newRow("server error") << kAdmin << 503 << QByteArray(R"({"message":"down"})") << offline;
        // A reply of 200 is not enough: one that holds no user is treated like a failed
        // connection.
        QTest::newRow("empty object") << kAdmin << 200 << QByteArray("{}") << offline;
        QTest::newRow("a list") << kAdmin << 200 << QByteArray("[1]") << offline;
    }

    void switchFailsAndNothingChanges()
    {
        QFETCH(QString, asked);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, notice);
        signInOwner();
        if (status != 0)
            m_service.injectFault("GET", "/v1/auth/me", {status, body, 0, 1});
        QCoro::waitFor(ShAccounts::switchTo(*m_host, asked));

        QCOMPARE(m_host->homeNotice, notice);
        QCOMPARE(m_host->homeSeverity, ShAuthHost::Notice::warning);
        QCOMPARE(m_host->announced, QStringList{notice});
        // Not even homeSignedOut may be called, so the owner's home stays on screen while the
        // notice is shown.
        QCOMPARE(m_host->calls, QStringList());
        QCOMPARE(keychainToken(), m_ownerToken);
        QCOMPARE(AppState::shared().token(), std::optional<QString>(m_ownerToken));
        QCOMPARE(savedEmails(), (QStringList{kOwner, kAdmin}));
    }

    void switchToAnExpiredAccount()
    {
        signInOwner();
        // Unlike a server error, a refused token is final: the account is dropped from the list
        // and the user is taken to sign-in.
        m_service.revokeToken(m_adminToken);
        QCoro::waitFor(ShAccounts::switchTo(*m_host, kAdmin));

        QCOMPARE(savedEmails(), QStringList{kOwner});
        // The owner's session is closed too, but the owner stays saved and is remembered in
        // addPrev as the account to go back to.
        QVERIFY(!m_keychain->has(ShTokenStore::kService, "token"));
        QVERIFY(!AppState::shared().token().has_value());
        QCOMPARE(AppState::shared().route(), AppRoute::signIn());
        QCOMPARE(ShAccounts::addPrev, kOwner);
        // The address is filled in, so only the password is left to type.
        QCOMPARE(m_host->email, kAdmin);
        QCOMPARE(m_host->errorText,
                 std::optional<QString>(
                     QStringLiteral("Your session for %1 has ended. Sign in again to add it back.").arg(kAdmin)));
    }

    void expiredAccountToReturnToIsForgotten()
    {
        // Leaving the add flow switches back to the remembered account; its token has expired.
        QCoro::waitFor(ShTokenStore::shared().saveAccount(kAdmin, {}, m_adminToken, {}));
        // Here the account to return to is the very one that fails. It has to be forgotten, or
        // leaving the pane would try the same expired token again.
        ShAccounts::addPrev = kAdmin;
        m_service.revokeToken(m_adminToken);
        QCoro::waitFor(ShAccounts::switchTo(*m_host, kAdmin));
        QVERIFY(ShAccounts::addPrev.isEmpty());
        QVERIFY(savedEmails().isEmpty());
    }

    void switchInAMeeting()
    {
        signInOwner();
        AppState::shared().setRoute(AppRoute::meeting({}));
        QCoro::waitFor(ShAccounts::switchTo(*m_host, kAdmin));
        QCOMPARE(m_host->homeNotice, QStringLiteral("Leave the meeting first, then switch accounts."));
        // Refused before any request is sent.
        QCOMPARE(meRequests(), 0);
    }

    void meetingStartedDuringTheCheck()
    {
        signInOwner();
        // The reply is held back for 300 ms, and the meeting starts after 100 ms, so the route
        // changes while the switch is waiting.
        m_service.injectFault("GET", "/v1/auth/me", {0, {}, 300, 1});
        auto task = ShAccounts::switchTo(*m_host, kAdmin);
        QTimer::singleShot(100, this, [] { AppState::shared().setRoute(AppRoute::meeting({})); });
        QCoro::waitFor(task);
        // The request did go out, so the route must be looked at again after the reply. The result
        // is then dropped without a notice, and the owner's token stays.
        QCOMPARE(meRequests(), 1);
        QCOMPARE(m_host->calls, QStringList());
        QVERIFY(m_host->homeNotice.isEmpty());
        QCOMPARE(keychainToken(), m_ownerToken);
    }

    void secondSwitchMeanwhileIsIgnored()
    {
        signInOwner();
        m_service.injectFault("GET", "/v1/auth/me", {0, {}, 200, 1});
        // Both are started before either is waited for. The delayed reply keeps the first one
        // busy, so the second finds it under way and ends without a request.
        auto first = ShAccounts::switchTo(*m_host, kAdmin);
        auto second = ShAccounts::switchTo(*m_host, kOwner);
        QCoro::waitFor(first);
        QCoro::waitFor(second);
        QCOMPARE(meRequests(), 1);
        QCOMPARE(m_host->signedInCount, 1);
        // The first request wins; the later one is not queued up behind it.
        QCOMPARE(m_host->signedInToken, m_adminToken);
    }

    void beginAddKeepsTheCurrentAccountSaved()
    {
        signInOwner();
        QCoro::waitFor(ShAccounts::beginAdd(*m_host));
        QCOMPARE(ShAccounts::addPrev, kOwner);
        // Only the session token goes; the saved accounts keep theirs, which makes the way back
        // without a password possible.
        QVERIFY(!m_keychain->has(ShTokenStore::kService, "token"));
        QCOMPARE(savedEmails(), (QStringList{kOwner, kAdmin}));
        QVERIFY(!AppState::shared().token().has_value());
        QVERIFY(!AppState::shared().user().has_value());
        QCOMPARE(AppState::shared().route(), AppRoute::signIn());
        // The field is not empty while the pane opens, so the last address is not filled in.
        QCOMPARE(m_host->calls,
                 (QStringList{QStringLiteral("homeSignedOut"), QStringLiteral("showSignIn email=\u200B")}));
        // The call noted above holds the field as it was when the pane opened; by now it has been
        // emptied for the user.
        QCOMPARE(m_host->email, QString());
        QCOMPARE(m_host->password, QString());

        // Leaving the pane goes back to the owner without a password.
        m_host->calls.clear();
        QCoro::waitFor(ShAccounts::switchTo(*m_host, ShAccounts::addPrev));
        QCOMPARE(keychainToken(), m_ownerToken);
        QCOMPARE(m_host->signedInToken, m_ownerToken);
        // Once the owner is back there is nothing left to return to.
        QVERIFY(ShAccounts::addPrev.isEmpty());
    }

    void beginAddInAMeeting()
    {
        signInOwner();
        AppState::shared().setRoute(AppRoute::meeting({}));
        QCoro::waitFor(ShAccounts::beginAdd(*m_host));
        QCOMPARE(m_host->homeNotice, QStringLiteral("Leave the meeting first, then add an account."));
        QCOMPARE(m_host->homeSeverity, ShAuthHost::Notice::warning);
        QCOMPARE(m_host->announced.size(), 1);
        QCOMPARE(keychainToken(), m_ownerToken);
        QVERIFY(ShAccounts::addPrev.isEmpty());
        // No call at all: the refusal comes before the home view or the session is touched.
        QCOMPARE(m_host->calls, QStringList());
    }

    void nextAccount_data()
    {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("next");
        QTest::newRow("the other one") << QStringList{kOwner, kAdmin} << kAdmin << kOwner;
        QTest::newRow("me saved first") << QStringList{kOwner, kAdmin} << QStringLiteral("OWNER@northfield.test")
                                        << kAdmin;
        // With nobody else saved the answer is empty; with nobody signed in it is simply the first
        // in the list.
        QTest::newRow("only me") << QStringList{kOwner} << kOwner << QString();
        QTest::newRow("none") << QStringList() << kOwner << QString();
        QTest::newRow("nobody signed in") << QStringList{kAdmin, kOwner} << QString() << kAdmin;
    }

    void nextAccount()
    {
        QFETCH(QStringList, saved);
        QFETCH(QString, me);
        QFETCH(QString, next);
        for (const QString &email : saved)
            QCoro::waitFor(ShTokenStore::shared().saveAccount(email, {}, QStringLiteral("t-") + email, {}));
        m_host->me = me;
        QCOMPARE(QCoro::waitFor(ShAccounts::nextAccount(*m_host)), next);
    }

    void removeSavedAccount()
    {
        signInOwner();
        // The signed-in account cannot be removed, whatever the letter case, and the attempt
        // passes without a notice.
        QCoro::waitFor(ShAccounts::remove(*m_host, QStringLiteral("Owner@Northfield.test"), QStringLiteral("Alex")));
        QCOMPARE(savedEmails(), (QStringList{kOwner, kAdmin}));
        QVERIFY(m_host->homeNotice.isEmpty());

        QCoro::waitFor(ShAccounts::remove(*m_host, kAdmin, QStringLiteral("Priya")));
        QCOMPARE(savedEmails(), QStringList{kOwner});
        // Taking another account off the list leaves the current session alone.
        QCOMPARE(keychainToken(), m_ownerToken);
        QCOMPARE(m_host->homeNotice, QStringLiteral("Removed Priya from the list."));
        QCOMPARE(m_host->homeSeverity, ShAuthHost::Notice::success);
        QCOMPARE(m_host->announced, QStringList{QStringLiteral("Removed Priya from the list.")});
    }

    void hintGoesWhereTheUserLooks_data()
    {
        QTest::addColumn<bool>("session");
        QTest::addColumn<bool>("pane");
        QTest::addColumn<QString>("where");
        QTest::newRow("signed in") << true << false << QStringLiteral("home");
        // A token that is present but empty still counts as a session, and a session goes before
        // the pane: with both set, the hint goes to home.
        QTest::newRow("empty session token") << true << true << QStringLiteral("home");
        QTest::newRow("sign-in pane") << false << true << QStringLiteral("error");
        QTest::newRow("landing") << false << false << QStringLiteral("landing");
    }

    void hintGoesWhereTheUserLooks()
    {
        QFETCH(bool, session);
        QFETCH(bool, pane);
        QFETCH(QString, where);
        if (session)
            AppState::shared().setToken(QString());
        m_host->paneSignIn = pane;
        ShAccounts::hint(*m_host, QStringLiteral("Note"), true);
        // Each place is checked in every row, so a hint that shows up in two places fails as well.
        // Only the one on home is announced.
        QCOMPARE(m_host->homeNotice, where == QLatin1String("home") ? QStringLiteral("Note") : QString());
        QCOMPARE(m_host->announced.size(), where == QLatin1String("home") ? 1 : 0);
        QCOMPARE(m_host->errorText,
                 where == QLatin1String("error") ? std::optional<QString>(QStringLiteral("Note")) : std::nullopt);
        QCOMPARE(m_host->signInNotice, where == QLatin1String("landing") ? QStringLiteral("Note") : QString());
        if (where == QLatin1String("landing"))
            QCOMPARE(m_host->signInSeverity, ShAuthHost::Notice::warning);
    }
};

TANDRO_TEST_MAIN_CORE(TestAuthAccounts)
#include "tst_auth_accounts.moc"
