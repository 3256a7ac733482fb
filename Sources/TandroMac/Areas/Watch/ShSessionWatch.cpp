/*
 * Decides whether a 401 reported by the REST client really ends the session. A notice passes
 * through check(), which drops those that don't concern the current session, and then recheck(),
 * which asks the service again with the same token. Only a second 401 signs the user out, and
 * m_busy keeps it to one request at a time.
 */
#include "ShSessionWatch.h"
#include "ShWatchShared.h"

#include "Api.h"
#include "AppState.h"
#include "ShApi.h"
#include "ShAuthModel.h"
#include "ShHomeModel.h"
#include "ShMain.h"
#include "TdxLog.h"

#include <QPointer>

namespace {

// Coroutine bodies take their texts from here: GCC 12 cannot put string literals in the frame.
const QString kGet = QStringLiteral("GET");
const QString kMePath = QStringLiteral("/auth/me");
const QString kEndedLine = QStringLiteral("account: the session ended elsewhere (401) - back to sign-in");

using ShWatchShared::sessionToken;

} // namespace

ShSessionWatch::ShSessionWatch(const ShHomeModel &home, const AppState &app, ShAuthModel &auth, QObject *parent)
    : QObject(parent)
    , m_home(home)
    , m_app(app)
    , m_auth(auth)
{
}

void ShSessionWatch::start(ApiNotices &notices)
{
    if (m_started)
        return;
    m_started = true;
    QPointer<ShSessionWatch> self(this);
    connect(&notices, &ApiNotices::unauthorized, this, [self](const QString &token) {
        // The check is handed on rather than run in the slot, and the watch may be gone by the
        // time it runs, hence the guarded pointer.
        ShMain::run([self, token] {
            if (self)
                self->check(token);
        });
    });
}

bool ShSessionWatch::signedIn() const
{
    const ShHomeModel &home = m_home;
    // Both sources must agree: the home model knows a name or an email, and the app state holds a
    // user.
    return (!home.meName().isEmpty() || !home.meEmail().isEmpty()) && m_app.user().has_value();
}

void ShSessionWatch::check(const QString &token)
{
    if (token.isEmpty() || m_busy || !signedIn())
        return;
    if (m_app.route().isMeeting())
        return; // a 401 during a meeting never signs out
    if (token != sessionToken(m_app))
        return; // a 401 for an older session
    // Set before the request is scheduled, so a burst of 401 notices leads to one re-check;
    // recheck() clears it when the answer is in.
    m_busy = true;
    QPointer<ShSessionWatch> self(this);
    ShMain::run([self, token] {
        if (self)
            self->recheck(token);
    });
}

// The token is taken by value so that the coroutine frame owns it across the suspension.
QCoro::Task<void> ShSessionWatch::recheck(QString token)
{
    QPointer<ShSessionWatch> self(this);
    const ApiReply answer = co_await ShApi::send(kGet, kMePath, std::nullopt, token);
    if (!self)
        co_return;
    m_busy = false;
    // Everything is tested again because the user may have signed out, changed session or entered
    // a meeting during the wait. Any other status, a network failure included, leaves the session
    // as it is.
    const bool confirmed =
        answer.status == 401 && signedIn() && !m_app.route().isMeeting() && sessionToken(m_app) == token;
    if (confirmed) {
        const QString message = ShApi::errorMessage(answer, kSignedOutElsewhere);
        TdxLog::line(kEndedLine);
        ShAuthModel &auth = m_auth;
        auth.signOut();
        auth.showSignIn();
        auth.setErrorText(message);
    }
    emit checked();
}
