#pragma once
// The stand-in service as its tests start it: a fresh in-memory database with the demo data,
// listening on loopback, and a demo user's sign-in through its login endpoint.

#include "RawHttp.h"
#include "TandroService.h"

#include <QJsonObject>
#include <QString>

#include <functional>

// Opens `s` with the demo data, does `beforeListen` (opening rooms, say) and listens; false with
// the reason in `error` when any step fails.
inline bool startDemo(TandroService &s, QString *error, const std::function<bool(TandroService &)> &beforeListen = {})
{
    return s.open(QStringLiteral(":memory:"), error) && s.seed(QStringLiteral(TANDRO_SEED_DIR "/demo.json"), error) &&
           (!beforeListen || beforeListen(s)) && s.listen() != 0;
}

// The access token the login endpoint on `port` gives; empty when it refuses.
inline QString loginToken(quint16 port, const QString &email, const QString &password)
{
    return RawHttp::json(port, "POST", "/v1/auth/login",
                         {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}})
        .json()
        .value(QStringLiteral("accessToken"))
        .toString();
}

// The chat token a guest named `name` gets by joining `meeting` on `port`; empty when refused.
inline QString chatToken(quint16 port, const QString &meeting, const QString &name)
{
    return RawHttp::json(port, "POST", ("/v1/meetings/" + meeting + "/join").toUtf8(), {{QStringLiteral("name"), name}})
        .json()
        .value(QStringLiteral("chatToken"))
        .toString();
}
