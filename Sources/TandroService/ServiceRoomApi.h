#pragma once
// The service's client of the room server's RoomService API (Twirp with JSON bodies): it sends
// packets as the service (no sender), removes and updates participants, mutes their tracks and
// lists them. Each call carries a short-lived roomAdmin token for its room. Main thread.

#include "ServiceRoomKeys.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

class ServiceRoomApi : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        int status = 0; // the HTTP status; 0 when the server could not be reached
        QString code;   // the server's error code ("not_found", "permission_denied", …)
        QString message;
        QJsonObject body;
        bool ok() const { return status == 200; }
        // ListParticipants: the participants, as the server describes them.
        QList<QJsonObject> participants() const;
    };

    struct Permission
    {
        bool canSubscribe = true;
        bool canPublish = true;
        bool canPublishData = true;
        bool canUpdateMetadata = false;
        bool hidden = false;
    };

    // `serverUrl` is the room server's address as grants carry it (ws:// or wss://, http(s) too).
    ServiceRoomApi(const QUrl &serverUrl, ServiceRoomKeys keys, QObject *parent = nullptr);
    // Calls still under way are cancelled: their continuations on this object end while it is whole.
    ~ServiceRoomApi() override;

    QFuture<Result> sendData(const QString &room, const QByteArray &payload, const QString &topic = {},
                             const QStringList &destinations = {}, bool reliable = true);
    QFuture<Result> removeParticipant(const QString &room, const QString &identity);
    QFuture<Result> mutePublishedTrack(const QString &room, const QString &identity, const QString &trackSid,
                                       bool muted);
    // Fields left empty are kept as they are.
    QFuture<Result> updateParticipant(const QString &room, const QString &identity, const std::optional<QString> &name,
                                      const std::optional<QString> &metadata,
                                      const std::optional<Permission> &permission = {});
    QFuture<Result> listParticipants(const QString &room);
    // Closes the room: everyone leaves, and the server refuses grants issued before.
    QFuture<Result> deleteRoom(const QString &room);
    // A recorder of the whole room: while it runs, the room tells everyone in it that it is
    // recorded. The answer's body holds its "egressId", which stops it.
    QFuture<Result> startRoomRecording(const QString &room);
    QFuture<Result> stopRecording(const QString &room, const QString &egressId);

    const ServiceRoomKeys &keys() const { return m_keys; }

private:
    QFuture<Result> call(const QString &method, const QString &room, const QJsonObject &request,
                         const QString &api = QStringLiteral("livekit.RoomService"));

    QUrl m_base;
    ServiceRoomKeys m_keys;
    QNetworkAccessManager *m_http;
    std::vector<std::weak_ptr<QPromise<Result>>> m_pending;
};
