/*
 * Gathers sign-in, session, theme and screenshot state into one object for the root view. Most
 * getters read the shared sources on every call, and the constructor forwards those sources'
 * signals so that bindings read again. Only the menu hold and the first appearance are stored
 * here.
 */
#include "ShRootState.h"

#include "AppState.h"
#include "ShAuthModel.h"
#include "ShLaunch.h"
#include "ShThemeCenter.h"
#include "TdxRoles.h"
#include "TdxShot.h"
#include "TdxTheme.h"

ShRootState::ShRootState(QObject *parent)
    : QObject(parent)
{
    AppState *app = &AppState::shared();
    // shellSignedIn() depends on both route and user, so either change must announce it.
    connect(app, &AppState::routeChanged, this, &ShRootState::shellSignedInChanged);
    connect(app, &AppState::userChanged, this, &ShRootState::shellSignedInChanged);
    connect(app, &AppState::userChanged, this, &ShRootState::userChanged);
    connect(&ShAuthModel::shared(), &ShAuthModel::sessionKnownChanged, this, &ShRootState::splashVisibleChanged);
    connect(&ShThemeCenter::shared(), &ShThemeCenter::stampChanged, this, &ShRootState::themeChanged);
}

ShRootState &ShRootState::shared()
{
    static ShRootState *instance = new ShRootState(nullptr);
    return *instance;
}

ShRootState *ShRootState::create(QQmlEngine *, QJSEngine *)
{
    ShRootState *s = &shared();
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

void ShRootState::holdMenus()
{
    // Returning early keeps menusWantedChanged to real changes; holds are not counted, so one
    // release ends any number of them.
    if (m_menusHeld)
        return;
    m_menusHeld = true;
    emit menusWantedChanged();
}

void ShRootState::releaseMenus()
{
    if (!m_menusHeld)
        return;
    m_menusHeld = false;
    emit menusWantedChanged();
}

bool ShRootState::shellSignedIn() const
{
    const AppState &app = AppState::shared();
    return app.route().kind != AppRoute::Kind::SignIn && app.user().has_value();
}

bool ShRootState::splashVisible() const
{
    return !ShAuthModel::shared().sessionKnown();
}

bool ShRootState::shotMode() const
{
    return TdxShot::active();
}

QString ShRootState::shotId() const
{
    return TdxShot::id().value_or(QString());
}

QColor ShRootState::splashInk() const
{
    return splashInkFor(TdxTheme::chromeIsLight());
}

QColor ShRootState::splashInkFor(bool chromeIsLight)
{
    return chromeIsLight ? TdxTheme::chromeInkLight() : TdxRoles::chromeInkOnDark();
}

int ShRootState::themeStamp() const
{
    return ShThemeCenter::shared().stamp();
}

bool ShRootState::isDark() const
{
    return ShThemeCenter::shared().isDark();
}

QString ShRootState::userName() const
{
    return AppState::shared().userName();
}

QString ShRootState::userEmail() const
{
    return AppState::shared().userEmail();
}

void ShRootState::appeared()
{
    // Screenshot mode sets its own sample state, which a session restore here could replace.
    if (TdxShot::active())
        return;
    ShLaunch::run();
    ShAuthModel::shared().restoreSession();
    // Set after restoreSession(): if that settles the session at once, splashShown never turns
    // true. The emit is needed because splashShown also depends on m_appeared.
    if (!m_appeared) {
        m_appeared = true;
        emit splashVisibleChanged();
    }
}
