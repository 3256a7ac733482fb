/*
 * Chains the steps of a password check through callbacks: read the secret, verify the password,
 * then refuse or finish. The outcome goes to the throttle before the reply is made.
 */
#include "ServiceSignIn.h"

#include "ServiceDeviceKeys.h"

#include "ServicePasswords.h"
#include "ServiceThrottle.h"
#include "TandroService.h"

#include <QPointer>

#include <memory>

namespace ServiceSignIn {

void checkPassword(TandroService &s, const QString &account, const QHostAddress &peer, const QString &password,
                   const QString &deviceKey, std::function<ServiceReply(Secret &)> read,
                   std::function<ServiceReply()> refuse, std::function<ServiceReply()> finish,
                   const ServiceRespond &respond)
{
    TandroService *service = &s;
    QPointer<TandroService> alive(service);
    // Shared because the read fills it on a worker and the later callbacks use it after this
    // function has returned.
    auto secret = std::make_shared<Secret>();
    const bool trusted = !deviceKey.isEmpty();
    s.offLoop(
        TandroService::Lane::Reads, [read, secret] { return read(*secret); },
        [alive, service, account, peer, password, deviceKey, trusted, refuse, finish, respond,
         secret](const ServiceReply &found) {
            // The service may have been destroyed while the read ran; nothing is sent then.
            if (!alive)
                return;
            // No password was checked, so the attempt counts as neither right nor wrong.
            if (found.status != 200) {
                service->signInThrottle().settle(account, peer, ServiceThrottle::Outcome::Unknown, trusted);
                respond(found);
                return;
            }
            ServicePasswords::verifyLater(
                service->hashPool(), service, password, secret->salt, secret->hash,
                [service, account, peer, deviceKey, trusted, refuse, finish, respond, secret](bool ok) {
                    ServiceThrottle &throttle = service->signInThrottle();
                    // An account that was not found is refused even if the check reports a match,
                    // and with the same reply as a wrong password.
                    if (!ok || !secret->known) {
                        throttle.settle(account, peer, ServiceThrottle::Outcome::Failed, trusted);
                        // A key that brings wrong passwords soon opens nothing.
                        if (trusted)
                            ServiceDeviceKeys::failed(*service, deviceKey);
                        respond(refuse());
                        return;
                    }
                    throttle.settle(account, peer, ServiceThrottle::Outcome::Succeeded, trusted);
                    service->offLoop(TandroService::Lane::Changes, finish, respond);
                });
        });
}

} // namespace ServiceSignIn
