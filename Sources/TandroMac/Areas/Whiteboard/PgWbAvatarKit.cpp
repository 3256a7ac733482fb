#include "PgWbAvatarKit.h"

#include <QList>

PgWbAvatarKit::PgWbAvatarKit(QObject *parent)
    : QObject(parent)
{
}

QString PgWbAvatarKit::initials(const QString &name)
{
    QString result;
    qsizetype taken = 0; // in characters, not UTF-16 units
    bool wordStart = true;
    const QList<uint> codePoints = name.toUcs4();
    for (const uint point : codePoints) {
        const char32_t c = point;
        if (c == U'@')
            break;
        if (c == U' ' || c == U'.' || c == U'_' || c == U'-') {
            wordStart = true;
            continue;
        }
        if (wordStart) {
            result += QString::fromUcs4(&c, 1).toUpper();
            if (++taken == 2)
                break;
        }
        wordStart = false;
    }
    return result.isEmpty() ? QStringLiteral("?") : result;
}
