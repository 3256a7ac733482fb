#pragma once
// Small texts of the meeting.

#include "ShMeetingText.h"

#include <QString>

namespace MtText {

// The digit characters of a meeting code, in order.
inline QString digits(const QString &code)
{
    QString out;
    for (const QChar c : code) {
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

// The text "Copy invite" puts on the clipboard; the same composition as the home screen's.
inline QString inviteClip(const QString &link, const QString &meetingId, const QString &passcode)
{
    return ShMeetingText::inviteClip(link, meetingId, passcode);
}

} // namespace MtText
