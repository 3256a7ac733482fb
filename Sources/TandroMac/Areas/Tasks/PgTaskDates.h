#pragma once
// Task dates: day numbers (whole days since 1970-01-01, weeks Monday to Sunday), due texts and
// their labels. Only today(), nowUtc() and the local-time functions read the clock or the zone.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct PgTask;

struct PgTaskYmd
{
    int y = 0;
    int m = 0;
    int d = 0;
    bool operator==(const PgTaskYmd &) const = default;
};

struct PgTaskLocal
{
    int y = 0;
    int mo = 0;
    int d = 0;
    int h = 0;
    int mi = 0;
    bool operator==(const PgTaskLocal &) const = default;
};

namespace PgTaskK {

inline const QStringList monShort{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                  QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                  QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                  QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
inline const QStringList weekShort{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                   QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                                   QStringLiteral("Sun")};

qint64 daysFromCivil(qint64 y, int m, int d);
PgTaskYmd civilFromDays(qint64 n);
int daysInMonth(int y, int m);
// 0 Monday … 6 Sunday.
int weekday(qint64 day);
qint64 weekStart(qint64 day);
QString dayText(qint64 day);
std::optional<qint64> parseDay(const QString &text);
QString today();
QString nowUtc();
QString dueLabel(const PgTask &task, const QString &today);

} // namespace PgTaskK

namespace PgTaskD {

// A UTC instant of an ISO-8601 text: year-month-day, optionally hour:minute[:second] and a
// "+hh:mm" / "-hh:mm" offset; none for fewer than three numbers or an impossible date.
std::optional<QDateTime> isoInstant(const QString &text);
std::optional<PgTaskLocal> local(const QString &text);
QString isoFromLocal(int y, int mo, int d, int h, int mi);
bool hasTime(const QString &text);
QString dueDate(const QString &text);
QString timeLabel(int h, int mi);
QString relativeAgo(double now, double then);
QString addDays(const QString &text, qint64 n);
QString nextWeekMonday(const QString &text);
QString stampDate(const QString &text);

} // namespace PgTaskD
