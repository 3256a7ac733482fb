#pragma once
// The password step of a sign-in, for the service's own form and the stand-in provider's: the
// stored salt and hash are read on a worker, the password checked on the hash pool and a match
// finished on a worker, so the event loop only passes the steps on. Every attempt settles the
// sign-in throttle for its account and client address.

#include "ServiceTypes.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QHostAddress;
class TandroService;

namespace ServiceSignIn {

// What the read found; empty for an unknown account, which costs the same work and never matches.
struct Secret
{
    bool known = false;
    QByteArray salt;
    QByteArray hash;
};

// `read` runs on a worker and fills the secret; a reply other than 200 is sent as it is.
// `refuse` answers a wrong password or an unknown account; `finish` runs on a worker after a match.
// `deviceKey`: a key the service gave this account's device, which the account's bounds do not hold.
void checkPassword(TandroService &s, const QString &account, const QHostAddress &peer, const QString &password,
                   const QString &deviceKey, std::function<ServiceReply(Secret &)> read, std::function<ServiceReply()> refuse,
                   std::function<ServiceReply()> finish, const ServiceRespond &respond);

} // namespace ServiceSignIn
