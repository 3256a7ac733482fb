/*
 * Holds the key pair shared with the room server and signs with it. ensure() loads the pair from
 * the meta table or creates and stores it, and writeFile() puts it in a JSON file. mint() and
 * vouches() both use the secret with HMAC-SHA256, for room tokens and for checking a message's
 * signature.
 */
#include "ServiceRoomKeys.h"

#include "RoomToken.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QSaveFile>

#include <openssl/rand.h>

namespace {

std::optional<QByteArray> randomText(int bytes)
{
    // Base64 without padding turns 9 bytes into 12 characters and 32 bytes into 43. If the
    // generator fails there is no text at all, rather than weak bytes.
    QByteArray raw(bytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), bytes) != 1)
        return std::nullopt;
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

std::optional<ServiceRoomKeys> ServiceRoomKeys::ensure(ServiceDb &db)
{
    const auto key = db.scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'roomKey'"));
    const auto secret = db.scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'roomSecret'"));
    // Both halves must be present. If either is missing or empty, both are replaced in one
    // statement, so an old key is not paired with a new secret; tokens signed with an earlier
    // secret then stop verifying.
    if (key && secret && !key->toString().isEmpty() && !secret->toString().isEmpty())
        return ServiceRoomKeys(key->toString(), secret->toString().toUtf8());
    const auto newKey = randomText(9);
    const auto newSecret = randomText(32);
    if (!newKey || !newSecret)
        return std::nullopt;
    const QString apiKey = QStringLiteral("API") + QString::fromLatin1(*newKey);
    if (!db.exec(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('roomKey', ?), ('roomSecret', ?)"),
                 {apiKey, QString::fromLatin1(*newSecret)}))
        return std::nullopt;
    return ServiceRoomKeys(apiKey, *newSecret);
}

bool ServiceRoomKeys::writeFile(const QString &path, QString *error) const
{
    QSaveFile file(path);
    // Owner-only before a byte of the secret is written.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QJsonObject pair{{QStringLiteral("key"), m_key}, {QStringLiteral("secret"), QString::fromUtf8(m_secret)}};
    file.write(QJsonDocument(pair).toJson(QJsonDocument::Compact));
    // QSaveFile remembers a failed write and makes commit() fail, so this check covers the write
    // above too. Until commit() succeeds, a file already at the path keeps its content.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool ServiceRoomKeys::vouches(const QByteArray &message, const QByteArray &mac) const
{
    const QByteArray want = QMessageAuthenticationCode::hash(message, m_secret, QCryptographicHash::Sha256);
    // The MAC is expected as the raw 32 bytes, not as hex. The length check also keeps the loop
    // below within mac.
    if (mac.size() != want.size())
        return false;
    // Compared in full whatever the first difference.
    char diff = 0;
    for (qsizetype i = 0; i < want.size(); ++i)
        diff |= char(want.at(i) ^ mac.at(i));
    return diff == 0;
}

QString ServiceRoomKeys::mint(const QString &identity, const QString &name, const tandro::room::RoomGrants &grants,
                              const QString &metadata, qint64 ttlSeconds, const QDateTime &now, int roomCap) const
{
    const QString token = tandro::room::RoomToken::mint(m_key, m_secret, identity, name, grants, metadata, ttlSeconds, now);
    if (roomCap <= 0)
        return token;
    // The room's own configuration claim, signed again with it.
    constexpr auto kUrl = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    // A token is header.payload.signature. Adding a claim changes the payload and voids the
    // signature, so the header is reused and both parts are signed again with the same secret.
    // Anything without three parts gives an empty string.
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return {};
    QJsonObject payload = QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], kUrl)).object();
    payload.insert(QStringLiteral("roomConfig"), QJsonObject{{QStringLiteral("maxParticipants"), roomCap}});
    const QByteArray signingInput = parts[0] + '.' + QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64(kUrl);
    return QString::fromLatin1(
        signingInput + '.' +
        QMessageAuthenticationCode::hash(signingInput, m_secret, QCryptographicHash::Sha256).toBase64(kUrl));
}
