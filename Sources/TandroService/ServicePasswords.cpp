#include "ServicePasswords.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace ServicePasswords {

namespace {
constexpr int kRounds = 20000;
constexpr int kLength = 32;
} // namespace

QByteArray newSalt()
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return salt;
}

QByteArray hash(const QString &password, const QByteArray &salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, kRounds, kLength);
}

bool verify(const QString &password, const QByteArray &salt, const QByteArray &expected)
{
    const QByteArray actual = hash(password, salt);
    if (actual.size() != expected.size() || expected.isEmpty())
        return false;
    // Constant-time comparison.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}

} // namespace ServicePasswords
