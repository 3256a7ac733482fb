/*
 * Supplies a lasting device id: the digits stored in a file, or new random ones that are then
 * stored. `value()` keeps the result of its first `read()`, while a direct `read()` goes to the
 * file.
 */
#include "MtDeviceId.h"

#include "TdxPaths.h"

#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>

namespace MtDeviceId {

namespace {

bool wellFormed(const QByteArray &text)
{
    if (text.size() != 32)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

QString value()
{
    // Read once: the id never changes while the app runs.
    static const QString id = read();
    return id;
}

QString read()
{
    // Held across both reading and writing, so a second thread waits and finds the id the first
    // one stored.
    static QMutex lock;
    QMutexLocker guard(&lock);
    const QString path = TdxPaths::appFile(QStringLiteral("device-id.txt"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll().trimmed();
        if (wellFormed(text))
            return QStringLiteral("mac-") + QString::fromLatin1(text);
    }
    // Four 32-bit numbers fill all 16 bytes, which make the 32 hex digits `wellFormed` asks for.
    QByteArray raw(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), 4);
    const QByteArray hex = raw.toHex();
    TdxPaths::ensureDir(TdxPaths::appSupport());
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(hex);
        out.commit();
    }
    return QStringLiteral("mac-") + QString::fromLatin1(hex);
}

} // namespace MtDeviceId
