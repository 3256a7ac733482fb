/*
 * Runs the sign-in page and moves the app into and out of a session. A session begins in
 * runRestore, from the stored token, or in runPasswordSignIn; both finish in showSignedIn, which
 * resets the form and gives the token and user to AppState and the home model. signOut reverses
 * that and ends in showSignedOut. Social sign-in and account switching live in ShSocialFlow and
 * ShAccounts, which act on this model through the reference they receive. Slow steps are
 * coroutines that hold a QPointer to the model, since it may be destroyed while they wait.
 */
#include "ShAuthModel.h"

#include "AppState.h"
#include "ShA11y.h"
#include "ShAccountLook.h"
#include "ShAccounts.h"
#include "ShApi.h"
#include "ShAuthLinks.h"
#include "ShHomeModel.h"
#include "ShKeychainState.h"
#include "ShSeverity.h"
#include "ShSocialFlow.h"
#include "ShSocialProvider.h"
#include "ShTokenStore.h"
#include "ShTray.h"
#include "SystemInfo.h"
#include "Workspace.h"
#include "TdxLog.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {

// Coroutine bodies take their texts from here.
const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");
const QString kMePath = QStringLiteral("/auth/me");
const QString kLoginPath = QStringLiteral("/auth/login");

// A body that is empty, malformed or an array gives an empty object, so callers test for missing
// members instead of handling parse errors.
QJsonObject objectOf(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return doc.isObject() ? doc.object() : QJsonObject();
}

// A missing member, a null and a number all come back as an empty string, so callers need one
// emptiness check.
QString stringMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    return v.isString() ? v.toString() : QString();
}

int severityOf(ShAuthHost::Notice notice)
{
    return notice == ShAuthHost::Notice::warning ? ShSeverity::Warning : ShSeverity::Success;
}

// Created at the first request and never deleted, so no destructor runs during static teardown,
// when the application object may already be gone.
QNetworkAccessManager &authNetwork()
{
    static QNetworkAccessManager *manager = new QNetworkAccessManager;
    return *manager;
}

} // namespace

// The services are kept as references and must outlive the model. The social flow and both row
// models are its children and are deleted with it.
ShAuthModel::ShAuthModel(AppState &app, ShHomeModel &home, ShKeychainState &keychain, ShTokenStore &tokens,
                         ShTray &tray, const SystemInfo &system, Workspace &workspace, const ShA11y &a11y,
                         QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_home(home)
    , m_keychain(keychain)
    , m_tray(tray)
    , m_system(system)
    , m_tokens(tokens)
    , m_a11y(a11y)
    , m_social(new ShSocialFlow(*this, workspace, this))
    , m_accounts(new ShRowModel<ShAccountLook::AccountRow>(this))
    , m_providers(new ShRowModel<ProviderRow>(this))
{
    connect(m_social, &ShSocialFlow::changed, this, &ShAuthModel::socialChanged);
    // One signal feeds both the social properties and the provider rows. The direct call below
    // fills the rows for the start, before any change has been signalled.
    connect(m_social, &ShSocialFlow::changed, this, &ShAuthModel::publishProviders);
    publishProviders();
    // The notice falls back to the home model's hint, so a change there can change what noticeText
    // returns.
    connect(&m_home, &ShHomeModel::hintChanged, this, &ShAuthModel::noticeChanged);
}

ShAuthModel::~ShAuthModel() = default;

ShAuthModel &ShAuthModel::shared()
{
    static ShAuthModel *instance =
        new ShAuthModel(AppState::shared(), ShHomeModel::shared(), ShKeychainState::shared(), ShTokenStore::shared(),
                        ShTray::shared(), SystemInfo::shared(), Workspace::shared(), ShA11y::shared(), nullptr);
    return *instance;
}

ShAuthModel *ShAuthModel::create(QQmlEngine *, QJSEngine *)
{
    ShAuthModel *m = &shared();
    // Without this the QML engine could take ownership of the shared instance and delete it while
    // C++ code still uses it.
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

void ShAuthModel::setEmail(const QString &email)
{
    // Equal text emits nothing, which keeps a field bound in both directions from echoing its own
    // change.
    if (m_email == email)
        return;
    m_email = email;
    emit emailChanged();
}

void ShAuthModel::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    emit passwordChanged();
}

void ShAuthModel::setErrorText(const QString &text)
{
    // Empty text and "no error" are one state: an empty string is stored as nullopt, never as an
    // error with no words.
    setErrorText(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void ShAuthModel::setErrorText(const std::optional<QString> &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void ShAuthModel::setHint(const std::optional<QString> &text, int severity)
{
    // Both values are compared, so the same words with a new severity are still signalled. Both
    // are stored before either signal, so a listener reads a matching pair.
    if (m_hintText == text && m_hintSeverity == severity)
        return;
    m_hintSeverity = severity;
    m_hintText = text;
    emit hintChanged();
    emit noticeChanged();
}

void ShAuthModel::setStep(Step step)
{
    if (m_step == step)
        return;
    m_step = step;
    emit stepChanged();
}

void ShAuthModel::setPane(Pane pane)
{
    if (m_pane == pane)
        return;
    m_pane = pane;
    emit paneChanged();
}

void ShAuthModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void ShAuthModel::setSessionKnown(bool known)
{
    if (m_sessionKnown == known)
        return;
    m_sessionKnown = known;
    emit sessionKnownChanged();
}

// A counter and not a flag: two requests in a row give two different values, so the second one
// also reaches the view.
void ShAuthModel::bumpFocus()
{
    ++m_focusTick;
    emit focusTickChanged();
}

void ShAuthModel::publishProviders()
{
    QList<ProviderRow> rows;
    // Rows carry only the id and the label; the id is what socialStart uses to find the provider
    // again.
    for (const ShSocialProvider &p : m_social->providers())
        rows.append({p.id, p.label});
    m_providers->setRows(std::move(rows));
}

const QList<ShSocialProvider> &ShAuthModel::providers() const
{
    return m_social->providers();
}

bool ShAuthModel::socialBusy() const
{
    return m_social->socialBusy();
}

QString ShAuthModel::socialTitle() const
{
    return m_social->socialTitle();
}

QString ShAuthModel::socialText() const
{
    return m_social->socialText();
}

bool ShAuthModel::socialCancelEnabled() const
{
    return m_social->socialCancelEnabled();
}

bool ShAuthModel::socialReopenVisible() const
{
    return m_social->socialReopenVisible();
}

bool ShAuthModel::noticeShown() const
{
    // The model's own hint comes first and the home model's shows only without it. noticeText and
    // noticeSeverity choose by the same test, so text and severity come from one source.
    return m_hintText.has_value() || !m_home.hintText().isEmpty();
}

QString ShAuthModel::noticeText() const
{
    return m_hintText ? *m_hintText : m_home.hintText();
}

int ShAuthModel::noticeSeverity() const
{
    return m_hintText ? m_hintSeverity : m_home.hintSeverity();
}

void ShAuthModel::closeNotice()
{
    // Both hints are cleared, because removing only this one would uncover the home model's behind
    // it. The severities are passed back unchanged.
    setHint(std::nullopt, m_hintSeverity);
    m_home.setHint(QString(), static_cast<ShSeverity::Kind>(m_home.hintSeverity()));
}

void ShAuthModel::restoreSession()
{
    // The flag is never reset, so later calls do nothing, even after a restore that failed.
    if (m_restoreStarted)
        return;
    m_restoreStarted = true;
    runRestore();
}

QCoro::Task<> ShAuthModel::runRestore()
{
    QPointer<ShAuthModel> self(this);
    const QString token = co_await m_tokens.loadToken();
    if (!self)
        co_return;
    // Without a stored token the answer is already known, so the session settles without a
    // request.
    if (token.isEmpty()) {
        markKnown();
        co_return;
    }
    setBusy(true);
    const ApiReply answer = co_await ShApi::send(kGet, kMePath, std::nullopt, token);
    if (!self)
        co_return;
    setBusy(false);
    if (answer.ok) {
        showSignedIn(objectOf(answer.body), token);
    } else if (answer.status == 401) {
        // Refused for good: the token and the saved account holding it go. Any other failure
        // keeps the token for the next launch.
        co_await m_tokens.clearToken();
        if (!self)
            co_return;
    }
    // Comes after showSignedIn: markKnown reloads the account rows, which take their current mark
    // from the home model's address. A failed request ends here too, as known but not signed in.
    markKnown();
}

void ShAuthModel::reloadAccounts()
{
    runReloadAccounts();
}

QCoro::Task<> ShAuthModel::runReloadAccounts()
{
    QPointer<ShAuthModel> self(this);
    const QList<ShSavedAccount> accounts = co_await m_tokens.loadAccounts();
    if (self)
        showAccounts(accounts);
}

void ShAuthModel::showAccounts(const QList<ShSavedAccount> &accounts)
{
    QList<ShAccountLook::AccountRow> rows;
    // The current mark is worked out when the rows are built, so a change of the signed-in account
    // needs a reload to show.
    for (const ShSavedAccount &account : accounts)
        rows.append(ShAccountLook::rowAccount(account, ShAccountLook::isCurrent(account.email, m_home.meEmail())));
    m_accounts->setRows(std::move(rows));
}

void ShAuthModel::markKnown()
{
    setSessionKnown(true);
    // Sent on each call, whereas setSessionKnown signals only the first change to true.
    emit sessionSettled();
    reloadAccounts();
}

void ShAuthModel::showSignedIn(const QJsonObject &me, const QString &token)
{
    const QString email = stringMember(me, QStringLiteral("email"));
    const QString id = stringMember(me, QStringLiteral("id"));
    const QString avatar = stringMember(me, QStringLiteral("avatarUrl"));
    QString name = stringMember(me, QStringLiteral("name"));
    // An account without a name goes by its address from here on, in the user record, and in the
    // saved account.
    if (name.isEmpty())
        name = email;

    // The form goes back to its first step and the password is dropped before the session is
    // published, so a later sign-out finds a clean landing page.
    setStep(Email);
    setPassword(QString());
    setErrorText(std::nullopt);
    setHint(std::nullopt, m_hintSeverity);
    setPane(Landing);

    m_app.setToken(token);
    // An empty avatar becomes nullopt, so the user record tells "no picture" from an address.
    m_app.setUser(TdxUser{id, name, email, avatar.isEmpty() ? std::nullopt : std::optional<QString>(avatar)});
    m_home.onSignedIn(me);
    // The home model cleared its notice; this one stays while the keychain is out of reach.
    // A keyring that just refused the token (its creation prompt dismissed, say) is not asked
    // again for the accounts list: the user would get a second prompt for the same sign-in.
    if (!m_keychain.remembered()) {
        m_home.setHint(ShKeychainState::kNotRememberedText, ShSeverity::Warning, true);
        announce(ShKeychainState::kNotRememberedText);
    } else {
        m_tokens.saveAccount(email, name, token, avatar);
    }
    // A sign-in completed while a meeting is open leaves the route alone; going home would take
    // the user out of the meeting.
    if (!m_app.route().isMeeting())
        m_app.setRoute(AppRoute::home());
}

void ShAuthModel::showSignIn()
{
    setHint(std::nullopt, m_hintSeverity);
    setPane(SignIn);
    setStep(Email);
    setErrorText(std::nullopt);
    // Only an empty field is filled, so an address typed on an earlier visit is kept.
    if (m_email.isEmpty())
        fillLastEmail();
    // Providers are requested again on the next visit if an earlier load did not succeed, but
    // never twice at once.
    if (!m_social->socialLoaded() && !m_social->socialLoading())
        m_social->socialLoad();
    probeTerms();
    bumpFocus();
}

QCoro::Task<> ShAuthModel::fillLastEmail()
{
    const QString last = ShTokenStore::loadLastEmail();
    if (last.isEmpty())
        co_return;
    // Taken before the wait, since the model may be gone when the accounts arrive.
    QPointer<ShAuthModel> self(this);
    const QList<ShSavedAccount> saved = co_await m_tokens.loadAccounts();
    if (!self)
        co_return;
    // An address that belongs to a saved account is reached through the account menu instead.
    for (const ShSavedAccount &a : saved) {
        if (ShTokenStore::sameEmail(a.email, last))
            co_return;
    }
    // The user may have typed meanwhile.
    if (m_email.isEmpty())
        setEmail(last);
}

void ShAuthModel::showSignedOut()
{
    // addPrev names the account to return to when an add-account flow is left. With no token in
    // place, that account is switched back in instead of showing the landing page; with a token,
    // or without addPrev, the page is reset.
    if (!ShAccounts::addPrev.isEmpty() && !m_app.token().has_value()) {
        ShAccounts::switchTo(*this, ShAccounts::addPrev);
        return;
    }
    m_social->socialAbort();
    setPane(Landing);
    setStep(Email);
    setErrorText(std::nullopt);
}

void ShAuthModel::signOut()
{
    // The store's calls run in call order, so a sign-in that follows finds the token cleared.
    m_tokens.clearToken();
    m_home.onSignedOut();
    // The token has to be gone before showSignedOut runs, because that method checks it to decide
    // whether to return to addPrev.
    m_app.setToken(std::nullopt);
    m_app.setUser(std::nullopt);
    m_app.setRoute(AppRoute::signIn());
    setEmail(QString());
    setPassword(QString());
    showSignedOut();
}

void ShAuthModel::signOutAll()
{
    runSignOutAll();
}

QCoro::Task<> ShAuthModel::runSignOutAll()
{
    QPointer<ShAuthModel> self(this);
    // The addresses come from one list read before the first removal, so the loop does not depend
    // on a list that shrinks under it. signOut follows once the removals are done.
    const QList<ShSavedAccount> saved = co_await m_tokens.loadAccounts();
    for (const ShSavedAccount &a : saved)
        co_await m_tokens.removeAccount(a.email);
    if (self)
        signOut();
}

void ShAuthModel::signedOutTab(const QString &tab)
{
    TdxLog::line(QStringLiteral("signin2: signed-out tab %1 -> sign-in page").arg(tab));
    // With the page already open only the focus moves, so the step and the typed text survive.
    // showSignIn would send a user at the password step back to the address.
    if (m_pane != SignIn)
        showSignIn();
    else
        bumpFocus();
}

void ShAuthModel::emailGo()
{
    // Unchanged, untrimmed: the stricter looksLikeEmail only colours the button.
    if (!m_email.isEmpty() && m_email.contains(QLatin1Char('@'))) {
        // The text "a@" gets through here although looksLikeEmail refuses it; the service decides
        // whether the account exists.
        goPasswordStep(m_email);
        return;
    }
    setErrorText(kEnterEmail);
    bumpFocus();
}

void ShAuthModel::goPasswordStep(const QString &address)
{
    // The address is kept apart from the field: passwordGo sends this copy, so the password goes
    // with the address shown for this step.
    if (m_signingInAs != address) {
        m_signingInAs = address;
        emit signingInAsChanged();
    }
    setErrorText(std::nullopt);
    setPassword(QString());
    setStep(Password);
    bumpFocus();
}

void ShAuthModel::backToEmail()
{
    // The typed address stays for correction. The password is not cleared here but by the next
    // goPasswordStep.
    setStep(Email);
    setErrorText(std::nullopt);
    bumpFocus();
}

void ShAuthModel::passwordGo()
{
    if (m_password.isEmpty()) {
        setErrorText(kEnterPassword);
        return;
    }
    // A second press while a request runs would start a second login. The flag is set below,
    // before the coroutine starts, so no gap is left between the check and the work.
    if (m_busy)
        return;
    setErrorText(std::nullopt);
    setBusy(true);
    runPasswordSignIn(m_signingInAs, m_password);
}

// The arguments are taken by value because the coroutine outlives the call: references to the
// members would see them change during a wait, as when showSignedIn empties the password.
QCoro::Task<> ShAuthModel::runPasswordSignIn(QString address, QString password)
{
    QPointer<ShAuthModel> self(this);
    QJsonObject body{{QStringLiteral("email"), address}, {QStringLiteral("password"), password}};
    ShApi::addLoginDevice(body, m_system);
    // The service's key for this computer: guessers elsewhere do not hold back its own sign-in.
    const QString deviceKey = co_await m_tokens.loadDeviceKey(address);
    if (!self)
        co_return;
    // Left out when none is stored, as on a first sign-in from this computer, so the service never
    // receives an empty key.
    if (!deviceKey.isEmpty())
        body.insert(QStringLiteral("deviceKey"), deviceKey);
    // No token: a refused login must not look like an ended session.
    const ApiReply login = co_await ShApi::send(kPost, kLoginPath, QJsonValue(body), QString());
    if (!self)
        co_return;
    if (!login.ok) {
        setBusy(false);
        setErrorText(ShApi::errorMessage(login, kWrongPassword));
        co_return;
    }
    const QString accessToken = stringMember(objectOf(login.body), QStringLiteral("accessToken"));
    // A reply can succeed and still carry no usable token; going on would publish a session that
    // no request could use.
    if (accessToken.isEmpty()) {
        setBusy(false);
        setErrorText(kNoSessionToken);
        co_return;
    }
    // Waited for, because the remembered() checks here and in showSignedIn depend on how this save
    // went.
    co_await m_tokens.saveToken(accessToken);
    // Not asked of a keyring that just refused the token: that would be a second prompt.
    if (m_keychain.remembered())
        co_await m_tokens.saveDeviceKey(address, stringMember(objectOf(login.body), QStringLiteral("deviceKey")));
    // Stands outside the keyring check, so the address can be offered next time even when the
    // token was not kept.
    ShTokenStore::saveLastEmail(address);

    const ApiReply me = co_await ShApi::send(kGet, kMePath, std::nullopt, accessToken);
    if (!self)
        co_return;
    setBusy(false);
    QJsonObject user = objectOf(me.body);
    // Signed in all the same, under the typed address.
    if (!me.ok || user.isEmpty())
        user = QJsonObject{{QStringLiteral("name"), address}, {QStringLiteral("email"), address}};
    // When the profile request failed, the object holds only name and address, so the user record
    // gets an empty id and no avatar.
    showSignedIn(user, accessToken);
}

// Surrounding spaces are trimmed first, then the text needs exactly one "@" that is not its first
// character, no space inside, and a dot within the domain.
bool ShAuthModel::looksLikeEmail(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype at = t.indexOf(QLatin1Char('@'));
    if (at <= 0 || t.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return false;
    for (const QChar c : t) {
        if (c.isSpace())
            return false;
    }
    const QString domain = t.mid(at + 1);
    if (domain.size() < 2)
        return false;
    // The search starts at 1, so a leading dot does not count. For the domain "b.c" it finds 1,
    // which is not the last index 2, and passes; "b." finds 1, the last index, and fails; ".b"
    // finds nothing and fails.
    const qsizetype dot = domain.indexOf(QLatin1Char('.'), 1);
    return dot >= 0 && dot != domain.size() - 1;
}

void ShAuthModel::forgotPassword()
{
    m_alertTitle = QStringLiteral("Password reset");
    m_alertText = QStringLiteral("Ask your academy admin to reset it, or write to ") + ShAuthLinks::supportEmail() +
                  QStringLiteral(". Self-service reset isn't built yet — same honest door as the web app.");
    emit alertChanged();
}

void ShAuthModel::dismissAlert()
{
    // The text stands for the whole alert: while it is empty nothing is shown, and closing again
    // emits nothing.
    if (m_alertText.isEmpty())
        return;
    m_alertTitle.clear();
    m_alertText.clear();
    emit alertChanged();
}

void ShAuthModel::probeTerms()
{
    if (m_termsProbed)
        return;
    // Set before the answer is in, so repeated visits send one request. A probe that fails is not
    // repeated and the terms stay hidden for this run.
    m_termsProbed = true;
    QNetworkRequest request{QUrl(ShAuthLinks::termsProbeUrl())};
    // A server that never answers still ends in finished, which is where the reply gets released.
    request.setTransferTimeout(kTermsTimeoutMs);
    QNetworkReply *reply = authNetwork().get(request);
    QPointer<ShAuthModel> self(this);
    // The reply is the context object, not the model, so the handler runs and releases the reply
    // even if the model is gone. That is why `self` is checked inside.
    connect(reply, &QNetworkReply::finished, reply, [reply, self] {
        reply->deleteLater();
        // Without any HTTP answer the attribute is invalid and reads as 0, so network errors fail
        // the 200 test as well.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!self || status != 200 || self->m_termsVisible)
            return;
        self->m_termsVisible = true;
        emit self->termsVisibleChanged();
    });
}

void ShAuthModel::socialStart(const QString &providerId)
{
    // An id that matches no current provider is ignored, since the list may have changed after the
    // row was drawn.
    for (const ShSocialProvider &p : m_social->providers()) {
        if (p.id == providerId)
            return socialStart(p);
    }
}

void ShAuthModel::socialStart(const ShSocialProvider &provider)
{
    m_social->socialStart(provider);
}

void ShAuthModel::socialReopen()
{
    m_social->socialReopen();
}

void ShAuthModel::socialAbort()
{
    m_social->socialAbort();
}

void ShAuthModel::switchTo(const QString &email)
{
    ShAccounts::switchTo(*this, email);
}

void ShAuthModel::beginAdd()
{
    ShAccounts::beginAdd(*this);
}

void ShAuthModel::removeSaved(const QString &email, const QString &who)
{
    ShAccounts::remove(*this, email, who);
}

void ShAuthModel::refreshNextAccount()
{
    loadNextAccount();
}

QCoro::Task<> ShAuthModel::loadNextAccount()
{
    QPointer<ShAuthModel> self(this);
    const QString next = co_await ShAccounts::nextAccount(*this);
    // An unchanged answer is not signalled, so refreshing with the same next account leaves the
    // card as it is.
    if (!self || next == m_nextAccount)
        co_return;
    m_nextAccount = next;
    emit nextAccountChanged();
}

void ShAuthModel::signOutToNext()
{
    runSignOutToNext();
}

QCoro::Task<> ShAuthModel::runSignOutToNext()
{
    QPointer<ShAuthModel> self(this);
    // Read again at the click: the list may have changed since the card was drawn.
    const QString next = co_await ShAccounts::nextAccount(*this);
    if (!self)
        co_return;
    // Leaving with an add-account flow open must not switch back to the remembered account.
    ShAccounts::addPrev.clear();
    // Must come before the switch: signOut clears the token, the user and the route, and running
    // it afterwards would undo the account just switched to.
    signOut();
    if (!next.isEmpty())
        ShAccounts::switchTo(*this, next);
}

void ShAuthModel::showSocialWait(bool waiting)
{
    // A social sign-in that ends without a session returns to the address step, even if it was
    // started elsewhere.
    setStep(waiting ? SocialWait : Email);
}

void ShAuthModel::setSignInNotice(Notice severity, const QString &text)
{
    // Sets this model's own hint, which covers a home notice; setHomeNotice sets the one that
    // shows only when this is absent.
    setHint(text, severityOf(severity));
}

void ShAuthModel::bringToFront()
{
    m_tray.show();
}

QString ShAuthModel::meEmail() const
{
    return m_home.meEmail();
}

QString ShAuthModel::meName() const
{
    return m_home.meName();
}

// Resets the home model alone. The token, the user and the route stay as they are, unlike in
// signOut.
void ShAuthModel::homeSignedOut()
{
    m_home.onSignedOut();
}

void ShAuthModel::setHomeNotice(Notice severity, const QString &text)
{
    m_home.setHint(text, static_cast<ShSeverity::Kind>(severityOf(severity)));
}

AppState &ShAuthModel::appState()
{
    return m_app;
}

const SystemInfo &ShAuthModel::systemInfo() const
{
    return m_system;
}

void ShAuthModel::announce(const QString &text)
{
    m_a11y.say(text);
}
