/*
 * Runs sign-in through the user's web browser and keeps the texts and flags for the waiting step.
 * socialStart opens a loopback listener, sends the browser to the start page and waits;
 * finishSignIn then trades the returned code for an access token, stores it and hands the user to
 * the host. m_gen numbers the attempts: it rises at the start, on success and in end(), so a
 * coroutine that resumes with an older number knows its attempt is over. Failures and aborts of a
 * running attempt go through end(), which resets the shared state.
 */
#include "ShSocialFlow.h"

#include "ShApi.h"
#include "ShAuthHost.h"
#include "ShLoopbackResult.h"
#include "ShSocial.h"
#include "ShSocialLoopback.h"
#include "ShTokenStore.h"
#include "Workspace.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

namespace {

const QString kNoListener = QStringLiteral("Tandro couldn't get ready to receive the sign-in from your browser. "
                                           "Restart Tandro and try again, or sign in with your email.");
const QString kNoSecureStart = QStringLiteral(
    "Tandro couldn't start a secure sign-in on this computer. Please try again, or sign in with your email.");
const QString kNoBrowser = QStringLiteral("Tandro couldn't open your web browser. Choose a default browser in your "
                                          "system settings, then try again - or sign in with your email.");
const QString kStoppedListening = QStringLiteral(
    "Tandro stopped listening for the sign-in from your browser. Please try again, or sign in with your email.");
const QString kExpired = QStringLiteral("That sign-in expired before Tandro could finish it. Please try again.");
const QString kNotFinished = QStringLiteral("Tandro couldn't finish signing you in. Please try again.");

// Bytes that do not parse, or hold something other than an object, give an empty object, so
// callers check for missing content and need no separate parse-error path.
QJsonObject objectOf(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString stringMember(const QJsonObject &object, const char *key)
{
    const QJsonValue v = object.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

} // namespace

ShSocialFlow::ShSocialFlow(ShAuthHost &host, Workspace &workspace, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_workspace(workspace)
{
}

// The coroutine in socialStart holds its own reference to the listener, so letting go of m_loop
// would not end the wait; cancelling does.
ShSocialFlow::~ShSocialFlow()
{
    if (m_loop)
        m_loop->cancel();
}

// Asks first whether desktop sign-in is offered, and only then for the providers. m_loading keeps
// overlapping calls out, and m_loaded stops further requests once an answer has settled the
// matter.
QCoro::Task<> ShSocialFlow::socialLoad()
{
    if (m_loaded || m_loading)
        co_return;
    m_loading = true;
    // The object may be destroyed while a request is out. The pointer then turns null, and it is
    // tested after each request before a member is touched.
    QPointer<ShSocialFlow> self(this);

    const ApiReply desktop =
        co_await ShApi::send(QStringLiteral("GET"), QStringLiteral("/auth/desktop"), std::nullopt, QString());
    if (!self)
        co_return;
    const QJsonValue offered = objectOf(desktop.body).value(QLatin1String("desktop"));
    if (!desktop.ok || !offered.isBool() || !offered.toBool()) {
        m_loading = false;
        // No answer at all: ask again the next time the pane shows.
        if (desktop.status != 0)
            m_loaded = true;
        m_providers.clear();
        emit changed();
        co_return;
    }

    const ApiReply answer =
        co_await ShApi::send(QStringLiteral("GET"), QStringLiteral("/auth/providers"), std::nullopt, QString());
    if (!self)
        co_return;
    m_loading = false;
    const QJsonObject body = objectOf(answer.body);
    // m_loaded stays false here, so the next call asks again, and the providers already listed
    // remain.
    if (!answer.ok || body.isEmpty())
        co_return;
    m_loaded = true;
    QList<ShSocialProvider> list;
    for (const QJsonValue &v : body.value(QLatin1String("providers")).toArray()) {
        if (!v.isObject())
            continue;
        const ShSocialProvider p{stringMember(v.toObject(), "id"), stringMember(v.toObject(), "label")};
        // A bad entry is skipped on its own: an id such as "a1" is left out while its valid
        // neighbours stay. A missing array leaves the list empty.
        if (ShSocial::validId(p.id) && !p.label.isEmpty())
            list.append(p);
    }
    m_providers = list;
    emit changed();
}

QCoro::Task<> ShSocialFlow::socialStart(ShSocialProvider provider)
{
    if (m_busy || !ShSocial::validId(provider.id))
        co_return;
    m_host.setErrorText(std::nullopt);

    // Shared between this coroutine and m_loop, because end() resets m_loop while the wait may
    // still be using the listener.
    auto loop = std::make_shared<ShSocialLoopback>();
    if (!loop->open()) {
        m_host.setErrorText(kNoListener);
        co_return;
    }
    const QString verifier = ShSocial::randomUrlToken(32);
    const QString challenge = ShSocial::pkceChallenge(verifier);
    const QString state = ShSocial::randomUrlToken(24);
    // 32 random bytes and the 32-byte SHA-256 digest each encode to 43 characters, and 24 bytes to
    // 32. A helper that failed returned an empty string, so the size check catches that too.
    if (verifier.size() != 43 || challenge.size() != 43 || state.size() != 32) {
        m_host.setErrorText(kNoSecureStart);
        co_return;
    }

    // The id, the challenge and the state are URL-safe as they are.
    const QString startPath = QStringLiteral("/v1/auth/oauth/%1/start?client=desktop&intent=signin&port=%2"
                                             "&challenge=%3&dstate=%4")
                                  .arg(provider.id, QString::number(loop->boundPort()), challenge, state);
    const QString doneUrlBase = ShApi::absoluteUrl(QStringLiteral("/v1/auth/desktop/done?result="));
    m_startUrl = ShApi::absoluteUrl(startPath);
    // The attempt becomes visible to the other methods from here on. The earlier exits return
    // before m_busy and m_gen change, so they have nothing to undo.
    m_loop = loop;
    m_busy = true;
    const int generation = ++m_gen;
    socialShowWaiting(true, provider.label);

    const QUrl url(m_startUrl, QUrl::StrictMode);
    if (!url.isValid() || !m_workspace.open(url)) {
        socialFail(kNoBrowser);
        co_return;
    }

    QPointer<ShSocialFlow> self(this);
    const ShLoopbackResult result = co_await waitForBrowser(loop, state, doneUrlBase);
    loop.reset();
    // If attempt 1 is aborted, end() raises m_gen to 2, and a new start makes it 3. The late
    // result of attempt 1 still carries 1 and is dropped here, so it cannot disturb the newer
    // attempt.
    if (!self || m_gen != generation)
        co_return;

    switch (result.kind) {
    case ShLoopbackResult::Kind::code:
        // With the listener gone, socialReopen does nothing, while m_busy stays true and keeps a
        // second start out until the exchange is done.
        m_loop.reset();
        m_host.bringToFront();
        m_title = QStringLiteral("Signing you in…");
        m_text = QStringLiteral("Almost there.");
        m_cancelEnabled = false;
        m_reopenVisible = false;
        emit changed();
        co_await finishSignIn(generation, result.code, verifier);
        break;
    case ShLoopbackResult::Kind::error:
        socialFail(ShSocial::errorText(result.error, provider.label));
        break;
    case ShLoopbackResult::Kind::timeout:
        socialFail(QStringLiteral("Sign-in timed out, so nothing changed. Choose %1 again when you're ready, or sign "
                                  "in with your email.")
                       .arg(provider.label));
        break;
    case ShLoopbackResult::Kind::cancelled:
        // Nothing to report: end() cancels the listener and does the reset itself.
        break;
    case ShLoopbackResult::Kind::failed:
        socialFail(kStoppedListening);
        break;
    }
}

// One deadline covers all rounds: with m_waitMs at 300000 and a stray "state" error after 100000
// ms, the next wait gets about 200000. m_waitMs is read once before the first suspension; after
// that only parameters and locals are used, so the loop does not depend on this object.
QCoro::Task<ShLoopbackResult> ShSocialFlow::waitForBrowser(std::shared_ptr<ShSocialLoopback> loop, QString state,
                                                           QString doneUrlBase)
{
    const QDeadlineTimer deadline(m_waitMs);
    for (;;) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            co_return ShLoopbackResult{ShLoopbackResult::Kind::timeout, {}, {}};
        const ShLoopbackResult r = co_await loop->wait(static_cast<int>(remaining), state, doneUrlBase);
        // An earlier tab of a reopened start page finishing with "state" is no reason to stop.
        if (r.kind == ShLoopbackResult::Kind::error && r.error == QLatin1String("state") && loop->reopened())
            continue;
        co_return r;
    }
}

QCoro::Task<> ShSocialFlow::finishSignIn(int generation, QString code, QString verifier)
{
    QPointer<ShSocialFlow> self(this);
    // The start URL carried only the challenge. Sending the verifier now lets the service match
    // the two, as PKCE requires, so the code alone is not enough.
    QJsonObject body{{QStringLiteral("code"), code}, {QStringLiteral("verifier"), verifier}};
    ShApi::addLoginDevice(body, m_host.systemInfo());
    const ApiReply exchange =
        co_await ShApi::send(QStringLiteral("POST"), QStringLiteral("/auth/desktop/exchange"), body, QString());
    if (!self || m_gen != generation)
        co_return;

    const QString accessToken = stringMember(objectOf(exchange.body), "accessToken");
    // An ok reply without a token is a failure as well. Only status 400 is shown as an expired
    // sign-in.
    if (!exchange.ok || accessToken.isEmpty()) {
        socialFail(exchange.status == 400 ? kExpired : ShApi::errorMessage(exchange, kNotFinished));
        co_return;
    }
    // Stored before the user is loaded, which is why an abort during the next request has to take
    // the token back.
    co_await m_host.tokenStore().saveToken(accessToken);

    const ApiReply me =
        co_await ShApi::send(QStringLiteral("GET"), QStringLiteral("/auth/me"), std::nullopt, accessToken);
    if (!self || m_gen != generation) {
        // Aborted while the user loaded: take back the token this attempt stored, but not
        // one that a newer sign-in stored meanwhile.
        const QString stored = co_await m_host.tokenStore().loadToken();
        if (stored == accessToken)
            co_await m_host.tokenStore().clearToken();
        co_return;
    }
    // Success closes the attempt here and not through end(), which would also set the error line
    // and return the pane to the e-mail step.
    ++m_gen;
    m_busy = false;
    m_startUrl.clear();
    m_cancelEnabled = true;
    emit changed();

    QJsonObject user = objectOf(me.body);
    if (me.ok && !user.isEmpty()) {
        const QString email = stringMember(user, "email");
        if (!email.isEmpty())
            ShTokenStore::saveLastEmail(email);
    } else {
        // A failed or empty user reply does not undo the sign-in, since the exchange already gave
        // a token; a general name and an empty address are handed over.
        user =
            QJsonObject{{QStringLiteral("name"), QStringLiteral("Tandro user")}, {QStringLiteral("email"), QString()}};
    }
    m_host.showSignedIn(user, accessToken);
}

// Opens the same start URL again, so the state and challenge still fit the running wait. The
// listener is marked first, because from then on a "state" error may come from the earlier tab and
// must not end the wait.
void ShSocialFlow::socialReopen()
{
    if (!m_busy || !m_loop || m_startUrl.isEmpty())
        return;
    const QUrl url(m_startUrl, QUrl::StrictMode);
    if (!url.isValid())
        return;
    m_loop->markReopened();
    m_workspace.open(url);
}

void ShSocialFlow::socialAbort()
{
    // Without this check, a call while idle would reach end() and wipe an error message the user
    // may still be reading.
    if (!m_busy)
        return;
    end(std::nullopt);
}

void ShSocialFlow::socialShowWaiting(bool on, const QString &label)
{
    m_host.showSocialWait(on);
    // Switching off leaves the texts and flags as they are; the next start overwrites them.
    if (!on)
        return;
    m_title = QStringLiteral("Continue in your browser to sign in with ") + label;
    m_text = kWaitingText;
    m_cancelEnabled = true;
    m_reopenVisible = true;
    emit changed();
}

void ShSocialFlow::socialFail(const QString &message)
{
    end(message);
}

void ShSocialFlow::end(const std::optional<QString> &message)
{
    // Raised before cancel(), so the coroutine waiting on the listener finds its attempt over
    // however soon it resumes.
    ++m_gen;
    if (m_loop)
        m_loop->cancel();
    m_loop.reset();
    m_busy = false;
    m_startUrl.clear();
    emit changed();
    m_host.showSocialWait(false);
    // Set last, once the pane is back on the e-mail step. An abort passes no message, which clears
    // the line.
    m_host.setErrorText(message);
}
