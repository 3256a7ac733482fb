#pragma once
// What browser sign-in and the saved-account operations need from the models that show
// them: the sign-in model (its step, form, error line and notice, the signed-in hand-off)
// and the home model (the signed-in user, its notice, its sign-out). The sign-in model
// implements it; tests use a recording double.

#include <QJsonObject>
#include <QString>

#include <optional>

class AppState;
class ShTokenStore;
class SystemInfo;

class ShAuthHost
{
public:
    enum class Notice { warning, success };

    virtual ~ShAuthHost() = default;

    // Sign-in model.
    virtual void showSignedIn(const QJsonObject &me, const QString &token) = 0;
    virtual void showSignIn() = 0;
    // The browser-wait step while true, the e-mail step otherwise.
    virtual void showSocialWait(bool waiting) = 0;
    virtual void setErrorText(const std::optional<QString> &text) = 0;
    virtual void setEmail(const QString &email) = 0;
    virtual void setPassword(const QString &password) = 0;
    virtual void setSignInNotice(Notice severity, const QString &text) = 0;
    virtual bool signInPaneShown() const = 0;
    // Brings the app's window to the front, ignoring other apps.
    virtual void bringToFront() = 0;

    // Home model.
    virtual QString meEmail() const = 0;
    virtual QString meName() const = 0;
    virtual void homeSignedOut() = 0;
    virtual void setHomeNotice(Notice severity, const QString &text) = 0;

    // Screen-reader announcement.
    virtual void announce(const QString &text) = 0;
    // The signed-in token, user and route the operations read and clear.
    virtual AppState &appState() = 0;
    // The computer a sign-in names to the service.
    virtual const SystemInfo &systemInfo() const = 0;
    // Where the token and the saved accounts are kept.
    virtual ShTokenStore &tokenStore() = 0;
};
