#pragma once
// The key pair media-room tokens are signed with: made once per database, kept in it, and
// shared with the room server through a file only its owner can read.

#include "ServiceDb.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tandro::room {
struct RoomGrants;
}

class ServiceRoomKeys
{
public:
    // The database's pair, made on first use.
    static std::optional<ServiceRoomKeys> ensure(ServiceDb &db);

    QString key() const { return m_key; }
    // Writes {"key":…,"secret":…} with mode 0600, replacing the file.
    bool writeFile(const QString &path, QString *error = nullptr) const;
    // Whether `mac` is this pair's HMAC-SHA256 of `message`: the room server, which holds the
    // same secret, speaks.
    bool vouches(const QByteArray &message, const QByteArray &mac) const;
    // A room token for one participant. `roomCap`, when above 0: the token opens the room only
    // while it seats fewer people than that.
    QString mint(const QString &identity, const QString &name, const tandro::room::RoomGrants &grants,
                 const QString &metadata, qint64 ttlSeconds, const QDateTime &now = QDateTime::currentDateTimeUtc(),
                 int roomCap = 0) const;

private:
    ServiceRoomKeys(QString key, QByteArray secret)
        : m_key(std::move(key))
        , m_secret(std::move(secret))
    {
    }

    QString m_key;
    QByteArray m_secret;
};
