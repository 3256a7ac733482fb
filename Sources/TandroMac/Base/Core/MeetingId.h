#pragma once
// A meeting's ID: ten digits, typed or pasted with blanks and dashes between them, shown in
// groups of 3, 3 and 4. Pure functions.

#include <QString>

#include <optional>

class MeetingId
{
public:
    static constexpr int kDigits = 10;

    // Only the ASCII digits of text, in order.
    static QString digits(const QString &text);
    // Digits, blanks and dashes only: what a typed ID may hold (the empty text too).
    static bool isTypedId(const QString &text);
    // The digits of a typed ID that has exactly ten of them; none when anything else is in it.
    static std::optional<QString> parse(const QString &text);
    static bool isValid(const QString &text) { return parse(text).has_value(); }
    // "123 456 7890" for any text of exactly ten characters; other texts as they are.
    static QString grouped(const QString &id);
};
