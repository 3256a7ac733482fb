/*
 * Mints and checks compact HS256 tokens of the form header.payload.signature. Both mint overloads
 * end in the one that takes claims; it encodes two JSON parts and signs their joined text with
 * hmacSha256. verify goes the other way: it splits and decodes the token, picks the secret by the
 * issuer the token names, checks the signature, then the time window, and last the identity and
 * grants. The first check that fails decides the fault, which RoomTokenRefusal turns into an error
 * for the user. No state is kept between calls.
 */
#include "RoomToken.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace tandro::room {

namespace {

// URL-safe alphabet without padding, so a 32-byte digest becomes 43 characters instead of 44 with
// a closing "=".
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Returns the raw digest, or an empty array when HMAC fails. verify must treat empty as a refusal.
QByteArray hmacSha256(const QByteArray &secret, const QByteArray &data)
{
    // The buffer fits the largest digest OpenSSL has; length reports how much was written, 32
    // bytes for SHA-256.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), secret.constData(), int(secret.size()),
              reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()), out, &length))
        return {};
    return QByteArray(reinterpret_cast<const char *>(out), int(length));
}

QByteArray encodePart(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
}

// Used for header and payload alike. Bad base64, bad JSON and JSON that is not an object all give
// nullopt; an empty part fails too, because empty text is not a JSON document.
std::optional<QJsonObject> decodePart(const QByteArray &part)
{
    // Without the abort flag Qt skips characters outside the alphabet, and differently spelled
    // parts would decode to the same bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::unexpected<RoomTokenRefusal> refuse(RoomTokenFault fault)
{
    return std::unexpected(RoomTokenRefusal{fault});
}

} // namespace

RoomError RoomTokenRefusal::error() const
{
    // The kind splits the faults in two: a token that is unreadable, unproven, out of its time or
    // without an identity is Validation, while a genuine token that lacks the right to join this
    // room is InsufficientPermissions.
    switch (fault) {
    case RoomTokenFault::Malformed:
        return {RoomErrorKind::Validation, QStringLiteral("The access token could not be read.")};
    case RoomTokenFault::UnsupportedAlgorithm:
        return {RoomErrorKind::Validation, QStringLiteral("The access token is not signed with HS256.")};
    case RoomTokenFault::UnknownKey:
        return {RoomErrorKind::Validation, QStringLiteral("The access token was issued with an unknown key.")};
    case RoomTokenFault::BadSignature:
        return {RoomErrorKind::Validation, QStringLiteral("The access token's signature is not valid.")};
    case RoomTokenFault::Expired:
        return {RoomErrorKind::Validation, QStringLiteral("The access token has expired.")};
    case RoomTokenFault::NotYetValid:
        return {RoomErrorKind::Validation, QStringLiteral("The access token is not valid yet.")};
    case RoomTokenFault::NoIdentity:
        return {RoomErrorKind::Validation, QStringLiteral("The access token names no participant.")};
    case RoomTokenFault::NoRoomJoin:
        return {RoomErrorKind::InsufficientPermissions, QStringLiteral("The access token does not allow joining.")};
    case RoomTokenFault::WrongRoom:
        return {RoomErrorKind::InsufficientPermissions, QStringLiteral("The access token is for another room.")};
    }
    // Reached only if fault holds a value outside the enumerators, since each case above returns.
    return {};
}

namespace RoomToken {

QString mint(const QString &apiKey, const QByteArray &secret, const RoomTokenClaims &claims)
{
    QJsonObject video{
        {QStringLiteral("roomJoin"), claims.grants.roomJoin},
        {QStringLiteral("room"), claims.grants.room},
        {QStringLiteral("canPublish"), claims.grants.canPublish},
        {QStringLiteral("canSubscribe"), claims.grants.canSubscribe},
        {QStringLiteral("canPublishData"), claims.grants.canPublishData},
    };
    // These three are written only when true. verify reads a missing one as false, so the claims
    // still survive the round trip.
    if (claims.grants.roomAdmin)
        video.insert(QStringLiteral("roomAdmin"), true);
    if (claims.grants.hidden)
        video.insert(QStringLiteral("hidden"), true);
    if (claims.grants.recorder)
        video.insert(QStringLiteral("recorder"), true);
    QJsonObject payload{
        {QStringLiteral("iss"), apiKey},
        {QStringLiteral("sub"), claims.identity},
        {QStringLiteral("nbf"), claims.notBefore.toSecsSinceEpoch()},
        {QStringLiteral("iat"), (claims.issuedAt.isValid() ? claims.issuedAt : claims.notBefore).toSecsSinceEpoch()},
        {QStringLiteral("exp"), claims.expires.toSecsSinceEpoch()},
        {QStringLiteral("video"), video},
    };
    if (!claims.name.isEmpty())
        payload.insert(QStringLiteral("name"), claims.name);
    if (!claims.metadata.isEmpty())
        payload.insert(QStringLiteral("metadata"), claims.metadata);
    if (!claims.kind.isEmpty())
        payload.insert(QStringLiteral("kind"), claims.kind);
    // The signature covers the encoded text of both parts with the dot between them, not the JSON
    // itself, so verify can check exactly the characters it received.
    const QByteArray signingInput =
        encodePart(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")}}) + '.' + encodePart(payload);
    return QString::fromLatin1(signingInput + '.' + hmacSha256(secret, signingInput).toBase64(kBase64Url));
}

QString mint(const QString &apiKey, const QByteArray &secret, const QString &identity, const QString &name,
             const RoomGrants &grants, const QString &metadata, qint64 ttlSeconds, const QDateTime &now)
{
    RoomTokenClaims claims;
    claims.identity = identity;
    claims.name = name;
    claims.metadata = metadata;
    claims.grants = grants;
    claims.notBefore = now;
    claims.issuedAt = now;
    // With now at 12:00:00 and ttlSeconds 600, exp is 12:10:00: verify accepts the token at
    // 12:09:59 and refuses it at 12:10:00. A ttl of 0 or less is expired from the start.
    claims.expires = now.addSecs(ttlSeconds);
    return mint(apiKey, secret, claims);
}

std::expected<RoomTokenClaims, RoomTokenRefusal> verify(const QString &token, const QHash<QString, QByteArray> &secrets,
                                                        const QString &room, const QDateTime &now)
{
    const QByteArray raw = token.toLatin1();
    // split keeps empty parts, so "a.b." still counts as three and fails later. The size
    // comparison catches characters outside Latin-1 that the conversion dropped.
    const QList<QByteArray> parts = raw.split('.');
    if (parts.size() != 3 || token.size() != raw.size())
        return refuse(RoomTokenFault::Malformed);
    const auto header = decodePart(parts[0]);
    const auto payload = decodePart(parts[1]);
    const auto signature = QByteArray::fromBase64Encoding(parts[2], QByteArray::Base64UrlEncoding |
                                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!header || !payload || !signature)
        return refuse(RoomTokenFault::Malformed);
    // Only HS256: a token may not choose a weaker check ("none") for itself.
    if (header->value(QStringLiteral("alg")).toString() != QLatin1String("HS256"))
        return refuse(RoomTokenFault::UnsupportedAlgorithm);

    // The issuer is still unproven here and serves only to choose the secret; a false one leads to
    // a signature that does not match. A missing "iss" reads as empty and is refused.
    const QString key = payload->value(QStringLiteral("iss")).toString();
    const auto secret = secrets.constFind(key);
    if (key.isEmpty() || secret == secrets.cend())
        return refuse(RoomTokenFault::UnknownKey);
    // Computed over the parts as received. Encoding the parsed JSON again could change key order
    // or spacing and break signatures made by other issuers.
    const QByteArray expected = hmacSha256(*secret, parts[0] + '.' + parts[1]);
    // An empty digest must be refused first, or a failed HMAC would match an empty signature.
    // Sizes must agree before CRYPTO_memcmp reads both buffers, and its running time does not tell
    // where they differ.
    if (expected.isEmpty() || expected.size() != signature.decoded.size() ||
        CRYPTO_memcmp(expected.constData(), signature.decoded.constData(), size_t(expected.size())) != 0)
        return refuse(RoomTokenFault::BadSignature);

    // "exp" is required and must be a number; "nbf" is optional, and a token without a numeric one
    // has no start limit.
    const QJsonValue exp = payload->value(QStringLiteral("exp"));
    const QJsonValue nbf = payload->value(QStringLiteral("nbf"));
    if (!exp.isDouble())
        return refuse(RoomTokenFault::Malformed);
    const qint64 nowSecs = now.toSecsSinceEpoch();
    // The end is exclusive and the start inclusive: at second 1000, exp 1000 is expired while nbf
    // 1000 is already valid.
    if (qint64(exp.toDouble()) <= nowSecs)
        return refuse(RoomTokenFault::Expired);
    if (nbf.isDouble() && qint64(nbf.toDouble()) > nowSecs)
        return refuse(RoomTokenFault::NotYetValid);

    // The payload is now proven by its signature. Absent strings become empty, and absent "nbf" or
    // "iat" leave their dates invalid; "iat" is passed on without being judged.
    RoomTokenClaims claims;
    claims.apiKey = key;
    claims.identity = payload->value(QStringLiteral("sub")).toString();
    claims.name = payload->value(QStringLiteral("name")).toString();
    claims.metadata = payload->value(QStringLiteral("metadata")).toString();
    claims.kind = payload->value(QStringLiteral("kind")).toString();
    claims.expires = QDateTime::fromSecsSinceEpoch(qint64(exp.toDouble()), Qt::UTC);
    if (nbf.isDouble())
        claims.notBefore = QDateTime::fromSecsSinceEpoch(qint64(nbf.toDouble()), Qt::UTC);
    if (const QJsonValue iat = payload->value(QStringLiteral("iat")); iat.isDouble())
        claims.issuedAt = QDateTime::fromSecsSinceEpoch(qint64(iat.toDouble()), Qt::UTC);
    // A missing "video" gives an empty object, so the defaults below apply: joining and the
    // special roles must be granted outright, while publishing and subscribing are allowed unless
    // denied.
    const QJsonObject video = payload->value(QStringLiteral("video")).toObject();
    claims.grants.roomJoin = video.value(QStringLiteral("roomJoin")).toBool(false);
    claims.grants.room = video.value(QStringLiteral("room")).toString();
    claims.grants.canPublish = video.value(QStringLiteral("canPublish")).toBool(true);
    claims.grants.canSubscribe = video.value(QStringLiteral("canSubscribe")).toBool(true);
    claims.grants.canPublishData = video.value(QStringLiteral("canPublishData")).toBool(true);
    claims.grants.roomAdmin = video.value(QStringLiteral("roomAdmin")).toBool(false);
    claims.grants.hidden = video.value(QStringLiteral("hidden")).toBool(false);
    claims.grants.recorder = video.value(QStringLiteral("recorder")).toBool(false);

    if (claims.identity.isEmpty())
        return refuse(RoomTokenFault::NoIdentity);
    if (!claims.grants.roomJoin)
        return refuse(RoomTokenFault::NoRoomJoin);
    // An empty room skips this check and leaves the comparison to the caller. A token for "a"
    // passes when asked about "a" or "", and fails for "b"; a token that names no room fails for
    // both "a" and "b".
    if (!room.isEmpty() && claims.grants.room != room)
        return refuse(RoomTokenFault::WrongRoom);
    return claims;
}

} // namespace RoomToken

} // namespace tandro::room
