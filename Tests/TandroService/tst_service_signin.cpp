#include "DemoService.h"
#include "RawHttp.h"
#include "ServicePasswords.h"
#include "TandroService.h"
#include "TestEnv.h"
#include "ThrottleSteps.h"

#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>

#include <memory>
#include <openssl/evp.h>
#include <vector>

// How many answers came with each status.
using StatusCounts = QMap<int, int>;

// Signing in under attack: failed tries throttled per account and per client address, the same
// work whether or not an address has an account, and password checks off the event loop.
class TestServiceSignIn : public QObject
{
    Q_OBJECT

    std::unique_ptr<TandroService> m_service;
    // The time the service sees. No test sets it back, so it carries over from one test to the
    // next; checks must rest on differences from the current value, not on this starting time.
    QDateTime m_now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

    RawHttp::Answer login(const QString &email, const QString &password)
    {
        return RawHttp::json(m_service->port(), "POST", "/v1/auth/login",
                             QJsonObject{{"email", email}, {"password", password}});
    }

private slots:
    void init()
    {
        m_service = std::make_unique<TandroService>();
        // The lambda reads m_now at each call, so a change a test makes to it counts from the
        // service's next look at the clock.
        m_service->setClock([this] { return m_now; });
        QString error;
        QVERIFY2(startDemo(*m_service, &error), qPrintable(error));
    }

    // Qt Test calls this after a failed row too, so no service outlives its row.
    void cleanup() { m_service.reset(); }

    void throttle_data()
    {
        // Steps "email password status", or "+seconds" to move the clock on; "*N" repeats a step,
        // "@N" sends it from 127.0.0.N.
        QTest::addColumn<QStringList>("steps");
        const QString owner = QStringLiteral("owner@northfield.test");
        const QString right = QStringLiteral("owner-demo-2026");
        // Five failures are checked and the sixth try is refused, even with the right password or
        // the address in other letter case. One second later a try is checked again; its failure
        // starts a wait of two seconds, which is why the right password still gets 429 after one
        // more second and 200 after the second one.
        QTest::newRow("sixth wrong password waits, and each wait doubles")
            << QStringList{owner + " wrong 401 *5",
                           owner + " wrong 429",
                           owner + " " + right + " 429",
                           "Owner@Northfield.TEST " + right + " 429",
                           "+1",
                           owner + " wrong 401",
                           owner + " " + right + " 429",
                           "+1",
                           owner + " " + right + " 429",
                           "+1",
                           owner + " " + right + " 200"};
        // The limits match those of a real account; a difference here would tell a guesser which
        // addresses have one.
        QTest::newRow("unknown address is throttled the same")
            << QStringList{"ghost@northfield.test wrong 401 *5", "ghost@northfield.test wrong 429"};
        // Eight failures in all, more than the five an account is allowed. The second four are all
        // checked only because the sign-in between them set the count back.
        QTest::newRow("success clears the account's count")
            << QStringList{owner + " wrong 401 *4", owner + " " + right + " 200", owner + " wrong 401 *4",
                           owner + " " + right + " 200"};
        QStringList spread;
        // Each account fails once, far from its own limit, so the refusal of the next try comes
        // from the count of the client address. The owner's right password is refused from that
        // address as well, until a second has passed.
        for (int i = 0; i < 20; ++i)
            spread << QStringLiteral("guess%1@northfield.test wrong 401").arg(i);
        spread << QStringLiteral("guess-last@northfield.test wrong 429") << owner + " " + right + " 429" << "+1"
               << owner + " " + right + " 200";
        QTest::newRow("one address across many accounts backs off, then lets the owner in") << spread;
        QTest::newRow("a guesser elsewhere does not hold the owner up")
            << QStringList{owner + " wrong 401 *5 @2", owner + " wrong 429 @2", owner + " " + right + " 200",
                           owner + " " + right + " 429 @2"};
        // Both accounts are tried from one address. Five failures use up the owner's account but
        // are well short of the twenty the address is allowed, so the teacher gets in.
        QTest::newRow("another account is not held up") << QStringList{owner + " wrong 401 *5", owner + " wrong 429",
                                                                       "teacher@northfield.test teacher-demo-2026 200"};
    }

    void throttle()
    {
        QFETCH(QStringList, steps);
        const ThrottleRefusal refusal{QLatin1String("Too many failed sign-in attempts."),
                                      QStringLiteral("accessToken")};
        // The helper gets m_now itself, so a "+seconds" step moves the clock the service reads.
        // The lambda needs just the first two words of a step, email and password, and the address
        // to send from.
        runThrottleSteps(steps, m_now, refusal, [this](const QStringList &words, const QHostAddress &from) {
            return RawHttp::json(m_service->port(), "POST", "/v1/auth/login",
                                 QJsonObject{{"email", words[0]}, {"password", words[1]}}, {}, from);
        });
    }

    // Guessers spread over many addresses: the passwords checked stay within the account's two
    // rules whatever the number of addresses; the owner signs in from a new address until the
    // guessers have spent those too, and from one signed in from before all along.
    void spreadGuessersAreBoundWhileTheOwnerSignsIn()
    {
        // Replaces the default account rules for this test. The two counts, 5 and 10, add up to
        // the bound on checked passwords used below.
        ServiceThrottle::Policy policy;
        policy.account = {5, 60 * 1000};
        policy.fresh = {10, 60 * 1000};
        m_service->signInThrottle().setPolicy(policy);
        const QString owner = QStringLiteral("owner@northfield.test");
        const QString right = QStringLiteral("owner-demo-2026");
        auto from = [&](int n, const QString &password) {
            return RawHttp::json(m_service->port(), "POST", "/v1/auth/login",
                                 QJsonObject{{"email", owner}, {"password", password}}, {},
                                 QHostAddress(QStringLiteral("127.0.0.%1").arg(n)))
                .status;
        };
        // A 401 means the password was checked and a 429 that the try was refused without that, so
        // adding the comparison as 0 or 1 counts the checks.
        int checked = 0;
        for (int n = 10; n < 14; ++n) {
            for (int i = 0; i < 2; ++i)
                checked += from(n, QStringLiteral("wrong")) == 401;
        }
        QCOMPARE(from(10, right), 429);
        QCOMPARE(from(2, right), 200);
        for (int n = 20; n < 40; ++n)
            checked += from(n, QStringLiteral("wrong")) == 401;
        QVERIFY2(checked <= 5 + 10, qPrintable(QStringLiteral("%1 passwords checked").arg(checked)));
        QCOMPARE(from(3, right), 429);
        // A one-try address is no address the owner came from: the owner's own still signs in.
        QCOMPARE(from(2, right), 200);

        // The owner's laptop signed in before, and got its key then: from any new address it
        // signs in all the same. A made-up key is no key, and a key that brings wrong passwords
        // soon opens nothing.
        const auto withKey = [&](int n, const QString &password, const QString &key) {
            // Returns the whole answer, unlike the lambda above, because the key has to be read
            // from its body.
            return RawHttp::json(m_service->port(), "POST", "/v1/auth/login",
                                 QJsonObject{{"email", owner}, {"password", password}, {"deviceKey", key}}, {},
                                 QHostAddress(QStringLiteral("127.0.0.%1").arg(n)));
        };
        // Address 2 has signed in before, so it still gets through and can fetch the key at a time
        // when new addresses are refused.
        const QString key = withKey(2, right, {}).json().value(QStringLiteral("deviceKey")).toString();
        QVERIFY(key.size() >= 32);
        // Addresses 50 and 51 are both new and send the same right password; only the key makes
        // one 429 and the other 200. The service hands the same key back, so a device can go on
        // using the one it holds.
        QCOMPARE(withKey(50, right, {}).status, 429);
        const RawHttp::Answer laptop = withKey(51, right, key);
        QCOMPARE(laptop.status, 200);
        QCOMPARE(laptop.json().value(QStringLiteral("deviceKey")).toString(), key);
        QString forged = key;
        // Picks a letter other than the one in place, so the forged key differs from the real one
        // whatever that holds, and keeps its length. The size check above makes the index valid.
        forged[5] = forged[5] == u'A' ? u'B' : u'A';
        QCOMPARE(withKey(52, right, forged).status, 429);
        // Another account's key does not vouch for this one.
        const QString other = RawHttp::json(m_service->port(), "POST", "/v1/auth/login",
                                            QJsonObject{{"email", "teacher@northfield.test"}, {"password", "teacher-demo-2026"}})
                                  .json()
                                  .value(QStringLiteral("deviceKey"))
                                  .toString();
        // Without a real key in hand, the 429 below would show nothing about keys of other
        // accounts.
        QVERIFY(!other.isEmpty());
        QCOMPARE(withKey(53, right, other).status, 429);
        // The key gets five wrong passwords checked, each from a new address, though the account's
        // other allowances are spent. The sixth try is refused even with the right password; as no
        // address repeats, the failures must have been counted against the key.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(withKey(60 + i, QStringLiteral("wrong"), key).status, 401);
        QCOMPARE(withKey(70, right, key).status, 429);
    }

    // The service's own derivation gives what OpenSSL's PBKDF2 gives, so stored hashes stay good.
    void derivationMatchesPbkdf2_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("rounds");
        // The rows cover the ways HMAC-SHA-256 treats its key, whose block is 64 bytes: shorter
        // keys are padded, the 100-byte one is hashed first, and the one of exactly 64 bytes is
        // used as it is.
        QTest::newRow("one round") << QByteArray("password") << QByteArray("salt") << 1;
        QTest::newRow("the service's rounds") << QByteArray("owner-demo-2026") << QByteArray(16, '\x5a') << 20000;
        QTest::newRow("empty password") << QByteArray() << QByteArray("NaCl") << 3;
        QTest::newRow("a key longer than a block") << QByteArray(100, 'k') << QByteArray("salt") << 7;
        QTest::newRow("a key of one block") << QByteArray(64, 'k') << QByteArray() << 2;
    }
    void derivationMatchesPbkdf2()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, salt);
        QFETCH(int, rounds);
        // 32 bytes is one SHA-256 output. The buffer starts unfilled; the check that OpenSSL
        // returned 1 ends the test before those bytes could be compared.
        QByteArray expected(32, Qt::Uninitialized);
        QCOMPARE(PKCS5_PBKDF2_HMAC(key.constData(), int(key.size()),
                                   reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), rounds,
                                   EVP_sha256(), 32, reinterpret_cast<unsigned char *>(expected.data())),
                 1);
        QCOMPARE(ServicePasswords::pbkdf2Sha256(key, salt, rounds).toHex(), expected.toHex());
    }

    void parallelTries_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("tries");
        QTest::addColumn<StatusCounts>("statuses");
        // The tries overlap, so a failure counted only when its check ends would come too late:
        // more than five could be under way by then. The exact split shows that tries still being
        // checked take up the allowance.
        QTest::newRow("twelve wrong at once: only five are checked")
            << QStringLiteral("wrong") << 12 << StatusCounts{{401, 5}, {429, 7}};
        // The counterpart to the row above: twelve is also more than five, yet right passwords
        // that arrive together must not be refused because of each other.
        QTest::newRow("twelve right at once all get in")
            << QStringLiteral("owner-demo-2026") << 12 << StatusCounts{{200, 12}};
    }

    void parallelTries()
    {
        QFETCH(QString, password);
        QFETCH(int, tries);
        QFETCH(StatusCounts, statuses);
        const QByteArray body = QJsonDocument(QJsonObject{{"email", "owner@northfield.test"}, {"password", password}})
                                    .toJson(QJsonDocument::Compact);
        std::vector<std::unique_ptr<RawHttp>> clients;
        // All clients connect before any of them sends, so the requests reach the service close
        // together rather than one by one.
        for (int i = 0; i < tries; ++i) {
            clients.push_back(std::make_unique<RawHttp>(m_service->port()));
            QVERIFY(clients.back()->connect());
        }
        for (const auto &c : clients)
            c->send("POST /v1/auth/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Reading a missing key makes it zero before the increment. The whole map is compared, so
        // a single answer with any other status fails the row.
        StatusCounts seen;
        for (const auto &c : clients)
            ++seen[c->read().status];
        QCOMPARE(seen, statuses);
    }

    void waitDoublesUpToItsBound()
    {
        const QString owner = QStringLiteral("owner@northfield.test");
        for (int i = 0; i < 5; ++i)
            QCOMPARE(login(owner, QStringLiteral("wrong")).status, 401);
        QList<int> waits;
        // Each round meets one refusal, moves the clock by exactly the wait it named, and then
        // fails once more, which sets the next wait. Refused tries do not lengthen it, or the list
        // would skip values. The 5 + 12 failures stay below the twenty that would bring in the
        // limit of the client address, so more rounds would mix the two.
        for (int i = 0; i < 12; ++i) {
            const RawHttp::Answer a = login(owner, QStringLiteral("wrong"));
            QCOMPARE(a.status, 429);
            waits << a.header("Retry-After").toInt();
            m_now = m_now.addSecs(waits.last());
            QCOMPARE(login(owner, QStringLiteral("wrong")).status, 401);
        }
        // Doubling from 512 would give 1024, so the wait stops at its bound of 900 seconds, the 15
        // minutes named in the message below.
        QCOMPARE(waits, (QList<int>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 900, 900}));
        const RawHttp::Answer a = login(owner, QStringLiteral("owner-demo-2026"));
        QCOMPARE(a.message(), QStringLiteral("Too many failed sign-in attempts. Try again in 15 minutes."));
        m_now = m_now.addSecs(900);
        QCOMPARE(login(owner, QStringLiteral("owner-demo-2026")).status, 200);
    }

    void unknownAddressCostsTheSameWork()
    {
        // The counter keeps adding up, so the test works with differences. Nothing else may derive
        // a password between the readings. An unknown address that skipped the derivation would be
        // answered sooner, and the time taken would show that it has no account.
        const quint64 start = ServicePasswords::derivations();
        QCOMPARE(login(QStringLiteral("owner@northfield.test"), QStringLiteral("wrong")).status, 401);
        const quint64 known = ServicePasswords::derivations() - start;
        QCOMPARE(login(QStringLiteral("nobody@northfield.test"), QStringLiteral("wrong")).status, 401);
        const quint64 unknown = ServicePasswords::derivations() - start - known;
        QCOMPARE(known, quint64(1));
        QCOMPARE(unknown, known);
    }

    void otherRequestsFlowWhileAPasswordIsChecked()
    {
        // Every worker is held, so the sign-in stays in its password check.
        QSemaphore held;
        const int workers = m_service->hashPool().maxThreadCount();
        for (int i = 0; i < workers; ++i)
            m_service->hashPool().start([&held] { held.acquire(); });
        // Whatever happens below, the holders are let go, and the semaphore outlives them (they
        // may still be on their way out of acquire()).
        bool released = false;
        // Declared after the semaphore and so run before it is destroyed: it releases the holders
        // if a check failed first, then waits until they have left the pool. The flag keeps it
        // from releasing them twice.
        auto letGo = qScopeGuard([&] {
            if (!released)
                held.release(workers);
            m_service->hashPool().waitForDone();
        });
        RawHttp signIn(m_service->port());
        QVERIFY(signIn.connect());
        const QByteArray body = R"({"email":"owner@northfield.test","password":"owner-demo-2026"})";
        signIn.send("POST /v1/auth/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // This request is answered while the sign-in waits for a worker. The empty socket checked
        // next proves the sign-in was still open then; had it been finished, the quick answer
        // would show nothing.
        QCOMPARE(RawHttp::request(m_service->port(), "GET", "/v1/auth/providers").status, 200);
        QCOMPARE(signIn.socket().bytesAvailable(), 0);
        held.release(workers);
        released = true;
        QCOMPARE(signIn.read().status, 200);
    }

    void openSignInsAreBoundedPerAddress()
    {
        const QByteArray start = "/v1/auth/oauth/google/start?client=desktop&intent=signin&port=5000"
                                 "&dstate=abcdefghijklmnop&challenge=" +
                                 QByteArray(43, 'c');
        for (int i = 0; i < 20; ++i)
            QCOMPARE(RawHttp::request(m_service->port(), "GET", start).status, 200);
        const RawHttp::Answer refused = RawHttp::request(m_service->port(), "GET", start);
        QCOMPARE(refused.status, 429);
        QVERIFY(refused.body.contains("Too many sign-ins are open."));
        QCOMPARE(RawHttp::request(m_service->port(), "GET", start, {}, {}, QHostAddress(QStringLiteral("127.0.0.2")))
                     .status,
                 200);
    }

    void providerFormIsThrottled()
    {
        const QByteArray start = "/v1/auth/oauth/google/start?client=desktop&intent=signin&port=5000"
                                 "&dstate=abcdefghijklmnop&challenge=" +
                                 QByteArray(43, 'c');
        const RawHttp::Answer page = RawHttp::request(m_service->port(), "GET", start);
        QCOMPARE(page.status, 200);
        // The page carries the id of the sign-in it belongs to in a form field, and the posts
        // below have to send it back.
        const QString flow = QRegularExpression(QStringLiteral("name=\"flow\" value=\"([^\"]+)\""))
                                 .match(QString::fromUtf8(page.body))
                                 .captured(1);
        QVERIFY(!flow.isEmpty());
        const QByteArray form = "Content-Type: application/x-www-form-urlencoded\r\n";
        // The at sign is written %40, as form encoding asks. The same flow is used for every post,
        // so a wrong password does not end it, and the sixth post is held back by the throttle
        // alone.
        const QByteArray wrong = "flow=" + flow.toUtf8() + "&login=owner%40northfield.test&password=nope&action=signin";
        for (int i = 0; i < 5; ++i)
            QCOMPARE(RawHttp::request(m_service->port(), "POST", "/v1/auth/oauth/google/signin", form, wrong).status,
                     401);
        const RawHttp::Answer held =
            RawHttp::request(m_service->port(), "POST", "/v1/auth/oauth/google/signin", form, wrong);
        QCOMPARE(held.status, 429);
        QVERIFY(held.header("Retry-After").toInt() > 0);
        QVERIFY(held.body.contains("Too many failed sign-in attempts."));
    }
};

TANDRO_TEST_MAIN_CORE(TestServiceSignIn)
#include "tst_service_signin.moc"
