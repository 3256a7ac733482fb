#include "ServiceRoomLink.h"

#include "ServiceRoomApi.h"

#include <QJsonArray>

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

} // namespace

ServiceMeetingJoin::RoomLink make(const QString &url, ServiceRoomApi *api)
{
    ServiceMeetingJoin::RoomLink link;
    link.url = url;
    // The room server's API speaks for the service: its packets and the host tools' changes.
    link.sendData = [api](const QString &, const QString &room, const QByteArray &payload, const QString &topic) {
        api->sendData(room, payload, topic);
    };
    link.sendDataTo = [api](const QString &, const QString &room, const QByteArray &payload, const QString &topic,
                            const QStringList &to) { api->sendData(room, payload, topic, to); };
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
    return link;
}

} // namespace ServiceRoomLink
