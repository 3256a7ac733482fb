#pragma once
// The shell's date helpers for service time stamps: reading ISO-8601 texts and writing UTC ones.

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
};
