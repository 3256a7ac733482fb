#pragma once
// A meeting's chat in its academy's team chat: the meeting chat conversation is made when the
// host first starts the meeting, a system line marks each start and end, and every line of the
// in-meeting chat is kept there as sent during the meeting (a direct line as private).

#include <QString>

class TandroService;

namespace ServiceTeamChatMeeting {

// The host started the meeting: the conversation exists, and a start is marked once.
void started(TandroService &service, const QString &meetingId);
// The host ended it for everyone.
void ended(TandroService &service, const QString &meetingId);

struct MeetingLine
{
    QString identity; // the sender's seat
    QString name;
    QString text;
    QString clientMsgId;
    QString toName; // empty unless the line went to one person
    bool direct = false;
};
void line(TandroService &service, const QString &meetingId, const MeetingLine &line);

// The team chat conversation of a meeting; empty when it has none.
QString conversationOf(TandroService &service, const QString &meetingId);

} // namespace ServiceTeamChatMeeting
