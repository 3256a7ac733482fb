/*
 * Supplies the device id, creating and storing one when the file yields none. deviceId() caches
 * the first result for the run, while readDeviceId() goes to the file at each call.
 */
#include "ShSeat.h"

#include "TdxPaths.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

constexpr int kIdLength = 32;

} // namespace

QString ShSeat::deviceIdFile()
{
    return TdxPaths::appFile(QStringLiteral("device-id.txt"));
}

QString ShSeat::idFromText(const QString &text)
{
    // Only the first line counts, and other characters are dropped before the length test: 32
    // valid characters and a trailing space pass, 31 or 33 valid ones do not.
    QString kept;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r')
            break;
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))
            kept.append(c);
    }
    return kept.size() == kIdLength ? kept : QString();
}

QString ShSeat::deviceId()
{
    // The id never changes while the app runs; the poll asks for it every second.
    static const QString id = readDeviceId();
    return id;
}

QString ShSeat::readDeviceId()
{
    TdxPaths::ensureDir(TdxPaths::appSupport());
    const QString path = deviceIdFile();
    QString text;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    QString id = idFromText(text);
    if (id.isEmpty()) {
        static const char kHex[] = "0123456789abcdef";
        for (int i = 0; i < kIdLength; ++i)
            id.append(QLatin1Char(kHex[QRandomGenerator::system()->generate64() & 0xF]));
        // QSaveFile replaces the file only at commit, so an interrupted write leaves no half id.
        // If saving fails, the new id is still returned.
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(id.toUtf8());
            out.commit();
        }
    }
    return QStringLiteral("mac-") + id;
}
