#pragma once
// A device's key to one account: given to the app with a session, sent with its next sign-ins.
// A sign-in that brings a key the service gave that account answers only to its own address's
// guessing bounds, not the account's: guessers spread over many addresses do not hold back the
// account's owner on a computer that signed in before, wherever it is now. The key is the
// service's HMAC of the account and a random part, so it is checked without the database; a key
// that fails the password a few times opens nothing any more while the service runs.

#include <QString>

class TandroService;

namespace ServiceDeviceKeys {

// Makes or reads the service's secret for device keys, at start; false when it could not be stored.
bool ensureSecret(TandroService &service);
// A new key for the account.
QString issue(TandroService &service, const QString &account);
// Whether the key is one the service gave this account, and has not failed too often.
bool vouches(TandroService &service, const QString &account, const QString &key);
// The key came with a wrong password.
void failed(TandroService &service, const QString &key);

} // namespace ServiceDeviceKeys
