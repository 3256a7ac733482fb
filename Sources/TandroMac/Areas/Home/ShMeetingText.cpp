/*
 * Builds the meeting-ID texts of the join and invitation views without keeping any state; the
 * grouping itself is left to MeetingIdText.
 */
#include "ShMeetingText.h"
#include "MeetingIdText.h"

QString ShMeetingText::regroup(const QString &text)
{
    return MeetingIdText::groupedAsTyped(text);
}

QStringList ShMeetingText::pushRecent(const QStringList &recent, const QString &digits)
{
    QStringList out = recent;
    // Removing before prepending moves a repeated ID to the front instead of listing it twice.
    out.removeAll(digits);
    out.prepend(digits);
    while (out.size() > kRecentMax)
        out.removeLast();
    return out;
}

QString ShMeetingText::inviteClip(const QString &link, const QString &meetingId, const QString &passcode)
{
    if (link.isEmpty())
        return QString();
    const QString shown = MeetingIdText::regrouped(meetingId);

    const QString lineBreak = QStringLiteral("\r\n");
    QString text = QStringLiteral("Join Tandro meeting") + lineBreak + link;
    if (!shown.isEmpty())
        text += lineBreak + lineBreak + QStringLiteral("Meeting ID: ") + shown;
    // The blank line falls before whichever detail comes first, so a passcode without an ID still
    // stands apart from the link.
    if (!passcode.isEmpty())
        text += (shown.isEmpty() ? lineBreak + lineBreak : lineBreak) + QStringLiteral("Passcode: ") + passcode;
    return text;
}
