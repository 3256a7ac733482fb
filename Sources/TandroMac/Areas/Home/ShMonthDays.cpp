/*
 * Works out the six-week grid of a calendar month and describes each cell for QML. cells()
 * supplies the system clock and zone to cellsAt(), which takes the day starts from days() and
 * compares them as plain dates in one zone. Nothing is stored, so the caller keeps the shown month
 * and passes it in again after shift().
 */
#include "ShMonthDays.h"

#include "ShDates.h"

#include <QLocale>

ShMonthDays::ShMonthDays(QObject *parent)
    : QObject(parent)
{
}

QList<QDateTime> ShMonthDays::days(const QDateTime &shown, const QTimeZone &zone)
{
    const QDate inMonth = shown.toTimeZone(zone).date();
    // For March 2025 the first is a Saturday (6), so the grid runs from 23 February to 5 April. A
    // first that is a Sunday gives 7 % 7 = 0 and starts the grid itself.
    const QDate first(inMonth.year(), inMonth.month(), 1);
    if (!first.isValid())
        return {};
    // dayOfWeek: 1 Monday … 7 Sunday; the grid starts on Sunday.
    const QDate start = first.addDays(-(first.dayOfWeek() % 7));
    QList<QDateTime> out;
    out.reserve(kCells);
    // Each start is taken from its own date, because adding 24 hours would drift where the clocks
    // change.
    for (int i = 0; i < kCells; ++i)
        out.append(start.addDays(i).startOfDay(zone));
    return out;
}

QDateTime ShMonthDays::shift(const QDateTime &shown, int months)
{
    // 31 January plus one month gives the last day of February, and moving back from there does
    // not return to the 31st.
    const QDateTime moved = shown.addMonths(months);
    return moved.isValid() ? moved : shown;
}

QString ShMonthDays::title(const QDateTime &shown)
{
    return ShDates::format(shown, QStringLiteral("MMMM yyyy"));
}

QDateTime ShMonthDays::dayStart(const QDateTime &date)
{
    return date.toLocalTime().date().startOfDay();
}

QVariantList ShMonthDays::cells(const QDateTime &shown, const QDateTime &selected)
{
    return cellsAt(shown, selected, QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
}

QVariantList ShMonthDays::cellsAt(const QDateTime &shown, const QDateTime &selected, const QDateTime &now,
                                  const QTimeZone &zone)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const int month = shown.toTimeZone(zone).date().month();
    const QDate today = now.toTimeZone(zone).date();
    const QDate picked = selected.toTimeZone(zone).date();
    QVariantList out;
    for (const QDateTime &start : days(shown, zone)) {
        const QDate d = start.toTimeZone(zone).date();
        const bool isToday = d == today;
        QString label = us.toString(d, QStringLiteral("dddd, MMMM d"));
        if (isToday)
            label += QStringLiteral(", today");
        out.append(QVariantMap{{QStringLiteral("date"), start},
                               {QStringLiteral("day"), d.day()},
                               {QStringLiteral("inMonth"), d.month() == month},
                               {QStringLiteral("today"), isToday},
                               {QStringLiteral("selected"), selected.isValid() && d == picked},
                               {QStringLiteral("label"), label}});
    }
    return out;
}
