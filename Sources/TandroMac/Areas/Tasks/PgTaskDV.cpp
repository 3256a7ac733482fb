/*
 * Turns names, dates and quick-add text into display strings and colours, keeping no state between
 * calls. Day arithmetic and quick-add parsing go through PgTaskK, the palette and fonts through
 * TdxTheme. Names have two separate letter rules: one splits on punctuation too and upper-cases a
 * to z only, the other splits on blanks and upper-cases any script.
 */
#include "PgTaskDV.h"

#include "PgTask.h"
#include "PgTaskDates.h"
#include "PgTaskQuickAdd.h"
#include "PgTaskRules.h"

#include <QFont>

#include "TdxTheme.h"

PgTaskDV::PgTaskDV(QObject *parent)
    : QObject(parent)
{
}

QString PgTaskDV::initials(const QString &name)
{
    QString out;
    bool inWord = false;
    for (const QChar c : name) {
        // Checked before the character is used, so nothing after an @ counts: "jo.smith@x" gives
        // "JS".
        if (out.size() >= 2 || c == u'@')
            break;
        if (c == u' ' || c == u'\t' || c == u'.' || c == u'-' || c == u'_') {
            inWord = false;
            continue;
        }
        if (inWord)
            continue;
        out += (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c;
        inWord = true;
    }
    return out.isEmpty() ? QStringLiteral("?") : out;
}

quint32 PgTaskDV::avatarColor(const QString &name)
{
    if (name.isEmpty())
        return TdxTheme::taskAvatarPalette()[0];
    quint64 h = 0;
    // Each byte is read as unsigned, so non-ASCII names hash alike whether or not char is signed.
    // Overflow wraps, and the remainder needs a palette of at least eight colours: "A" is 65,
    // which picks entry 1.
    for (const char b : name.toUtf8())
        h = h * 131 + quint8(b);
    return TdxTheme::taskAvatarPalette()[h % 8];
}

QColor PgTaskDV::avatarFill(const QString &name)
{
    return TdxTheme::rgb(avatarColor(name));
}

QFont PgTaskDV::avatarFont(qreal side)
{
    return TdxTheme::font(side * 0.42, QFont::DemiBold);
}

QString PgTaskDV::rowInitials(const QString &name)
{
    QStringList pieces;
    for (const QString &p : QString(name).replace(u'\t', u' ').split(u' ', Qt::SkipEmptyParts))
        pieces << p;
    if (pieces.isEmpty())
        return QStringLiteral("?");
    auto firstUpper = [](const QString &piece) {
        // A character outside the basic plane fills two QChars; both are taken so the pair is not
        // split.
        const qsizetype n = piece.at(0).isHighSurrogate() && piece.size() > 1 ? 2 : 1;
        return piece.left(n).toUpper();
    };
    QString out = firstUpper(pieces.first());
    // One word, or a first word holding an @, gives one letter; "ana maria lopez" gives "AL".
    if (pieces.size() >= 2 && !pieces.first().contains(u'@'))
        out += firstUpper(pieces.last());
    return out;
}

QString PgTaskDV::weekLabel(const QString &date, const QString &today)
{
    const std::optional<qint64> d = PgTaskK::parseDay(date.left(10));
    if (!d)
        return QStringLiteral("Earlier");
    // Weeks compare by their Mondays: with today 2024-05-15 (Monday the 13th), 2024-05-08 belongs
    // to Monday the 6th, seven days less, so "Last week".
    const qint64 w = PgTaskK::weekStart(*d);
    const std::optional<qint64> t = PgTaskK::parseDay(today.left(10));
    if (t) {
        const qint64 wt = PgTaskK::weekStart(*t);
        if (w == wt)
            return QStringLiteral("This week");
        if (w == wt - 7)
            return QStringLiteral("Last week");
    }
    const PgTaskYmd c = PgTaskK::civilFromDays(w);
    QString out = QStringLiteral("Week of ") + PgTaskK::monShort.at(c.m - 1) + u' ' + QString::number(c.d);
    // The year is that of the week's Monday, so 2025-01-01 seen in March 2025 reads "Week of Dec
    // 30, 2024". An unreadable today always adds the year.
    if (!t || c.y != PgTaskK::civilFromDays(*t).y)
        out += QStringLiteral(", ") + QString::number(c.y);
    return out;
}

QString PgTaskDV::addPreview(const QString &text, const QString &today)
{
    static const QString hint = QStringLiteral("Try: Quiz on Friday !high");
    const QString line = PgTaskK::trim(text);
    if (line.isEmpty())
        return hint;
    const PgTask t = PgTaskK::parseQuickAdd(line, today);
    if (PgTaskK::trim(t.title).isEmpty())
        return hint;
    QString out = QStringLiteral("Press Enter to add \u201C") + t.title + QStringLiteral("\u201D");
    const QString due = PgTaskK::dueLabel(t, today);
    if (!due.isEmpty())
        out += QStringLiteral(" \u00B7 due ") + due;
    if (t.priority != PgTaskPriority::None)
        out += QStringLiteral(" \u00B7 ") + PgTaskD::priorityNames.at(int(t.priority)) + QStringLiteral(" priority");
    return out;
}
