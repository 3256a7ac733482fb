#pragma once
// The account's meeting rules as the web portal keeps them, read-only here: the user's own
// values and the active academy's, each of those with a lock that makes it win over the
// user's. The schedule window reloads them each time it opens. One shared instance; main thread.

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>

class Workspace;

class PgWebSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QJsonObject user READ user NOTIFY changed)
    Q_PROPERTY(QJsonObject org READ org NOTIFY changed)
    Q_PROPERTY(bool hostVideoDefault READ hostVideoDefault NOTIFY changed)

public:
    // The portal opens in the workspace read at each use: tests install their own.
    explicit PgWebSettings(Workspace &(*workspace)(), QObject *parent = nullptr);
    static PgWebSettings &shared();
    static PgWebSettings *create(QQmlEngine *, QJSEngine *);

    const QJsonObject &user() const { return m_user; }
    const QJsonObject &org() const { return m_org; }
    void setUser(const QJsonObject &user);
    void setOrg(const QJsonObject &org);

    // The user's settings, the active academy from /auth/me, then the academy's settings.
    // A failed step leaves what it would have filled as it was.
    QCoro::Task<void> load();
    Q_INVOKABLE void reload();

    // A locked academy value; else the user's; else the academy's; else the default. Only JSON
    // true and false count as values.
    Q_INVOKABLE bool value(const QString &key, bool fallback) const;
    // The legacy device preferences' "startWithVideo", else the "meeting.hostVideo" rule.
    bool hostVideoDefault() const;
    static QString devicesFile();
    // The web portal's meeting settings page.
    static QString portalSettingsUrl();
    Q_INVOKABLE void openPortalSettings() const;

signals:
    void changed();
    void loaded();

private:
    Workspace &(*m_workspace)();
    QJsonObject m_user;
    QJsonObject m_org;
};
