/*
 * Mirrors a meeting into a team chat conversation that is looked up by meeting id on each call.
 * started creates the conversation when there is none, while ended and line do nothing without it,
 * so started has to come first. Start and end marks are stored as messages too, and the newest of
 * them serves as the meeting's state, so no separate running flag has to be kept in step.
 */
#include "ServiceTeamChatMeeting.h"

#include "ServiceDb.h"
#include "ServiceTeamChat.h"
#include "TandroService.h"

#include <QRandomGenerator>

namespace ServiceTeamChatMeeting {

namespace {

const QString kStarted = QStringLiteral("meeting_started");
const QString kEnded = QStringLiteral("meeting_ended");

// The last start or end marked in the conversation; empty when none.
QString lastMark(TandroService &s, const QString &convId)
{
    // Ordinary lines have an empty systemKind and are passed over, so chat after a start does not
    // hide it.
    const auto v = s.db().scalar(QStringLiteral("SELECT systemKind FROM team_chat_msgs WHERE convId = ? AND "
                                                "systemKind <> '' ORDER BY seq DESC LIMIT 1"),
                                 {convId});
    return v ? v->toString() : QString();
}

void mark(TandroService &s, const QString &convId, const QString &kind)
{
    ServiceTeamChat::Line l;
    l.systemKind = kind;
    l.source = QStringLiteral("meeting");
    ServiceTeamChat::addLine(s, convId, l);
}

} // namespace

QString conversationOf(TandroService &service, const QString &meetingId)
{
    // Should a meeting have two conversations, the oldest is taken for every caller, which keeps
    // later marks and lines together.
    const auto v = service.db().scalar(
        QStringLiteral("SELECT id FROM team_chat_convs WHERE kind = 2 AND meetingId = ? ORDER BY createdAt LIMIT 1"),
        {meetingId});
    return v ? v->toString() : QString();
}

void started(TandroService &service, const QString &meetingId)
{
    QString convId = conversationOf(service, meetingId);
    if (convId.isEmpty()) {
        // The academy the meeting was made in, else its host's; a meeting of no academy has none.
        QSqlQuery m = service.db().query(
            QStringLiteral("SELECT m.topic, m.hostId, COALESCE(m.orgId, u.activeOrg, '') FROM meetings m "
                           "JOIN users u ON u.id = m.hostId WHERE m.id = ?"),
            {meetingId});
        // Without a meeting and host row, or without an academy, nothing is created, and ended and
        // line then have no effect for this meeting.
        if (!m.next() || m.value(2).toString().isEmpty())
            return;
        convId = QStringLiteral("mc-") + QString::number(QRandomGenerator::system()->generate64(), 16);
        if (!service.db().exec(QStringLiteral("INSERT INTO team_chat_convs (id, orgId, kind, name, meetingId, "
                                              "createdBy, createdAt) VALUES (?, ?, 2, ?, ?, ?, ?)"),
                               {convId, m.value(2).toString(), m.value(0).toString(), meetingId, m.value(1).toString(),
                                service.now().toMSecsSinceEpoch()}))
            return;
    }
    // Each of the host's devices starts it again; only a fresh start is marked.
    if (lastMark(service, convId) != kStarted)
        mark(service, convId, kStarted);
}

void ended(TandroService &service, const QString &meetingId)
{
    const QString convId = conversationOf(service, meetingId);
    // The calls start, start, end, end leave one start and one end: the second end finds kEnded as
    // the last mark. A later start is marked again.
    if (!convId.isEmpty() && lastMark(service, convId) == kStarted)
        mark(service, convId, kEnded);
}

void line(TandroService &service, const QString &meetingId, const MeetingLine &in)
{
    const QString convId = conversationOf(service, meetingId);
    if (convId.isEmpty())
        return;
    // A signed-in member writes as themself; a guest as their seat.
    const QString userId = service.db()
                               .scalar(QStringLiteral("SELECT userId FROM meeting_room_seats WHERE meetingId = ? AND "
                                                      "identity = ?"),
                                       {meetingId, in.identity})
                               .value_or(QString())
                               .toString();
    ServiceTeamChat::Line l;
    // An identity with no seat row, or a seat with no userId, counts as a guest, and the seat
    // identity then stands in as the author id.
    l.guest = userId.isEmpty();
    l.authorId = l.guest ? in.identity : userId;
    l.authorName = in.name;
    l.text = in.text;
    l.clientMsgId = in.clientMsgId;
    l.source = QStringLiteral("meeting");
    l.priv = in.direct;
    l.toName = in.toName;
    ServiceTeamChat::addLine(service, convId, l);
}

} // namespace ServiceTeamChatMeeting
