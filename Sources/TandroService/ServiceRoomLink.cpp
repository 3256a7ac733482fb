#include "ServiceRoomLink.h"

#include "ServiceRoomApi.h"

#include <QHash>
#include <QJsonArray>
#include <QPointer>

#include <deque>
#include <memory>

namespace ServiceRoomLink {

namespace {

// The room server names a track's source by its name or by its number, depending on the encoding.
void muteSource(ServiceRoomApi *api, const QString &room, const QString &identity, const QString &name, int number)
{
    api->listParticipants(room).then(api, [api, room, identity, name, number](const ServiceRoomApi::Result &r) {
        for (const QJsonObject &p : r.participants()) {
            if (p.value(QLatin1String("identity")).toString() != identity)
                continue;
            for (const QJsonValue &t : p.value(QLatin1String("tracks")).toArray()) {
                const QJsonValue source = t.toObject().value(QLatin1String("source"));
                if (source.toString() == name || source.toInt() == number)
                    api->mutePublishedTrack(room, identity, t.toObject().value(QLatin1String("sid")).toString(),
                                            true);
            }
        }
    });
}

// Packets to one room leave one at a time, each once the room server has answered the one before:
// the API's connections run side by side, and two lines of one chat sent a second apart must not
// overtake each other on the way.
class SendQueue : public std::enable_shared_from_this<SendQueue>
{
public:
    explicit SendQueue(ServiceRoomApi *api)
        : m_api(api)
    {
    }

    void send(const QString &room, const QByteArray &payload, const QString &topic, const QStringList &to)
    {
        Room &r = m_rooms[room];
        r.waiting.push_back({payload, topic, to});
        if (!r.busy)
            next(room);
    }

private:
    struct Packet
    {
        QByteArray payload;
        QString topic;
        QStringList to;
    };
    struct Room
    {
        std::deque<Packet> waiting;
        bool busy = false;
    };

    void next(const QString &room)
    {
        Room &r = m_rooms[room];
        if (!m_api || r.waiting.empty()) {
            m_rooms.remove(room);
            return;
        }
        const Packet p = std::move(r.waiting.front());
        r.waiting.pop_front();
        r.busy = true;
        // Whatever the answer, the next packet follows; a cancelled call (the API going) ends the queue.
        m_api->sendData(room, p.payload, p.topic, p.to)
            .then(m_api, [self = weak_from_this(), room](const ServiceRoomApi::Result &) {
                if (const auto queue = self.lock())
                    queue->next(room);
            });
    }

    QPointer<ServiceRoomApi> m_api;
    QHash<QString, Room> m_rooms;
};

} // namespace

ServiceMeetingJoin::RoomLink make(const QString &url, ServiceRoomApi *api)
{
    ServiceMeetingJoin::RoomLink link;
    link.url = url;
    // The room server's API speaks for the service: its packets and the host tools' changes.
    const auto queue = std::make_shared<SendQueue>(api);
    link.sendData = [queue](const QString &, const QString &room, const QByteArray &payload, const QString &topic) {
        queue->send(room, payload, topic, {});
    };
    link.sendDataTo = [queue](const QString &, const QString &room, const QByteArray &payload, const QString &topic,
                              const QStringList &to) { queue->send(room, payload, topic, to); };
    link.closeRoom = [api](const QString &, const QString &room) { api->deleteRoom(room); };
    link.removeParticipant = [api](const QString &, const QString &room, const QString &identity) {
        api->removeParticipant(room, identity);
    };
    // Taken once the server answers: a participant no longer in the room is still remembered there.
    link.revoke = [api](const QString &, const QString &room, const QString &identity,
                        std::function<void(bool)> acked) {
        QFuture<ServiceRoomApi::Result> call =
            identity.isEmpty() ? api->deleteRoom(room) : api->removeParticipant(room, identity);
        call.then(api, [acked = std::move(acked), whole = identity.isEmpty()](const ServiceRoomApi::Result &r) {
            acked(r.ok() || (!whole && r.status == 404 && r.code == QLatin1String("not_found")));
        });
    };
    link.renameParticipant = [api](const QString &, const QString &room, const QString &identity,
                                   const QString &name) { api->updateParticipant(room, identity, name, {}); };
    link.setMetadata = [api](const QString &, const QString &room, const QString &identity, const QString &metadata) {
        api->updateParticipant(room, identity, {}, metadata);
    };
    link.muteMicrophone = [api](const QString &, const QString &room, const QString &identity) {
        muteSource(api, room, identity, QStringLiteral("MICROPHONE"), 2);
    };
    link.muteCamera = [api](const QString &, const QString &room, const QString &identity) {
        muteSource(api, room, identity, QStringLiteral("CAMERA"), 1);
    };
    link.present = [api](const QString &, const QString &room, ServiceMeetingJoin::Presence then) {
        api->listParticipants(room).then(api, [then](const ServiceRoomApi::Result &r) {
            if (!r.ok()) {
                then(std::nullopt);
                return;
            }
            QStringList here;
            for (const QJsonObject &p : r.participants())
                here << p.value(QLatin1String("identity")).toString();
            then(here);
        });
    };
    // One recorder per room; the next start or stop of the room waits for the one before, so a
    // quick start and stop never leaves a recorder running.
    const auto recorders = std::make_shared<QHash<QString, QFuture<QString>>>();
    link.record = [api, recorders](const QString &, const QString &room, bool on) {
        QFuture<QString> before = recorders->value(room, QtFuture::makeReadyFuture(QString()));
        QFuture<QString> after =
            before.then(api, [api, room, on](const QString &running) -> QFuture<QString> {
                if (on && running.isEmpty()) {
                    return api->startRoomRecording(room).then(api, [room](const ServiceRoomApi::Result &r) {
                        return r.ok() ? r.body.value(QLatin1String("egressId")).toString() : QString();
                    });
                }
                if (!on && !running.isEmpty())
                    return api->stopRecording(room, running).then(api, [](const ServiceRoomApi::Result &) {
                        return QString();
                    });
                return QtFuture::makeReadyFuture(running);
            }).unwrap();
        recorders->insert(room, after);
    };
    link.vouches = [keys = api->keys()](const QByteArray &message, const QByteArray &mac) {
        return keys.vouches(message, mac);
    };
    return link;
}

} // namespace ServiceRoomLink
