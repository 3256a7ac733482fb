#pragma once
// Service time stamps and display dates: stamps are read as runs of digits in UTC (offsets
// and fractions ignored); dates are shown in US English in the computer's time zone.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

class PgDate
{
public:
    static QTimeZone utc();
    // None for fewer than five digit runs (a date alone) or components far out of range.
    static std::optional<QDateTime> parseIso(const QString &text);
    // A date-format pattern in the usual "MMM d, yyyy" / "h:mm a" / "EEEE" notation.
    static QString format(const QDateTime &date, const QString &pattern);
    // "MMM d" this year, "MMM d, yyyy" otherwise, then ", h:mm a" when asked; "" for none.
    static QString fmt(const std::optional<QDateTime> &date, bool withTime);
    // 100-ns ticks since 1601-01-01 UTC at whole-second resolution; 0 before 1601.
    static quint64 ticks(const QDateTime &date);
    // A clock time in the user's short style; the C locale's style carries seconds, so a
    // computer without a locale set gets US English instead.
    static QString shortTime(const QTime &time);
    // The pattern in Qt's date-format letters.
    static QString qtPattern(const QString &pattern);
};
