#pragma once
// A meeting's ID: ten digits, typed or pasted with blanks and dashes between them, shown in
// groups of 3, 3 and 4. Read once where it enters the app (a link, the join field, the
// service's answer) and carried as this value to the room.

#include <QString>
#include <QStringView>

class MeetingId
{
public:
    static constexpr int kDigits = 10;
    // What the user is told wherever an ID they gave is not one.
    static inline const QString kNotAnId = QStringLiteral("A Meeting ID is 10 digits.");

    MeetingId() = default;

    // Digits, blanks and dashes holding exactly ten digits; anything else gives an invalid ID.
    static MeetingId parse(QStringView text);
    // The digits among whatever else text holds, when there are ten: the join field reads a
    // pasted ID this way.
    static MeetingId fromDigitsIn(QStringView text);

    bool isValid() const { return !m_digits.isEmpty(); }
    // The ten digits; empty when not valid.
    const QString &digits() const { return m_digits; }
    // "123 456 7890"; empty when not valid.
    QString shown() const;

    bool operator==(const MeetingId &) const = default;

    // Only the ASCII digits of text, in order.
    static QString digitsOf(QStringView text);
    // Digits, blanks and dashes only: what a typed ID may hold (the empty text too).
    static bool isTypedId(QStringView text);
    // An ID as the service lists it: nine to eleven digits in groups of three with the longer
    // group in the middle ("123 456 789", "123 456 7890", "123 4567 8901"); other texts as they are.
    static QString grouped(const QString &id);
    // An ID as someone wrote it: without its blanks and dashes, grouped when that leaves nine to
    // eleven digits; anything else as written.
    static QString regrouped(const QString &written);
    // The join field while typing: up to ten digits, blanks and dashes become "123 456 7890" as
    // far as typed; anything else, or more digits, stays as it is.
    static QString groupedAsTyped(const QString &text);

private:
    QString m_digits;
};
