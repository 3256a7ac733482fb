/*
 * Derives the card's texts from a start and a length in minutes. endOf is the one place the end is
 * computed, so timeRange and ended cannot disagree about it. Days are compared in local time,
 * whatever zone the start carries.
 */
#include "ShAgendaLook.h"

#include "ShDates.h"
#include "ShHomeClock.h"

#include <algorithm>

ShAgendaLook::ShAgendaLook(QObject *parent)
    : QObject(parent)
{
}

QDateTime ShAgendaLook::endOf(const QDateTime &start, int durationMin)
{
    // A negative length counts as zero, and widening before the multiplication keeps a large
    // minute count from overflowing int.
    return start.addSecs(qint64(std::max(0, durationMin)) * 60);
}

QString ShAgendaLook::dayLine(const QDateTime &start)
{
    return dayLineAt(start, QDateTime::currentDateTime());
}

QString ShAgendaLook::dayLineAt(const QDateTime &start, const QDateTime &now)
{
    if (start.toLocalTime().date() == now.toLocalTime().date())
        return QStringLiteral("Today, ") + ShDates::format(start, QStringLiteral("MMM d"));
    return ShDates::format(start, QStringLiteral("ddd, MMM d"));
}

QString ShAgendaLook::timeRange(const QDateTime &start, int durationMin)
{
    // A start at 11:30 PM on Mar 5 with 60 minutes ends on Mar 6, so both dates are written out.
    const QDateTime end = endOf(start, durationMin);
    if (start.toLocalTime().date() == end.toLocalTime().date())
        return ShHomeClock::shortTime(start) + QStringLiteral(" - ") + ShHomeClock::shortTime(end);
    return ShDates::format(start, QStringLiteral("MMM d")) + u' ' + ShHomeClock::shortTime(start) +
           QStringLiteral(" - ") + ShDates::format(end, QStringLiteral("MMM d")) + u' ' + ShHomeClock::shortTime(end);
}

bool ShAgendaLook::ended(const QDateTime &start, int durationMin)
{
    return endOf(start, durationMin) < QDateTime::currentDateTime();
}
