#include "ServiceDeviceKeys.h"

#include "ServiceSecret.h"
#include "TandroService.h"

#include <QHash>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QObject>
#include <QRandomGenerator>

namespace ServiceDeviceKeys {

namespace {

// A key is its random part and the service's MAC of it, 16 bytes each.
constexpr qsizetype kRandom = 16, kMac = 16;

const QString kSecret = QStringLiteral("deviceSecret");

struct State
{
    QHash<QString, int> failures;
    // Wrong passwords a key may bring before it opens nothing.
    static constexpr int kFailures = 5;
    // Keys counted at once; past this the counts start again (only keys the service gave count).
    static constexpr qsizetype kCounted = 10000;
};
QMutex g_lock;
QHash<const TandroService *, State> &states()
{
    static QHash<const TandroService *, State> all;
    return all;
}

QByteArray macOf(const QByteArray &secret, const QString &account, const QByteArray &random)
{
    return QMessageAuthenticationCode::hash("device\n" + account.trimmed().toLower().toUtf8() + '\n' + random, secret,
                                            QCryptographicHash::Sha256)
        .left(kMac);
}

QByteArray secretOf(TandroService &s)
{
    return ServiceSecret::of(s, kSecret);
}

} // namespace

bool ensureSecret(TandroService &s)
{
    if (ServiceSecret::ensure(s, kSecret).isEmpty())
        return false;
    QMutexLocker locked(&g_lock);
    if (!states().contains(&s)) {
        states().insert(&s, {});
        TandroService *service = &s;
        QObject::connect(service, &QObject::destroyed, [service] {
            QMutexLocker gone(&g_lock);
            states().remove(service);
        });
    }
    return true;
}

QString issue(TandroService &s, const QString &account)
{
    const QByteArray secret = secretOf(s);
    if (secret.isEmpty())
        return {};
    QByteArray random(kRandom, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), kRandom / 4);
    return QString::fromLatin1((random + macOf(secret, account, random))
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool vouches(TandroService &s, const QString &account, const QString &key)
{
    const QByteArray secret = secretOf(s);
    const QByteArray raw = QByteArray::fromBase64(key.toLatin1(), QByteArray::Base64UrlEncoding);
    if (secret.isEmpty() || key.size() > 64 || raw.size() != kRandom + kMac)
        return false;
    const QByteArray mac = macOf(secret, account, raw.left(kRandom));
    char diff = 0;
    for (qsizetype i = 0; i < kMac; ++i)
        diff |= char(mac.at(i) ^ raw.at(kRandom + i));
    if (diff != 0)
        return false;
    QMutexLocker locked(&g_lock);
    return states().value(&s).failures.value(key) < State::kFailures;
}

void failed(TandroService &s, const QString &key)
{
    QMutexLocker locked(&g_lock);
    QHash<QString, int> &failures = states()[&s].failures;
    if (failures.size() >= State::kCounted && !failures.contains(key))
        failures.clear();
    ++failures[key];
}

} // namespace ServiceDeviceKeys
