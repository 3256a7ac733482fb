/*
 * Rewrites a due text when a day or a half-hour slot is picked, and builds the texts that show it.
 * A due is either a bare day or a UTC instant, so each edit reads the local day or time out of it,
 * swaps one part and converts back through isoFromLocal. Nothing is stored; callers keep the
 * returned text.
 */
#include "PgTaskDue.h"

#include "PgTask.h"
#include "PgTaskDates.h"

#include <QRegularExpression>

namespace PgTaskDue {

std::optional<std::pair<int, int>> usableTime(const QString &due)
{
    if (!PgTaskD::hasTime(due))
        return std::nullopt;
    const std::optional<PgTaskLocal> l = PgTaskD::local(due);
    if (!l)
        return std::nullopt;
    return std::pair{l->h, l->mi};
}

QString forDay(const QString &due, const QString &day)
{
    const std::optional<qint64> d = PgTaskK::parseDay(day);
    if (!d)
        return due;
    const PgTaskYmd c = PgTaskK::civilFromDays(*d);
    // The local clock time is kept, not the UTC one, so moving a 9:00 due across a daylight-saving
    // change leaves it at 9:00.
    if (const auto time = usableTime(due))
        return PgTaskD::isoFromLocal(c.y, c.m, c.d, time->first, time->second);
    return day.left(10);
}

QString baseDay(const QString &due, const QString &today)
{
    return due.isEmpty() ? today : PgTaskD::dueDate(due);
}

QStringList timeTitles()
{
    QStringList out;
    // Slots count half hours from midnight: 15 is 7:30 AM, 42 is 9:00 PM. atSlot decodes them the
    // same way.
    for (int i = kFirstSlot; i <= kLastSlot; ++i)
        out << PgTaskD::timeLabel(i / 2, i % 2 ? 30 : 0);
    return out;
}

std::optional<QString> atSlot(const QString &due, const QString &today, int slot)
{
    const std::optional<qint64> d = PgTaskK::parseDay(baseDay(due, today));
    if (!d || slot < kFirstSlot || slot > kLastSlot)
        return std::nullopt;
    const PgTaskYmd c = PgTaskK::civilFromDays(*d);
    return PgTaskD::isoFromLocal(c.y, c.m, c.d, slot / 2, slot % 2 ? 30 : 0);
}

QString withoutTime(const QString &due)
{
    return PgTaskD::dueDate(due);
}

QString timeButton(const QString &due)
{
    const auto time = usableTime(due);
    return time ? PgTaskD::timeLabel(time->first, time->second) : QStringLiteral("Add time");
}

QString rowText(const PgTask &task, const QString &today)
{
    if (task.due.isEmpty())
        return {};
    QString text = PgTaskK::dueLabel(task, today);
    // dueLabel is empty when either day does not read; the due's own day then stands in.
    if (text.isEmpty())
        text = PgTaskD::dueDate(task.due);
    if (const auto time = usableTime(task.due))
        text += QStringLiteral(", ") + PgTaskD::timeLabel(time->first, time->second);
    return text;
}

bool saveable(const QString &due)
{
    if (due.isEmpty())
        return true;
    // The pattern below checks only digits, so February 30 has to be turned down here.
    if (!PgTaskK::parseDay(due))
        return false;
    if (due.size() == 10)
        return true;
    // Only the UTC form the panel writes: "YYYY-MM-DDTHH:MM:00.000Z".
    static const QRegularExpression utc(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T([01]\\d|2[0-3]):[0-5]\\d:00\\.000Z$"));
    return utc.match(due).hasMatch();
}

} // namespace PgTaskDue
