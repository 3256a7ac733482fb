#pragma once
// Salted PBKDF2-SHA-256 password hashes; passwords are never stored.

#include <QByteArray>
#include <QString>

namespace ServicePasswords {

QByteArray newSalt();
QByteArray hash(const QString &password, const QByteArray &salt);
bool verify(const QString &password, const QByteArray &salt, const QByteArray &expected);

} // namespace ServicePasswords
