#pragma once
// The sign-in and session model: restores the session from the keychain once per launch,
// signs in with e-mail and password, hands a signed-in user to the app state, the home model
// and the saved accounts, signs out, and holds what the signed-out views draw. It hosts the
// browser sign-in and the saved-account operations. One shared instance; main thread only.

#include "ShAccountLook.h"
#include "ShAuthHost.h"
#include "ShRowModel.h"
#include "ShSavedAccount.h"
#include "ShSocialProvider.h"

#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

class AppState;
class ShA11y;
class ShHomeModel;
class ShKeychainState;
class ShSocialFlow;
class ShTokenStore;
class ShTray;
class SystemInfo;
class Workspace;

class ShAuthModel : public QObject, public ShAuthHost
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Pane pane READ pane NOTIFY paneChanged)
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString signingInAs READ signingInAs NOTIFY signingInAsChanged)
    Q_PROPERTY(QString errorText READ errorText WRITE setErrorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool errorShown READ errorShown NOTIFY errorTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString hintText READ hintText NOTIFY hintChanged)
    Q_PROPERTY(int hintSeverity READ hintSeverity NOTIFY hintChanged)
    Q_PROPERTY(bool termsVisible READ termsVisible NOTIFY termsVisibleChanged)
    Q_PROPERTY(bool sessionKnown READ sessionKnown NOTIFY sessionKnownChanged)
    Q_PROPERTY(int focusTick READ focusTick NOTIFY focusTickChanged)
    Q_PROPERTY(QAbstractItemModel *providers READ providerModel CONSTANT)
    Q_PROPERTY(bool socialBusy READ socialBusy NOTIFY socialChanged)
    Q_PROPERTY(QString socialTitle READ socialTitle NOTIFY socialChanged)
    Q_PROPERTY(QString socialText READ socialText NOTIFY socialChanged)
    Q_PROPERTY(bool socialCancelEnabled READ socialCancelEnabled NOTIFY socialChanged)
    Q_PROPERTY(bool socialReopenVisible READ socialReopenVisible NOTIFY socialChanged)
    // For the views: readiness of the step buttons, the landing's notice, the reset alert.
    Q_PROPERTY(bool emailReady READ emailReady NOTIFY emailChanged)
    Q_PROPERTY(bool passwordReady READ passwordReady NOTIFY passwordChanged)
    Q_PROPERTY(bool noticeShown READ noticeShown NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(int noticeSeverity READ noticeSeverity NOTIFY noticeChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertText READ alertText NOTIFY alertChanged)
    Q_PROPERTY(QString nextAccount READ nextAccount NOTIFY nextAccountChanged)
    // The accounts saved on this computer, as the account menus list them; roles email, name,
    // avatarUrl, current. reloadAccounts() reads them again.
    Q_PROPERTY(QAbstractItemModel *accounts READ accountsModel CONSTANT)

public:
    enum Pane { Landing, SignIn };
    Q_ENUM(Pane)
    enum Step { Email, Password, SocialWait };
    Q_ENUM(Step)

    static inline const QString kEnterEmail = QStringLiteral("Enter your email address to continue.");
    static inline const QString kEnterPassword = QStringLiteral("Enter your password to sign in.");
    static inline const QString kWrongPassword = QStringLiteral("Wrong email or password.");
    static inline const QString kNoSessionToken =
        QStringLiteral("The server answered without a session token — please try again.");
    static constexpr int kTermsTimeoutMs = 10000;

    // No default argument: QML must take the shared instance through create().
    ShAuthModel(AppState &app, ShHomeModel &home, ShKeychainState &keychain, ShTokenStore &tokens, ShTray &tray,
                const SystemInfo &system, Workspace &workspace, const ShA11y &a11y, QObject *parent);
    ~ShAuthModel() override;
    static ShAuthModel &shared();
    static ShAuthModel *create(QQmlEngine *, QJSEngine *);

    Pane pane() const { return m_pane; }
    Step step() const { return m_step; }
    QString email() const { return m_email; }
    void setEmail(const QString &email) override;
    QString password() const { return m_password; }
    void setPassword(const QString &password) override;
    QString signingInAs() const { return m_signingInAs; }
    // Empty while no error shows.
    QString errorText() const { return m_errorText.value_or(QString()); }
    bool errorShown() const { return m_errorText.has_value(); }
    // An empty text hides the error line.
    void setErrorText(const QString &text);
    void setErrorText(const std::optional<QString> &text) override;
    bool busy() const { return m_busy; }
    QString hintText() const { return m_hintText.value_or(QString()); }
    int hintSeverity() const { return m_hintSeverity; }
    void setHint(const std::optional<QString> &text, int severity);
    bool termsVisible() const { return m_termsVisible; }
    // False at start; true once the launch's restore has finished, and never false again.
    bool sessionKnown() const { return m_sessionKnown; }
    int focusTick() const { return m_focusTick; }

    // A sign-in provider the page offers.
    struct ProviderRow
    {
        QString providerId;
        QString label;
        QString key() const { return providerId; }
        static inline const ShRowFields<ProviderRow> fields{
            {"providerId", &ProviderRow::providerId}, {"label", &ProviderRow::label}
        };
        bool operator==(const ProviderRow &) const = default;
    };
    ShRowModel<ProviderRow> *providerModel() const { return m_providers; }
    const QList<ShSocialProvider> &providers() const;
    bool socialBusy() const;
    QString socialTitle() const;
    QString socialText() const;
    bool socialCancelEnabled() const;
    bool socialReopenVisible() const;
    ShSocialFlow &social() { return *m_social; }

    bool emailReady() const { return looksLikeEmail(m_email); }
    bool passwordReady() const { return !m_password.isEmpty(); }
    // The landing's notice: this model's when it has one, else the home model's.
    bool noticeShown() const;
    QString noticeText() const;
    int noticeSeverity() const;
    QString alertTitle() const { return m_alertTitle; }
    QString alertText() const { return m_alertText; }
    QString nextAccount() const { return m_nextAccount; }

    // Screenshot mode shows its sample screens with these.
    void setSessionKnown(bool known);
    void setPane(Pane pane);

    // Acts once per launch: checks the stored token with the service.
    Q_INVOKABLE void restoreSession();
    void showSignedIn(const QJsonObject &me, const QString &token) override;
    Q_INVOKABLE void showSignIn() override;
    Q_INVOKABLE void showSignedOut();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void signOutAll();
    Q_INVOKABLE void signedOutTab(const QString &tab);
    Q_INVOKABLE void emailGo();
    void goPasswordStep(const QString &address);
    Q_INVOKABLE void backToEmail();
    Q_INVOKABLE void passwordGo();
    Q_INVOKABLE static bool looksLikeEmail(const QString &text);
    Q_INVOKABLE void forgotPassword();
    Q_INVOKABLE void dismissAlert();
    Q_INVOKABLE void closeError() { setErrorText(std::nullopt); }
    // Closes the landing's notice bar: both models' notices go.
    Q_INVOKABLE void closeNotice();

    // Browser sign-in; the provider as the views hold it: {"id", "label"}.
    Q_INVOKABLE void socialStart(const QString &providerId);
    void socialStart(const ShSocialProvider &provider);
    Q_INVOKABLE void socialReopen();
    Q_INVOKABLE void socialAbort();

    // Saved accounts.
    Q_INVOKABLE void switchTo(const QString &email);
    Q_INVOKABLE void beginAdd();
    Q_INVOKABLE void removeSaved(const QString &email, const QString &who);
    ShRowModel<ShAccountLook::AccountRow> *accountsModel() const { return m_accounts; }
    Q_INVOKABLE void reloadAccounts();
    // Reads the account that takes over at sign-out into nextAccount.
    Q_INVOKABLE void refreshNextAccount();
    // The sign-out card's action: signs out, then switches to the account that takes over.
    Q_INVOKABLE void signOutToNext();

    // ShAuthHost: what browser sign-in and the saved-account operations reach.
    void showSocialWait(bool waiting) override;
    void setSignInNotice(Notice severity, const QString &text) override;
    bool signInPaneShown() const override { return m_pane == SignIn; }
    void bringToFront() override;
    QString meEmail() const override;
    QString meName() const override;
    void homeSignedOut() override;
    void setHomeNotice(Notice severity, const QString &text) override;
    void announce(const QString &text) override;
    AppState &appState() override;
    const SystemInfo &systemInfo() const override;
    ShTokenStore &tokenStore() override { return m_tokens; }

signals:
    void paneChanged();
    void stepChanged();
    void emailChanged();
    void passwordChanged();
    void signingInAsChanged();
    void errorTextChanged();
    void busyChanged();
    void hintChanged();
    void termsVisibleChanged();
    void sessionKnownChanged();
    // The session became known (restored, or none): a link held meanwhile may go now.
    void sessionSettled();
    void focusTickChanged();
    void socialChanged();
    void noticeChanged();
    void alertChanged();
    void nextAccountChanged();

private:
    void publishProviders();
    QCoro::Task<> runRestore();
    QCoro::Task<> runPasswordSignIn(QString address, QString password);
    QCoro::Task<> fillLastEmail();
    QCoro::Task<> runSignOutAll();
    QCoro::Task<> runSignOutToNext();
    QCoro::Task<> loadNextAccount();
    QCoro::Task<> runReloadAccounts();
    void showAccounts(const QList<ShSavedAccount> &accounts);
    void probeTerms();
    void markKnown();
    void setStep(Step step);
    void setBusy(bool busy);
    void bumpFocus();

    Pane m_pane = Landing;
    Step m_step = Email;
    QString m_email;
    QString m_password;
    QString m_signingInAs;
    std::optional<QString> m_errorText;
    bool m_busy = false;
    std::optional<QString> m_hintText;
    int m_hintSeverity = 0;
    bool m_termsVisible = false;
    bool m_sessionKnown = false;
    int m_focusTick = 0;
    bool m_restoreStarted = false;
    bool m_termsProbed = false;
    QString m_alertTitle;
    QString m_alertText;
    QString m_nextAccount;
    AppState &m_app;
    ShHomeModel &m_home;
    ShKeychainState &m_keychain;
    ShTray &m_tray;
    const SystemInfo &m_system;
    ShTokenStore &m_tokens;
    const ShA11y &m_a11y;
    ShSocialFlow *m_social = nullptr;
    ShRowModel<ShAccountLook::AccountRow> *m_accounts = nullptr;
    ShRowModel<ProviderRow> *m_providers = nullptr;
};
