/*
 * Computes month grids and date steps for QML by turning calendar dates into day numbers and back,
 * so that crossing a month's end is plain addition. The static methods depend on their arguments,
 * apart from those that ask for the locale or for today. The invokable ones parse day texts, call
 * the static ones and pack the results into maps. No month or selection is remembered here: the
 * caller passes them in each time.
 */
#include "PgTaskCal.h"

#include "PgTaskDates.h"

#include <QLocale>

namespace {

// All weekday lists start on Monday because PgTaskK::weekday() gives 0 for it and is used directly
// as an index.
const QStringList kWeekdayShort{QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"), QStringLiteral("Th"),
                                QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("Su")};
const QStringList kWeekdayLong{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                               QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                               QStringLiteral("Sunday")};
const QStringList kMonthLong{QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                             QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                             QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                             QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

QVariantMap ymText(qint64 day)
{
    const PgTaskYmd c = PgTaskK::civilFromDays(day);
    return {{QStringLiteral("text"), PgTaskK::dayText(day)}, {QStringLiteral("y"), c.y}, {QStringLiteral("m"), c.m}};
}

} // namespace

PgTaskCal::PgTaskCal(QObject *parent)
    : QObject(parent)
{
}

QList<PgTaskCalCell> PgTaskCal::cells(int y, int m, int firstWeekday, qint64 today, std::optional<qint64> selected)
{
    QList<PgTaskCalCell> out;
    // Bad input gives no cells at all, so callers must not count on 42.
    if (m < 1 || m > 12 || firstWeekday < 1 || firstWeekday > 7)
        return out;
    const qint64 first = PgTaskK::daysFromCivil(y, m, 1);
    // weekday() counts from Monday as 0, the locale's days from Monday as 1.
    const int back = (PgTaskK::weekday(first) - (firstWeekday - 1) + 7) % 7;
    const qint64 start = first - back;
    out.reserve(42);
    // At most 6 leading days and 31 of the month make 37, so 42 cells hold any month.
    for (int i = 0; i < 42; ++i) {
        PgTaskCalCell c;
        c.day = start + i;
        const PgTaskYmd ymd = PgTaskK::civilFromDays(c.day);
        c.y = ymd.y;
        c.m = ymd.m;
        c.d = ymd.d;
        c.inMonth = ymd.y == y && ymd.m == m;
        c.today = c.day == today;
        c.past = c.day < today;
        c.selected = selected && *selected == c.day;
        out << c;
    }
    return out;
}

std::pair<int, int> PgTaskCal::stepMonth(int y, int m, int months)
{
    // Months are counted from 0 in one running number: January 2024 less one is 24288 - 1 = 24287,
    // which gives year 2023 and remainder 11, so December.
    const qint64 index = qint64(y) * 12 + (m - 1) + months;
    // C++ division rounds towards zero, so negative numbers are shifted by 11 to round down; -1
    // then gives year -1, month 12.
    const qint64 year = index >= 0 ? index / 12 : (index - 11) / 12;
    return {int(year), int(index - year * 12) + 1};
}

qint64 PgTaskCal::stepDayByMonths(qint64 day, int months)
{
    const PgTaskYmd c = PgTaskK::civilFromDays(day);
    const auto [y, m] = stepMonth(c.y, c.m, months);
    // 31 January 2024 plus one month becomes 29 February. Stepping back from there gives 29
    // January, as the original day is not remembered.
    return PgTaskK::daysFromCivil(y, m, std::min(c.d, PgTaskK::daysInMonth(y, m)));
}

int PgTaskCal::firstWeekday()
{
    // Qt numbers days from Monday as 1 to Sunday as 7, which is the range cells() accepts.
    return int(QLocale().firstDayOfWeek());
}

QStringList PgTaskCal::weekdays() const
{
    QStringList out;
    // With Sunday first, i = 0 gives index 6, "Su", and i = 1 wraps round to 0, "Mo".
    for (int i = 0; i < 7; ++i)
        out << kWeekdayShort.at((firstWeekday() - 1 + i) % 7);
    return out;
}

QString PgTaskCal::todayText()
{
    return PgTaskK::today();
}

QVariantList PgTaskCal::grid(int y, int m, const QString &selectedDay) const
{
    QVariantList out;
    // cells() needs a number, so 0 stands in when today can't be parsed; the "today &&" tests
    // below then keep both flags false. A selected day that can't be parsed simply marks no cell.
    const std::optional<qint64> today = PgTaskK::parseDay(PgTaskK::today());
    for (const PgTaskCalCell &c : cells(y, m, firstWeekday(), today.value_or(0), PgTaskK::parseDay(selectedDay))) {
        const QString label = kWeekdayLong.at(PgTaskK::weekday(c.day)) + QStringLiteral(", ") + kMonthLong.at(c.m - 1) +
                              u' ' + QString::number(c.d) + QStringLiteral(", ") + QString::number(c.y);
        out << QVariantMap{{QStringLiteral("text"), PgTaskK::dayText(c.day)},
                           {QStringLiteral("d"), c.d},
                           {QStringLiteral("inMonth"), c.inMonth},
                           {QStringLiteral("today"), today && c.today},
                           {QStringLiteral("past"), today && c.past},
                           {QStringLiteral("selected"), c.selected},
                           {QStringLiteral("label"), label}};
    }
    return out;
}

QString PgTaskCal::title(int y, int m) const
{
    // The range check guards at(), which must not be given an index outside the list.
    if (m < 1 || m > 12)
        return {};
    return kMonthLong.at(m - 1) + u' ' + QString::number(y);
}

QVariantMap PgTaskCal::step(int y, int m, int months) const
{
    const auto [ny, nm] = stepMonth(y, m, months);
    return {{QStringLiteral("y"), ny}, {QStringLiteral("m"), nm}};
}

QVariantMap PgTaskCal::move(const QString &day, int days, int months) const
{
    const std::optional<qint64> from = PgTaskK::parseDay(day);
    if (!from)
        return {};
    // The month step, with its cut to the last day, comes before the days are added: 31 January
    // 2024 with one month and one day gives 1 March. The returned year and month let the caller
    // turn to the page of the new day.
    return ymText(stepDayByMonths(*from, months) + days);
}

QString PgTaskCal::keyStart(int y, int m, const QString &selectedDay) const
{
    // The order of the list is the order of preference. An empty or unreadable selection fails to
    // parse and passes the turn to today, which also counts only if it lies in the given month.
    for (const QString &text : {selectedDay, PgTaskK::today()}) {
        const std::optional<qint64> d = PgTaskK::parseDay(text);
        if (d && PgTaskK::civilFromDays(*d).y == y && PgTaskK::civilFromDays(*d).m == m)
            return PgTaskK::dayText(*d);
    }
    return PgTaskK::dayText(PgTaskK::daysFromCivil(y, m, 1));
}
