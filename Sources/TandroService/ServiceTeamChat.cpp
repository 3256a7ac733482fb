/*
 * Serves an academy's staff chat over HTTP: direct messages, channels and meeting chats share one
 * set of SQLite tables and are told apart by a kind number. A request passes through orgRoute,
 * where admit turns the signed-in user into a Caller or refuses, and for a single conversation
 * also through convRoute, which loads the Conv its handler works on. Sent, seeded and added
 * messages end in store, which inserts the row and moves the conversation's lastSeq and the
 * sender's read position. Lists sort by that lastSeq, and unread counts compare message seqs with
 * the read position. ensureSchema has to run before the queries here can work.
 */
#include "ServiceTeamChat.h"

#include "ServiceDb.h"
#include "ServiceFields.h"
#include "ServiceSeed.h"
#include "ServiceTeamChatCursor.h"
#include "ServiceTeamChatPages.h"
#include "ServiceTimes.h"
#include "TandroService.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QSqlQuery>

namespace ServiceTeamChat {

namespace {

// kind: 0 direct message, 1 channel, 2 meeting chat. lastSeq orders the list; seq orders messages
// and never repeats, so a page that continues below a seq neither skips nor repeats a message
// whatever arrives meanwhile.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS team_chat_convs (id TEXT PRIMARY KEY, orgId TEXT NOT NULL, "
                   "kind INTEGER NOT NULL, name TEXT NOT NULL DEFAULT '', meetingId TEXT NOT NULL DEFAULT '', "
                   "createdBy TEXT NOT NULL, createdAt INTEGER NOT NULL, archivedAt INTEGER NOT NULL DEFAULT 0, "
                   "lastSeq INTEGER NOT NULL DEFAULT 0, lastAt INTEGER NOT NULL DEFAULT 0)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS team_chat_dm_ends (convId TEXT NOT NULL, userId TEXT NOT NULL, "
                   "PRIMARY KEY (convId, userId))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS team_chat_msgs (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "id TEXT NOT NULL UNIQUE, convId TEXT NOT NULL, authorId TEXT NOT NULL, authorName TEXT NOT NULL, "
                   "text TEXT NOT NULL, clientMsgId TEXT NOT NULL DEFAULT '', createdAt INTEGER NOT NULL)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS team_chat_msgs_conv ON team_chat_msgs (convId, seq)"),
    // One stored message per client id: a retried send finds the first one.
    QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS team_chat_msgs_client ON team_chat_msgs "
                   "(convId, authorId, clientMsgId) WHERE clientMsgId <> ''"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS team_chat_reads (convId TEXT NOT NULL, userId TEXT NOT NULL, "
                   "seq INTEGER NOT NULL, at INTEGER NOT NULL, PRIMARY KEY (convId, userId))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS team_chat_stars (userId TEXT NOT NULL, convId TEXT NOT NULL, "
                   "PRIMARY KEY (userId, convId))"),
};

// What a meeting's lines add to a message; older databases learn the columns.
const QList<std::pair<QString, QString>> kLineColumns = {
    {QStringLiteral("systemKind"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("source"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("priv"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
    {QStringLiteral("toName"), QStringLiteral("TEXT NOT NULL DEFAULT ''")},
    {QStringLiteral("guest"), QStringLiteral("INTEGER NOT NULL DEFAULT 0")},
};

// admit gives this same refusal to a stranger to the academy and to a member in another role, so
// the answer does not tell the two apart.
const QString kNoChat = QStringLiteral("Chat is available to teachers and admins of your academy.");
const QString kNotFound = QStringLiteral("Conversation not found");
// Shared by the three id fields that clients send: clientMsgId, userId and messageId.
constexpr qsizetype kIdMax = 80;

// 64 random bits in hex behind a prefix: "m-" for messages, "dm-", "ch-" and "mc-" for
// conversations. The number is not padded, so lengths vary; 255 would give "m-ff". Nothing here
// looks for a clash first: the id columns are unique, so a repeated id makes the INSERT fail.
QString newId(const char *prefix)
{
    return QLatin1String(prefix) + QString::number(QRandomGenerator::system()->generate64(), 16);
}

// Zero stands for "never" in the time columns (lastAt, archivedAt), so zero or less gives an empty
// string instead of a date in 1970. Clients see "" for an open channel's archivedAt or for the
// lastMessageAt of a conversation with no messages.
QString isoMs(qint64 ms)
{
    return ms > 0 ? ServiceTimes::iso(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())) : QString();
}

// Who is asking and in which academy. admit fills it anew for each request, and handlers take the
// user and academy from here, not from the request, so their queries stay within the academy that
// was checked.
struct Caller
{
    QString userId;
    QString orgId;
    QString role;
    QString name;
    // Owners and admins pass, teachers do not. It decides who may create channels, archive
    // conversations and read a meeting's private lines.
    bool manages() const { return role == QLatin1String("OWNER") || role == QLatin1String("ADMIN"); }
};

// The signed-in user as a chat member of the academy in the path, or the refusal.
std::optional<ServiceReply> admit(TandroService &s, const ServiceRequest &req, Caller &out)
{
    // The academy is the one named in the path, not the user's active one, so somebody who belongs
    // to two academies is admitted to each by the role held there.
    out.userId = req.userId;
    out.orgId = req.params.value(QStringLiteral("org"));
    QSqlQuery q =
        s.db().query(QStringLiteral("SELECT m.role, u.name FROM memberships m JOIN users u ON u.id = m.userId "
                                    "WHERE m.userId = ? AND m.orgId = ?"),
                     {out.userId, out.orgId});
    // The join needs both a membership and a users row; without either there is no role to judge
    // and the caller is refused.
    if (!q.next())
        return ServiceReply::error(403, kNoChat);
    out.role = q.value(0).toString();
    out.name = q.value(1).toString();
    static const QStringList chatRoles = {QStringLiteral("OWNER"), QStringLiteral("ADMIN"), QStringLiteral("TEACHER")};
    if (!chatRoles.contains(out.role))
        return ServiceReply::error(403, kNoChat);
    return std::nullopt;
}

// One row of team_chat_convs as the handlers need it. conversation fills it by position, so the
// order of these fields has to stay the order of the columns in its SELECT.
struct Conv
{
    QString id;
    int kind = 0;
    QString name;
    QString meetingId;
    // Zero while the conversation is open, otherwise the moment it was archived in milliseconds
    // since 1970.
    qint64 archivedAt = 0;
    qint64 lastSeq = 0;
    qint64 lastAt = 0;
};

// A conversation of the caller's academy that the caller may read: a direct message only for its
// two ends. Anything else reads as missing, so ids of others' conversations reveal nothing.
std::optional<Conv> conversation(TandroService &s, const Caller &c, int kind, const QString &id)
{
    // The kind must match as well as the id, so a channel's id under the dms path finds nothing.
    // For kind 0 the EXISTS also asks for the caller's own row in team_chat_dm_ends; for channels
    // and meeting chats, being admitted to the academy is enough.
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT id, kind, name, meetingId, archivedAt, lastSeq, lastAt FROM team_chat_convs "
                       "WHERE id = ? AND orgId = ? AND kind = ? AND (kind <> 0 OR EXISTS (SELECT 1 FROM "
                       "team_chat_dm_ends e WHERE e.convId = team_chat_convs.id AND e.userId = ?))"),
        {id, c.orgId, kind, c.userId});
    if (!q.next())
        return std::nullopt;
    return Conv{q.value(0).toString(),   q.value(1).toInt(),      q.value(2).toString(),  q.value(3).toString(),
                q.value(4).toLongLong(), q.value(5).toLongLong(), q.value(6).toLongLong()};
}

// Reads the kind from the path word, giving the numbers stored in team_chat_convs.kind. Any word
// other than "dms" and "channels" counts as a meeting chat, so a new sort of conversation needs a
// case here as well as a route.
int kindOf(const ServiceRequest &req)
{
    // In /v1/orgs/:org/chat/dms the kind word has index 5 when the empty element before the
    // leading slash is counted. value() gives an empty string for a shorter path instead of
    // failing.
    const QString k = req.segments.value(5);
    return k == QLatin1String("dms") ? 0 : k == QLatin1String("channels") ? 1 : 2;
}

// "unreadCount" and "lastReadAt" of one conversation for the caller.
void addReadState(TandroService &s, const Caller &c, const QString &convId, QJsonObject &item)
{
    QSqlQuery r = s.db().query(QStringLiteral("SELECT seq, at FROM team_chat_reads WHERE convId = ? AND userId = ?"),
                               {convId, c.userId});
    // Without a read row the position stays 0, below every seq, so all that others wrote counts as
    // unread and "lastReadAt" is left out of the item.
    qint64 readSeq = 0;
    if (r.next()) {
        readSeq = r.value(0).toLongLong();
        item.insert(QStringLiteral("lastReadAt"), isoMs(r.value(1).toLongLong()));
    }
    // The caller's own messages, private lines and system lines never count as unread. With a read
    // position of 10 and then 11 from the caller, 12 from a colleague and 13 a system line, the
    // count is 1.
    const auto n = s.db().scalar(
        QStringLiteral("SELECT COUNT(*) FROM team_chat_msgs WHERE convId = ? AND seq > ? AND authorId <> ? AND "
                       "priv = 0 AND systemKind = ''"),
        {convId, readSeq, c.userId});
    item.insert(QStringLiteral("unreadCount"), n ? n->toInt() : 0);
}

ServiceReply listDms(TandroService &s, const Caller &c)
{
    // The ends table is joined twice: "me" keeps the conversations the caller is an end of,
    // "other" finds the person at the far end. A conversation nobody has written in has lastSeq 0
    // and sorts last; the id settles ties so that the order stays stable.
    QSqlQuery q =
        s.db().query(QStringLiteral("SELECT v.id, v.lastAt, o.id, o.name FROM team_chat_convs v "
                                    "JOIN team_chat_dm_ends me ON me.convId = v.id AND me.userId = ? "
                                    "JOIN team_chat_dm_ends other ON other.convId = v.id AND other.userId <> ? "
                                    "JOIN users o ON o.id = other.userId WHERE v.orgId = ? AND v.kind = 0 "
                                    "ORDER BY v.lastSeq DESC, v.id"),
                     {c.userId, c.userId, c.orgId});
    QJsonArray items;
    while (q.next()) {
        QJsonObject item{{QStringLiteral("id"), q.value(0).toString()},
                         {QStringLiteral("otherUser"), QJsonObject{{QStringLiteral("id"), q.value(2).toString()},
                                                                   {QStringLiteral("name"), q.value(3).toString()}}},
                         {QStringLiteral("lastMessageAt"), isoMs(q.value(1).toLongLong())}};
        // This costs two more queries for each conversation in the list.
        addReadState(s, c, q.value(0).toString(), item);
        items.append(item);
    }
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items}});
}

// The "limit" of the query string, held between 1 and kPageMax. Text that is no number, or too
// large for an int, gives the fallback, while limit=0 or limit=-5 gives 1. The result is at least
// 1 as long as the fallback is, which the paging in messages relies on.
int limitOf(const ServiceRequest &req, int fallback)
{
    bool ok = false;
    const int n = req.query.queryItemValue(QStringLiteral("limit")).toInt(&ok);
    return ok ? std::clamp(n, 1, kPageMax) : fallback;
}

// A meeting is in progress once its host started it and until it ends.
bool meetingLive(TandroService &s, const QString &meetingId)
{
    // Channels and direct messages are stored with an empty meetingId and cannot be live, so the
    // query is spared.
    if (meetingId.isEmpty())
        return false;
    // Both halves are needed: a row whose hostStarted is still 0 is a meeting waiting for its
    // host, and one with endedAt set is over. A meeting with no such row is not live either.
    const auto v = s.db().scalar(
        QStringLiteral("SELECT hostStarted FROM meeting_live WHERE meetingId = ? AND endedAt IS NULL"), {meetingId});
    return v && v->toBool();
}

// A meeting chat's members as its members list names them: whoever wrote in it, and the host.
int meetingChatMembers(TandroService &s, const QString &convId, const QString &meetingId)
{
    // UNION drops duplicates, so a host who also wrote counts once: authors A and B with host A
    // give 2. System lines are left out because a start or end of a meeting is stored without an
    // author and would add an empty member.
    const auto n = s.db().scalar(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT authorId FROM team_chat_msgs WHERE convId = ? AND systemKind = '' "
                       "UNION SELECT hostId FROM meetings WHERE id = ?)"),
        {convId, meetingId});
    return n ? n->toInt() : 0;
}

// Lists channels (kind 1) or meeting chats (kind 2) of the academy, the most recently written
// first. Archived ones appear only with status=all. The two kinds answer with different fields: a
// channel has a name and the time of archiving, a meeting chat has a title and a plain archived
// flag.
ServiceReply listGroups(TandroService &s, const Caller &c, int kind, const ServiceRequest &req)
{
    const bool all = req.query.queryItemValue(QStringLiteral("status")) == QLatin1String("all");
    // The bound "all" switches the archive condition off: true lets each row pass, false leaves
    // only archivedAt = 0. This keeps one SQL text for both cases. The parameters are bound by
    // position, and the first belongs to the star lookup in the column list.
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT v.id, v.name, v.lastAt, v.archivedAt, v.meetingId, "
                       "EXISTS (SELECT 1 FROM team_chat_stars st WHERE st.convId = v.id AND st.userId = ?) "
                       "FROM team_chat_convs v WHERE v.orgId = ? AND v.kind = ? AND (? OR v.archivedAt = 0) "
                       "ORDER BY v.lastSeq DESC, v.id LIMIT ?"),
        {c.userId, c.orgId, kind, all, limitOf(req, kPageMax)});
    QJsonArray items;
    while (q.next()) {
        const QString id = q.value(0).toString();
        QJsonObject item{{QStringLiteral("id"), id}, {QStringLiteral("lastMessageAt"), isoMs(q.value(2).toLongLong())}};
        if (kind == 1) {
            item.insert(QStringLiteral("name"), q.value(1).toString());
            item.insert(QStringLiteral("archivedAt"), isoMs(q.value(3).toLongLong()));
        } else {
            // Counted per row with its own query, as is the live state below, so the cost of the
            // list grows with the number of meeting chats shown.
            const int members = meetingChatMembers(s, id, q.value(4).toString());
            item.insert(QStringLiteral("title"), q.value(1).toString());
            item.insert(QStringLiteral("meetingId"), q.value(4).toString());
            item.insert(QStringLiteral("archived"), q.value(3).toLongLong() != 0);
            item.insert(QStringLiteral("live"), meetingLive(s, q.value(4).toString()));
            item.insert(QStringLiteral("memberCount"), members);
            item.insert(QStringLiteral("starred"), q.value(5).toBool());
        }
        addReadState(s, c, id, item);
        items.append(item);
    }
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items}});
}

// messageJson and messages read these columns by number, so their order is part of the contract:
// seq is 6 and guest is 11. Add new columns at the end.
const QString kMessageColumns =
    QStringLiteral("id, text, authorId, authorName, createdAt, clientMsgId, seq, systemKind, source, priv, "
                   "toName, guest");

// Turns the current row of a kMessageColumns query into the client's message; the query must
// already stand on a row. "system" wins over "guest" in authorKind. The keys systemKind, source,
// visibility and toName are present only when they apply, so their absence carries meaning.
QJsonObject messageJson(const QSqlQuery &q)
{
    const QString systemKind = q.value(7).toString();
    const bool guest = q.value(11).toBool();
    QJsonObject m{{QStringLiteral("id"), q.value(0).toString()},
                  {QStringLiteral("text"), q.value(1).toString()},
                  {QStringLiteral("authorId"), q.value(2).toString()},
                  {QStringLiteral("authorName"), q.value(3).toString()},
                  {QStringLiteral("authorKind"), !systemKind.isEmpty() ? QStringLiteral("system")
                                                 : guest               ? QStringLiteral("guest")
                                                                       : QStringLiteral("staff")},
                  {QStringLiteral("guest"), guest},
                  {QStringLiteral("createdAt"), isoMs(q.value(4).toLongLong())},
                  {QStringLiteral("clientMsgId"), q.value(5).toString()}};
    if (!systemKind.isEmpty())
        m.insert(QStringLiteral("systemKind"), systemKind);
    if (!q.value(8).toString().isEmpty())
        m.insert(QStringLiteral("source"), q.value(8).toString());
    // The addressee's name goes out only with a private line, together with the mark that it is
    // private.
    if (q.value(9).toBool()) {
        m.insert(QStringLiteral("visibility"), QStringLiteral("private"));
        m.insert(QStringLiteral("toName"), q.value(10).toString());
    }
    return m;
}

// Answers one page of a conversation, oldest message first, with a nextCursor while older messages
// remain. Paging runs backwards in time: the first request gives the newest page, and each cursor
// leads to the one before it.
ServiceReply messages(TandroService &s, const Caller &c, const Conv &v, const ServiceRequest &req)
{
    // Without a cursor the bound lies above any real seq, so the same "seq < ?" serves the first
    // page too.
    qint64 before = std::numeric_limits<qint64>::max();
    const QString cursor = req.query.queryItemValue(QStringLiteral("cursor"), QUrl::FullyDecoded);
    if (!cursor.isEmpty()) {
        // The conversation's id goes in with the cursor, both here and when one is made, and a
        // cursor that cannot be read for this conversation is answered with 400 instead of
        // starting over at the newest page.
        const auto at = ServiceTeamChatCursor::read(s, v.id, cursor);
        if (!at)
            return ServiceReply::error(400,
                                       QStringLiteral("The cursor is not valid any more. Reload the conversation."));
        before = *at;
    }
    const int limit = limitOf(req, 50);
    // Never a null text: SQLite's NULL would match nothing.
    const QString text = req.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded) + QStringLiteral("");
    // The search text is a bound value matched literally: its % and _ are escaped.
    QString like = text;
    // The backslash has to be doubled first. Done last, it would also double the backslashes just
    // put before % and _, and the wildcards would work again. "50%_a" becomes "50\%\_a", which the
    // ESCAPE clause of the query reads as the plain text.
    like.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    // A meeting's private lines are the owners' and admins' to read, and only when they ask.
    const bool withPrivate = c.manages() && req.query.queryItemValue(QStringLiteral("includePrivate")) == u'1';
    // The unescaped text decides whether there is a search at all; the escaped one is what LIKE
    // compares. Private lines are filtered out in SQL, before the limit, so hidden lines neither
    // shorten a page nor show up as a gap. A teacher who asks for them gets the ordinary page
    // without an error.
    QSqlQuery q =
        s.db().query(QStringLiteral("SELECT ") + kMessageColumns +
                         QStringLiteral(" FROM team_chat_msgs WHERE convId = ? AND seq < ? AND (? OR priv = 0) AND "
                                        "(? = '' OR text LIKE '%' || ? || '%' ESCAPE '\\') ORDER BY seq DESC LIMIT ?"),
                     {v.id, before, withPrivate, text, like, limit + 1});
    QList<QJsonObject> page;
    qint64 lowest = 0;
    bool more = false;
    while (q.next()) {
        // One row more than the page was asked for, only to learn whether older messages exist.
        // With a limit of 50 and 51 rows, the 51st sets "more" and is not sent; with exactly 50
        // there is no nextCursor, so the client makes no empty last request.
        if (page.size() == limit) {
            more = true;
            break;
        }
        // Rows arrive newest first so that LIMIT keeps the newest; prepending turns the page into
        // reading order.
        page.prepend(messageJson(q));
        // After the loop this is the seq of the oldest message on the page. The next page asks for
        // seqs strictly below it, so the message is not sent twice.
        lowest = q.value(6).toLongLong();
    }
    QJsonArray items;
    for (const QJsonObject &m : std::as_const(page))
        items.append(m);
    QJsonObject answer{{QStringLiteral("items"), items}};
    if (more) {
        const QString next = ServiceTeamChatCursor::make(s, v.id, lowest);
        if (next.isEmpty())
            return s.storageFailure();
        answer.insert(QStringLiteral("nextCursor"), next);
    }
    return ServiceReply::json(answer);
}

// Never a null text: SQLite's NULL would break the NOT NULL columns.
QString nonNull(const QString &v)
{
    return v.isNull() ? QStringLiteral("") : v;
}

// Stores a message; an id the same sender already used in this conversation gives that message.
std::optional<QString> store(TandroService &s, const QString &convId, const Line &line)
{
    const QString &authorId = line.authorId;
    // Only messages with a client id are checked for repeats. Empty ids are outside the unique
    // index too, so any number of messages may go without one. On a repeat the first message's id
    // is returned and nothing is changed, not even when the new text differs.
    if (!line.clientMsgId.isEmpty()) {
        const auto known = s.db().scalar(
            QStringLiteral("SELECT id FROM team_chat_msgs WHERE convId = ? AND authorId = ? AND clientMsgId = ?"),
            {convId, authorId, line.clientMsgId});
        if (known)
            return known->toString();
    }
    const QString id = newId("m-");
    const qint64 now = s.now().toMSecsSinceEpoch();
    // The second statement runs only if the INSERT succeeded, and needs it to have run, as it
    // takes the new highest seq for lastSeq. That value brings the conversation to the top of its
    // list. Each text goes through nonNull because a default QString is null and would be bound as
    // NULL.
    if (!s.db().exec(QStringLiteral("INSERT INTO team_chat_msgs (id, convId, authorId, authorName, text, clientMsgId, "
                                    "createdAt, systemKind, source, priv, toName, guest) VALUES (?, ?, ?, ?, ?, ?, "
                                    "?, ?, ?, ?, ?, ?)"),
                     {id, convId, nonNull(authorId), nonNull(line.authorName), nonNull(line.text),
                      nonNull(line.clientMsgId), now, nonNull(line.systemKind), nonNull(line.source), line.priv,
                      nonNull(line.toName), line.guest}) ||
        !s.db().exec(QStringLiteral("UPDATE team_chat_convs SET lastSeq = (SELECT MAX(seq) FROM team_chat_msgs WHERE "
                                    "convId = ?), lastAt = ? WHERE id = ?"),
                     {convId, now, convId}))
        return std::nullopt;
    // The sender has read what they wrote; a start or end of a meeting has no sender.
    if (!authorId.isEmpty())
        s.db().exec(QStringLiteral("INSERT OR REPLACE INTO team_chat_reads (convId, userId, seq, at) VALUES "
                                   "(?, ?, (SELECT seq FROM team_chat_msgs WHERE id = ?), ?)"),
                    {convId, authorId, id, now});
    return id;
}

// Stores a message from the caller and answers 201 with its id; a retried clientMsgId gets the
// same id and status again. The archive check sits here and not in store, so addMessage and
// addLine can still write to an archived conversation.
ServiceReply post(TandroService &s, const Caller &c, const Conv &v, const ServiceRequest &req)
{
    const auto body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    ServiceFields fields(*body);
    const auto text = fields.text(QStringLiteral("text"), ServiceFields::Need::Required);
    const auto clientMsgId = fields.text(QStringLiteral("clientMsgId"), ServiceFields::Need::Optional);
    // text and clientMsgId may be dereferenced only after this check.
    if (!fields.ok())
        return fields.refusal();
    if (v.archivedAt != 0)
        return ServiceReply::error(409, QStringLiteral("This conversation is archived."));
    Line line;
    line.authorId = c.userId;
    // The name is stored with the message, and messageJson reads it from there, not from users.
    line.authorName = c.name;
    line.text = *text;
    line.clientMsgId = *clientMsgId;
    const auto id = store(s, v.id, line);
    if (!id)
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("id"), *id}}, 201);
}

// Moves the caller's read position to a given message, or to the newest one when no messageId is
// sent, and answers with the resulting unread state. In a conversation without messages nothing is
// stored and the count is 0.
ServiceReply markRead(TandroService &s, const Caller &c, const Conv &v, const ServiceRequest &req)
{
    // A missing body, a missing key and a value that is no string all end as an empty id, which
    // means "up to the newest".
    const QString messageId = req.jsonObject().value_or(QJsonObject()).value(QStringLiteral("messageId")).toString();
    // The given id is looked up within this conversation only, since a seq taken from another one
    // would make a false position. The time saved with the position is the message's own
    // createdAt, not the moment of this request.
    QSqlQuery m = s.db().query(
        messageId.isEmpty()
            ? QStringLiteral("SELECT seq, createdAt FROM team_chat_msgs WHERE convId = ? ORDER BY seq DESC LIMIT 1")
            : QStringLiteral("SELECT seq, createdAt FROM team_chat_msgs WHERE convId = ? AND id = ?"),
        messageId.isEmpty() ? QVariantList{v.id} : QVariantList{v.id, messageId});
    if (m.next()) {
        // A read position only moves forward.
        if (!s.db().exec(
                QStringLiteral("INSERT INTO team_chat_reads (convId, userId, seq, at) VALUES (?, ?, ?, ?) "
                               "ON CONFLICT (convId, userId) DO UPDATE SET seq = excluded.seq, at = excluded.at "
                               "WHERE excluded.seq > team_chat_reads.seq"),
                {v.id, c.userId, m.value(0).toLongLong(), m.value(1).toLongLong()}))
            return s.storageFailure();
    } else if (!messageId.isEmpty()) {
        return ServiceReply::error(404, QStringLiteral("Message not found"));
    }
    QJsonObject answer;
    // Read back from the table, because the stored position may be ahead of the message asked for:
    // with 12 stored, a late request for 9 leaves 12 in place and the answer reflects 12.
    addReadState(s, c, v.id, answer);
    return ServiceReply::json(answer);
}

// Archives or reopens a channel or meeting chat. Messages stay readable; post answers 409 while it
// is archived, and listGroups leaves it out unless all are asked for.
ServiceReply setArchived(TandroService &s, const Caller &c, const Conv &v, const ServiceRequest &req)
{
    if (!c.manages())
        return ServiceReply::error(403, QStringLiteral("Only owners and admins can archive conversations."));
    // The value must be a real JSON boolean. A missing key is undefined and the string "true" is a
    // string, so both are refused and nothing is reopened by accident.
    const QJsonValue archived = req.jsonObject().value_or(QJsonObject()).value(QStringLiteral("archived"));
    if (!archived.isBool())
        return ServiceReply::error(400, QStringLiteral("archived must be a boolean"));
    // Reopening writes 0, which the rest of the code takes for "open". Archiving again replaces
    // the earlier time.
    if (!s.db().exec(QStringLiteral("UPDATE team_chat_convs SET archivedAt = ? WHERE id = ?"),
                     {archived.toBool() ? s.now().toMSecsSinceEpoch() : 0, v.id}))
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("id"), v.id}, {QStringLiteral("archived"), archived}});
}

// The header data of one meeting chat. When the meeting's row is gone the chat still answers, with
// an empty meetingDetails object and the title kept in the conversation itself.
ServiceReply meetingDetail(TandroService &s, const Caller &c, const Conv &v)
{
    QSqlQuery m = s.db().query(QStringLiteral("SELECT hostId, passcode FROM meetings WHERE id = ?"), {v.meetingId});
    QJsonObject details;
    if (m.next())
        details = QJsonObject{{QStringLiteral("meetingId"), v.meetingId},
                              {QStringLiteral("joinUrl"), s.webBase() + QStringLiteral("/j/") + v.meetingId},
                              {QStringLiteral("type"), QStringLiteral("scheduled")},
                              {QStringLiteral("passcode"), m.value(1).toString()}};
    // The time of a scheduled meeting, for the details' Time line; an instant meeting has none.
    QSqlQuery t = s.db().query(QStringLiteral("SELECT startUtcSec FROM meeting_times WHERE meetingId = ?"),
                               {v.meetingId});
    if (!details.isEmpty() && t.next() && !t.value(0).isNull())
        details.insert(QStringLiteral("scheduledAt"), ServiceTimes::iso(ServiceTimes::fromStored(t.value(0).toLongLong())));
    // isValid() is true only if next() above found a row; without a meeting nobody counts as its
    // host.
    const bool host = m.isValid() && m.value(0).toString() == c.userId;
    const int members = meetingChatMembers(s, v.id, v.meetingId);
    return ServiceReply::json(QJsonObject{{QStringLiteral("canPost"), v.archivedAt == 0},
                                          {QStringLiteral("canArchive"), host || c.manages()},
                                          {QStringLiteral("archived"), v.archivedAt != 0},
                                          {QStringLiteral("title"), v.name},
                                          {QStringLiteral("memberCount"), members},
                                          {QStringLiteral("live"), meetingLive(s, v.meetingId)},
                                          {QStringLiteral("meetingDetails"), details}});
}

// Lists the host and whoever wrote in the chat. Staff come from users, guests from the messages
// themselves, so there are two queries and the guests follow the staff instead of being sorted
// among them.
ServiceReply meetingMembers(TandroService &s, const Conv &v)
{
    // The host is included by the OR even without having written a line. If the meeting's row is
    // missing, the comparison with hostId gives NULL, which reads as false, and each person found
    // is a plain "member".
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT DISTINCT u.id, u.name, (u.id = (SELECT hostId FROM meetings WHERE id = ?)) FROM users u "
                       "WHERE u.id IN (SELECT authorId FROM team_chat_msgs WHERE convId = ?) "
                       "OR u.id = (SELECT hostId FROM meetings WHERE id = ?) ORDER BY u.name"),
        {v.meetingId, v.id, v.meetingId});
    QJsonArray items;
    while (q.next())
        items.append(QJsonObject{
            {QStringLiteral("name"), q.value(1).toString()},
            {QStringLiteral("guest"), false},
            {QStringLiteral("role"), q.value(2).toBool() ? QStringLiteral("host") : QStringLiteral("member")}});
    // The meeting's guests who wrote in its chat.
    QSqlQuery g = s.db().query(QStringLiteral("SELECT authorName FROM team_chat_msgs WHERE convId = ? AND guest = 1 "
                                              "GROUP BY authorId ORDER BY authorName"),
                               {v.id});
    while (g.next())
        items.append(QJsonObject{{QStringLiteral("name"), g.value(0).toString()},
                                 {QStringLiteral("guest"), true},
                                 {QStringLiteral("role"), QStringLiteral("member")}});
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("count"), items.size()}});
}

ServiceReply meetingResources(TandroService &s, const Conv &v)
{
    QJsonArray recordings;
    // The second condition matters for a conversation with an empty meetingId, which would
    // otherwise collect the recordings that belong to no meeting.
    QSqlQuery r = s.db().query(QStringLiteral("SELECT id, durationSec, createdUtcSec, status FROM recordings "
                                              "WHERE meetingId = ? AND meetingId <> '' ORDER BY createdUtcSec"),
                               {v.meetingId});
    while (r.next())
        recordings.append(QJsonObject{
            {QStringLiteral("id"), r.value(0).toString()},
            {QStringLiteral("durationSec"), r.value(1).toInt()},
            {QStringLiteral("createdAt"), ServiceTimes::iso(ServiceTimes::fromStored(r.value(2).toLongLong()))},
            {QStringLiteral("status"), r.value(3).toString()}});
    QJsonArray links;
    QSqlQuery m = s.db().query(QStringLiteral("SELECT text, createdAt FROM team_chat_msgs WHERE convId = ? AND "
                                              "(text LIKE '%http://%' OR text LIKE '%https://%') ORDER BY seq"),
                               {v.id});
    while (m.next()) {
        const QString text = m.value(0).toString();
        const qsizetype at = std::max(text.indexOf(QLatin1String("https://")), text.indexOf(QLatin1String("http://")));
        qsizetype end = at;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        links.append(QJsonObject{{QStringLiteral("url"), text.mid(at, end - at)},
                                 {QStringLiteral("createdAt"), isoMs(m.value(1).toLongLong())}});
    }
    return ServiceReply::json(
        QJsonObject{{QStringLiteral("recordings"), recordings}, {QStringLiteral("links"), links}});
}

// The academy's members in the same three roles that admit lets in; if the roles change, this
// query, admit and openDm have to change together. The caller is in the list too, although openDm
// refuses a conversation with oneself.
ServiceReply people(TandroService &s, const Caller &c)
{
    QSqlQuery q = s.db().query(
        QStringLiteral(
            "SELECT u.id, u.name, m.role FROM memberships m JOIN users u ON u.id = m.userId WHERE m.orgId = ? "
            "AND m.role IN ('OWNER', 'ADMIN', 'TEACHER') ORDER BY u.name"),
        {c.orgId});
    QJsonArray items;
    while (q.next())
        items.append(QJsonObject{{QStringLiteral("id"), q.value(0).toString()},
                                 {QStringLiteral("name"), q.value(1).toString()},
                                 {QStringLiteral("role"), q.value(2).toString()}});
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items}});
}

// Gives the direct conversation between the caller and another person, creating it on the first
// call: 201 for a new one, 200 for one that was there. Clients can therefore call it each time
// somebody is picked.
ServiceReply openDm(TandroService &s, const Caller &c, const ServiceRequest &req)
{
    const QString other = req.jsonObject().value_or(QJsonObject()).value(QStringLiteral("userId")).toString();
    QSqlQuery o = s.db().query(QStringLiteral("SELECT u.name FROM memberships m JOIN users u ON u.id = m.userId "
                                              "WHERE m.userId = ? AND m.orgId = ? AND m.role IN ('OWNER', 'ADMIN', "
                                              "'TEACHER')"),
                               {other, c.orgId});
    // o.next() comes last and also moves the query to its row, which the name below is read from.
    // A person from another academy, or in a role without chat, gets the same answer as an unknown
    // id.
    if (other.isEmpty() || other == c.userId || !o.next())
        return ServiceReply::error(400, QStringLiteral("Pick a teacher or admin of your academy."));
    const QString otherName = o.value(0).toString();
    // Both ends must match, whichever of them opened the conversation. The academy is part of the
    // search, so two people who share two academies have a separate conversation in each.
    const auto known = s.db().scalar(
        QStringLiteral(
            "SELECT v.id FROM team_chat_convs v JOIN team_chat_dm_ends a ON a.convId = v.id AND a.userId = ? "
            "JOIN team_chat_dm_ends b ON b.convId = v.id AND b.userId = ? WHERE v.orgId = ? AND v.kind = 0"),
        {c.userId, other, c.orgId});
    QString id;
    qint64 lastAt = 0;
    if (known) {
        id = known->toString();
        lastAt = s.db().scalar(QStringLiteral("SELECT lastAt FROM team_chat_convs WHERE id = ?"), {id})->toLongLong();
    } else {
        id = newId("dm-");
        // Both ends are needed: conversation looks for the caller's row and listDms joins the
        // other one, so a conversation with a single end would be in neither person's list. The
        // name keeps its empty default, as each side is shown the other's name.
        if (!s.db().exec(QStringLiteral("INSERT INTO team_chat_convs (id, orgId, kind, createdBy, createdAt) VALUES "
                                        "(?, ?, 0, ?, ?)"),
                         {id, c.orgId, c.userId, s.now().toMSecsSinceEpoch()}) ||
            !s.db().exec(QStringLiteral("INSERT INTO team_chat_dm_ends (convId, userId) VALUES (?, ?), (?, ?)"),
                         {id, c.userId, id, other}))
            return s.storageFailure();
    }
    return ServiceReply::json(
        QJsonObject{{QStringLiteral("id"), id},
                    {QStringLiteral("otherUser"),
                     QJsonObject{{QStringLiteral("id"), other}, {QStringLiteral("name"), otherName}}},
                    {QStringLiteral("lastMessageAt"), isoMs(lastAt)}},
        known ? 200 : 201);
}

// Creates a channel for owners and admins. Names are not compared with existing ones, so two
// channels may share a name and only the id tells them apart.
ServiceReply createChannel(TandroService &s, const Caller &c, const ServiceRequest &req)
{
    if (!c.manages())
        return ServiceReply::error(403, QStringLiteral("Only owners and admins can create channels."));
    const auto body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    ServiceFields fields(*body);
    const auto name = fields.text(QStringLiteral("name"), ServiceFields::Need::Required);
    if (!fields.ok())
        return fields.refusal();
    // The length is checked after trimming, so " a " has one character left and is refused. The
    // trimmed form is what gets stored and sent back.
    const QString trimmed = name->trimmed();
    if (trimmed.size() < 2)
        return ServiceReply::error(400, QStringLiteral("name must be at least 2 characters"));
    const QString id = addChannel(s, c.orgId, trimmed, c.userId);
    if (id.isEmpty())
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), trimmed}}, 201);
}

// The ids the caller starred in this academy. The key says channelIds, but star accepts all three
// kinds, so ids of direct messages and meeting chats can be among them.
ServiceReply stars(TandroService &s, const Caller &c)
{
    // rowid follows the order of insertion, so stars come in the order they were set. The join
    // limits them to this academy and drops a star whose conversation no longer exists.
    QSqlQuery q = s.db().query(QStringLiteral("SELECT st.convId FROM team_chat_stars st JOIN team_chat_convs v ON "
                                              "v.id = st.convId WHERE st.userId = ? AND v.orgId = ? ORDER BY st.rowid"),
                               {c.userId, c.orgId});
    QJsonArray ids;
    while (q.next())
        ids.append(q.value(0).toString());
    return ServiceReply::json(QJsonObject{{QStringLiteral("channelIds"), ids}});
}

ServiceReply star(TandroService &s, const Caller &c, const ServiceRequest &req, bool on)
{
    const QString id = req.params.value(QStringLiteral("id"));
    // Only a conversation the caller can read can be starred.
    bool readable = false;
    // The stars path does not name a kind while conversation requires one, so the three are tried
    // in turn until one is readable. Somebody else's direct message fails all three and ends as
    // 404. The bound 3 has to grow with the number of kinds.
    for (int kind = 0; kind < 3 && !readable; ++kind)
        readable = conversation(s, c, kind, id).has_value();
    if (!readable)
        return ServiceReply::error(404, kNotFound);
    // Both directions can be repeated without harm. Starring twice keeps the first row and its
    // place in the list, and removing a star that is not there still answers 204.
    const bool ok =
        on ? s.db().exec(QStringLiteral("INSERT OR IGNORE INTO team_chat_stars (userId, convId) VALUES (?, ?)"),
                         {c.userId, id})
           : s.db().exec(QStringLiteral("DELETE FROM team_chat_stars WHERE userId = ? AND convId = ?"), {c.userId, id});
    return ok ? ServiceReply::noContent() : s.storageFailure();
}

using ConvHandler = std::function<ServiceReply(TandroService &, const Caller &, const Conv &, const ServiceRequest &)>;
using OrgHandler = std::function<ServiceReply(TandroService &, const Caller &, const ServiceRequest &)>;

// Wraps a handler so that it runs only for an admitted caller. The returned lambda keeps the
// service as a plain pointer, so the service has to outlive its routes; the handler itself is
// copied in.
ServiceHandler orgRoute(TandroService *s, OrgHandler h)
{
    return [s, h](const ServiceRequest &req) {
        Caller c;
        if (auto refused = admit(*s, req, c))
            return *refused;
        return h(*s, c, req);
    };
}

// Built on orgRoute because the lookup needs the admitted user and academy. A handler wrapped this
// way can rely on a conversation that exists and that the caller may read, but has to check
// special rights, such as archiving, itself.
ServiceHandler convRoute(TandroService *s, ConvHandler h)
{
    return orgRoute(s, [h](TandroService &svc, const Caller &c, const ServiceRequest &req) {
        const auto v = conversation(svc, c, kindOf(req), req.params.value(QStringLiteral("id")));
        if (!v)
            return ServiceReply::error(404, kNotFound);
        return h(svc, c, *v, req);
    });
}

// Fills a database with first channels and meeting chats. It reads orgs, memberships, users,
// meetings and recordings, so those must be in place before it runs. It does not look for earlier
// results: a second run would add the channels again.
bool seed(TandroService &service, const QJsonObject &seedFile, QString *error)
{
    Q_UNUSED(seedFile);
    QSqlQuery orgs =
        service.db().query(QStringLiteral("SELECT o.id, (SELECT userId FROM memberships WHERE orgId = o.id "
                                          "AND role = 'OWNER' LIMIT 1) FROM orgs o"));
    while (orgs.next()) {
        const QString orgId = orgs.value(0).toString();
        const QString owner = orgs.value(1).toString();
        // A channel needs a creator and the welcome an author, so an academy without an owner gets
        // neither.
        if (owner.isEmpty())
            continue;
        // The message goes in right after the channel, and as the owner is its author, store marks
        // it as read for the owner while it is unread for the others.
        const QString general = addChannel(service, orgId, QStringLiteral("General"), owner);
        if (general.isEmpty() ||
            addMessage(service, general, owner, QStringLiteral("Welcome to the staff chat.")).isEmpty()) {
            if (error)
                *error = QStringLiteral("could not seed the team chat");
            return false;
        }
        addChannel(service, orgId, QStringLiteral("Timetable"), owner);
    }
    // A meeting's chat, for the meetings the seed holds that have recordings.
    QSqlQuery meetings = service.db().query(
        QStringLiteral("SELECT m.id, m.topic, m.hostId, u.activeOrg FROM meetings m JOIN users u ON u.id = m.hostId "
                       "WHERE EXISTS (SELECT 1 FROM recordings r WHERE r.meetingId = m.id) AND u.activeOrg <> ''"));
    while (meetings.next()) {
        const QString id = newId("mc-");
        // The bound order differs from the order of the SELECT: column 3 (the host's active
        // academy) becomes orgId, 1 the name, 0 the meetingId and 2 the creator. The query takes
        // the academy from the host, which is why hosts without an active one are left out.
        service.db().exec(QStringLiteral("INSERT INTO team_chat_convs (id, orgId, kind, name, meetingId, createdBy, "
                                         "createdAt) VALUES (?, ?, 2, ?, ?, ?, ?)"),
                          {id, meetings.value(3).toString(), meetings.value(1).toString(), meetings.value(0).toString(),
                           meetings.value(2).toString(), service.now().toMSecsSinceEpoch()});
        addMessage(service, id, meetings.value(2).toString(), QStringLiteral("The recording is under Resources."));
    }
    return true;
}

} // namespace

// Inserts a channel and returns its id, or an empty string if the INSERT fails. The right to
// create one is checked in createChannel, not here. The new channel has lastSeq 0 and so sorts
// below those with messages.
QString addChannel(TandroService &service, const QString &orgId, const QString &name, const QString &createdBy)
{
    const QString id = newId("ch-");
    return service.db().exec(QStringLiteral("INSERT INTO team_chat_convs (id, orgId, kind, name, createdBy, createdAt) "
                                            "VALUES (?, ?, 1, ?, ?, ?)"),
                             {id, orgId, name, createdBy, service.now().toMSecsSinceEpoch()})
               ? id
               : QString();
}

// Posts a plain message in a user's name, without a client id, so each call stores another
// message. An author missing from users gets an empty name. The result is empty when storing
// fails.
QString addMessage(TandroService &service, const QString &convId, const QString &authorId, const QString &text)
{
    const auto name = service.db().scalar(QStringLiteral("SELECT name FROM users WHERE id = ?"), {authorId});
    Line line;
    line.authorId = authorId;
    line.authorName = name ? name->toString() : QString();
    line.text = text;
    return store(service, convId, line).value_or(QString());
}

// For callers that fill the whole Line themselves, such as system, guest or private lines. Nothing
// is looked up, so the author's name must already be set. Repeating an author and clientMsgId
// within the conversation gives the earlier message's id.
QString addLine(TandroService &service, const QString &convId, const Line &line)
{
    return store(service, convId, line).value_or(QString());
}

// Registers the chat's routes and its seed section. admit takes the user from req.userId, so these
// routes depend on session access. Each one goes through orgRoute or convRoute; a handler
// registered without them would skip the check of membership and role.
void install(TandroService &service)
{
    TandroService *s = &service;
    const auto session = TandroService::Access::Session;
    const QString base = QStringLiteral("/v1/orgs/:org/chat");
    const ServiceRouteRules sendRules{{{QStringLiteral("text"), kTextMax}, {QStringLiteral("clientMsgId"), kIdMax}}};
    service.route(
        QStringLiteral("GET"), base + QStringLiteral("/dms"), session,
        orgRoute(s, [](TandroService &svc, const Caller &c, const ServiceRequest &) { return listDms(svc, c); }));
    service.route(QStringLiteral("POST"), base + QStringLiteral("/dms"), session, orgRoute(s, openDm),
                  ServiceRouteRules{{{QStringLiteral("userId"), kIdMax}}});
    service.route(QStringLiteral("GET"), base + QStringLiteral("/channels"), session,
                  orgRoute(s, [](TandroService &svc, const Caller &c, const ServiceRequest &r) {
                      return listGroups(svc, c, 1, r);
                  }));
    service.route(QStringLiteral("POST"), base + QStringLiteral("/channels"), session, orgRoute(s, createChannel),
                  ServiceRouteRules{{{QStringLiteral("name"), kNameMax}}});
    service.route(QStringLiteral("GET"), base + QStringLiteral("/meeting-chats"), session,
                  orgRoute(s, [](TandroService &svc, const Caller &c, const ServiceRequest &r) {
                      return listGroups(svc, c, 2, r);
                  }));
    service.route(QStringLiteral("GET"), base + QStringLiteral("/meeting-chats/:id"), session,
                  convRoute(s, [](TandroService &svc, const Caller &c, const Conv &v, const ServiceRequest &) {
                      return meetingDetail(svc, c, v);
                  }));
    service.route(QStringLiteral("GET"), base + QStringLiteral("/meeting-chats/:id/members"), session,
                  convRoute(s, [](TandroService &svc, const Caller &, const Conv &v, const ServiceRequest &) {
                      return meetingMembers(svc, v);
                  }));
    service.route(QStringLiteral("GET"), base + QStringLiteral("/meeting-chats/:id/resources"), session,
                  convRoute(s, [](TandroService &svc, const Caller &, const Conv &v, const ServiceRequest &) {
                      return meetingResources(svc, v);
                  }));
    // These words have to agree with kindOf, which reads them back from the path to pick the kind.
    // The handlers are the same for all three.
    for (const QString &kind : {QStringLiteral("dms"), QStringLiteral("channels"), QStringLiteral("meeting-chats")}) {
        const QString conv = base + u'/' + kind + QStringLiteral("/:id");
        service.route(QStringLiteral("GET"), conv + QStringLiteral("/messages"), session, convRoute(s, messages),
                      ServiceRouteRules{{{QStringLiteral("cursor"), 400}}});
        service.route(QStringLiteral("POST"), conv + QStringLiteral("/messages"), session, convRoute(s, post),
                      sendRules);
        service.route(QStringLiteral("POST"), conv + QStringLiteral("/read"), session, convRoute(s, markRead),
                      ServiceRouteRules{{{QStringLiteral("messageId"), kIdMax}}});
        // Direct messages get no PATCH route, so a client cannot archive one.
        if (kind != QLatin1String("dms"))
            service.route(QStringLiteral("PATCH"), conv, session, convRoute(s, setArchived));
    }
    service.route(
        QStringLiteral("GET"), base + QStringLiteral("/members"), session,
        orgRoute(s, [](TandroService &svc, const Caller &c, const ServiceRequest &) { return people(svc, c); }));
    service.route(
        QStringLiteral("GET"), base + QStringLiteral("/stars"), session,
        orgRoute(s, [](TandroService &svc, const Caller &c, const ServiceRequest &) { return stars(svc, c); }));
    service.route(QStringLiteral("PUT"), base + QStringLiteral("/stars/:id"), session,
                  orgRoute(s, [](TandroService &svc, const Caller &c, const ServiceRequest &r) {
                      return star(svc, c, r, true);
                  }));
    service.route(QStringLiteral("DELETE"), base + QStringLiteral("/stars/:id"), session,
                  orgRoute(s, [](TandroService &svc, const Caller &c, const ServiceRequest &r) {
                      return star(svc, c, r, false);
                  }));
    // The handler gets no Caller, yet orgRoute around it still keeps the route to the academy's
    // chat members.
    service.route(QStringLiteral("GET"), base + QStringLiteral("/unfurl"), session,
                  orgRoute(s, [](TandroService &svc, const Caller &,
                                 const ServiceRequest &r) { return ServiceTeamChatPages::unfurl(svc, r); }),
                  ServiceRouteRules{{{QStringLiteral("url"), 2048}}});
    ServiceTeamChatPages::install(service);
    // A static local is initialised once per process, so the section is added a single time even
    // when install runs for several services. That works because seed receives its service as an
    // argument and keeps none.
    static const bool seeded = [] {
        ServiceSeed::addSection(&seed);
        return true;
    }();
    Q_UNUSED(seeded);
}

// Creates the tables and then adds the columns of kLineColumns. It can run at each start: the
// CREATE statements skip what exists and present columns are passed over. It stops at the first
// failure, and a later run goes on from there.
bool ensureSchema(TandroService &service)
{
    ServiceDb &db = service.db();
    if (!db.ensureSchema(kSchema))
        return false;
    // CREATE TABLE does not list these columns, so a new database gets them here as well. SQLite
    // has no "IF NOT EXISTS" for ADD COLUMN, hence the check first. A NOT NULL column can only be
    // added with a default, so each entry in the list has to bring one, which also fills the rows
    // already stored.
    for (const auto &[column, type] : kLineColumns)
        if (!db.hasColumn(QStringLiteral("team_chat_msgs"), column) &&
            !db.exec(QStringLiteral("ALTER TABLE team_chat_msgs ADD COLUMN %1 %2").arg(column, type)))
            return false;
    return true;
}

} // namespace ServiceTeamChat
