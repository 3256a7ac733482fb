#pragma once
// Room access tokens: HS256 JSON web tokens with the claims LiveKit media servers read
// (identity as "sub", the key as "iss", "video" grants, name, metadata, "nbf", "iat", "exp").
// The one place that mints and checks them on the C++ side.

#include "RoomError.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <expected>

namespace tandro::room {

struct RoomGrants
{
    bool roomJoin = true;
    QString room;
    bool canPublish = true;
    bool canSubscribe = true;
    bool canPublishData = true;
    bool roomAdmin = false;
    bool hidden = false;
    bool recorder = false;
};

struct RoomTokenClaims
{
    QString identity;
    QString name;
    QString metadata;
    QString apiKey;
    QString kind; // "standard", "egress", "ingress", "sip", "agent"; empty means standard
    RoomGrants grants;
    QDateTime notBefore;
    QDateTime expires;
    QDateTime issuedAt; // "iat": a server can refuse grants issued before it revoked a seat; notBefore when unset
};

enum class RoomTokenFault {
    Malformed,
    UnsupportedAlgorithm,
    UnknownKey,
    BadSignature,
    Expired,
    NotYetValid,
    NoIdentity,
    NoRoomJoin,
    WrongRoom,
};

struct RoomTokenRefusal
{
    RoomTokenFault fault;
    // The error a client connecting with the token sees.
    RoomError error() const;
};

namespace RoomToken {

// Signs the claims; notBefore and expires must be set.
QString mint(const QString &apiKey, const QByteArray &secret, const RoomTokenClaims &claims);
QString mint(const QString &apiKey, const QByteArray &secret, const QString &identity, const QString &name,
             const RoomGrants &grants, const QString &metadata, qint64 ttlSeconds,
             const QDateTime &now = QDateTime::currentDateTimeUtc());

// Checks signature, key, time window, the join grant and, when `room` is not empty, that the
// token is for that room. `secrets` maps API keys to their secrets.
std::expected<RoomTokenClaims, RoomTokenRefusal> verify(const QString &token, const QHash<QString, QByteArray> &secrets,
                                                        const QString &room, const QDateTime &now);

} // namespace RoomToken

} // namespace tandro::room
