/*
 * Tracks whether the session is known and resets the app on sign-out. restoreSession() runs once
 * and ends in markKnown(), which announces the session and then replays waiting deep links.
 */
#include "ShAuthModel.h"

#include "AppState.h"
#include "ShDeepLinkCenter.h"
#include "ShHomeModel.h"

ShAuthModel::ShAuthModel(QObject *parent)
    : QObject(parent)
{
}

ShAuthModel &ShAuthModel::shared()
{
    static ShAuthModel *instance = new ShAuthModel(nullptr);
    return *instance;
}

ShAuthModel *ShAuthModel::create(QQmlEngine *, QJSEngine *)
{
    ShAuthModel *m = &shared();
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

void ShAuthModel::restoreSession()
{
    if (m_restoreStarted)
        return;
    m_restoreStarted = true;
    // No stored token yet: the session is known at once, signed out.
    markKnown();
}

// The flag is set before the replay, so whatever handles a link already sees a known session.
void ShAuthModel::markKnown()
{
    if (!m_sessionKnown) {
        m_sessionKnown = true;
        emit sessionKnownChanged();
    }
    ShDeepLinkCenter::shared().replayPending();
}

// The home model goes first, so its services shut down while AppState still holds the token and
// user; the route changes last, once both are gone.
void ShAuthModel::signOut()
{
    ShHomeModel::shared().signedOut();
    AppState &app = AppState::shared();
    app.setToken(std::nullopt);
    app.setUser(std::nullopt);
    app.setRoute(AppRoute::signIn());
    setErrorText(QString());
}

void ShAuthModel::showSignIn()
{
    emit signInShown();
}

void ShAuthModel::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}
