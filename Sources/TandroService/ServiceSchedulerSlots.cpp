/*
 * Turns a host's hours into bookable start times and converts those hours to and from their JSON
 * form. On the way in, week() calls ranges() for a day's list, and ranges() calls minutesOf() for
 * a time, so a bad entry stops the whole parse with one message in *problem. On the way out,
 * weekJson() and rangesJson() write the same shape back. open() does the calendar work on the
 * parsed Hours. Nothing here keeps state between calls.
 */
#include "ServiceSchedulerSlots.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace ServiceSchedulerSlots {

namespace {

// Index 0 is Monday, as in Hours::days. The numeric wire keys start at Sunday instead, hence (i +
// 1) % 7: index 0 gives "1" and index 6 gives "0".
const char *const kDayKeys[7] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

QString hm(int minutes)
{
    // A range to the end of the day has to = 1440, which the clamp writes as "23:59"; ranges()
    // reads that back as 1440.
    minutes = std::clamp(minutes, 0, 1439);
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

bool overlaps(const QDateTime &start, const QDateTime &end, const QList<Busy> &busy)
{
    // Both comparisons are strict, so times that only touch do not clash: a booking from 10:00 to
    // 11:00 leaves 11:00 free.
    return std::any_of(busy.begin(), busy.end(), [&](const Busy &b) { return start < b.end && b.start < end; });
}

} // namespace

std::optional<int> minutesOf(const QString &text)
{
    if (text.size() != 5 || text.at(2) != QLatin1Char(':'))
        return std::nullopt;
    bool hOk = false, mOk = false;
    const int h = text.left(2).toInt(&hOk);
    const int m = text.mid(3).toInt(&mOk);
    // toInt() also takes a sign, so the first character of each half must itself be a digit;
    // "+9:30" is refused here.
    if (!hOk || !mOk || !text.at(0).isDigit() || !text.at(3).isDigit() || h > 23 || m > 59 || h < 0 || m < 0)
        return std::nullopt;
    return h * 60 + m;
}

std::optional<QList<Range>> ranges(const QJsonValue &value, QString *problem)
{
    if (!value.isArray()) {
        *problem = QStringLiteral("Hours must be a list of [start, end] times");
        return std::nullopt;
    }
    QList<Range> out;
    for (const QJsonValue &pair : value.toArray()) {
        const QJsonArray a = pair.toArray();
        // A pair of the wrong length, or a time that does not parse, becomes -1 and shares the one
        // message below.
        const int from = a.size() == 2 ? minutesOf(a.at(0).toString()).value_or(-1) : -1;
        int to = a.size() == 2 ? minutesOf(a.at(1).toString()).value_or(-1) : -1;
        if (from < 0 || to < 0) {
            *problem = QStringLiteral("Times must be HH:MM from 00:00 to 23:59");
            return std::nullopt;
        }
        // 23:59 as an end stands for the end of the day.
        if (to == 1439)
            to = 1440;
        if (from >= to) {
            *problem = QStringLiteral("Choose an end time later than the start time.");
            return std::nullopt;
        }
        out.append(Range{from, to});
    }
    // Sorting a copy makes comparing neighbours enough to find an overlap, while the caller gets
    // the ranges in the order they were sent. 09:00-12:00 followed by 12:00-17:00 passes, since
    // 720 is not below 720.
    QList<Range> sorted = out;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Range &a, const Range &b) { return a.from < b.from; });
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        if (sorted.at(i).from < sorted.at(i - 1).to) {
            *problem = QStringLiteral("Times overlap with another set of times.");
            return std::nullopt;
        }
    }
    return out;
}

std::optional<std::array<QList<Range>, 7>> week(const QJsonValue &value, QString *problem)
{
    if (!value.isObject()) {
        *problem = QStringLiteral("windows must be an object keyed by day");
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    std::array<QList<Range>, 7> days;
    for (int i = 0; i < 7; ++i) {
        QJsonValue v = o.value(QString::number((i + 1) % 7));
        // The numeric key wins when it holds a list; otherwise the day name is tried. A day with
        // neither stays empty, which means no hours.
        if (!v.isArray())
            v = o.value(QLatin1String(kDayKeys[i]));
        if (v.isUndefined() || v.isNull())
            continue;
        const std::optional<QList<Range>> r = ranges(v, problem);
        if (!r)
            return std::nullopt;
        days[size_t(i)] = *r;
    }
    return days;
}

QJsonValue rangesJson(const QList<Range> &ranges)
{
    QJsonArray out;
    for (const Range &r : ranges)
        out.append(QJsonArray{hm(r.from), hm(r.to)});
    return out;
}

QJsonValue weekJson(const std::array<QList<Range>, 7> &days)
{
    QJsonObject out;
    for (int i = 0; i < 7; ++i)
        out.insert(QString::number((i + 1) % 7), rangesJson(days[size_t(i)]));
    return out;
}

QList<QDateTime> open(const Hours &hours, int minutes, const QDateTime &from, const QDateTime &to,
                      const QList<Busy> &busy, const QDateTime &notBefore)
{
    QList<QDateTime> out;
    if (minutes < 1 || !hours.zone.isValid() || from >= to)
        return out;
    // A day either side: the zone's local dates around the UTC window.
    const QDate first = from.toTimeZone(hours.zone).date().addDays(-1);
    const QDate last = to.toTimeZone(hours.zone).date().addDays(1);
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const QString key = day.toString(Qt::ISODate);
        const auto own = hours.dates.constFind(key);
        // A date's own entry replaces the weekly hours and is not added to them, so an empty list
        // closes that date.
        const QList<Range> &dayRanges = own != hours.dates.constEnd() ? *own : hours.days[size_t(day.dayOfWeek() - 1)];
        const QDateTime midnight(day, QTime(0, 0), hours.zone);
        for (const Range &r : dayRanges) {
            // Starts lie on a fixed grid from the start of the range, and a taken time does not
            // shift the later ones. With 09:00-12:00 and 50 minutes, m runs 540, 590, 640; 690
            // would end at 740, past 720.
            for (int m = r.from; m + minutes <= r.to; m += minutes) {
                // Wall-clock time of the zone: a 09:00 stays 09:00 on either side of a change.
                const QDateTime start = m < 1440 ? QDateTime(day, QTime(m / 60, m % 60), hours.zone)
                                                 : midnight.addDays(1);
                if (!start.isValid() || start.toTimeZone(hours.zone).time() != QTime(m / 60, m % 60))
                    continue; // a local time the clock change skips
                const QDateTime utcStart = start.toUTC();
                const QDateTime utcEnd = utcStart.addSecs(qint64(minutes) * 60);
                // Only the start has to lie before `to`; a class may end after it.
                if (utcStart < from || utcStart >= to || utcStart < notBefore || overlaps(utcStart, utcEnd, busy))
                    continue;
                out.append(utcStart);
            }
        }
    }
    // Ranges within a day may come in any order, so the starts are sorted before duplicates are
    // dropped; unique() removes only neighbours.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace ServiceSchedulerSlots
