/*
 * Keeps one process-wide state object, reached from C++ through shared and from QML through
 * create; each setter stores its value before emitting, and emits even when nothing changed.
 */
#include "AppState.h"

AppState::AppState(QObject *parent)
    : QObject(parent)
{
}

AppState &AppState::shared()
{
    static AppState *instance = new AppState(nullptr);
    return *instance;
}

AppState *AppState::create(QQmlEngine *, QJSEngine *)
{
    AppState *s = &shared();
    // Without this the QML engine could delete an object that C++ still uses.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

void AppState::setRoute(const AppRoute &route)
{
    m_route = route;
    emit routeChanged();
}

void AppState::setUser(const std::optional<TdxUser> &user)
{
    m_user = user;
    emit userChanged();
}

void AppState::setToken(const std::optional<QString> &token)
{
    m_token = token;
    emit tokenChanged();
}

void AppState::setOrgId(const QString &id)
{
    m_orgId = id;
    emit orgIdChanged();
}

void AppState::setOrgName(const QString &name)
{
    m_orgName = name;
    emit orgNameChanged();
}

void AppState::setOrgRole(const QString &role)
{
    m_orgRole = role;
    emit orgRoleChanged();
}

void AppState::endMeeting()
{
    // Depends on m_user at this moment, so update the user first.
    setRoute(m_user ? AppRoute::home() : AppRoute::signIn());
}
