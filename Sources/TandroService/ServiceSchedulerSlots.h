#pragma once
// Open booking times of one host: the weekly hours of the host's schedule (or a date's own
// hours), read in the schedule's time zone, cut into classes of the page's length, less every
// time already taken by a booking or a meeting. Local hours stay local across daylight-saving
// changes; the instants returned are UTC.

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <array>
#include <optional>

namespace ServiceSchedulerSlots {

struct Range
{
    int from = 0; // minutes after local midnight
    int to = 0;
};

struct Hours
{
    std::array<QList<Range>, 7> days; // 0 Monday … 6 Sunday
    QHash<QString, QList<Range>> dates; // "yyyy-MM-dd" → that date's hours (empty: none)
    QTimeZone zone = QTimeZone::utc();
};

struct Busy
{
    QDateTime start;
    QDateTime end;
};

// Starts of the free classes of `minutes` in [from, to), none before `notBefore`, ascending.
QList<QDateTime> open(const Hours &hours, int minutes, const QDateTime &from, const QDateTime &to,
                      const QList<Busy> &busy, const QDateTime &notBefore);

// "HH:MM" from 00:00 to 23:59; none for anything else (24:00 included).
std::optional<int> minutesOf(const QString &text);
// The hours of one day on the wire, [["09:00","17:00"], …]: the ranges, or the sentence that
// says what is wrong with them (a bad time, an end not after its start, overlapping ranges).
std::optional<QList<Range>> ranges(const QJsonValue &value, QString *problem);
// Weekly hours keyed by day number ("0" Sunday … "6" Saturday) or day key ("mon" …).
std::optional<std::array<QList<Range>, 7>> week(const QJsonValue &value, QString *problem);
QJsonValue rangesJson(const QList<Range> &ranges);
QJsonValue weekJson(const std::array<QList<Range>, 7> &days);

} // namespace ServiceSchedulerSlots
