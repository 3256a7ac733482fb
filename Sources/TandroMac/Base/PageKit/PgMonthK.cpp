/*
 * Does the calendar's date arithmetic and describes how each day cell looks. Days travel as plain
 * year, month and day values; date turns them into local noon and ymd turns a time back into a
 * local day, and the grid, weekday and title code all go through date. step moves the shown month
 * by numbers alone, and cellFor combines the shown month, selection, lower limit and today into
 * one cell. Colours are asked from the palette's current mode on each call.
 */
#include "PgMonthK.h"

#include "PgDate.h"
#include "PgPal.h"
#include "TdxRoles.h"

#include <QDate>
#include <QTime>

PgMonthK::PgMonthK(const PgPal &pal, QObject *parent)
    : QObject(parent)
    , m_pal(pal)
{
}

PgMonthK *PgMonthK::create(QQmlEngine *, QJSEngine *)
{
    return new PgMonthK(PgPal::shared(), nullptr);
}

QDateTime PgMonthK::date(int y, int m, int d)
{
    // Counting from 1 January lets months and days run over: month 13 of 2024 is January 2025, and
    // day 0 of March 2024 is 29 February. A year QDate does not have, such as 0, falls through to
    // the current time.
    const QDate day = QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1);
    if (!day.isValid())
        return QDateTime::currentDateTime();
    // Noon stays clear of clock changes around midnight, so the day does not slip.
    return QDateTime(day, QTime(12, 0));
}

int PgMonthK::dow(int y, int m, int d)
{
    // Qt numbers Monday 1 to Sunday 7; the remainder makes Sunday 0 and leaves the others as they
    // are.
    return date(y, m, d).date().dayOfWeek() % 7;
}

PgMonthK::Ymd PgMonthK::ymd(const QDateTime &when)
{
    // The conversion has to come before the date is taken, since one moment can fall on different
    // days in two time zones.
    const QDate day = when.toLocalTime().date();
    if (!day.isValid())
        return {};
    return {day.year(), day.month(), day.day()};
}

QList<PgMonthK::Ymd> PgMonthK::gridDays(int calY, int calM)
{
    const int first = dow(calY, calM, 1);
    const QDateTime start = date(calY, calM, 1);
    QList<Ymd> days;
    for (int i = 0; i < 42; ++i) {
        // Starts on the Sunday on or before the 1st. 1 May 2024 is a Wednesday, so first is 3 and
        // the cells run from 28 April to 8 June. A month that begins on a Sunday starts with its
        // own 1st.
        const QDateTime day = start.addDays(i - first);
        days.append(ymd(day.isValid() ? day : start));
    }
    return days;
}

PgMonthShown PgMonthK::step(int calY, int calM, int years, int months)
{
    const int total = calM - 1 + months;
    int carry = total / 12;
    int month = total % 12;
    // Division rounds toward zero, so a negative remainder needs one more year taken off. January
    // with months -1 gives total -1, carry 0 and month -1, which become 11 and -1: December of the
    // year before.
    if (month < 0) {
        month += 12;
        --carry;
    }
    return {calY + years + carry, month + 1};
}

bool PgMonthK::disabled(const Ymd &day, const QVariant &minDate)
{
    if (!minDate.isValid() || minDate.isNull())
        return false;
    const QDateTime min = minDate.toDateTime();
    // A limit that cannot be read as a date disables nothing.
    if (!min.isValid())
        return false;
    // The limit is cut back to the start of its day, while the cell stands at noon. The limit's
    // own day thus stays enabled even if its time is late in the evening.
    const QDateTime startOfMin(min.toLocalTime().date(), QTime(0, 0));
    return date(day.y, day.m, day.d) < startOfMin;
}

PgMonthCell PgMonthK::cellFor(const Ymd &day, int calM, const Ymd &selected, const QVariant &minDate,
                              const Ymd &today) const
{
    const bool isToday = day == today;
    // Only the month is compared, so a neighbouring year's same month counts as shown.
    const bool dark = m_pal.isDark();
    // Today keeps its own ink even when it falls outside the shown month.
    const QColor ink = day.m == calM || isToday
                           ? (isToday ? TdxRoles::monthTodayInkFor(dark) : TdxRoles::pageInkFor(dark))
                           : TdxRoles::monthOtherDayInkFor(dark);
    PgMonthCell cell;
    cell.today = isToday;
    cell.selected = day == selected;
    cell.disabled = disabled(day, minDate);
    cell.color = ink;
    cell.bold = isToday;
    cell.label = PgDate::format(date(day.y, day.m, day.d), QStringLiteral("EEEE, MMMM d, yyyy"));
    return cell;
}

PgMonthCell PgMonthK::cell(int y, int m, int d, int calM, int selY, int selM, int selD,
                           const QVariant &minDate) const
{
    // Today is read afresh for each cell, so a cell asked for after midnight uses the new day.
    return cellFor({y, m, d}, calM, {selY, selM, selD}, minDate, ymd(QDateTime::currentDateTime()));
}

QString PgMonthK::title(int calY, int calM)
{
    return PgDate::format(date(calY, calM, 1), QStringLiteral("MMMM yyyy"));
}

QStringList PgMonthK::weekdays()
{
    // Sunday comes first, matching dow, where Sunday is 0, and so the columns of gridDays.
    return {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
            QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S")};
}

QColor PgMonthK::todayFill() const
{
    return TdxRoles::monthTodayFillFor(m_pal.isDark());
}

QColor PgMonthK::selectedEdge() const
{
    return TdxRoles::monthSelectedEdgeFor(m_pal.isDark());
}

QColor PgMonthK::navInk() const
{
    return TdxRoles::pageStrongInkFor(m_pal.isDark());
}

QColor PgMonthK::titleInk() const
{
    return TdxRoles::pageInkFor(m_pal.isDark());
}

QColor PgMonthK::weekdayInk() const
{
    return TdxRoles::monthWeekdayInkFor(m_pal.isDark());
}
