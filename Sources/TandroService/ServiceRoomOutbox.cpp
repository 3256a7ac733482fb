#include "ServiceRoomOutbox.h"

#include "ServiceMeetingJoin.h"
#include "TandroService.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

namespace ServiceRoomOutbox {

namespace {

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS room_revocations (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "room TEXT NOT NULL, identity TEXT NOT NULL DEFAULT '', queuedAt INTEGER NOT NULL)"),
};

// Sent again this often while unacknowledged; a batch is at most this many.
constexpr int kRetryMs = 3000;
constexpr int kBatch = 200;
// How far a room server's proof may be from now, and the most revocations one answer hands it.
constexpr qint64 kProofSkewS = 60;
constexpr int kPendingMost = 50000;

// What is under way for one service: the calls not answered yet, and the next try.
class State : public QObject
{
public:
    explicit State(TandroService *service)
        : QObject(service)
    {
        setObjectName(QStringLiteral("roomOutbox"));
        retry.setSingleShot(true);
        retry.setInterval(kRetryMs);
        connect(&retry, &QTimer::timeout, this, [service] { flush(*service); });
    }
    QSet<qint64> inFlight;
    // Revocations kept in memory alone, by ids below zero.
    QHash<qint64, QPair<QString, QString>> unsaved;
    qint64 lastUnsaved = 0;
    QTimer retry;
    bool reading = false;
    bool again = false;
};

State &stateOf(TandroService &s)
{
    if (auto *found = s.findChild<State *>(QStringLiteral("roomOutbox"), Qt::FindDirectChildrenOnly))
        return *found;
    return *new State(&s);
}

struct Row
{
    qint64 id = 0;
    QString room;
    QString identity;
};

// The room server's answer decides; a link without a room server behind it drops the revocation.
void send(const ServiceMeetingJoin::RoomLink &link, const Row &row, std::function<void(bool acked)> done)
{
    if (link.revoke) {
        link.revoke(link.url, row.room, row.identity, std::move(done));
        return;
    }
    if (row.identity.isEmpty() && link.closeRoom)
        link.closeRoom(link.url, row.room);
    else if (!row.identity.isEmpty() && link.removeParticipant)
        link.removeParticipant(link.url, row.room, row.identity);
    done(true);
}

// Forgotten once the room server has it; until then it stays marked as under way.
void acknowledged(TandroService &s, qint64 id, std::function<void()> then)
{
    if (id < 0) {
        stateOf(s).unsaved.remove(id);
        then();
        return;
    }
    s.offLoop(
        TandroService::Lane::Changes,
        [&s, id] {
            return s.db().exec(QStringLiteral("DELETE FROM room_revocations WHERE id = ?"), {id})
                       ? ServiceReply::noContent()
                       : s.storageFailure();
        },
        [then = std::move(then)](const ServiceReply &) { then(); });
}

// One revocation to the room server, unless it is under way already; what is not taken goes again.
void dispatch(TandroService *s, const Row &row)
{
    State &state = stateOf(*s);
    if (state.inFlight.contains(row.id))
        return;
    state.inFlight.insert(row.id);
    QPointer<TandroService> alive(s);
    send(ServiceMeetingJoin::roomLink(*s), row, [alive, s, id = row.id](bool acked) {
        if (!alive)
            return;
        auto settled = [alive, s, id] {
            if (alive)
                stateOf(*s).inFlight.remove(id);
        };
        if (acked) {
            acknowledged(*s, id, settled);
            return;
        }
        settled();
        if (!stateOf(*s).retry.isActive())
            stateOf(*s).retry.start();
    });
}

} // namespace

bool ensureSchema(TandroService &service)
{
    return service.db().ensureSchema(kSchema);
}

bool revoke(TandroService &service, const QString &room, const QString &identity)
{
    const auto id = service.db().scalar(
        QStringLiteral("INSERT INTO room_revocations (room, identity, queuedAt) VALUES (?, ?, ?) RETURNING id"),
        {room, identity.isEmpty() ? QStringLiteral("") : identity, service.now().toMSecsSinceEpoch()});
    if (!id)
        return false;
    // Sent once the change is stored.
    TandroService *s = &service;
    service.onLoop([s, row = Row{id->toLongLong(), room, identity}] { dispatch(s, row); });
    return true;
}

void revokeUnsaved(TandroService &service, const QString &room, const QString &identity)
{
    TandroService *s = &service;
    service.onLoop([s, room, identity] {
        State &state = stateOf(*s);
        const qint64 id = --state.lastUnsaved;
        state.unsaved.insert(id, {room, identity});
        dispatch(s, Row{id, room, identity});
    });
}

bool roomReopened(TandroService &service, const QString &room)
{
    const auto pending = service.db().scalar(
        QStringLiteral("SELECT COUNT(*) FROM room_revocations WHERE room = ? AND identity = ''"), {room});
    if (!pending)
        return false;
    if (pending->toInt() == 0)
        return true;
    const qint64 now = service.now().toMSecsSinceEpoch();
    return service.db().exec(
               QStringLiteral(
                   "INSERT INTO room_revocations (room, identity, queuedAt) SELECT meetingId, "
                   "identity, ? FROM meeting_room_seats WHERE meetingId = ? AND role != 'host' AND removed = 0"),
               {now, room}) &&
           service.db().exec(QStringLiteral("DELETE FROM room_revocations WHERE room = ? AND identity = ''"), {room});
}

ServiceReply pendingForRoom(TandroService &service, const QByteArray &authorization)
{
    const auto link = ServiceMeetingJoin::roomLink(service);
    const QByteArray scheme = QByteArrayLiteral("TandroRoom ");
    const QByteArray proof = authorization.startsWith(scheme) ? authorization.mid(scheme.size()) : QByteArray();
    const qsizetype dot = proof.indexOf('.');
    bool number = false;
    const qint64 at = proof.left(dot).toLongLong(&number);
    const qint64 now = service.now().toSecsSinceEpoch();
    // Only the room server holds the secret; a proof is good for a minute either way of now.
    if (!link.vouches || dot <= 0 || !number || at < now - kProofSkewS || at > now + kProofSkewS ||
        !link.vouches(QByteArrayLiteral("tandro-room revocations ") + proof.left(dot),
                      QByteArray::fromBase64(proof.mid(dot + 1), QByteArray::Base64UrlEncoding)))
        return ServiceReply::error(401, QStringLiteral("Not the room server"));
    QJsonArray rows;
    QSqlQuery q = service.db().query(
        QStringLiteral("SELECT room, identity, queuedAt FROM room_revocations ORDER BY id LIMIT %1").arg(kPendingMost));
    while (q.next()) {
        const QString identity = q.value(1).toString();
        rows.append(QJsonArray{q.value(0).toString(), identity.isEmpty() ? QJsonValue() : QJsonValue(identity),
                               q.value(2).toLongLong()});
    }
    if (!q.isActive())
        return service.storageFailure();
    return ServiceReply::json(QJsonObject{{QStringLiteral("revocations"), rows}});
}

void flush(TandroService &service)
{
    State &state = stateOf(service);
    if (state.reading) {
        state.again = true;
        return;
    }
    state.reading = true;
    TandroService *s = &service;
    QPointer<TandroService> alive(s);
    s->offLoop(
        TandroService::Lane::Reads,
        [s] {
            QJsonArray rows;
            QSqlQuery q = s->db().query(
                QStringLiteral("SELECT id, room, identity FROM room_revocations ORDER BY id LIMIT %1").arg(kBatch));
            while (q.next())
                rows.append(QJsonArray{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
            if (!q.isActive())
                return s->storageFailure();
            return ServiceReply::json(QJsonObject{{QStringLiteral("rows"), rows}});
        },
        [alive, s](const ServiceReply &read) {
            if (!alive)
                return;
            State &state = stateOf(*s);
            state.reading = false;
            // A copy: a link that answers at once forgets the row meanwhile.
            const auto unsaved = state.unsaved;
            for (auto it = unsaved.cbegin(); it != unsaved.cend(); ++it)
                dispatch(s, Row{it.key(), it.value().first, it.value().second});
            const QJsonArray rows = QJsonDocument::fromJson(read.body).object().value(QStringLiteral("rows")).toArray();
            for (const QJsonValue &v : rows) {
                const QJsonArray a = v.toArray();
                dispatch(s, Row{a.at(0).toInteger(), a.at(1).toString(), a.at(2).toString()});
            }
            // A read that failed is tried again, and so is a full batch's rest.
            if (read.status != 200 || rows.size() >= kBatch)
                state.retry.start();
            if (state.again) {
                state.again = false;
                flush(*s);
            }
        });
}

} // namespace ServiceRoomOutbox
