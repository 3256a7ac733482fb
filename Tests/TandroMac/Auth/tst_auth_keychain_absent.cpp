/*
 * Saves a token and an account through calls that cannot succeed, then looks for the effects in
 * the store's own answers, in the log and in the files under the test's home.
 */
#include "AuthTestSupport.h"
#include "Keychain.h"
#include "ShKeychainState.h"
#include "ShTokenStore.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QTest>

// The Linux keychain when no secret service answers (the test's D-Bus address leads nowhere):
// every call fails as unavailable, nothing is written elsewhere, the store says so.
class TestAuthKeychainAbsent : public QObject
{
    Q_OBJECT

private slots:
    void callsAnswerUnavailable()
    {
        Keychain &keychain = Keychain::shared();
        const QString service = ShTokenStore::kService;
        QCOMPARE(QCoro::waitFor(keychain.read(service, QStringLiteral("token"))).status, Keychain::Status::Unavailable);
        QCOMPARE(QCoro::waitFor(keychain.write(service, QStringLiteral("token"), "x")).status,
                 Keychain::Status::Unavailable);
    }

    void tokenIsNeitherStoredNorWrittenInTheClear()
    {
        // Kept as bytes so that the sequence given to the store can be searched for in the files
        // at the end.
        const QByteArray token("s3cr3t-session-token-for-the-absent-keyring");
        ShTokenStore::saveLastEmail(QStringLiteral("owner@northfield.test"));
        QCoro::waitFor(ShTokenStore::shared().saveToken(QString::fromLatin1(token)));
        QCoro::waitFor(ShTokenStore::shared().saveAccount(QStringLiteral("owner@northfield.test"), {},
                                                          QString::fromLatin1(token), {}));
        QVERIFY(!ShKeychainState::shared().remembered());
        // A failed load gives the same empty string as a store with no token; the failure itself
        // shows in remembered() and in the log.
        QCOMPARE(QCoro::waitFor(ShTokenStore::shared().loadToken()), QString());
        QVERIFY(QCoro::waitFor(ShTokenStore::shared().loadAccounts()).isEmpty());

        // Flushing comes before reading, since lines still held in memory would not be in the file
        // yet.
        TdxLog::flush();
        QFile log(TdxPaths::logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("token store: the keychain refused the item"));
        QCOMPARE(AuthTest::filesHolding(TestEnv::isolateHome().path(), token), QStringList());
    }
};

TANDRO_TEST_MAIN_CORE(TestAuthKeychainAbsent)
#include "tst_auth_keychain_absent.moc"
