/*
 * Derives initials and a colour from a name, with no stored state, so equal names give equal
 * results.
 */
#include "PgAvatarKit.h"

#include "TdxTheme.h"

#include <QList>

PgAvatarKit::PgAvatarKit(QObject *parent)
    : QObject(parent)
{
}

QString PgAvatarKit::initials(const QString &name)
{
    return initials(name, {U" \t"});
}

QString PgAvatarKit::initials(const QString &name, const Words &words)
{
    QString result;
    qsizetype taken = 0; // in characters, not UTF-16 units
    bool wordStart = true;
    const QList<uint> codePoints = name.toUcs4();
    for (const uint point : codePoints) {
        if (taken >= 2)
            break;
        const char32_t c = point;
        if (words.stop != 0 && c == words.stop)
            break;
        // Several separators in a row just keep the flag set, so they make no empty word.
        if (words.splits.find(c) != std::u32string_view::npos) {
            wordStart = true;
            continue;
        }
        if (wordStart) {
            const QString upper = QString::fromUcs4(&c, 1).toUpper();
            result += upper;
            // With counting on, a leading ß gives SS and ends the search; with it off, "ß b" gives
            // SSB.
            taken += words.countUpperCase ? upper.toUcs4().size() : 1;
        }
        wordStart = false;
    }
    return result.isEmpty() ? QStringLiteral("?") : result;
}

quint32 PgAvatarKit::palette(const QString &name)
{
    quint32 h = 0;
    // Unsigned arithmetic wraps on long names. "AB" and "ab" both hash to 97 * 31 + 98 = 3105,
    // which picks entry 1.
    for (const QChar u : name.toLower())
        h = h * 31u + u.unicode();
    return TdxTheme::avatarPalette()[h % 8];
}
