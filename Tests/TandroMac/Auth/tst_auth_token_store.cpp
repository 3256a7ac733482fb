/*
 * Drives the one shared token store and checks both its answers and the traces it leaves in the
 * fake keychain, the app's files and the log. The fake is installed once; init() then empties it
 * and removes the files before every test function and data row, because store and fake live on
 * through the whole run. Small helpers wait for the store's coroutines, so in most tests one
 * change is finished before the next starts, and one test starts several together on purpose.
 * Where the store's answer alone would not show a difference, tests look at the fake's items and
 * its record of calls.
 */
#include "AuthTestSupport.h"
#include "ShKeychainState.h"
#include "ShTokenStore.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "TestEnv.h"
#include "fake/FakeKeychain.h"

#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace {

const QString kService = ShTokenStore::kService;

// Blocks in a local event loop until the coroutine has finished, so the tests can treat the store
// as synchronous.
QList<ShSavedAccount> accounts()
{
    return QCoro::waitFor(ShTokenStore::shared().loadAccounts());
}

// Leaving out the avatar passes a null string, which the store takes as "no picture" and not as
// "keep the old one".
void save(const QString &email, const QString &name, const QString &token, const QString &avatar = {})
{
    QCoro::waitFor(ShTokenStore::shared().saveAccount(email, name, token, avatar));
}

} // namespace

// The token store over the in-memory keychain: items, the saved-account list and its rules,
// the last e-mail file, and what happens when no secret service answers.
class TestAuthTokenStore : public QObject
{
    Q_OBJECT

    FakeKeychain *m_keychain = nullptr;

    // Put in the keychain as another run of the app left it: stored, and listed as stored.
    void storeList(const QByteArray &json)
    {
        // Both parts are needed. The store asks the keychain only for items named in its items
        // file, one name per line, so a list put in the keychain alone would not be read. The file
        // is written out when the local QFile goes out of scope at the end of this helper.
        m_keychain->items.insert({kService, QStringLiteral("accounts")}, json);
        QFile list(TdxPaths::appFile(ShTokenStore::kItemsFile));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("token\naccounts");
    }
    // Keeps just the "read ..." entries of the fake's record, in the order the reads were made.
    QStringList keychainReads() const { return m_keychain->calls.filter(QStringLiteral("read ")); }
    QByteArray storedList() const { return m_keychain->value(kService, QStringLiteral("accounts")); }

private slots:
    void initTestCase() { m_keychain = TestEnv::installFake<FakeKeychain>(); }

    // The remembered flag of ShKeychainState is not put back here; it stays as the last keychain
    // write left it.
    void init()
    {
        m_keychain->items.clear();
        m_keychain->calls.clear();
        // Both switches are set again for every test, because a failed check returns from a test
        // early and may leave the keychain silent or refusing.
        m_keychain->answers = true;
        m_keychain->refuseWrites = false;
        QFile::remove(TdxPaths::appFile(QStringLiteral("lastemail.txt")));
        QFile::remove(TdxPaths::appFile(ShTokenStore::kItemsFile));
    }

    // A first start, or one after signing out, shows the sign-in window without asking the
    // keychain; an item the app stored is read from it again.
    void keychainAskedOnlyForItemsStored()
    {
        // The items file was just removed, so neither name is listed and both loads must come back
        // empty without a single read.
        QCOMPARE(QCoro::waitFor(ShTokenStore::shared().loadToken()), QString());
        QVERIFY(accounts().isEmpty());
        QCOMPARE(keychainReads(), QStringList());

        QCoro::waitFor(ShTokenStore::shared().saveToken(QStringLiteral("tok-listed")));
        save(QStringLiteral("a@x.test"), {}, QStringLiteral("tok-listed"));
        // Drops the calls made while saving, so that the comparison below sees the two loads
        // alone, in their order.
        m_keychain->calls.clear();
        QCOMPARE(QCoro::waitFor(ShTokenStore::shared().loadToken()), QStringLiteral("tok-listed"));
        QCOMPARE(accounts().size(), 1);
        QCOMPARE(keychainReads(), (QStringList{QStringLiteral("read token"), QStringLiteral("read accounts")}));

        // The only saved account holds the token being cleared, so it goes too. That empties the
        // list, both items are gone, and the next loads have nothing to ask for.
        QCoro::waitFor(ShTokenStore::shared().clearToken());
        m_keychain->calls.clear();
        QCOMPARE(QCoro::waitFor(ShTokenStore::shared().loadToken()), QString());
        QVERIFY(accounts().isEmpty());
        QCOMPARE(keychainReads(), QStringList());

        // A write the keychain refused still leaves the item to be looked up, never lost.
        m_keychain->refuseWrites = true;
        QCoro::waitFor(ShTokenStore::shared().saveToken(QStringLiteral("tok-refused")));
        m_keychain->refuseWrites = false;
        // Placed behind the store's back. The load below finds it only if the name "token" was
        // recorded although the write itself was refused.
        m_keychain->items.insert({kService, QStringLiteral("token")}, "tok-later");
        QCOMPARE(QCoro::waitFor(ShTokenStore::shared().loadToken()), QStringLiteral("tok-later"));
    }

    void emptyStore()
    {
        QCOMPARE(QCoro::waitFor(ShTokenStore::shared().loadToken()), QString());
        QCOMPARE(ShTokenStore::loadLastEmail(), QString());
        QVERIFY(accounts().isEmpty());
    }

    void tokenItem()
    {
        QCoro::waitFor(ShTokenStore::shared().saveToken(QStringLiteral("tok-1")));
        QCOMPARE(m_keychain->value(kService, QStringLiteral("token")), QByteArray("tok-1"));
        QCOMPARE(QCoro::waitFor(ShTokenStore::shared().loadToken()), QStringLiteral("tok-1"));
        save(QStringLiteral("a@x.test"), {}, QStringLiteral("tok-1"));
        // deleteToken removes the token item alone. The account saved with the same "tok-1" stays
        // in the list, whereas clearToken would have dropped it.
        QCoro::waitFor(ShTokenStore::shared().deleteToken());
        QVERIFY(!m_keychain->has(kService, QStringLiteral("token")));
        QCOMPARE(accounts().size(), 1);
    }

    void listIsCompactInRecordOrder()
    {
        save(QStringLiteral("a@x.test"), QStringLiteral("Ann \"A\"\n"), QStringLiteral("t1"), QStringLiteral("/a.png"));
        // Compared byte for byte, so order and spacing count. A list written through QJsonObject,
        // which sorts its keys, would start with avatarUrl and fail. The quotes and the newline in
        // the name must come out escaped.
        QCOMPARE(storedList(), QByteArray("[{\"email\":\"a@x.test\",\"name\":\"Ann \\\"A\\\"\\n\",\"token\":\"t1\","
                                          "\"avatarUrl\":\"/a.png\"}]"));
        QCOMPARE(accounts().first().name, QStringLiteral("Ann \"A\"\n"));
    }

    void sameAddressInAnotherCaseUpdatesInPlace()
    {
        save(QStringLiteral("Mixed.Case@X.test"), QStringLiteral("Mixed"), QStringLiteral("t1"),
             QStringLiteral("/1.png"));
        save(QStringLiteral("second@x.test"), QStringLiteral("Second"), QStringLiteral("t2"));
        // Matches the first entry with case ignored and updates it where it stands. The new
        // spelling and "t3" replace the old values, the empty name keeps "Mixed", but the empty
        // avatar clears "/1.png".
        save(QStringLiteral("mixed.case@x.test"), QString(), QStringLiteral("t3"), QString());
        const QList<ShSavedAccount> list = accounts();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0], (ShSavedAccount{QStringLiteral("mixed.case@x.test"), QStringLiteral("Mixed"),
                                          QStringLiteral("t3"), QString()}));
        QCOMPARE(list[1].email, QStringLiteral("second@x.test"));
    }

    void accountWithoutAddressOrTokenIsNotSaved_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("token");
        QTest::newRow("no token") << QStringLiteral("a@x.test") << QString();
        QTest::newRow("no address") << QString() << QStringLiteral("t1");
    }

    void accountWithoutAddressOrTokenIsNotSaved()
    {
        QFETCH(QString, email);
        QFETCH(QString, token);
        // A good account goes in first, so the comparison also shows that a rejected save leaves
        // an existing list untouched.
        save(QStringLiteral("kept@x.test"), {}, QStringLiteral("t0"));
        const QByteArray before = storedList();
        save(email, QStringLiteral("N"), token);
        QCOMPARE(storedList(), before);
    }

    void removingTheLastAccountDeletesTheItem()
    {
        save(QStringLiteral("a@x.test"), {}, QStringLiteral("t1"));
        save(QStringLiteral("b@x.test"), {}, QStringLiteral("t2"));
        // The address is matched without regard to case. Once the second removal empties the list,
        // the item itself must go; an empty array left in the keychain would fail the last check.
        QCoro::waitFor(ShTokenStore::shared().removeAccount(QStringLiteral("A@X.TEST")));
        QCOMPARE(accounts().size(), 1);
        QCoro::waitFor(ShTokenStore::shared().removeAccount(QStringLiteral("b@x.test")));
        QVERIFY(!m_keychain->has(kService, QStringLiteral("accounts")));
    }

    void damagedLists_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("readable");
        QTest::newRow("not JSON") << QByteArray("[{") << 0;
        QTest::newRow("an object") << QByteArray(R"({"email":"a@x.test"})") << 0;
        // The first entry is complete, yet nothing is readable: one entry with a missing member or
        // a member of the wrong type voids the whole list.
        QTest::newRow("member missing") << QByteArray(R"([{"email":"a@x.test","name":"","token":"t1","avatarUrl":""},)"
                                                      R"({"email":"b@x.test","name":"","token":"t2"}])")
                                        << 0;
        QTest::newRow("member not a string")
            << QByteArray(R"([{"email":"a@x.test","name":1,"token":"t1","avatarUrl":""}])") << 0;
        // An empty token is milder than a wrong shape: just that entry is dropped and the other is
        // kept. The first entry also has its members in another order, which must not matter.
        QTest::newRow("empty token dropped")
            << QByteArray(R"([{"avatarUrl":"","token":"","name":"","email":"a@x.test"},)"
                          R"({"email":"b@x.test","name":"B","token":"t2","avatarUrl":""}])")
            << 1;
    }

    void damagedLists()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, readable);
        storeList(stored);
        QCOMPARE(accounts().size(), readable);
        // The next save rewrites the list from what could be read.
        save(QStringLiteral("c@x.test"), {}, QStringLiteral("t3"));
        const QList<ShSavedAccount> list = accounts();
        QCOMPARE(list.size(), readable + 1);
        QCOMPARE(list.last().email, QStringLiteral("c@x.test"));
        QVERIFY(!storedList().contains("a@x.test"));
    }

    void clearTokenForgetsTheSignedInAccount()
    {
        save(QStringLiteral("a@x.test"), {}, QStringLiteral("shared"));
        save(QStringLiteral("b@x.test"), {}, QStringLiteral("other"));
        save(QStringLiteral("c@x.test"), {}, QStringLiteral("shared"));
        QCoro::waitFor(ShTokenStore::shared().saveToken(QStringLiteral("shared")));
        QCoro::waitFor(ShTokenStore::shared().clearToken());
        QVERIFY(!m_keychain->has(kService, QStringLiteral("token")));
        const QList<ShSavedAccount> list = accounts();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().email, QStringLiteral("b@x.test"));
    }

    void clearTokenWithoutTokenLeavesTheList()
    {
        save(QStringLiteral("a@x.test"), {}, QStringLiteral("t1"));
        const QByteArray before = storedList();
        // Forgets the write made by save(), so a "write accounts" found below could come only from
        // clearToken. Equal bytes alone would not show that the list had been written again.
        m_keychain->calls.clear();
        QCoro::waitFor(ShTokenStore::shared().clearToken());
        QCOMPARE(storedList(), before);
        QVERIFY(!m_keychain->calls.contains(QStringLiteral("write accounts")));
    }

    void changesMadeTogetherAreAllKept()
    {
        // Not awaited one by one: each list change must still see the one before it.
        std::vector<QCoro::Task<>> running;
        for (int i = 0; i < 5; ++i)
            running.push_back(ShTokenStore::shared().saveAccount(QStringLiteral("u%1@x.test").arg(i), {},
                                                                 QStringLiteral("t%1").arg(i), {}));
        running.push_back(ShTokenStore::shared().removeAccount(QStringLiteral("u1@x.test")));
        running.push_back(ShTokenStore::shared().saveToken(QStringLiteral("t3")));
        running.push_back(ShTokenStore::shared().clearToken());
        for (auto &task : running)
            QCoro::waitFor(task);
        QStringList emails;
        for (const ShSavedAccount &a : accounts())
            emails << a.email;
        QCOMPARE(emails,
                 (QStringList{QStringLiteral("u0@x.test"), QStringLiteral("u2@x.test"), QStringLiteral("u4@x.test")}));
    }

    void lastEmailAsTyped()
    {
        // The spaces at both ends and the capitals must survive: the file holds exactly the typed
        // bytes, and loading neither trims nor lowers them.
        const QString typed = QStringLiteral(" Owner@Northfield.test ");
        ShTokenStore::saveLastEmail(typed);
        QFile file(TdxPaths::appFile(QStringLiteral("lastemail.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), typed.toUtf8());
        QCOMPARE(ShTokenStore::loadLastEmail(), typed);
    }

    void lastEmailNotUtf8()
    {
        QFile file(TdxPaths::appFile(QStringLiteral("lastemail.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The byte 0xff can't occur in UTF-8. The load must then give up the whole text instead of
        // returning it with a replacement character.
        file.write("owner\xff@x.test");
        file.close();
        QCOMPARE(ShTokenStore::loadLastEmail(), QString());
    }

    void noSecretService()
    {
        // Counts changes of the flag, not failed writes: the two saves below both fail but make
        // one signal. This relies on the flag being true on entry.
        QSignalSpy remembered(&ShKeychainState::shared(), &ShKeychainState::rememberedChanged);
        m_keychain->answers = false;
        const QString token = QStringLiteral("no-service-token-7f3a9c");
        QCoro::waitFor(ShTokenStore::shared().saveToken(token));
        save(QStringLiteral("a@x.test"), {}, token);
        QVERIFY(!ShKeychainState::shared().remembered());
        QCOMPARE(remembered.count(), 1);
        QCOMPARE(QCoro::waitFor(ShTokenStore::shared().loadToken()), QString());
        QVERIFY(accounts().isEmpty());
        QCoro::waitFor(ShTokenStore::shared().clearToken());

        // Log lines have to be on disk before the file is read, and before the home folder is
        // searched for the token.
        TdxLog::flush();
        QFile log(TdxPaths::logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray lines = log.readAll();
        QVERIFY(lines.contains("token store: the keychain refused the item (status 5)"));
        // With no keychain the token must not fall back to a file, nor slip into the log. The
        // search covers the files under the isolated home, and the token's text is unusual enough
        // not to match by chance.
        QCOMPARE(AuthTest::filesHolding(TestEnv::isolateHome().path(), token.toUtf8()), QStringList());

        // A keychain that answers again is noted.
        m_keychain->answers = true;
        QCoro::waitFor(ShTokenStore::shared().saveToken(token));
        QVERIFY(ShKeychainState::shared().remembered());
        // One signal for losing the keychain and one for getting it back.
        QCOMPARE(remembered.count(), 2);
    }

    void refusedWriteIsLogged()
    {
        // Here the keychain answers but rejects the write, which is logged with another status
        // than a keychain that does not answer. The flag goes false in both cases.
        m_keychain->refuseWrites = true;
        QCoro::waitFor(ShTokenStore::shared().saveToken(QStringLiteral("refused-token")));
        QVERIFY(!ShKeychainState::shared().remembered());
        TdxLog::flush();
        QFile log(TdxPaths::logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("token store: the keychain refused the item (status 4)"));
        QCOMPARE(AuthTest::filesHolding(TestEnv::isolateHome().path(), "refused-token"), QStringList());
    }
};

TANDRO_TEST_MAIN_CORE(TestAuthTokenStore)
#include "tst_auth_token_store.moc"
