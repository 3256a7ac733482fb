#pragma once
// The shell's date helpers for service time stamps: reading ISO-8601 texts and writing UTC ones,
// local day starts and English date texts in the user's time zone.

#include <QDateTime>
#include <QString>

#include <optional>

class ShDates
{
public:
    // An internet date-time with or without fractional seconds, else the first 16 characters
    // as "yyyy-MM-ddTHH:mm" in UTC; none for an empty text or when neither reads.
    static std::optional<QDateTime> parseIso(const QString &text);
    // "yyyy-MM-ddTHH:mm:ss.000Z" in UTC; the milliseconds are always written as zeros.
    static QString isoUtc(const QDateTime &date);
    // The local start of the day `days` days after the day of `now` (calendar days, so across
    // daylight-saving changes too).
    static QDateTime dayStart(int days, const QDateTime &now);
    // Whole calendar days from the local day of `now` to the local day of `date`.
    static int daysFrom(const QDateTime &now, const QDateTime &date);
    // The date in the user's time zone, in US English, by a Qt date pattern ("ddd, MMM d").
    static QString format(const QDateTime &date, const QString &pattern);
};
