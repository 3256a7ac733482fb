/*
 * Reads service time stamps into UTC instants and writes instants as display text or tick counts.
 * Parsing collects runs of digits and builds the date by adding, so it needs no fixed layout.
 * Display text goes through format, which converts to local time and translates the pattern for
 * Qt. A bad stamp gives no value, and fmt turns that into empty text.
 */
#include "PgDate.h"

#include <QDate>
#include <QList>
#include <QLocale>

#include <limits>

namespace {

// Larger components cannot name an instant Qt represents; they give none instead of overflowing.
constexpr qint64 kComponentLimit = 100000000;

QLocale usEnglish()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

QString PgDate::shortTime(const QTime &time)
{
    const QLocale locale;
    const QLocale use = locale.language() == QLocale::C ? usEnglish() : locale;
    return use.toString(time, QLocale::ShortFormat);
}

QTimeZone PgDate::utc()
{
    return QTimeZone::utc();
}

std::optional<QDateTime> PgDate::parseIso(const QString &text)
{
    QList<qint64> numbers;
    QString run;
    auto endRun = [&] {
        if (run.isEmpty())
            return;
        bool ok = false;
        const qint64 value = run.toLongLong(&ok);
        numbers.append(ok ? value : 0); // a run past 64 bits counts as 0
        run.clear();
    };
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            run.append(c);
            continue;
        }
        endRun();
        // Stopping at a plus sign keeps the hours of an offset from being read as seconds when the
        // stamp has only hours and minutes.
        if (numbers.size() == 6 || c == u'.' || c == u'Z' || c == u'+')
            break;
    }
    // A text that ends in a digit leaves its last run open; after a break the run is already empty
    // and this adds nothing.
    if (numbers.size() < 6)
        endRun();
    if (numbers.size() <= 4)
        return std::nullopt;

    // Year, month, day, hour and minute are required by now; missing seconds count as 0.
    const qint64 second = numbers.size() > 5 ? numbers[5] : 0;
    // Within the limit the casts to int fit, and hours times 3600 reach at most 3.6e11, far inside
    // 64 bits.
    for (qint64 part : {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], second}) {
        if (part > kComponentLimit)
            return std::nullopt;
    }
    // Out-of-range months, days and times carry over as the Gregorian calendar does.
    const QDate day =
        QDate(static_cast<int>(numbers[0]), 1, 1).addMonths(static_cast<int>(numbers[1]) - 1).addDays(numbers[2] - 1);
    // QDate has no year 0, so a stamp with that year ends here.
    if (!day.isValid())
        return std::nullopt;
    const QDateTime when = QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(numbers[3] * 3600 + numbers[4] * 60 + second);
    if (!when.isValid())
        return std::nullopt;
    return when;
}

QString PgDate::qtPattern(const QString &pattern)
{
    QString out;
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // Quoted text (and '' for a quote) is written the same way in both notations.
            const qsizetype close = pattern.indexOf(u'\'', i + 1);
            // An unclosed quote takes the rest of the pattern, so the loop still ends.
            const qsizetype end = close < 0 ? n : close + 1;
            out += pattern.mid(i, end - i);
            i = end;
            continue;
        }
        if (!c.isLetter()) {
            out += c;
            ++i;
            continue;
        }
        // A run of one letter is one field, and its length picks the form: MMM stays short, MMMMM
        // is cut to MMMM.
        qsizetype j = i;
        while (j < n && pattern[j] == c)
            ++j;
        const qsizetype count = j - i;
        switch (c.unicode()) {
        case u'y':
            out += count == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case u'M':
        case u'd':
        case u'h':
        case u'H':
        case u'm':
        case u's':
            out += QString(std::min<qsizetype>(count, c == u'M' ? 4 : 2), c);
            break;
        case u'E':
            out += count >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            break;
        case u'a':
            // This marker also switches Qt's h to the 12-hour clock: "h:mm a" shows 14:07 as 2:07
            // PM.
            out += QStringLiteral("AP");
            break;
        default:
            // Quoting keeps Qt from reading the letter as a field of its own; z would otherwise
            // print milliseconds.
            out += QLatin1Char('\'') + pattern.mid(i, count) + QLatin1Char('\'');
            break;
        }
        i = j;
    }
    return out;
}

QString PgDate::format(const QDateTime &date, const QString &pattern)
{
    return usEnglish().toString(date.toLocalTime(), qtPattern(pattern));
}

QString PgDate::fmt(const std::optional<QDateTime> &date, bool withTime)
{
    if (!date || !date->isValid())
        return {};
    // The year is compared in local time, the zone the text is shown in, which matters around New
    // Year.
    const bool thisYear = date->toLocalTime().date().year() == QDate::currentDate().year();
    QString text = format(*date, thisYear ? QStringLiteral("MMM d") : QStringLiteral("MMM d, yyyy"));
    if (withTime)
        text += QStringLiteral(", ") + format(*date, QStringLiteral("h:mm a"));
    return text;
}

quint64 PgDate::ticks(const QDateTime &date)
{
    constexpr qint64 kEpochGapMs = 11644473600LL * 1000; // 1601-01-01 to 1970-01-01
    const qint64 ms = date.toMSecsSinceEpoch();
    // Tested before the addition, because signed overflow is undefined in C++.
    if (ms > std::numeric_limits<qint64>::max() - kEpochGapMs)
        return 0;
    const qint64 sinceMs = ms + kEpochGapMs;
    if (sinceMs <= 0)
        return 0;
    // Dividing first drops the milliseconds: the Unix epoch gives 116444736000000000, and so does
    // 999 ms after it.
    return static_cast<quint64>(sinceMs / 1000) * 10000000ULL;
}
