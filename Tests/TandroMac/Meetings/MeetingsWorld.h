#pragma once
// The stand-in service with the demo academy for the Meetings page and the schedule window:
// signing demo users in, reading the agenda back as the service gives it, and a fixed clock
// and zone for models under test.

#include "Api.h"
#include "AppState.h"
#include "PgScheduleModel.h"
#include "ShellService.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

class MeetingsService
{
public:
    bool start() { return m_shell.start(); }
    TandroService &service() { return m_shell.service(); }
    int count(const QString &method, const QString &path) const { return m_shell.count(method, path); }

    QString signInOwner()
    {
        return m_shell.signIn(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-demo-2026"));
    }
    QString signInTeacher()
    {
        return m_shell.signIn(QStringLiteral("teacher@northfield.test"), QStringLiteral("teacher-demo-2026"));
    }

    // The items of GET /meetings/agenda for the signed-in user, or none on a failed answer.
    std::optional<QJsonArray> agenda(const QDateTime &from, const QDateTime &to, const QString &scope = QStringLiteral("mine"))
    {
        const QString path = QStringLiteral("/meetings/agenda?from=") + from.toUTC().toString(Qt::ISODate) +
                             QStringLiteral("&to=") + to.toUTC().toString(Qt::ISODate) + QStringLiteral("&scope=") + scope;
        const Api::Result r = QCoro::waitFor(Api::call(QStringLiteral("GET"), path, std::nullopt, *AppState::shared().token()));
        if (!r)
            return std::nullopt;
        return QJsonDocument::fromJson(*r).object().value(QStringLiteral("items")).toArray();
    }

    // The agenda items with this topic.
    QList<QJsonObject> withTopic(const QDateTime &from, const QDateTime &to, const QString &topic)
    {
        QList<QJsonObject> out;
        for (const QJsonValue &v : agenda(from, to).value_or(QJsonArray())) {
            if (v.toObject().value(QStringLiteral("topic")).toString() == topic)
                out.append(v.toObject());
        }
        return out;
    }

private:
    ShellService m_shell;
};

// The schedule form's outside: a clock, zone, user name and passcode rule the test sets, and
// the announcements the form made.
class FormOutside : public PgScheduleModel::Deps
{
public:
    QDateTime clock;
    QTimeZone tz;
    QString user;
    bool passcode = false;
    QString hint;
    bool error = false;
    int posts = 0;

    QDateTime now() const override { return clock; }
    QTimeZone zone() const override { return tz; }
    QString userName() const override { return user; }
    bool passcodeRule() const override { return passcode; }
    void announceChange(const QString &h, bool e) override
    {
        hint = h;
        error = e;
        ++posts;
    }
};
