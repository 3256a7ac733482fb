#pragma once
// What the due-date panel's choices make of a due text: a day keeps the due's local time of
// day, a time is put on the due's local day, and the time can be taken off again. Pure, apart
// from the local time zone.

#include <QString>
#include <QStringList>

#include <optional>

struct PgTask;

namespace PgTaskDue {

// The due's local hour and minute, when it carries a time that reads.
std::optional<std::pair<int, int>> usableTime(const QString &due);
// The due for a chosen day "YYYY-MM-DD"; the due unchanged when the day does not read.
QString forDay(const QString &due, const QString &day);
// The due's local day, or today without a due.
QString baseDay(const QString &due, const QString &today);
// The 29 half hours from 7:00 AM to 9:00 PM; slot 14 + i is entry i.
QStringList timeTitles();
inline constexpr int kFirstSlot = 14;
inline constexpr int kLastSlot = 42;
// The base day at the slot's local time; none when the base day does not read.
std::optional<QString> atSlot(const QString &due, const QString &today, int slot);
QString withoutTime(const QString &due);
QString timeButton(const QString &due);
// The due row's text: the day label (or the day) and the time label; empty without a due.
QString rowText(const PgTask &task, const QString &today);
// A due text the store may save: empty, a calendar day, or a time on a calendar day.
bool saveable(const QString &due);

} // namespace PgTaskDue
