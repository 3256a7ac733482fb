#pragma once
// The texts around a meeting ID: reading what the user typed or pasted (an ID or a join link
// with its passcode), grouping an ID for display and while typing, the recent-IDs list, and the
// invitation text that is copied. Pure functions.

#include "MeetingId.h"

#include <QString>
#include <QStringList>

class ShMeetingText
{
public:
    static constexpr int kRecentMax = 5;

    struct JoinInput
    {
        MeetingId id;
        QString pc;

        bool ok() const { return id.isValid(); }

        bool operator==(const JoinInput &) const = default;
    };

    // A typed ID (separators ignored), or a link holding "/j/<id>" with "pc=" or "pwd=".
    static JoinInput parseJoinInput(const QString &text);
    // Digits, blanks and dashes of up to ten digits become "123 456 7890" as far as typed;
    // anything else, or more digits, stays as it is.
    static QString regroup(const QString &text);
    // The ID put first, without repeats, at most five.
    static QStringList pushRecent(const QStringList &recent, const QString &digits);
    // "Join Tandro meeting", the link, then the ID and passcode lines; empty without a link.
    static QString inviteClip(const QString &link, const QString &meetingId, const QString &passcode);
};
