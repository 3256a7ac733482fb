#pragma once
// What a home model under test reaches outside itself, recorded and scripted: a clock that the
// test moves, a meeting window that is open or not, counters for the signed-in services, the
// pages it reports visited and the history clears, and the picture an open panel would give.
// The search index adds no hits. Plus signing in against a stand-in service.

#include "Api.h"
#include "AppState.h"
#include "Pasteboard.h"
#include "SettingsStore.h"
#include "ShA11y.h"
#include "ShellService.h"
#include "ShHomeHost.h"
#include "ShHomeModel.h"
#include "ShPresenceFeed.h"
#include "ShSystem.h"
#include "TandroService.h"
#include "Workspace.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

struct HomeWorld : ShHomeHost, ShHomeModel::Deps
{
    QDateTime now = QDateTime(QDate(2026, 4, 14), QTime(10, 0));
    bool live = false;
    int fronted = 0;
    int meetingsResets = 0;
    int started = 0;
    int stopped = 0;
    int historyClears = 0;
    QList<int> visited;
    QString chosenImage;

    QDateTime timeNow() const override { return now; }
    bool meetingLive() const override { return live; }
    void frontMeeting() override { ++fronted; }
    void chooseImage(const QString &, const QStringList &, QObject *, std::function<void(const QString &)> done) override
    {
        done(chosenImage);
    }
    void copyText(const QString &text) override { Pasteboard::shared().setText(text); }
    void openUrl(const QString &url) override { ShSystem::open(Workspace::shared(), url); }
    void announce(const QString &text) override { ShA11y::shared().say(text); }

    std::unique_ptr<ShHomeModel> model()
    {
        auto home = std::make_unique<ShHomeModel>(*this, AppState::shared(), SettingsStore::shared(),
                                                  ShPresenceFeed::shared(), nullptr);
        home->setHost(this);
        return home;
    }

    void startServices() override { ++started; }
    void stopServices() override { ++stopped; }
    void resetMeetingsPage() override { ++meetingsResets; }
    void pageVisited(int page) override { visited.append(page); }
    void clearHistory() override
    {
        ++historyClears;
        visited.clear();
    }
    void appendIndexHits(const QString &, QList<ShHomeModel::SearchHit> &) override {}
};

// Settings the home model reads and writes, removed between cases.
inline void clearHomeSettings()
{
    for (const char *key :
         {"startWithVideo", "usePmi", "recentIds", "shell.devicesMoved", "general.navOrder", "general.navMore",
          "meetings.joinMuted", "join.guestName", "showPreview", "signin.assistant", "home.assistant"})
        SettingsStore::shared().set(QString::fromLatin1(key), std::nullopt);
}

// The GET /auth/me answer for a token, or an empty object.
inline QJsonObject fetchMe(const QString &token)
{
    const Api::Result me =
        QCoro::waitFor(Api::call(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, token));
    return me ? QJsonDocument::fromJson(*me).object() : QJsonObject();
}

// The stand-in service with the demo academy, and signing a demo user in the way the session
// model does: the token into the app state and the GET /auth/me answer for the home model.
class HomeService
{
public:
    bool start() { return m_shell.start(); }
    TandroService &service() { return m_shell.service(); }
    int count(const QString &method, const QString &path) const { return m_shell.count(method, path); }

    // The /auth/me answer, or an empty object when the sign-in failed.
    QJsonObject signIn(const QString &email, const QString &password)
    {
        const QString token = m_shell.signIn(email, password);
        return token.isEmpty() ? QJsonObject() : fetchMe(token);
    }

    QJsonObject signInOwner()
    {
        return signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
    }

private:
    ShellService m_shell;
};
