#pragma once
// A meeting's ID: ten digits, typed or pasted with blanks and dashes between them, shown in
// groups of 3, 3 and 4. Read once where it enters the app (a link, the join field, the
// service's answer) and carried as this value to the room. The text helpers around it are in
// MeetingIdText.h, so that only the few who group or clean typed IDs rebuild when they change.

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

private:
    QString m_digits;
};
