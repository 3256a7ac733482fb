#pragma once
// Small texts of the meeting.

#include "MeetingIdText.h"
#include "ShMeetingText.h"
#include "ShText.h"

#include <algorithm>

#include <QDateTime>
#include <QString>

namespace MtText {

// The text "Copy invite" puts on the clipboard; the same composition as the home screen's.
inline QString inviteClip(const QString &link, const QString &meetingId, const QString &passcode)
{
    return ShMeetingText::inviteClip(link, meetingId, passcode);
}

// Why this computer cannot take part in an end-to-end encrypted meeting while its own setting
// keeps end-to-end encryption off: the setting, not the app, is what refuses. `switched`: the host
// switched a running meeting over; else the meeting was encrypted when joined.
inline QString e2eeSettingOff(bool switched)
{
    const QString off = QStringLiteral("end-to-end encryption is turned off in Tandro's settings on this computer "
                                       "(\"experimental.e2ee\" in settings.json).");
    return switched ? QStringLiteral("The host switched this meeting to end-to-end encryption, and ") + off +
                          QStringLiteral(" Turn it on, or ask the host to switch back to Standard encryption, then "
                                         "join again.")
                    : QStringLiteral("This meeting is end-to-end encrypted, and ") + off +
                          QStringLiteral(" Turn it on and join again, or ask the host to switch the meeting to "
                                         "Standard encryption.");
}

// The host's notice when the service kept a joiner out of this end-to-end encrypted meeting
// because the joiner's app keeps end-to-end encryption off.
inline QString e2eeRefused(const QString &name)
{
    const QString who = name.trimmed().isEmpty() ? QStringLiteral("A participant") : name.trimmed();
    return who + QStringLiteral(" could not join: this meeting is end-to-end encrypted, and end-to-end encryption "
                                "is turned off in their Tandro.");
}

// The upper-cased first characters of the first two space-separated words; "?" when none.
inline QString initials(const QString &name)
{
    return ShText::initials(name);
}

// A 10-character id as "123 456 7890"; any other length unchanged.
inline QString meetingId(const QString &id)
{
    return MeetingIdText::grouped(id);
}

// "9:05 AM" in the local time zone.
inline QString chatClock(const QDateTime &at)
{
    const QTime t = at.toLocalTime().time();
    const int hour = t.isValid() ? t.hour() : 0;
    const int minute = t.isValid() ? t.minute() : 0;
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return QString::asprintf("%d:%02d %s", shown, minute, hour < 12 ? "AM" : "PM");
}

// "01:15" under an hour, "1:02:05" from an hour on.
inline QString recClock(qint64 seconds)
{
    const qint64 s = std::max<qint64>(seconds, 0);
    if (s < 3600)
        return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

} // namespace MtText
