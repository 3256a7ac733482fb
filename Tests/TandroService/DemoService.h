#pragma once
// The stand-in service as its tests start it (DemoStart.h), a demo user's sign-in through its
// login endpoint and a guest's join.

#include "DemoStart.h"
#include "RawHttp.h"
#include "TandroService.h"

#include <QJsonObject>
#include <QString>

#include <memory>

// A new demo service in s, started; false with the reason in error when it did not start.
inline bool freshDemo(std::unique_ptr<TandroService> &s, QString *error)
{
    s = std::make_unique<TandroService>();
    return startDemo(*s, error);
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
