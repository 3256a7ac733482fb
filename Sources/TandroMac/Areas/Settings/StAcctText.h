#pragma once
// The My account page's texts: a role word as a label, a sign-in time, a last-seen line, and
// the sentence for a failed service call. Pure, apart from the time zone handed in.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace StAcctText {

// TEACHER gives Teacher, SCHOOL_ADMIN gives School admin.
QString roleText(const QString &role);
// "03/04/2025 03:07 PM"; "" when the text is no ISO 8601 date-time.
QString signInText(const QString &iso, const QTimeZone &zone = QTimeZone::systemTimeZone());
// "Active now" within five minutes (or ahead), "Today, 3:07 PM", "Mar 4, 3:07 PM",
// "Mar 4, 2025"; "" when the text does not parse.
QString lastSeen(const QString &iso, const QDateTime &now, const QTimeZone &zone = QTimeZone::systemTimeZone());
// The answer's "message", else its "error", when a non-empty string; else the fallback.
QString errorMessage(const QByteArray &body, const QString &fallback);

} // namespace StAcctText
