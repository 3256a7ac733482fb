#include "ShMeetingText.h"
#include "MeetingId.h"

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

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
        r.id = MeetingId::parse(MeetingId::digitsOf(text));
    } else {
        r.id = MeetingId::parse(MeetingId::digitsOf(upTo(text, link + 3, QStringLiteral("?#/"))));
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
    if (text.isEmpty())
        return text;
    QString digits;
    for (const QChar c : text) {
        if (c == u' ' || c == u'-')
            continue;
        if (!isDigit(c))
            return text; // links, personal link names, anything with letters
        digits.append(c);
    }
    if (digits.size() > MeetingId::kDigits)
        return text;
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i == 3 || i == 6)
            out.append(u' ');
        out.append(digits.at(i));
    }
    return out;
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
    QString id = meetingId;
    id.remove(u' ');
    id.remove(u'-');
    const QString grouped = MeetingId::grouped(id);
    const QString shown = grouped != id ? grouped : meetingId;

    const QString lineBreak = QStringLiteral("\r\n");
    QString text = QStringLiteral("Join Tandro meeting") + lineBreak + link;
    if (!shown.isEmpty())
        text += lineBreak + lineBreak + QStringLiteral("Meeting ID: ") + shown;
    if (!passcode.isEmpty())
        text += (shown.isEmpty() ? lineBreak + lineBreak : lineBreak) + QStringLiteral("Passcode: ") + passcode;
    return text;
}
