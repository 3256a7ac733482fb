/*
 * Splits the typed line at white space and walks the words once from left to right, offering each
 * position to the priority matcher and then to the date matcher. Matching reads a lower-cased copy
 * of each word without its trailing punctuation, while the title is rebuilt from the untouched
 * words at the same indexes. A date match says how many words it took; the walk marks them as used
 * and jumps past them, so phrases can't overlap. Days are plain day numbers, so "tomorrow" is
 * simple addition to the day passed in.
 */
#include "PgTaskQuickAdd.h"
#include "PgTaskShared.h"

#include "PgTaskDates.h"
#include "PgTaskRules.h"

#include <QStringList>

#include <optional>

namespace PgTaskK {

namespace {

// The index is the weekday number with Monday as 0. It has to agree with weekday() and
// weekStart(), because matchDate mixes the three in its arithmetic.
const QStringList kWeekdays{QStringLiteral("monday"),   QStringLiteral("tuesday"), QStringLiteral("wednesday"),
                            QStringLiteral("thursday"), QStringLiteral("friday"),  QStringLiteral("saturday"),
                            QStringLiteral("sunday")};
const QStringList kMonths{QStringLiteral("january"), QStringLiteral("february"), QStringLiteral("march"),
                          QStringLiteral("april"),   QStringLiteral("may"),      QStringLiteral("june"),
                          QStringLiteral("july"),    QStringLiteral("august"),   QStringLiteral("september"),
                          QStringLiteral("october"), QStringLiteral("november"), QStringLiteral("december")};
// These words leave the title together with the date they precede, and they also decide whether
// "sat" or "sun" is read as a day.
const QStringList kConnectors{QStringLiteral("by"), QStringLiteral("on"), QStringLiteral("due"),
                              QStringLiteral("before"), QStringLiteral("until")};

// A count of 0 means no match and leaves day without meaning, so `return {}` is the failure value.
// Otherwise count is the number of words taken from the start position.
struct Match
{
    int count = 0;
    qint64 day = 0;
};

using PgTaskShared::isSpace;

bool allDigits(const QString &w)
{
    if (w.isEmpty())
        return false;
    for (QChar c : w) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Callers check for digits first. Reading stops once the value passes 100000, so a long run of
// digits can't overflow: "999999999" gives 999999, still far above the 3650 that matchDate
// accepts.
qint64 toInt(const QString &w)
{
    qint64 v = 0;
    for (QChar c : w) {
        v = v * 10 + (c.unicode() - '0');
        if (v > 100000)
            break;
    }
    return v;
}

// The leading "!" is cut off before the lookup, so the lists hold one mark fewer than was typed:
// "!!" leaves "!" and is Medium, "!!!" leaves "!!" and is High. A lone "!" is no tag.
std::optional<PgTaskPriority> matchPriority(const QString &w)
{
    if (w.size() < 2 || w.at(0) != u'!')
        return std::nullopt;
    const QString rest = w.mid(1);
    static const QStringList high{QStringLiteral("high"), QStringLiteral("h"),  QStringLiteral("urgent"),
                                  QStringLiteral("3"),    QStringLiteral("!!"), QStringLiteral("p1")};
    static const QStringList med{QStringLiteral("med"), QStringLiteral("medium"), QStringLiteral("m"),
                                 QStringLiteral("2"),   QStringLiteral("!"),      QStringLiteral("p2")};
    static const QStringList low{QStringLiteral("low"), QStringLiteral("l"), QStringLiteral("1"), QStringLiteral("p3")};
    if (high.contains(rest))
        return PgTaskPriority::High;
    if (med.contains(rest))
        return PgTaskPriority::Medium;
    if (low.contains(rest))
        return PgTaskPriority::Low;
    return std::nullopt;
}

// Returns 0 to 6, or -1 for no weekday. Three letters are enough to tell the names apart; longer
// short forms such as "thurs" need their own line below.
int weekdayFromWord(const QString &w)
{
    for (int i = 0; i < 7; ++i) {
        if (w == kWeekdays.at(i) || (w.size() == 3 && kWeekdays.at(i).startsWith(w)))
            return i;
    }
    if (w == QLatin1String("tues"))
        return 1;
    if (w == QLatin1String("weds"))
        return 2;
    if (w == QLatin1String("thur") || w == QLatin1String("thurs"))
        return 3;
    return -1;
}

// Returns 1 to 12, or 0 for no month. Prefixes need three letters, the shortest length at which
// "jun" and "jul" or "mar" and "may" differ.
int monthFromWord(const QString &w)
{
    for (int i = 0; i < 12; ++i) {
        const QString &m = kMonths.at(i);
        if (w == m || (w.size() >= 3 && w.size() < m.size() && m.startsWith(w)))
            return i + 1;
    }
    return 0;
}

// The suffix goes only when digits stand before it: "21st" becomes "21", while "first" comes back
// whole.
QString stripDayOrdinal(const QString &w)
{
    if (w.size() < 3)
        return w;
    const QString end = w.right(2);
    if (end != QLatin1String("st") && end != QLatin1String("nd") && end != QLatin1String("rd") &&
        end != QLatin1String("th"))
        return w;
    const QString head = w.left(w.size() - 2);
    return allDigits(head) ? head : w;
}

bool dayDigits(const QString &w)
{
    return (w.size() == 1 || w.size() == 2) && allDigits(w);
}

// Finds the first such day on or after t, today included. Eight years ahead covers the longest gap
// between leap days: after 29 February 2096 the next is in 2104, as 2100 has none. A day like 31
// April finds no year and gives nothing.
std::optional<qint64> nextYmdNoYear(int month, int day, qint64 t)
{
    if (month < 1 || month > 12 || day < 1)
        return std::nullopt;
    const int year = civilFromDays(t).y;
    for (int y = year; y <= year + 8; ++y) {
        if (day > daysInMonth(y, month))
            continue;
        const qint64 n = daysFromCivil(y, month, day);
        if (n >= t)
            return n;
    }
    return std::nullopt;
}

std::optional<qint64> slashDate(const QString &w, qint64 t)
{
    // Year-first dates must be exactly ten characters. The size test comes first because at(7)
    // needs that many.
    if (w.size() > 9 && w.at(4) == u'-' && w.at(7) == u'-')
        return w.size() == 10 ? parseDay(w) : std::nullopt;
    QChar sep;
    for (QChar c : w) {
        if (c == u'/' || c == u'.' || c == u'-') {
            if (!sep.isNull() && c != sep)
                return std::nullopt;
            sep = c;
        }
    }
    // Dashes count only in the year-first form above, so "24-10" stays in the title.
    if (sep.isNull() || sep == u'-')
        return std::nullopt;
    const QStringList parts = w.split(sep);
    if (parts.size() < 2 || parts.size() > 3 || !dayDigits(parts.at(0)) || !dayDigits(parts.at(1)))
        return std::nullopt;
    // Day comes before month, so "5/6" is 5 June.
    const int day = int(toInt(parts.at(0))), month = int(toInt(parts.at(1)));
    if (parts.size() == 3) {
        const QString &ys = parts.at(2);
        if (!allDigits(ys) || (ys.size() != 2 && ys.size() != 4))
            return std::nullopt;
        const int year = int(toInt(ys)) + (ys.size() == 2 ? 2000 : 0);
        if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
            return std::nullopt;
        return daysFromCivil(year, month, day);
    }
    // Two numbers joined by a dot are more likely a version or an amount, such as "2.5", so dots
    // need a year.
    if (sep == u'.')
        return std::nullopt;
    return nextYmdNoYear(month, day, t);
}

// Day and month found; an optional four-digit year in `yearWord`.
Match withYear(int day, int month, const QString &yearWord, qint64 t)
{
    // An impossible day with a year fails the whole match instead of falling back to the form
    // without a year. A following word that isn't four digits is left for the title, and the count
    // is 2.
    if (yearWord.size() == 4 && allDigits(yearWord)) {
        const int y = int(toInt(yearWord));
        if (y < 1 || y > 9999 || day < 1 || day > daysInMonth(y, month))
            return {};
        return {3, daysFromCivil(y, month, day)};
    }
    if (const std::optional<qint64> d = nextYmdNoYear(month, day, t))
        return {2, *d};
    return {};
}

// Tries to read a date phrase that starts exactly at word i. Fixed phrases are tested first, then
// weekday names, then day and month pairs, and numeric dates last.
Match matchDate(const QStringList &lower, qsizetype i, qint64 t)
{
    // Reading past the end gives an empty word, which matches nothing below, so a returned count
    // never reaches beyond the list.
    auto at = [&lower](qsizetype k) {
        return k < lower.size() ? lower.at(k) : QString();
    };
    const QString w0 = at(i), w1 = at(i + 1), w2 = at(i + 2);
    const qint64 ws = weekStart(t);
    const int wd = weekday(t);
    auto is = [](const QString &w, std::initializer_list<const char *> list) {
        for (const char *s : list) {
            if (w == QLatin1String(s))
                return true;
        }
        return false;
    };
    // Gives the next such weekday strictly after today, 1 to 7 days ahead: "friday" typed on a
    // Friday means a week later.
    auto bare = [&](int idx) {
        const qint64 step = (idx - wd + 7) % 7;
        return t + (step == 0 ? 7 : step);
    };

    if (is(w0, {"today", "tonight", "aaj"}))
        return {1, t};
    if (is(w0, {"tomorrow", "tmrw", "tmr", "tomorow", "kal"}))
        return {1, t + 1};
    if (is(w0, {"parso", "parson"}))
        return {1, t + 2};
    if (w0 == QLatin1String("day") && w1 == QLatin1String("after") && w2 == QLatin1String("tomorrow"))
        return {3, t + 2};
    if (w0 == QLatin1String("next") && w1 == QLatin1String("week"))
        return {2, ws + 7};
    // Means Friday, or today once Friday has passed. "End of week" below moves on to Sunday
    // instead.
    if (w0 == QLatin1String("this") && w1 == QLatin1String("week"))
        return {2, std::max(ws + 4, t)};
    if (w0 == QLatin1String("next") && w1 == QLatin1String("month")) {
        const PgTaskYmd c = civilFromDays(t);
        return {2, c.m == 12 ? daysFromCivil(c.y + 1, 1, 1) : daysFromCivil(c.y, c.m + 1, 1)};
    }
    if (is(w0, {"agle", "agla"}) && is(w1, {"hafte", "hafta"}))
        return {2, ws + 7};
    if (w0 == QLatin1String("end") && w1 == QLatin1String("of") && w2 == QLatin1String("week"))
        return {3, ws + 4 >= t ? ws + 4 : ws + 6};
    if (w0 == QLatin1String("in")) {
        qint64 n = -1;
        if (is(w1, {"a", "one"}))
            n = 1;
        else if (w1 == QLatin1String("two"))
            n = 2;
        else if (w1 == QLatin1String("three"))
            n = 3;
        else if (allDigits(w1))
            n = toInt(w1);
        const bool days = is(w2, {"day", "days"}), weeks = is(w2, {"week", "weeks"});
        // The limit is tested before weeks are multiplied by 7. Failing here ends only this start
        // position; the walk tries the next word, so "in 5 may" still finds "5 may".
        if (n < 0 || (!days && !weeks) || n > 3650)
            return {};
        return {3, t + (days ? n : 7 * n)};
    }
    if (w0 == QLatin1String("next") && weekdayFromWord(w1) >= 0)
        return {2, ws + 7 + weekdayFromWord(w1)};
    if (w0 == QLatin1String("this") && weekdayFromWord(w1) >= 0) {
        const int idx = weekdayFromWord(w1);
        // Today counts for "this", unlike for a bare name. A day already gone rolls forward: "this
        // monday" on a Wednesday is five days ahead.
        return {2, idx >= wd ? ws + idx : bare(idx)};
    }
    const int idx = weekdayFromWord(w0);
    if (idx >= 0) {
        // "sat" and "sun" are also ordinary words, so alone they need a connector before them: "on
        // sat" is a date, "cat sat down" is not.
        const bool shortWeekend = w0 == QLatin1String("sat") || w0 == QLatin1String("sun");
        if (!shortWeekend || (i > 0 && kConnectors.contains(lower.at(i - 1))))
            return {1, bare(idx)};
    }
    const QString d0 = stripDayOrdinal(w0);
    if (dayDigits(d0) && monthFromWord(w1) != 0)
        return withYear(int(toInt(d0)), monthFromWord(w1), w2, t);
    const QString d1 = stripDayOrdinal(w1);
    if (monthFromWord(w0) != 0 && dayDigits(d1))
        return withYear(int(toInt(d1)), monthFromWord(w0), w2, t);
    if (w0.contains(u'/') || w0.contains(u'-') || w0.contains(u'.')) {
        if (const std::optional<qint64> d = slashDate(w0, t))
            return {1, *d};
    }
    return {};
}

QString matchingForm(const QString &word)
{
    QString f = word.toLower();
    while (f.size() > 1) {
        const QChar last = f.back();
        // A final "!" is kept when the word starts with one, or "!!" would shrink and lose its
        // meaning as a tag. At least one character stays.
        const bool punct = last == u',' || last == u'.' || last == u';' || last == u':' || last == u'?' ||
                           (last == u'!' && f.front() != u'!');
        if (!punct)
            break;
        f.chop(1);
    }
    return f;
}

} // namespace

PgTask parseQuickAdd(const QString &text, const QString &today)
{
    QStringList words;
    QString current;
    for (QChar c : text) {
        if (isSpace(c)) {
            if (!current.isEmpty())
                words << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        words << current;
    QStringList lower;
    for (const QString &w : words)
        lower << matchingForm(w);

    QList<bool> used(words.size(), false);
    PgTaskPriority priority = PgTaskPriority::None;
    std::optional<qint64> due;
    const std::optional<qint64> todayDay = parseDay(today);
    qsizetype i = 0;
    while (i < words.size()) {
        if (const std::optional<PgTaskPriority> p = matchPriority(lower.at(i))) {
            used[i] = true;
            priority = *p;
            ++i;
            continue;
        }
        // Without a readable today only priority tags are taken out.
        if (!todayDay) {
            ++i;
            continue;
        }
        const Match m = matchDate(lower, i, *todayDay);
        if (m.count == 0) {
            ++i;
            continue;
        }
        for (qsizetype k = i; k < i + m.count; ++k)
            used[k] = true;
        // A later date replaces an earlier one, as a later priority does, yet the words of both
        // leave the title.
        due = m.day;
        if (i > 0 && !used.at(i - 1) && kConnectors.contains(lower.at(i - 1)))
            used[i - 1] = true;
        const qsizetype j = i + m.count;
        if (j < words.size() && lower.at(j) == QLatin1String("tak")) {
            used[j] = true;
            i = j + 1;
        } else {
            i = j;
        }
    }

    QStringList kept;
    for (qsizetype k = 0; k < words.size(); ++k) {
        if (!used.at(k))
            kept << words.at(k);
    }
    // Cutting a phrase can leave its separator behind: "Call home, tomorrow" first gives "Call
    // home,".
    QString title = trim(kept.join(u' '));
    while (!title.isEmpty() && (title.back() == u',' || title.back() == u';' || title.back() == u':')) {
        title.chop(1);
        title = trim(title);
    }
    // A line made up only of tags and dates keeps its full text as title, and the due day and
    // priority still apply.
    if (title.isEmpty())
        title = trim(text);

    PgTask task;
    task.title = title;
    task.priority = priority;
    if (due)
        task.due = dayText(*due);
    return task;
}

} // namespace PgTaskK
