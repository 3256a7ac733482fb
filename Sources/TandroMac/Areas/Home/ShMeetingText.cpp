#include "ShMeetingText.h"
#include "MeetingId.h"

namespace {

// The text from `from` up to the first of `stops`, or to the end.
QString upTo(const QString &text, qsizetype from, const QString &stops)
{
    qsizetype end = from;
    while (end < text.size() && !stops.contains(text.at(end)))
        ++end;
    return text.mid(from, end - from);
}

} // namespace

ShMeetingText::JoinInput ShMeetingText::parseJoinInput(const QString &text)
{
    JoinInput r;
    const qsizetype link = text.indexOf(QLatin1String("/j/"));
    if (link < 0) {
        r.id = MeetingId::fromDigitsIn(text);
    } else {
        r.id = MeetingId::fromDigitsIn(upTo(text, link + 3, QStringLiteral("?#/")));
        qsizetype key = text.indexOf(QLatin1String("pc="));
        qsizetype keyLength = 3;
        if (key < 0) {
            key = text.indexOf(QLatin1String("pwd="));
            keyLength = 4;
        }
        if (key >= 0)
            r.pc = upTo(text, key + keyLength, QStringLiteral("&#"));
    }
    return r;
}

QString ShMeetingText::regroup(const QString &text)
{
    return MeetingId::groupedAsTyped(text);
}

QStringList ShMeetingText::pushRecent(const QStringList &recent, const QString &digits)
{
    QStringList out = recent;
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
    const QString shown = MeetingId::regrouped(meetingId);

    const QString lineBreak = QStringLiteral("\r\n");
    QString text = QStringLiteral("Join Tandro meeting") + lineBreak + link;
    if (!shown.isEmpty())
        text += lineBreak + lineBreak + QStringLiteral("Meeting ID: ") + shown;
    if (!passcode.isEmpty())
        text += (shown.isEmpty() ? lineBreak + lineBreak : lineBreak) + QStringLiteral("Passcode: ") + passcode;
    return text;
}
