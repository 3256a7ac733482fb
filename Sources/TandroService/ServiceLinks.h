#pragma once
// A meeting's join link carries a key of its own in place of the passcode: long enough that it
// cannot be guessed, so the service checks it without counting it against the guessing bounds,
// and whoever follows the link is let in while guessers spread over many addresses hold back
// those who type the passcode. The key is the service's HMAC of the meeting and its passcode:
// a new passcode makes a new link, and nothing more is stored.

#include <QString>

class TandroService;

namespace ServiceLinks {

// Makes the service's secret for link keys once, at start; false when it could not be stored.
bool ensureSecret(TandroService &service);

// The web join link: "<web>/j/<id>", with "?pwd=<key>" when the meeting has a passcode.
QString joinUrl(TandroService &service, const QString &meetingId, const QString &passcode);
// Whether `given` is the link key of that meeting and passcode (compared in constant time).
bool isLinkKey(TandroService &service, const QString &meetingId, const QString &passcode, const QString &given);

} // namespace ServiceLinks
