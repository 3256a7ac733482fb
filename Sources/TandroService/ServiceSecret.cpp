/*
 * Keeps named secrets as hex in `meta` and as bytes in a map keyed by service, guarded by one
 * mutex. ensure() has to run first for a name, because of() looks only in the map.
 */
#include "ServiceSecret.h"

#include "TandroService.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QRandomGenerator>

namespace ServiceSecret {

namespace {

constexpr qsizetype kBytes = 32;

QMutex g_lock;
QHash<const TandroService *, QHash<QString, QByteArray>> &held()
{
    static QHash<const TandroService *, QHash<QString, QByteArray>> all;
    return all;
}

} // namespace

QByteArray ensure(TandroService &s, const QString &name)
{
    const auto stored = s.db().scalar(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {name});
    QByteArray secret = stored ? QByteArray::fromHex(stored->toString().toLatin1()) : QByteArray();
    // A missing row and a stored value that decodes to fewer than 32 bytes both lead to a new
    // secret. The map is filled only after the write succeeds.
    if (secret.size() < kBytes) {
        secret = QByteArray(kBytes, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(secret.data()), kBytes / 4);
        if (!s.db().exec(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"),
                         {name, QString::fromLatin1(secret.toHex())}))
            return {};
    }
    QMutexLocker locked(&g_lock);
    const bool first = !held().contains(&s);
    held()[&s].insert(name, secret);
    // Connected once per service; dropping the entry keeps a later service at the same address
    // from finding old secrets.
    if (first) {
        TandroService *service = &s;
        QObject::connect(service, &QObject::destroyed, [service] {
            QMutexLocker gone(&g_lock);
            held().remove(service);
        });
    }
    return secret;
}

QByteArray of(const TandroService &s, const QString &name)
{
    QMutexLocker locked(&g_lock);
    return held().value(&s).value(name);
}

} // namespace ServiceSecret
