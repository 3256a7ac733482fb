#pragma once
// Meeting IDs as text: the digits in what someone typed or pasted, and the groups an ID is shown in.

#include <QString>
#include <QStringView>

namespace MeetingIdText {

// Only the ASCII digits of text, in order.
QString digitsOf(QStringView text);
// Digits, blanks and dashes only: what a typed ID may hold (the empty text too).
bool isTypedId(QStringView text);
// An ID as the service lists it: nine to eleven digits in groups of three with the longer
// group in the middle ("123 456 789", "123 456 7890", "123 4567 8901"); other texts as they are.
QString grouped(const QString &id);
// An ID as someone wrote it: without its blanks and dashes, grouped when that leaves nine to
// eleven digits; anything else as written.
QString regrouped(const QString &written);
// The join field while typing: up to ten digits, blanks and dashes become "123 456 7890" as
// far as typed; anything else, or more digits, stays as it is.
QString groupedAsTyped(const QString &text);

} // namespace MeetingIdText
