#include "ServiceSignIn.h"

#include "ServicePasswords.h"
#include "ServiceThrottle.h"
#include "TandroService.h"

#include <QPointer>

#include <memory>

namespace ServiceSignIn {

void checkPassword(TandroService &s, const QString &account, const QHostAddress &peer, const QString &password,
                   std::function<ServiceReply(Secret &)> read, std::function<ServiceReply()> refuse,
                   std::function<ServiceReply()> finish, const ServiceRespond &respond)
{
    TandroService *service = &s;
    QPointer<TandroService> alive(service);
    auto secret = std::make_shared<Secret>();
    s.offLoop(
        TandroService::Lane::Reads, [read, secret] { return read(*secret); },
        [alive, service, account, peer, password, refuse, finish, respond, secret](const ServiceReply &found) {
            if (!alive)
                return;
            if (found.status != 200) {
                service->signInThrottle().settle(account, peer, ServiceThrottle::Outcome::Unknown);
                respond(found);
                return;
            }
            ServicePasswords::verifyLater(
                service->hashPool(), service, password, secret->salt, secret->hash,
                [service, account, peer, refuse, finish, respond, secret](bool ok) {
                    ServiceThrottle &throttle = service->signInThrottle();
                    if (!ok || !secret->known) {
                        throttle.settle(account, peer, ServiceThrottle::Outcome::Failed);
                        respond(refuse());
                        return;
                    }
                    throttle.settle(account, peer, ServiceThrottle::Outcome::Succeeded);
                    service->offLoop(TandroService::Lane::Changes, finish, respond);
                });
        });
}

} // namespace ServiceSignIn
