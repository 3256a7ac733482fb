#include "PgAvatarKit.h"

#include <QList>

PgAvatarKit::PgAvatarKit(QObject *parent)
    : QObject(parent)
{
}

QString PgAvatarKit::initials(const QString &name)
{
    QString result;
    qsizetype taken = 0; // in characters, not UTF-16 units
    bool wordStart = true;
    const QList<uint> codePoints = name.toUcs4();
    for (const uint point : codePoints) {
        if (taken >= 2)
            break;
        const char32_t c = point;
        if (c == U' ' || c == U'\t') {
            wordStart = true;
            continue;
        }
        if (wordStart) {
            const QString upper = QString::fromUcs4(&c, 1).toUpper();
            result += upper;
            taken += upper.toUcs4().size();
        }
        wordStart = false;
    }
    return result.isEmpty() ? QStringLiteral("?") : result;
}

quint32 PgAvatarKit::palette(const QString &name)
{
    quint32 h = 0;
    for (const QChar u : name.toLower())
        h = h * 31u + u.unicode();
    return kPalette[h % 8];
}
