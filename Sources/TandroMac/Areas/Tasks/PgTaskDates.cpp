/*
 * Converts between calendar dates, day numbers, UTC instants and local times, and words them as
 * labels. PgTaskK works on whole days and takes a date as it is written, with no zone shift;
 * PgTaskD adds instants and the local zone on top of it. Text that does not parse comes back as an
 * empty optional or string, so callers test the result instead of catching errors.
 */
#include "PgTaskDates.h"

#include "PgTask.h"

#include <QDate>
#include <QTimeZone>

namespace PgTaskK {

qint64 daysFromCivil(qint64 y, int m, int d)
{
    // Years are counted from March, which puts the leap day at the very end; January and February
    // belong to the year before.
    const qint64 yy = m <= 2 ? y - 1 : y;
    // Division rounds toward zero, so negative years are shifted first to get the floor. An era is
    // 400 years, or 146097 days.
    const qint64 era = (yy >= 0 ? yy : yy - 399) / 400;
    const qint64 yoe = yy - era * 400;
    // Day of the March-based year: (m + 9) % 12 makes March 0 and February 11, and the 153/5 step
    // adds up month lengths. April 1 gives 155 / 5 + 0 = 31.
    const qint64 doy = (153 * ((m + 9) % 12) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01, so 1970-01-01 itself comes out as
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil, through the same eras and March-based years; a change to one needs the
// matching change in the other.
PgTaskYmd civilFromDays(qint64 n)
{
    const qint64 z = n + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // Leap days are taken out before dividing by 365, or the last days of an era would land in a
    // year too many. For day 0, doe is 135080 and this gives 369.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the previous year, so they get it back: day 0 gives
    // 369 + 1600 + 1 = 1970.
    const qint64 y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {int(y), m, d};
}

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12)
        return 0;
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    return days[m - 1];
}

int weekday(qint64 day)
{
    // Day 0 was a Thursday, hence the 3. The second modulo keeps days before 1970 in 0 to 6: day
    // -4 gives -1, then 6, a Sunday.
    return int(((day + 3) % 7 + 7) % 7);
}

qint64 weekStart(qint64 day)
{
    return day - weekday(day);
}

QString dayText(qint64 day)
{
    const PgTaskYmd c = civilFromDays(day);
    return QString::asprintf("%04d-%02d-%02d", c.y, c.m, c.d);
}

// Reads the leading "YYYY-MM-DD" and checks it against the calendar, so "2024-02-30" gives none.
// After the day only a space, T or t may follow; what comes behind that is not looked at.
std::optional<qint64> parseDay(const QString &text)
{
    const QByteArray b = text.toUtf8();
    // The fixed indexes below rely on these ten bytes being there.
    if (b.size() < 10)
        return std::nullopt;
    auto digit = [&b](int i) {
        return b[i] >= '0' && b[i] <= '9';
    };
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!digit(i))
            return std::nullopt;
    }
    if (b[4] != '-' || b[7] != '-')
        return std::nullopt;
    if (b.size() > 10 && b[10] != ' ' && b[10] != 'T' && b[10] != 't')
        return std::nullopt;
    auto num = [&b](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i)
            v = v * 10 + (b[i] - '0');
        return v;
    };
    const int y = num(0, 4), m = num(5, 2), d = num(8, 2);
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m))
        return std::nullopt;
    return daysFromCivil(y, m, d);
}

QString today()
{
    const QDate d = QDate::currentDate();
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

QString nowUtc()
{
    // The clock is read once, so date and time cannot come from either side of midnight.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second(), t.msec());
}

QString dueLabel(const PgTask &task, const QString &todayText)
{
    const std::optional<qint64> d = parseDay(task.due);
    const std::optional<qint64> t = parseDay(todayText);
    if (!d || !t)
        return {};
    const qint64 diff = *d - *t;
    if (diff == -1)
        return QStringLiteral("Yesterday");
    if (diff == 0)
        return QStringLiteral("Today");
    if (diff == 1)
        return QStringLiteral("Tomorrow");
    // Stops at 6 because a day a week ahead would bear today's weekday name. From Wednesday
    // 2024-05-15, the 20th reads "Mon" and the 22nd "May 22"; days before yesterday also take the
    // month form.
    if (diff >= 2 && diff <= 6)
        return weekShort.at(weekday(*d));
    const PgTaskYmd c = civilFromDays(*d);
    QString out = monShort.at(c.m - 1) + u' ' + QString::number(c.d);
    if (c.y != civilFromDays(*t).y)
        out += QStringLiteral(", ") + QString::number(c.y);
    return out;
}

} // namespace PgTaskK

namespace PgTaskD {

std::optional<QDateTime> isoInstant(const QString &raw)
{
    // Up to six runs of digits: year-month-dayThour:minute:second, then an optional offset.
    const QString text = raw;
    QList<int> parts;
    const QString seps = QStringLiteral("--T::");
    qsizetype i = 0;
    while (parts.size() < 6 && i < text.size()) {
        if (!parts.isEmpty()) {
            // The separator is picked by how many numbers are already read: after one or two a
            // dash, after three the T, then colons. A mismatch ends the reading and leaves i there
            // for the offset.
            if (text.at(i) != seps.at(parts.size() - 1))
                break;
            ++i;
        }
        const qsizetype from = i;
        qint64 v = 0;
        // isDigit also accepts digits of other scripts, hence the ASCII test. Nine digits at most
        // keep the value within int.
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128 && i - from < 9)
            v = v * 10 + (text.at(i++).unicode() - '0');
        if (i == from)
            break;
        parts.append(int(v));
    }
    if (parts.size() < 3)
        return std::nullopt;
    const int y = parts[0], mo = parts[1], d = parts[2];
    if (y < 1601 || mo < 1 || mo > 12 || d < 1 || d > 31 || d > PgTaskK::daysInMonth(y, mo))
        return std::nullopt;
    // An hour without a minute is ignored, and the date then stands for midnight UTC.
    const int h = parts.size() >= 5 ? parts[3] : 0;
    const int mi = parts.size() >= 5 ? parts[4] : 0;
    const int s = parts.size() >= 6 ? parts[5] : 0;
    qint64 secs = PgTaskK::daysFromCivil(y, mo, d) * 86400 + qint64(h) * 3600 + qint64(mi) * 60 + s;
    if (parts.size() >= 5) {
        // Skip a fraction, then read "+hh:mm", "-hh:mm" or "+hhmm".
        while (i < text.size() && (text.at(i) == u'.' || text.at(i).isDigit()))
            ++i;
        if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
            const int sign = text.at(i) == u'+' ? 1 : -1;
            QString digits;
            for (qsizetype j = i + 1; j < text.size() && digits.size() < 4; ++j) {
                if (text.at(j).isDigit())
                    digits += text.at(j);
                else if (text.at(j) != u':')
                    break;
            }
            // The offset is how far local time runs ahead of UTC, so it is subtracted: 10:00+02:00
            // becomes 08:00 UTC. Without four digits no shift is made, and the time counts as UTC.
            if (digits.size() == 4)
                secs -= sign * (digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60);
        }
    }
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
}

// A bare date counts as midnight UTC here, which is still the previous day west of Greenwich;
// dueDate therefore calls this only for texts with a time.
std::optional<PgTaskLocal> local(const QString &text)
{
    QString t = text;
    t.replace(u' ', u'T');
    const std::optional<QDateTime> at = isoInstant(t);
    if (!at)
        return std::nullopt;
    const QDateTime l = at->toLocalTime();
    return PgTaskLocal{l.date().year(), l.date().month(), l.date().day(), l.time().hour(), l.time().minute()};
}

QString isoFromLocal(int y, int mo, int d, int h, int mi)
{
    const QDate date(y, mo, d);
    const QTime time(h, mi);
    const QDateTime l(date, time);
    // An impossible date or time falls back to the bare day numbers, with no time and no zone
    // shift.
    if (!date.isValid() || !time.isValid() || !l.isValid())
        return QString::asprintf("%04d-%02d-%02d", y, mo, d);
    const QDateTime u = l.toUTC();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:00.000Z", u.date().year(), u.date().month(), u.date().day(),
                             u.time().hour(), u.time().minute());
}

bool hasTime(const QString &text)
{
    return text.size() > 10 && (text.at(10) == u'T' || text.at(10) == u' ');
}

QString dueDate(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (hasTime(text)) {
        if (const std::optional<PgTaskLocal> l = local(text))
            return QString::asprintf("%04d-%02d-%02d", l->y, l->mo, l->d);
    }
    return text.left(10);
}

QString timeLabel(int h, int mi)
{
    // Hours 0 and 12 both show as 12: 0:05 is "12:05 AM", 13:05 is "1:05 PM".
    const int twelve = h % 12 == 0 ? 12 : h % 12;
    return QString::number(twelve) + u':' + QString::asprintf("%02d", mi) +
           (h < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString relativeAgo(double now, double then)
{
    const qint64 s = qint64(now - then);
    // Both times are in seconds. A moment in the future gives a negative difference and also reads
    // "just now"; from seven days on the result is empty.
    if (s < 60)
        return QStringLiteral("just now");
    if (s <= 3599)
        return QString::number(s / 60) + QStringLiteral(" min ago");
    if (s <= 86399)
        return QString::number(s / 3600) + QStringLiteral(" h ago");
    if (s < 172800)
        return QStringLiteral("yesterday");
    if (s <= 604799)
        return QString::number(s / 86400) + QStringLiteral(" days ago");
    return {};
}

QString addDays(const QString &text, qint64 n)
{
    const std::optional<qint64> d = PgTaskK::parseDay(text);
    return d ? PgTaskK::dayText(*d + n) : QString();
}

QString nextWeekMonday(const QString &text)
{
    const std::optional<qint64> d = PgTaskK::parseDay(text);
    // Always a later day: a Monday gives the Monday after it, and Sunday 2024-05-19 gives the
    // 20th.
    return d ? PgTaskK::dayText(PgTaskK::weekStart(*d) + 7) : QString();
}

QString stampDate(const QString &text)
{
    const std::optional<PgTaskLocal> l = local(text);
    if (!l || l->mo < 1 || l->mo > 12)
        return {};
    return PgTaskK::monShort.at(l->mo - 1) + u' ' + QString::number(l->d) + QStringLiteral(", ") +
           QString::number(l->y);
}

} // namespace PgTaskD
