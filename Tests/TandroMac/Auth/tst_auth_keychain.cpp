/*
 * Stores, reads back and deletes real items, first through Keychain and then through ShTokenStore
 * on top of it. QCoro::waitFor() blocks on each asynchronous call, so the steps happen in the
 * written order. Both tests expect to find nothing stored and take their items out again at the
 * end.
 */
#include "AuthTestSupport.h"
#include "Keychain.h"
#include "ShKeychainState.h"
#include "ShSocial.h"
#include "ShTokenStore.h"
#include "TestEnv.h"

#include <QTest>

// The Linux keychain against a real Secret Service (run by with-secret-service.sh).
class TestAuthKeychain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A QFAIL in initTestCase() keeps Qt Test from running the test functions, so no keychain
        // call is made without a session bus.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QFAIL("run through with-secret-service.sh");
    }

    void itemRoundTrip()
    {
        Keychain &keychain = Keychain::shared();
        const QString service = QStringLiteral("com.tandro.test");
        const QString account = QStringLiteral("probe");
        QCOMPARE(QCoro::waitFor(keychain.read(service, account)).status, Keychain::Status::Missing);

        // The literal has 13 bytes, so a length of 14 takes in its closing zero too. With 0x01 and
        // 0xff beside it, the value comes back whole only if it is handled as bytes, not as text.
        const QByteArray first("first\x01\xff value", 14);
        QVERIFY(QCoro::waitFor(keychain.write(service, account, first)).ok());
        Keychain::Answer read = QCoro::waitFor(keychain.read(service, account));
        QVERIFY(read.ok());
        QCOMPARE(read.data, first);

        QVERIFY(QCoro::waitFor(keychain.write(service, account, "second")).ok());
        QCOMPARE(QCoro::waitFor(keychain.read(service, account)).data, QByteArray("second"));

        QVERIFY(QCoro::waitFor(keychain.remove(service, account)).answered());
        QCOMPARE(QCoro::waitFor(keychain.read(service, account)).status, Keychain::Status::Missing);
    }

    void tokenStoreKeepsSecretsInTheKeyring()
    {
        // A random token cannot turn up in the searched files by chance.
        const QString token = ShSocial::randomUrlToken(32);
        QCoro::waitFor(ShTokenStore::shared().saveToken(token));
        QCoro::waitFor(ShTokenStore::shared().saveAccount(QStringLiteral("owner@northfield.test"),
                                                          QStringLiteral("Alex"), token, QString()));
        QCOMPARE(QCoro::waitFor(ShTokenStore::shared().loadToken()), token);
        const QList<ShSavedAccount> saved = QCoro::waitFor(ShTokenStore::shared().loadAccounts());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().token, token);
        QVERIFY(ShKeychainState::shared().remembered());

        // Neither the keyring's own files nor anything under the app's home hold it readable.
        QCOMPARE(AuthTest::filesHolding(TestEnv::isolateHome().path(), token.toUtf8()), QStringList());
        const QString keyrings = qEnvironmentVariable("TANDRO_KEYRING_DIR");
        // Without a directory the search below would prove nothing, so a missing variable fails
        // the test.
        QVERIFY(!keyrings.isEmpty());
        QCOMPARE(AuthTest::filesHolding(keyrings, token.toUtf8()), QStringList());

        // clearToken() has to empty the account list as well as the token.
        QCoro::waitFor(ShTokenStore::shared().clearToken());
        QCOMPARE(QCoro::waitFor(ShTokenStore::shared().loadToken()), QString());
        QCOMPARE(QCoro::waitFor(ShTokenStore::shared().loadAccounts()).size(), 0);
    }
};

TANDRO_TEST_MAIN_CORE(TestAuthKeychain)
#include "tst_auth_keychain.moc"
