#include "ServicePasswords.h"

#include <QMetaObject>
#include <QObject>
#include <QRandomGenerator>
#include <QThreadPool>

#include <openssl/evp.h>

#include <atomic>

namespace ServicePasswords {

namespace {

constexpr int kRounds = 20000;
constexpr int kLength = 32;

std::atomic<quint64> g_derivations{0};

// Stands in for the salt of an account that does not exist.
const QByteArray &dummySalt()
{
    static const QByteArray salt = newSalt();
    return salt;
}

} // namespace

QByteArray newSalt()
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return salt;
}

QByteArray hash(const QString &password, const QByteArray &salt)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(kLength, Qt::Uninitialized);
    ++g_derivations;
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), kRounds, EVP_sha256(), kLength,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        return {};
    return out;
}

bool verify(const QString &password, const QByteArray &salt, const QByteArray &expected)
{
    const QByteArray actual = hash(password, salt.isEmpty() ? dummySalt() : salt);
    if (actual.isEmpty() || actual.size() != expected.size())
        return false;
    // Constant-time comparison.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}

void verifyLater(QThreadPool &pool, QObject *context, const QString &password, const QByteArray &salt,
                 const QByteArray &expected, std::function<void(bool)> done)
{
    dummySalt(); // made here, on the calling thread, once
    pool.start([context, password, salt, expected, done = std::move(done)]() mutable {
        const bool ok = verify(password, salt, expected);
        QMetaObject::invokeMethod(context, [ok, done = std::move(done)] { done(ok); }, Qt::QueuedConnection);
    });
}

quint64 derivations()
{
    return g_derivations.load();
}

} // namespace ServicePasswords
