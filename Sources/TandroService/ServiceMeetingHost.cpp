/*
 * Keeps a meeting's seats and security switches and carries out the host tools on them. Host
 * requests pass through asHost, and those aimed at one participant through onSeat on top of it, so
 * the handlers themselves start with a checked caller, body and target. A stored change is written
 * before the room hears of it. Removal only flags a seat, since wasRemoved later compares
 * returning people with the flagged rows. What the disk could not take lives in two maps shared by
 * all threads under one mutex, and lookups have to consult them beside the tables. ensureSchema
 * must run before the handlers use the tables.
 */
#include "ServiceMeetingHost.h"

#include "ServiceFields.h"

#include "ServiceMeetingJoin.h"
#include "ServiceRoomOutbox.h"
#include "TandroService.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QPointer>
#include <QSqlQuery>

namespace ServiceMeetingHost {

namespace {

// A seat is keyed by meeting and identity, while userId, device and peer describe who holds it, so
// that a person can be recognised under a new identity. Removal sets the flag and keeps the row. A
// table that already exists is left as it is by these statements, so a column added here also
// needs a step in ensureSchema.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_room_seats (meetingId TEXT NOT NULL, identity TEXT NOT NULL, "
                   "name TEXT NOT NULL, role TEXT NOT NULL DEFAULT 'member', userId TEXT NOT NULL DEFAULT '', "
                   "removed INTEGER NOT NULL DEFAULT 0, mutedAt INTEGER, device TEXT NOT NULL DEFAULT '', "
                   "peer TEXT NOT NULL DEFAULT '', PRIMARY KEY (meetingId, identity))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_security (meetingId TEXT PRIMARY KEY, json TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS meeting_waiter_seen (waitId TEXT PRIMARY KEY, meetingId TEXT NOT NULL, "
                   "seenAt INTEGER NOT NULL)"),
};

constexpr qsizetype kNameMax = 80;
// A waiting app asks every 3 s; a place unasked for this long belongs to an app that closed
// or lost its way, and leaves the host's list.
constexpr qint64 kWaiterGoneMs = 15 * 1000;

// The switches a host may set by POST host/security, with the room's default.
const QList<QPair<QString, bool>> kSwitches = {
    {QStringLiteral("locked"), false},
    {QStringLiteral("waitingRoom"), true},
    {QStringLiteral("allowShare"), true},
    {QStringLiteral("allowChat"), true},
    {QStringLiteral("allowRename"), true},
    {QStringLiteral("allowUnmute"), true},
    {QStringLiteral("allowVideo"), true},
    {QStringLiteral("multiShare"), false},
    {QStringLiteral("allowShareTakeover"), false},
    {QStringLiteral("allowPrivateChat"), true},
    {QStringLiteral("allowReactions"), true},
    {QStringLiteral("allowAnnotate"), true},
    {QStringLiteral("muteOnEntry"), false},
    {QStringLiteral("participantVideo"), true},
};

// Removals the disk had no room for: they hold while the service runs. Read by workers too.
struct Unsaved
{
    QString meetingId;
    QString identity;
    // Lets wasRemoved match the person and not just the identity they had.
    Holder holder;
};
// Guards both maps below. It is not recursive, so code that holds it must not call removedUnsaved,
// unsavedWaiterStatus or turnAwayUnsaved, which lock it themselves; that would deadlock.
QMutex g_unsavedLock;
// The map is keyed by the service's address, so several services in one process keep their
// removals apart. Callers must hold g_unsavedLock for as long as they use the reference.
QHash<const TandroService *, QList<Unsaved>> &unsavedRemovals()
{
    static QHash<const TandroService *, QList<Unsaved>> all;
    return all;
}

// Waiting places turned away likewise, by place.
QHash<const TandroService *, QHash<QString, QString>> &unsavedTurnedAway()
{
    static QHash<const TandroService *, QHash<QString, QString>> all;
    return all;
}

bool removedUnsaved(TandroService &s, const QString &meetingId, const QString &identity)
{
    QMutexLocker locked(&g_unsavedLock);
    // value() hands out a shared copy and adds no entry for a service that has none, which
    // operator[] would do.
    for (const Unsaved &u : unsavedRemovals().value(&s))
        if (u.meetingId == meetingId && u.identity == identity)
            return true;
    return false;
}

QByteArray packet(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// No value means there is no such meeting, which asHost turns into 404. Callers that take an empty
// string instead must be sure the user id they compare it with is not empty, as mayHost is.
std::optional<QString> hostOf(TandroService &s, const QString &meetingId)
{
    const auto v = s.db().scalar(QStringLiteral("SELECT hostId FROM meetings WHERE id = ?"), {meetingId});
    if (!v)
        return std::nullopt;
    return v->toString();
}

// Replaces the whole stored object. Callers therefore start from security() and change members in
// it; storing just the changed ones would send the others back to their defaults.
bool storeSecurity(TandroService &s, const QString &meetingId, const QJsonObject &sec)
{
    return s.db().exec(QStringLiteral("INSERT OR REPLACE INTO meeting_security (meetingId, json) VALUES (?, ?)"),
                       {meetingId, QString::fromUtf8(packet(sec))});
}

// Reads the switches back from the store, so it belongs after storeSecurity. The packet carries
// the full set, not only what changed.
void announceSecurity(TandroService &s, const QString &meetingId)
{
    ServiceMeetingJoin::sendToRoom(s, meetingId,
                                   packet({{QStringLiteral("type"), QStringLiteral("security")},
                                           {QStringLiteral("security"), security(s, meetingId)}}));
}

// The seats still in the room that are not the host's.
QStringList participants(TandroService &s, const QString &meetingId)
{
    // Taken from the seat table and not from the room server, so it can name people who have
    // already left. Co-hosts are included.
    QStringList out;
    QSqlQuery q = s.db().query(QStringLiteral("SELECT identity FROM meeting_room_seats WHERE meetingId = ? AND "
                                              "removed = 0 AND role != 'host' ORDER BY rowid"),
                               {meetingId});
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

void muteEveryone(TandroService &s, const QString &meetingId)
{
    // The list is read while the capture is made, so the lambda itself needs neither the database
    // nor the request. The link's functions may be unset, hence the test before the call.
    ServiceMeetingJoin::withLink(s, [meetingId, who = participants(s, meetingId)](const auto &link) {
        for (const QString &identity : who) {
            if (link.muteMicrophone)
                link.muteMicrophone(link.url, meetingId, identity);
        }
    });
}

// Runs `then` when the caller may use the host tools of the meeting in the path.
template <typename F> ServiceReply asHost(TandroService &s, const ServiceRequest &req, F then)
{
    // Refuses in a fixed order: 404 for an unknown meeting, 403 for a caller who may not host, 410
    // once it has ended, 400 for a bad body. Someone without host rights is thus not told whether
    // the meeting is over.
    const QString meetingId = req.params.value(QStringLiteral("id"));
    if (!hostOf(s, meetingId))
        return ServiceReply::error(404, QStringLiteral("Meeting not found"));
    if (!mayHost(s, meetingId, req.userId))
        return ServiceReply::error(403, QStringLiteral("Only the meeting's host or a co-host can do this"));
    if (ServiceMeetingJoin::ended(s, meetingId))
        return ServiceReply::error(410, QStringLiteral("This meeting has ended"));
    // A missing or blank body is accepted and reaches the handler as an empty object, because
    // several tools need no members. A body such as [] is refused, so handlers can take it for
    // granted that they get an object.
    if (!req.body.trimmed().isEmpty() && !req.jsonObject())
        return ServiceReply::error(400, QStringLiteral("The body must be a JSON object"));
    return then(meetingId, req.jsonObject().value_or(QJsonObject()));
}

// Only the meeting's host changes the host's own seat.
std::optional<ServiceReply> hostSeatRefusal(TandroService &s, const QString &meetingId, const Seat &target,
                                            const QString &userId)
{
    // Compared by user, so the host may change their own seat, and a co-host may still change
    // members and other co-hosts. An empty result means go on.
    if (target.role == QLatin1String("host") && hostOf(s, meetingId).value_or(QString()) != userId)
        return ServiceReply::error(403, QStringLiteral("A co-host cannot change the host"));
    return std::nullopt;
}

// Runs `then` with the participant named in the path, a seat of this meeting.
template <typename F> ServiceReply onSeat(TandroService &s, const ServiceRequest &req, F then)
{
    return asHost(s, req, [&](const QString &meetingId, const QJsonObject &body) {
        const auto target = seat(s, meetingId, req.params.value(QStringLiteral("identity")));
        // After a removal that could not be saved the row still reads removed = 0. The memory list
        // makes such a seat count as gone, so a second tool cannot act on it.
        if (!target || target->removed || removedUnsaved(s, meetingId, target->identity))
            return ServiceReply::error(404, QStringLiteral("No such participant in this meeting"));
        return then(meetingId, *target, body);
    });
}

ServiceReply ok()
{
    return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}});
}

// The seats whose holders are in the room now: asked of the room server, so people who left
// are not listed.
void listParticipants(TandroService &s, const ServiceRequest &req, const ServiceRespond &respond)
{
    // Works in three steps: the caller's rights are checked on the Reads lane, the room server is
    // asked who is present, and the list is then built on the Reads lane again. The callback named
    // list is written first but runs last.
    TandroService *service = &s;
    QPointer<TandroService> alive(service);
    const QString meetingId = req.params.value(QStringLiteral("id"));
    auto list = [alive, service, meetingId, respond](std::optional<QStringList> here) {
        if (!alive)
            return;
        // The presence answer arrives outside the Reads lane's work, so the query is handed to
        // that lane and its result goes straight to respond.
        service->offLoop(
            TandroService::Lane::Reads,
            [service, meetingId, here] {
                QJsonArray out;
                QSqlQuery q = service->db().query(QStringLiteral("SELECT identity, name, role FROM meeting_room_seats "
                                                                 "WHERE meetingId = ? AND removed = 0 ORDER BY rowid"),
                                                  {meetingId});
                while (q.next()) {
                    // Without an answer about presence every seat not removed is listed, so the
                    // host sees too many people rather than none. The memory check hides removals
                    // that never reached the table.
                    if ((here && !here->contains(q.value(0).toString())) ||
                        removedUnsaved(*service, meetingId, q.value(0).toString()))
                        continue;
                    out.append(QJsonObject{
                        {QStringLiteral("identity"), q.value(0).toString()},
                        {QStringLiteral("name"), q.value(1).toString()},
                        {QStringLiteral("kind"), 0},
                        {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("role"), q.value(2).toString()}}}});
                }
                return ServiceReply::json(out);
            },
            respond);
    };
    s.offLoop(
        TandroService::Lane::Reads,
        [service, req] { return asHost(*service, req, [](const QString &, const QJsonObject &) { return ok(); }); },
        [alive, service, meetingId, respond, list](const ServiceReply &refused) {
            if (!alive)
                return;
            // Anything but 200 is a refusal from asHost and is the final answer. The 200 itself is
            // not sent; it only starts the presence question.
            if (refused.status != 200) {
                respond(refused);
                return;
            }
            ServiceMeetingJoin::whoIsPresent(*service, meetingId, list);
        });
}

ServiceReply listWaiting(TandroService &s, const ServiceRequest &req)
{
    return asHost(s, req, [&](const QString &meetingId, const QJsonObject &) {
        QJsonArray out;
        // A place that has not polled yet has no seenAt and is judged by createdAt. With now at
        // 100000 the limit is 85000: a place last seen at 85001 is listed, one seen at exactly
        // 85000 is not. At one poll every 3 s that means about five missed polls.
        QSqlQuery q = s.db().query(
            QStringLiteral(
                "SELECT waitId, name, status FROM meeting_waiters WHERE meetingId = ? AND status = 'waiting' "
                "AND COALESCE((SELECT seenAt FROM meeting_waiter_seen WHERE meeting_waiter_seen.waitId = "
                "meeting_waiters.waitId), createdAt) > ? ORDER BY createdAt, rowid"),
            {meetingId, s.now().toMSecsSinceEpoch() - kWaiterGoneMs});
        while (q.next()) {
            // A place turned away in memory only is still 'waiting' in the table and would
            // otherwise come back to the host's list.
            if (unsavedWaiterStatus(s, q.value(0).toString()))
                continue;
            out.append(QJsonObject{{QStringLiteral("waitId"), q.value(0).toString()},
                                   {QStringLiteral("name"), q.value(1).toString()},
                                   {QStringLiteral("status"), q.value(2).toString()}});
        }
        return ServiceReply::json(out);
    });
}

// The waiter's app leaves the waiting room: the place is given up at once. The place's number
// is the waiter's own secret, as for its polls.
ServiceReply leaveWaiting(TandroService &s, const ServiceRequest &req)
{
    // COUNT yields a row even when nothing matches, so a missing value here means the database
    // failed, and zero means there is no such waiting place. Both must be told apart: the first is
    // a storage failure, the second a 404.
    const auto left =
        s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM meeting_waiters WHERE waitId = ? AND "
                                     "meetingId = ? AND status = 'waiting'"),
                      {req.params.value(QStringLiteral("waitId")), req.params.value(QStringLiteral("id"))});
    if (!left)
        return s.storageFailure();
    // Also reached by a place that was already answered or given up, so sending the same request
    // twice gets ok and then 404.
    if (left->toInt() == 0)
        return ServiceReply::error(404, QStringLiteral("No such place in the waiting room"));
    // The status goes first, since it is what takes the place off the host's list; the last-seen
    // row is only of use while the place waits.
    if (!s.db().exec(QStringLiteral("UPDATE meeting_waiters SET status = 'left' WHERE waitId = ? AND meetingId = ?"),
                     {req.params.value(QStringLiteral("waitId")), req.params.value(QStringLiteral("id"))}) ||
        !s.db().exec(QStringLiteral("DELETE FROM meeting_waiter_seen WHERE waitId = ?"),
                     {req.params.value(QStringLiteral("waitId"))}))
        return s.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}});
}

// Sets the named switches; members that are not switches or not booleans are refused.
ServiceReply setSwitches(TandroService &s, const QString &meetingId, const QJsonObject &body,
                         const QStringList &allowed)
{
    // Works on a copy of the switches in force, so one bad member discards the whole request:
    // {"allowChat": false, "foo": true} changes nothing and the reply names foo. Problems are
    // gathered over all members and reported together.
    QJsonObject sec = security(s, meetingId);
    QStringList problems;
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!allowed.contains(it.key()))
            problems.append(it.key() + QStringLiteral(" is not a security switch"));
        else if (!it.value().isBool())
            problems.append(it.key() + QStringLiteral(" must be true or false"));
        else
            sec.insert(it.key(), it.value().toBool());
    }
    if (!problems.isEmpty())
        return ServiceReply::errors(400, problems);
    if (body.isEmpty())
        return ServiceReply::error(400, QStringLiteral("Name at least one switch"));
    // These three switches also exist as the meeting's own settings, which joining reads. They are
    // written to both places, or the host would see one value while newcomers are treated by
    // another.
    ServiceMeetingJoin::Settings settings;
    settings.waitingRoom = sec.value(QStringLiteral("waitingRoom")).toBool();
    settings.muteOnEntry = sec.value(QStringLiteral("muteOnEntry")).toBool();
    settings.participantVideoOn = sec.value(QStringLiteral("participantVideo")).toBool();
    if (!storeSecurity(s, meetingId, sec) || !ServiceMeetingJoin::setSettings(s, meetingId, settings))
        return s.storageFailure();
    // Reached only when both writes succeeded, so the room is not told of switches that failed to
    // be stored.
    announceSecurity(s, meetingId);
    return ok();
}

ServiceReply postSecurity(TandroService &s, const ServiceRequest &req)
{
    return asHost(s, req, [&](const QString &meetingId, const QJsonObject &body) {
        QStringList allowed;
        // locked has a route of its own; naming it here is refused as not being a security switch.
        for (const auto &sw : kSwitches)
            if (sw.first != QLatin1String("locked"))
                allowed.append(sw.first);
        return setSwitches(s, meetingId, body, allowed);
    });
}

ServiceReply postLock(TandroService &s, const ServiceRequest &req)
{
    return asHost(s, req, [&](const QString &meetingId, const QJsonObject &body) {
        // Checked first to give a missing or non-boolean value its own message. Any further member
        // is refused by setSwitches, since locked is the one name it is given: {"locked": true,
        // "allowChat": false} locks nothing.
        if (!body.value(QStringLiteral("locked")).isBool())
            return ServiceReply::error(400, QStringLiteral("locked must be true or false"));
        return setSwitches(s, meetingId, body, {QStringLiteral("locked")});
    });
}

ServiceReply postMuteAll(TandroService &s, const ServiceRequest &req)
{
    return asHost(s, req, [&](const QString &meetingId, const QJsonObject &body) {
        // Everyone but the host is muted, co-hosts too: the host's call alone.
        if (hostOf(s, meetingId).value_or(QString()) != req.userId)
            return ServiceReply::error(403, QStringLiteral("Only the meeting's host can mute everyone"));
        const QJsonValue allow = body.value(QStringLiteral("allowSelfUnmute"));
        // A missing member is allowed, but an explicit null is not: null is neither undefined nor
        // a boolean.
        if (!allow.isUndefined() && !allow.isBool())
            return ServiceReply::error(400, QStringLiteral("allowSelfUnmute must be true or false"));
        QJsonObject sec = security(s, meetingId);
        // When the request does not say, people may unmute themselves. This also turns allowUnmute
        // back on if it was off before, so a host who wants it to stay off has to send false each
        // time.
        sec.insert(QStringLiteral("allowUnmute"), allow.isBool() ? allow.toBool() : true);
        if (!storeSecurity(s, meetingId, sec))
            return s.storageFailure();
        // The switch is stored before anyone is muted; a storage failure thus leaves the
        // microphones alone.
        muteEveryone(s, meetingId);
        announceSecurity(s, meetingId);
        return ok();
    });
}

ServiceReply postSuspend(TandroService &s, const ServiceRequest &req)
{
    return asHost(s, req, [&](const QString &meetingId, const QJsonObject &) {
        // It mutes everyone but the host, co-hosts too: the host's call alone, as Mute all is.
        if (hostOf(s, meetingId).value_or(QString()) != req.userId)
            return ServiceReply::error(403, QStringLiteral("Only the meeting's host can suspend the meeting"));
        // Starts from the switches in force, so those not named below, such as waitingRoom and
        // muteOnEntry, keep their values. The earlier values of the ones turned off are not kept,
        // so they have to be set again one by one through the security and lock routes.
        QJsonObject sec = security(s, meetingId);
        for (const char *off :
             {"allowShare", "allowChat", "allowUnmute", "allowVideo", "allowRename", "allowReactions", "allowAnnotate"})
            sec.insert(QLatin1String(off), false);
        sec.insert(QStringLiteral("locked"), true);
        if (!storeSecurity(s, meetingId, sec))
            return s.storageFailure();
        muteEveryone(s, meetingId);
        announceSecurity(s, meetingId);
        // Sent after the switches, so a client told of the suspension has already been sent the
        // values that go with it.
        ServiceMeetingJoin::sendToRoom(s, meetingId, packet({{QStringLiteral("type"), QStringLiteral("suspended")}}));
        return ok();
    });
}

// A removal the disk has no room for still takes effect: it is kept in memory, the room server is
// told, and the host hears that it was not saved.
ServiceReply removeUnsaved(TandroService &s, const QString &meetingId, const QString &identity)
{
    // The disk being full does not stop a read, so the holder can still be fetched from the seat.
    QSqlQuery q = s.db().query(QStringLiteral("SELECT userId, device, peer FROM meeting_room_seats WHERE meetingId = ? "
                                              "AND identity = ?"),
                               {meetingId, identity});
    // If the row cannot be read the holder stays empty; the removal then holds for this identity
    // alone and not for the same person under another one.
    Unsaved removal{meetingId, identity, {}};
    if (q.next())
        removal.holder = Holder{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    {
        // The inner block ends the lock before the outbox is called, so other threads are not kept
        // waiting on that work.
        QMutexLocker locked(&g_unsavedLock);
        unsavedRemovals()[&s].append(removal);
    }
    ServiceRoomOutbox::revokeUnsaved(s, meetingId, identity);
    // An error status although the removal is in force: it tells the host that the effect is
    // temporary.
    return ServiceReply::error(507, QStringLiteral("They were removed from the meeting, but the service's disk is full, "
                                                   "so the removal was not saved: it holds until the service restarts."));
}

ServiceReply postRemove(TandroService &s, const ServiceRequest &req)
{
    return onSeat(s, req, [&](const QString &meetingId, const Seat &target, const QJsonObject &) {
        // Applies to the host's own request too, unlike rename and mute, where the host may act on
        // their own seat.
        if (target.role == QLatin1String("host"))
            return ServiceReply::error(403, QStringLiteral("The host cannot be removed"));
        // Handed over before the first write, so it is in place when one fails. The lambda copies
        // both ids, since meetingId and target are only references here.
        s.ifNotStored([&s, meetingId, identity = target.identity] { return removeUnsaved(s, meetingId, identity); });
        // The three steps stop at the first failure. The seat is flagged first, which already
        // makes onSeat and the chat treat the person as gone; the waiting place is then expired,
        // and the revocation is queued last.
        if (!s.db().exec(
                QStringLiteral("UPDATE meeting_room_seats SET removed = 1 WHERE meetingId = ? AND identity = ?"),
                {meetingId, target.identity}) ||
            !s.db().exec(QStringLiteral("UPDATE meeting_waiters SET status = 'expired' WHERE meetingId = ? AND "
                                        "identity = ?"),
                         {meetingId, target.identity}) ||
            // Kept until the room server has it: a room server that is down lets no one back in.
            !ServiceRoomOutbox::revoke(s, meetingId, target.identity))
            return s.storageFailure();
        return ok();
    });
}

ServiceReply postRename(TandroService &s, const ServiceRequest &req)
{
    return onSeat(s, req, [&](const QString &meetingId, const Seat &target, const QJsonObject &body) {
        // Keeps a co-host from renaming the host, before the new name is even looked at.
        if (const auto refusal = hostSeatRefusal(s, meetingId, target, req.userId))
            return *refusal;
        const QJsonValue v = body.value(QStringLiteral("name"));
        const QString name = v.isString() ? v.toString().trimmed() : QString();
        if (name.isEmpty())
            return ServiceReply::error(400, QStringLiteral("name should not be empty"));
        // An empty string means the name may be shown; otherwise it is the sentence for the reply.
        if (const QString problem = ServiceFields::shownProblem(QStringLiteral("The name"), name); !problem.isEmpty())
            return ServiceReply::error(400, problem);
        if (!s.db().exec(QStringLiteral("UPDATE meeting_room_seats SET name = ? WHERE meetingId = ? AND identity = ?"),
                         {name, meetingId, target.identity}))
            return s.storageFailure();
        // The row is what the chat and the participant list take names from; the link only brings
        // the room server into line, so it comes after the write and its absence does not fail the
        // request.
        ServiceMeetingJoin::withLink(s, [meetingId, identity = target.identity, name](const auto &link) {
            if (link.renameParticipant)
                link.renameParticipant(link.url, meetingId, identity, name);
        });
        return ok();
    });
}

ServiceReply postRole(TandroService &s, const ServiceRequest &req)
{
    return onSeat(s, req, [&](const QString &meetingId, const Seat &target, const QJsonObject &body) {
        const QString role = body.value(QStringLiteral("role")).toString();
        // Only these two roles can be given. "host" is refused here, so the route can never make a
        // second host.
        if (role != QLatin1String("cohost") && role != QLatin1String("member"))
            return ServiceReply::error(400, QStringLiteral("role must be cohost or member"));
        if (target.role == QLatin1String("host"))
            return ServiceReply::error(403, QStringLiteral("The host keeps the host's role"));
        // Only the host hands out or takes back co-hosting.
        if (hostOf(s, meetingId).value_or(QString()) != req.userId)
            return ServiceReply::error(403, QStringLiteral("Only the meeting's host can change roles"));
        // mayHost reads the role from this table, so the new rights hold from this write on. The
        // metadata sent afterwards only carries the role to the room.
        if (!s.db().exec(QStringLiteral("UPDATE meeting_room_seats SET role = ? WHERE meetingId = ? AND identity = ?"),
                         {role, meetingId, target.identity}))
            return s.storageFailure();
        ServiceMeetingJoin::withLink(s, [meetingId, identity = target.identity, role](const auto &link) {
            if (link.setMetadata)
                link.setMetadata(link.url, meetingId, identity,
                                 QString::fromUtf8(packet({{QStringLiteral("role"), role}})));
        });
        return ok();
    });
}

ServiceReply postMute(TandroService &s, const ServiceRequest &req)
{
    return onSeat(s, req, [&](const QString &meetingId, const Seat &target, const QJsonObject &body) {
        if (const auto refusal = hostSeatRefusal(s, meetingId, target, req.userId))
            return *refusal;
        // {"video": true} stops the camera; anything else mutes the microphone, as older apps send no body.
        if (body.value(QStringLiteral("video")).toBool() && !body.value(QStringLiteral("audio")).toBool()) {
            // Stopping the camera leaves no trace in the seat's row; mutedAt is written for the
            // microphone only.
            ServiceMeetingJoin::withLink(s, [meetingId, identity = target.identity](const auto &link) {
                if (link.muteCamera)
                    link.muteCamera(link.url, meetingId, identity);
            });
            return ok();
        }
        if (!s.db().exec(
                QStringLiteral("UPDATE meeting_room_seats SET mutedAt = ? WHERE meetingId = ? AND identity = ?"),
                {s.now().toMSecsSinceEpoch(), meetingId, target.identity}))
            return s.storageFailure();
        ServiceMeetingJoin::withLink(s, [meetingId, identity = target.identity](const auto &link) {
            if (link.muteMicrophone)
                link.muteMicrophone(link.url, meetingId, identity);
        });
        return ok();
    });
}

} // namespace

// Called again for a known seat, it refreshes just the name. Role, removed flag, mute time and
// holder stay as first recorded, so a co-host who comes back is still a co-host, and a removed
// seat is not let back in by being noted again.
bool noteSeat(TandroService &s, const QString &meetingId, const QString &identity, const QString &name, bool host,
              const Holder &holder)
{
    // A null QString would be bound as NULL, which the NOT NULL columns refuse even though they
    // have a default.
    const auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    return s.db().exec(QStringLiteral("INSERT INTO meeting_room_seats (meetingId, identity, name, role, userId, device, "
                                      "peer) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (meetingId, identity) DO UPDATE "
                                      "SET name = excluded.name"),
                       {meetingId, identity, name, host ? QStringLiteral("host") : QStringLiteral("member"),
                        text(holder.userId), text(holder.device), text(holder.peer)});
}

// Tells whether this person was removed from the meeting: true or false, or no value when the
// database could not answer, which the caller must not read as false. Memory is searched before
// the table, so an unsaved removal is found even while the database fails.
std::optional<bool> wasRemoved(TandroService &s, const QString &meetingId, const Holder &holder,
                               const QString &identity)
{
    if (!identity.isEmpty() && removedUnsaved(s, meetingId, identity))
        return true;
    // The address is the last resort, for a guest whose app holds nothing else: it never keeps
    // out a guest whose app says which it is.
    const auto matches = [&holder](const Holder &removed) {
        // Say a guest with device d1 at address p was removed. A guest with d1 matches from any
        // address, one at p who gives neither user nor device matches by address, and one at p
        // with device d2 does not. Empty values never match each other.
        return (!holder.userId.isEmpty() && removed.userId == holder.userId) ||
               (!holder.device.isEmpty() && removed.device == holder.device) ||
               (holder.userId.isEmpty() && holder.device.isEmpty() && !holder.peer.isEmpty() &&
                removed.userId.isEmpty() && removed.peer == holder.peer);
    };
    {
        // Taken only after removedUnsaved has returned, because that call locks the same mutex.
        QMutexLocker locked(&g_unsavedLock);
        for (const Unsaved &u : unsavedRemovals().value(&s))
            if (u.meetingId == meetingId && matches(u.holder))
                return true;
    }
    // In SQL a comparison with NULL is never true. With a null user or device bound as it is, the
    // test for an empty one would fail and the address rule could not match.
    const auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
    // The same rule as matches, written in SQL; a change to one has to be made in the other, or
    // saved and unsaved removals would keep out different people. Values are bound in the order of
    // the question marks, which is why user, device and address appear more than once.
    const auto found = s.db().scalar(
        QStringLiteral("SELECT COUNT(*) FROM meeting_room_seats WHERE meetingId = ? AND removed = 1 AND "
                       "(identity = ? OR (? != '' AND userId = ?) OR (? != '' AND device = ?) OR (? = '' AND ? = '' "
                       "AND ? != '' AND userId = '' AND peer = ?))"),
        {meetingId, text(identity), text(holder.userId), text(holder.userId), text(holder.device), text(holder.device),
         text(holder.userId), text(holder.device), text(holder.peer), text(holder.peer)});
    if (!found)
        return std::nullopt;
    return found->toInt() > 0;
}

bool isCohost(TandroService &s, const QString &meetingId, const QString &userId)
{
    // Guests' seats have no user id; without this test a nameless caller would match a guest who
    // was made co-host.
    if (userId.isEmpty())
        return false;
    return s.db()
        .scalar(QStringLiteral("SELECT 1 FROM meeting_room_seats WHERE meetingId = ? AND userId = ? AND role = "
                               "'cohost' AND removed = 0"),
                {meetingId, userId})
        .has_value();
}

bool mayHost(TandroService &s, const QString &meetingId, const QString &userId)
{
    // Needed before the comparison below: a meeting that does not exist yields an empty host id,
    // and an empty user would equal it.
    if (userId.isEmpty())
        return false;
    return hostOf(s, meetingId).value_or(QString()) == userId || isCohost(s, meetingId, userId);
}

bool isLocked(TandroService &s, const QString &meetingId)
{
    return security(s, meetingId).value(QStringLiteral("locked")).toBool();
}

// Returns removed seats as well, with the flag set, so callers have to test it. Removals held in
// memory do not show here; removedUnsaved knows those.
std::optional<Seat> seat(TandroService &s, const QString &meetingId, const QString &identity)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT identity, name, role, removed FROM meeting_room_seats WHERE "
                                              "meetingId = ? AND identity = ?"),
                               {meetingId, identity});
    if (!q.next())
        return std::nullopt;
    return Seat{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toBool()};
}

void turnAwayUnsaved(TandroService &s, const QHash<QString, QString> &statusByWaitId)
{
    QMutexLocker locked(&g_unsavedLock);
    // Merges into what is already held: a place named again takes the new status, the others stay.
    // The entries last as long as the service does.
    unsavedTurnedAway()[&s].insert(statusByWaitId);
}

// No value means memory knows nothing of this place and the table's status holds. The status is
// copied out before the lock is released, so the caller does not depend on the map.
std::optional<QString> unsavedWaiterStatus(TandroService &s, const QString &waitId)
{
    QMutexLocker locked(&g_unsavedLock);
    const auto all = unsavedTurnedAway().constFind(&s);
    if (all == unsavedTurnedAway().cend())
        return std::nullopt;
    const auto it = all->constFind(waitId);
    return it == all->cend() ? std::nullopt : std::optional<QString>(*it);
}

// Keeps one row per place and moves its time forward with each call; listWaiting drops places
// whose time is too old.
bool waiterSeen(TandroService &s, const QString &meetingId, const QString &waitId)
{
    return s.db().exec(
        QStringLiteral("INSERT OR REPLACE INTO meeting_waiter_seen (waitId, meetingId, seenAt) VALUES (?, ?, ?)"),
        {waitId, meetingId, s.now().toMSecsSinceEpoch()});
}

// Builds the switches in three layers, the later ones winning: the defaults, the meeting's own
// settings, then what the host has stored. If the settings turn the waiting room off and nothing
// is stored, the result is off; a stored true turns it on again. Every switch is present in the
// result, so callers need not handle missing ones.
QJsonObject security(TandroService &s, const QString &meetingId)
{
    QJsonObject out;
    for (const auto &sw : kSwitches)
        out.insert(sw.first, sw.second);
    // Joining reads the meeting's own settings; the switches start from them.
    const ServiceMeetingJoin::Settings settings = ServiceMeetingJoin::settingsFor(s, meetingId);
    out.insert(QStringLiteral("waitingRoom"), settings.waitingRoom);
    out.insert(QStringLiteral("muteOnEntry"), settings.muteOnEntry);
    out.insert(QStringLiteral("participantVideo"), settings.participantVideoOn);
    if (const auto stored =
            s.db().scalar(QStringLiteral("SELECT json FROM meeting_security WHERE meetingId = ?"), {meetingId})) {
        // Text that does not parse becomes an empty object, and members that are not booleans are
        // skipped, so a damaged row falls back to the layers below.
        const QJsonObject saved = QJsonDocument::fromJson(stored->toString().toUtf8()).object();
        for (auto it = saved.begin(); it != saved.end(); ++it)
            if (it.value().isBool())
                out.insert(it.key(), it.value());
    }
    return out;
}

void install(TandroService &service)
{
    TandroService *s = &service;
    using A = TandroService::Access;
    const QString base = QStringLiteral("/v1/meetings/:id/host/");
    // Asynchronous because the answer has to wait for the room server; the other routes are
    // answered by their handlers directly.
    service.routeAsync(QStringLiteral("GET"), base + QStringLiteral("participants"), A::Session,
                       [s](const ServiceRequest &r, const ServiceRespond &respond) { listParticipants(*s, r, respond); });
    service.route(QStringLiteral("GET"), base + QStringLiteral("waiting"), A::Session,
                  [s](const ServiceRequest &r) { return listWaiting(*s, r); });
    // Lies outside the host path and needs no session: the caller is the person waiting, known
    // only by the place's number.
    service.route(QStringLiteral("DELETE"), QStringLiteral("/v1/meetings/:id/wait/:waitId"), A::Public,
                  [s](const ServiceRequest &r) { return leaveWaiting(*s, r); });
    service.route(QStringLiteral("POST"), base + QStringLiteral("security"), A::Session,
                  [s](const ServiceRequest &r) { return postSecurity(*s, r); });
    service.route(QStringLiteral("POST"), base + QStringLiteral("lock"), A::Session,
                  [s](const ServiceRequest &r) { return postLock(*s, r); });
    service.route(QStringLiteral("POST"), base + QStringLiteral("mute-all"), A::Session,
                  [s](const ServiceRequest &r) { return postMuteAll(*s, r); });
    service.route(QStringLiteral("POST"), base + QStringLiteral("suspend"), A::Session,
                  [s](const ServiceRequest &r) { return postSuspend(*s, r); });
    service.route(QStringLiteral("POST"), base + QStringLiteral("participants/:identity/remove"), A::Session,
                  [s](const ServiceRequest &r) { return postRemove(*s, r); });
    service.route(
        QStringLiteral("POST"), base + QStringLiteral("participants/:identity/rename"), A::Session,
        [s](const ServiceRequest &r) { return postRename(*s, r); },
        ServiceRouteRules{{{QStringLiteral("name"), kNameMax}}});
    service.route(QStringLiteral("POST"), base + QStringLiteral("participants/:identity/role"), A::Session,
                  [s](const ServiceRequest &r) { return postRole(*s, r); });
    service.route(QStringLiteral("POST"), base + QStringLiteral("participants/:identity/mute"), A::Session,
                  [s](const ServiceRequest &r) { return postMute(*s, r); });
}

bool ensureSchema(TandroService &service)
{
    if (!service.db().ensureSchema(kSchema))
        return false;
    // Older databases kept no holder with a seat.
    for (const char *column : {"device", "peer"}) {
        // Adding a column that exists is an error, so it is looked for first, which also makes
        // repeated starts harmless. A column name cannot be a bound value, hence arg() with names
        // from the fixed list above, and SQLite wants a default when a NOT NULL column is added.
        if (!service.db().hasColumn(QStringLiteral("meeting_room_seats"), QLatin1String(column)) &&
            !service.db().exec(QStringLiteral("ALTER TABLE meeting_room_seats ADD COLUMN %1 TEXT NOT NULL DEFAULT ''")
                                   .arg(QLatin1String(column))))
            return false;
    }
    TandroService *s = &service;
    // Without this a later service created at the same address would inherit the old one's
    // removals. The pointer serves only as a key here, since the object is already being
    // destroyed.
    QObject::connect(s, &QObject::destroyed, [s] {
        QMutexLocker locked(&g_unsavedLock);
        unsavedRemovals().remove(s);
        unsavedTurnedAway().remove(s);
    });
    return true;
}

} // namespace ServiceMeetingHost
