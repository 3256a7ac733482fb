/*
 * Switches between saved accounts, opens the way to add one, removes one, and places the resulting
 * notices. A switch takes the token from the saved list, proves it with a request to /auth/me, and
 * only then replaces the stored session token and signs in. A 401 instead drops the saved entry
 * and continues into beginAdd, so the user lands on the sign-in pane. s_switching and addPrev are
 * static, so they are shared by the whole app and outlive a single call.
 */
#include "ShAccounts.h"

#include "AppState.h"
#include "ShApi.h"
#include "ShAuthHost.h"
#include "ShTokenStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool inMeeting(ShAuthHost &host)
{
    return host.appState().route().isMeeting();
}

} // namespace

QCoro::Task<> ShAccounts::switchTo(ShAuthHost &host, QString email)
{
    if (s_switching)
        co_return;
    if (inMeeting(host)) {
        hint(host, QStringLiteral("Leave the meeting first, then switch accounts."), true);
        co_return;
    }
    // Set before the list is read, so a second request meanwhile is ignored too.
    s_switching = true;
    const QList<ShSavedAccount> saved = co_await host.tokenStore().loadAccounts();
    const auto found = std::find_if(saved.cbegin(), saved.cend(),
                                    [&](const ShSavedAccount &a) { return ShTokenStore::sameEmail(a.email, email); });
    // An entry whose token is empty cannot be switched to, so it is treated like a missing one.
    if (found == saved.cend() || found->token.isEmpty()) {
        s_switching = false;
        hint(host, QStringLiteral("That account is no longer saved on this computer - use Add account."), true);
        co_return;
    }
    const QString token = found->token;
    const QString name = found->name.isEmpty() ? email : found->name;

    const ApiReply answer =
        co_await ShApi::send(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, token);
    s_switching = false;
    // The user may have joined a meeting while the request was out. The switch then ends silently,
    // before the stored token or the current session has been touched.
    if (inMeeting(host))
        co_return;

    const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
    // An ok reply with an empty or unreadable body does not count as proof: a 200 with {} falls
    // through to the last hint.
    if (answer.ok && doc.isObject() && !doc.object().isEmpty()) {
        co_await host.tokenStore().deleteToken();
        co_await host.tokenStore().saveToken(token);
        ShTokenStore::saveLastEmail(email);
        host.homeSignedOut();
        host.showSignedIn(doc.object(), token);
        addPrev.clear();
        // Read after showSignedIn, so it is the new user's name; if it is empty, the saved name or
        // else the address stands in the notice.
        const QString me = host.meName();
        const QString notice = QStringLiteral("Switched to ") + (me.isEmpty() ? name : me);
        host.setHomeNotice(ShAuthHost::Notice::success, notice);
        host.announce(notice);
        co_return;
    }
    // Only a 401 costs the account its place in the list. A 500 or a lost connection keeps the
    // entry, so the switch can be tried again.
    if (answer.status == 401) {
        co_await host.tokenStore().removeAccount(email);
        if (ShTokenStore::sameEmail(addPrev, email))
            addPrev.clear();
        co_await beginAdd(host);
        // These two lines must follow beginAdd, which finishes by emptying the e-mail field.
        host.setEmail(email);
        host.setErrorText(QStringLiteral("Your session for %1 has ended. Sign in again to add it back.").arg(email));
        co_return;
    }
    hint(host, QStringLiteral("Couldn't switch to %1 - check your connection and try again.").arg(email), true);
}

QCoro::Task<> ShAccounts::beginAdd(ShAuthHost &host)
{
    if (inMeeting(host)) {
        const QString notice = QStringLiteral("Leave the meeting first, then add an account.");
        host.setHomeNotice(ShAuthHost::Notice::warning, notice);
        host.announce(notice);
        co_return;
    }
    // Read before homeSignedOut() below. An empty address leaves addPrev alone, so a repeated call
    // from the signed-out pane still remembers the account to return to.
    const QString me = host.meEmail();
    if (!me.isEmpty())
        addPrev = me;
    // Only the session token goes; the account stays saved, which is the way back.
    co_await host.tokenStore().deleteToken();
    host.homeSignedOut();
    AppState &app = host.appState();
    app.setToken(std::nullopt);
    app.setUser(std::nullopt);
    app.setRoute(AppRoute::signIn());
    // A non-empty field keeps showSignIn() from filling in the last-used address.
    host.setEmail(QStringLiteral("\u200B"));
    host.setPassword(QString());
    host.showSignIn();
    host.setEmail(QString());
}

// List order decides: with A, B and C saved and A signed in, the answer is B.
QCoro::Task<QString> ShAccounts::nextAccount(ShAuthHost &host)
{
    const QString me = host.meEmail();
    const QList<ShSavedAccount> saved = co_await host.tokenStore().loadAccounts();
    for (const ShSavedAccount &a : saved) {
        if (!ShTokenStore::sameEmail(a.email, me))
            co_return a.email;
    }
    co_return QString();
}

QCoro::Task<> ShAccounts::remove(ShAuthHost &host, QString email, QString who)
{
    // The signed-in account is never removed this way.
    if (email.isEmpty() || ShTokenStore::sameEmail(email, host.meEmail()))
        co_return;
    co_await host.tokenStore().removeAccount(email);
    const QString notice = QStringLiteral("Removed %1 from the list.").arg(who);
    host.setHomeNotice(ShAuthHost::Notice::success, notice);
    host.announce(notice);
}

void ShAccounts::hint(ShAuthHost &host, const QString &text, bool error)
{
    const ShAuthHost::Notice severity = error ? ShAuthHost::Notice::warning : ShAuthHost::Notice::success;
    if (host.appState().token().has_value()) {
        host.setHomeNotice(severity, text);
        host.announce(text);
    } else if (host.signInPaneShown()) {
        host.setErrorText(text);
    } else {
        host.setSignInNotice(severity, text);
    }
}
