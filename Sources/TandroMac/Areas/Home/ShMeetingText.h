#pragma once
// The texts around a meeting ID: grouping an ID for display and while typing, the recent-IDs
// list, and the invitation text that is copied (JoinInput reads what was typed). Pure functions.

#include <QString>
#include <QStringList>

class ShMeetingText
{
public:
    static constexpr int kRecentMax = 5;

    // Digits, blanks and dashes of up to ten digits become "123 456 7890" as far as typed;
    // anything else, or more digits, stays as it is.
    static QString regroup(const QString &text);
    // The ID put first, without repeats, at most five.
    static QStringList pushRecent(const QStringList &recent, const QString &digits);
    // "Join Tandro meeting", the link, then the ID and passcode lines; empty without a link.
    static QString inviteClip(const QString &link, const QString &meetingId, const QString &passcode);
};
