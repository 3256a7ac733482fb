#pragma once
// Browser sign-in for desktop apps: the provider list, a stand-in for an outside identity
// provider (a start page with a small sign-in form for seeded provider accounts, which sends
// the browser back to the app's loopback listener with a one-time code bound to the PKCE
// challenge), the code exchange and the done page.

#include <QJsonObject>
#include <QStringList>

class TandroService;

namespace ServiceAuthDesktop {

void install(TandroService &service);
QStringList schema();
// Seeds "authProviders" and "providerAccounts" (passwords only as hashes).
bool seed(TandroService &service, const QJsonObject &seed, QString *error);

} // namespace ServiceAuthDesktop
