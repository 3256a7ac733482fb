/*
 * Turns room operations into JSON POSTs to the room server and hands each answer back as a future.
 * The public methods only build the request object; call() mints a token for the room, posts the
 * request and fills the promise when the reply finishes. The reply's handler owns that promise,
 * while m_pending watches it weakly so that the destructor can end calls still under way.
 */
#include "ServiceRoomApi.h"

#include "RoomToken.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>

#include <memory>

namespace {
// Every call mints a fresh token, so it has to hold only until the server has checked that one
// request.
constexpr qint64 kAdminTokenSeconds = 60;
constexpr int kTimeoutMs = 10000;
const QString kServiceIdentity = QStringLiteral("tandro-service");
} // namespace

QList<QJsonObject> ServiceRoomApi::Result::participants() const
{
    // A failed call has an empty body and so gives an empty list; check ok() before taking that
    // for an empty room.
    QList<QJsonObject> list;
    for (const QJsonValue &p : body.value(QLatin1String("participants")).toArray())
        list << p.toObject();
    return list;
}

ServiceRoomApi::ServiceRoomApi(const QUrl &serverUrl, ServiceRoomKeys keys, QObject *parent)
    : QObject(parent)
    , m_base(serverUrl)
    , m_keys(std::move(keys))
    , m_http(new QNetworkAccessManager(this))
{
    // The room API is plain HTTP on the same host, port and path, so only the scheme changes: ws
    // to http, wss to https. Other schemes stay as given.
    if (m_base.scheme() == QLatin1String("ws"))
        m_base.setScheme(QStringLiteral("http"));
    else if (m_base.scheme() == QLatin1String("wss"))
        m_base.setScheme(QStringLiteral("https"));
}

ServiceRoomApi::~ServiceRoomApi()
{
    // A promise left to the reply's handler would be ended in QObject's destructor, when the
    // continuations' context (this) is already gone.
    for (const auto &weak : m_pending) {
        // An entry that no longer locks belongs to a call whose handler has run and let go of its
        // promise. A call cancelled here has no result, so a continuation must not read one.
        if (const auto promise = weak.lock(); promise && !promise->future().isFinished()) {
            promise->future().cancel();
            promise->finish();
        }
    }
}

QFuture<ServiceRoomApi::Result> ServiceRoomApi::sendData(const QString &room, const QByteArray &payload,
                                                         const QString &topic, const QStringList &destinations,
                                                         bool reliable)
{
    // JSON strings cannot carry raw bytes, so the payload travels as base64: "hi" is sent as
    // "aGk=".
    QJsonObject request{{QStringLiteral("room"), room},
                        {QStringLiteral("data"), QString::fromLatin1(payload.toBase64())},
                        {QStringLiteral("kind"), reliable ? QStringLiteral("RELIABLE") : QStringLiteral("LOSSY")}};
    if (!topic.isEmpty())
        request.insert(QStringLiteral("topic"), topic);
    if (!destinations.isEmpty())
        request.insert(QStringLiteral("destinationIdentities"), QJsonArray::fromStringList(destinations));
    return call(QStringLiteral("SendData"), room, request);
}

QFuture<ServiceRoomApi::Result> ServiceRoomApi::removeParticipant(const QString &room, const QString &identity)
{
    return call(QStringLiteral("RemoveParticipant"), room,
                {{QStringLiteral("room"), room}, {QStringLiteral("identity"), identity}});
}

QFuture<ServiceRoomApi::Result> ServiceRoomApi::mutePublishedTrack(const QString &room, const QString &identity,
                                                                   const QString &trackSid, bool muted)
{
    return call(QStringLiteral("MutePublishedTrack"), room,
                {{QStringLiteral("room"), room},
                 {QStringLiteral("identity"), identity},
                 {QStringLiteral("trackSid"), trackSid},
                 {QStringLiteral("muted"), muted}});
}

QFuture<ServiceRoomApi::Result> ServiceRoomApi::updateParticipant(const QString &room, const QString &identity,
                                                                  const std::optional<QString> &name,
                                                                  const std::optional<QString> &metadata,
                                                                  const std::optional<Permission> &permission)
{
    QJsonObject request{{QStringLiteral("room"), room}, {QStringLiteral("identity"), identity}};
    // Whether the optional is set decides, not its content: an unset one leaves the field out,
    // while one holding an empty string still sends "".
    if (name)
        request.insert(QStringLiteral("name"), *name);
    if (metadata)
        request.insert(QStringLiteral("metadata"), *metadata);
    // The five flags go together. A caller who sets only canPublish to false also sends
    // canSubscribe as true and canUpdateMetadata as false, the struct's defaults, so fill in every
    // right the participant should keep.
    if (permission)
        request.insert(QStringLiteral("permission"),
                       QJsonObject{{QStringLiteral("canSubscribe"), permission->canSubscribe},
                                   {QStringLiteral("canPublish"), permission->canPublish},
                                   {QStringLiteral("canPublishData"), permission->canPublishData},
                                   {QStringLiteral("canUpdateMetadata"), permission->canUpdateMetadata},
                                   {QStringLiteral("hidden"), permission->hidden}});
    return call(QStringLiteral("UpdateParticipant"), room, request);
}

QFuture<ServiceRoomApi::Result> ServiceRoomApi::listParticipants(const QString &room)
{
    return call(QStringLiteral("ListParticipants"), room, {{QStringLiteral("room"), room}});
}

QFuture<ServiceRoomApi::Result> ServiceRoomApi::deleteRoom(const QString &room)
{
    return call(QStringLiteral("DeleteRoom"), room, {{QStringLiteral("room"), room}});
}

QFuture<ServiceRoomApi::Result> ServiceRoomApi::startRoomRecording(const QString &room)
{
    // This API names the room "roomName", where the calls above use "room".
    return call(QStringLiteral("StartRoomCompositeEgress"), room, {{QStringLiteral("roomName"), room}},
                QStringLiteral("livekit.Egress"));
}

QFuture<ServiceRoomApi::Result> ServiceRoomApi::stopRecording(const QString &room, const QString &egressId)
{
    // The request names only the recording; the room serves to scope the token.
    return call(QStringLiteral("StopEgress"), room, {{QStringLiteral("egressId"), egressId}},
                QStringLiteral("livekit.Egress"));
}

QFuture<ServiceRoomApi::Result> ServiceRoomApi::call(const QString &method, const QString &room,
                                                     const QJsonObject &request, const QString &api)
{
    // The token administers this one room and does not let its holder join it, publish or
    // subscribe.
    tandro::room::RoomGrants grants;
    grants.roomJoin = false;
    grants.room = room;
    grants.roomAdmin = true;
    grants.canPublish = false;
    grants.canSubscribe = false;
    grants.canPublishData = false;
    const QString token = m_keys.mint(kServiceIdentity, QString(), grants, QString(), kAdminTokenSeconds);

    QUrl url = m_base;
    QString path = url.path();
    // Trailing slashes are dropped so that the joined path has no double slash: "/lk/" gives
    // "/lk/twirp/livekit.RoomService/DeleteRoom", and an empty path starts at "/twirp/".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/twirp/") + api + u'/' + method);
    QNetworkRequest http(url);
    http.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    http.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    // A transfer that stalls this long is aborted; the reply still finishes, so the future ends
    // too.
    http.setTransferTimeout(kTimeoutMs);

    // QPromise can be moved but not copied, so a shared pointer lets the handler own it while
    // m_pending holds a weak reference.
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    // Entries of finished calls are dropped at each new call, which keeps the list from growing
    // for the life of the object.
    std::erase_if(m_pending, [](const auto &weak) { return weak.expired(); });
    m_pending.push_back(promise);
    QNetworkReply *reply = m_http->post(http, QJsonDocument(request).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, this, [reply, promise] {
        reply->deleteLater();
        Result r;
        // Without an HTTP answer the attribute is unset and reads as 0, which leads to the last
        // branch below, where the message comes from the network layer. A body that is not a JSON
        // object reads as an empty one, leaving code and message empty on an error status.
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
        if (r.ok()) {
            r.body = body;
        } else if (r.status > 0) {
            r.code = body.value(QLatin1String("code")).toString();
            r.message = body.value(QLatin1String("msg")).toString();
        } else {
            r.message = reply->errorString();
        }
        // The result has to go in before finish(), which ends the future and lets its
        // continuations run.
        promise->addResult(r);
        promise->finish();
    });
    return promise->future();
}
