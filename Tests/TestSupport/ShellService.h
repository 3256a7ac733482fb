#pragma once
// An in-process stand-in service for the shell's tests, and signing a demo user in against it.

#include "Api.h"
#include "AppState.h"
#include "DemoApi.h"
#include "OpenRooms.h"
#include "TandroService.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

class ShellService
{
public:
    bool start()
    {
        QString error;
        if (!startDemoApi(m_service, &error, openRooms)) {
            qWarning() << "service:" << error;
            return false;
        }
        return true;
    }

    // One service for a whole run, as seeding is slow: started on the first call, and each later
    // call gives the seeded content back (no faults, no logged requests, no student's own
    // recordings or notes). False when it did not start.
    static bool reuse(std::unique_ptr<ShellService> &shared)
    {
        if (!shared) {
            shared = std::make_unique<ShellService>();
            if (!shared->start())
                return false;
        }
        TandroService &s = shared->service();
        s.clearFaults();
        s.clearRequests();
        s.db().exec(QStringLiteral("DELETE FROM recordings WHERE ownerId LIKE 'u-student%'"));
        s.db().exec(QStringLiteral("DELETE FROM notes WHERE ownerId LIKE 'u-student%'"));
        return true;
    }

    TandroService &service() { return m_service; }
    const TandroService &service() const { return m_service; }

    // Signs the demo user in and puts the session into the app state; the token, or empty.
    QString signIn(const QString &email, const QString &password)
    {
        const Api::Result r = QCoro::waitFor(Api::call(
            QStringLiteral("POST"), QStringLiteral("/auth/login"),
            QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}, QString()));
        if (!r)
            return {};
        const QString token = QJsonDocument::fromJson(*r).object().value(QStringLiteral("accessToken")).toString();
        const Api::Result me =
            QCoro::waitFor(Api::call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, token));
        if (!me)
            return {};
        AppState &app = AppState::shared();
        app.setToken(token);
        app.setUser(TdxUser::fromJson(QJsonDocument::fromJson(*me).object()));
        app.setRoute(AppRoute::home());
        return token;
    }

    int count(const QString &method, const QString &path) const
    {
        int n = 0;
        for (const LoggedRequest &r : m_service.requests()) {
            if (r.method == method && r.path == path)
                ++n;
        }
        return n;
    }

private:
    TandroService m_service;
};
