#pragma once
// The academy's team chat under /v1/orgs/:org/chat: direct messages, channels and meeting chats,
// their messages in cursor pages, read positions, stars, people and link previews. Only owners,
// admins and teachers of the academy reach it; a direct message is read by its two ends alone.
// The sender of a message is always the signed-in user, never a member of the body.

#include <QString>

class TandroService;

namespace ServiceTeamChat {

// What a message may hold, as the app's composer allows.
inline constexpr qsizetype kTextMax = 2000;
inline constexpr qsizetype kNameMax = 80;
inline constexpr int kPageMax = 100;

void install(TandroService &service);
bool ensureSchema(TandroService &service);

// A channel of the academy, for tests and the seed; its id, empty on failure.
QString addChannel(TandroService &service, const QString &orgId, const QString &name, const QString &createdBy);
// A stored message as it came: a meeting's lines say so in `source`, its start and end are
// system lines, and a private line is read only by owners and admins who ask.
struct Line
{
    QString authorId;
    QString authorName;
    QString text;
    QString clientMsgId;
    QString systemKind;
    QString source;
    bool priv = false;
    QString toName;
    bool guest = false;
};
QString addLine(TandroService &service, const QString &convId, const Line &line);
// A stored message written by `authorId` (the seed's and the benchmarks' road); its id.
QString addMessage(TandroService &service, const QString &convId, const QString &authorId, const QString &text);

} // namespace ServiceTeamChat
