#pragma once
// The shared application state: the route, the signed-in user, the session token and the
// active organisation. Main thread only; every write notifies observers.

#include "AppRoute.h"
#include "TdxUser.h"

#include <QObject>
#include <QQmlEngine>

#include <optional>

class AppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int routeKind READ routeKind NOTIFY routeChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY userChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY userChanged)
    Q_PROPERTY(QString orgId READ orgId NOTIFY orgIdChanged)
    Q_PROPERTY(QString orgName READ orgName NOTIFY orgNameChanged)
    Q_PROPERTY(QString orgRole READ orgRole NOTIFY orgRoleChanged)

public:
    enum RouteKind { Meeting = 0, SignIn = 1, Home = 2 };
    Q_ENUM(RouteKind)

    // No default argument: Qt 6.4 would then build its own QML instance instead of calling create().
    explicit AppState(QObject *parent);
    static AppState &shared();
    static AppState *create(QQmlEngine *, QJSEngine *);

    const AppRoute &route() const { return m_route; }
    void setRoute(const AppRoute &route);
    int routeKind() const { return static_cast<int>(m_route.kind); }

    const std::optional<TdxUser> &user() const { return m_user; }
    void setUser(const std::optional<TdxUser> &user);
    bool signedIn() const { return m_user.has_value(); }
    QString userName() const { return m_user ? m_user->name : QString(); }
    QString userEmail() const { return m_user ? m_user->email : QString(); }

    // Never exposed to QML: the token is a secret.
    const std::optional<QString> &token() const { return m_token; }
    void setToken(const std::optional<QString> &token);

    QString orgId() const { return m_orgId; }
    void setOrgId(const QString &id);
    QString orgName() const { return m_orgName; }
    void setOrgName(const QString &name);
    QString orgRole() const { return m_orgRole; }
    void setOrgRole(const QString &role);

    // Leaves the meeting route: home when a user is signed in, else sign-in.
    Q_INVOKABLE void endMeeting();

signals:
    void routeChanged();
    void userChanged();
    void tokenChanged();
    void orgIdChanged();
    void orgNameChanged();
    void orgRoleChanged();

private:
    AppRoute m_route;
    std::optional<TdxUser> m_user;
    std::optional<QString> m_token;
    QString m_orgId;
    QString m_orgName;
    QString m_orgRole;
};
