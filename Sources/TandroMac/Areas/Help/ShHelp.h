#pragma once
// The assistant's entry points: the context it answers for, its web origins and the check that
// keeps its web actions on them, the button labels, and what each action opens.

#include <QObject>
#include <QQmlEngine>
#include <QString>

// What the assistant reads and opens in areas above it; wired once by the app.
class ShHelpTargets
{
public:
    virtual ~ShHelpTargets() = default;
    virtual bool signedIn() const = 0;
    virtual bool inMeeting() const = 0;
    // Brings the main window forward.
    virtual void frontMain() = 0;
    virtual void showSignInTab() = 0;
    virtual void forgotPassword() = 0;
    virtual void openJoin() = 0;
    virtual void newMeeting() = 0;
    // The docked panel in the main window, on the signed-out view's side when signed out.
    virtual void showPanel(bool signedOut) = 0;
    virtual void openFeedback() = 0;
    // The assistant's own window, used while a meeting runs; opening it again brings it forward.
    virtual void openWindow() = 0;
    virtual void closeWindow() = 0;
    // A link for the default application.
    virtual void openUrl(const QString &url) = 0;
};

class ShHelp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShHelp(QObject *parent = nullptr);

    Q_INVOKABLE static QString context(const QString &given);
    // False until the app has wired the assistant.
    static bool signedIn();
    static bool safeWebUrl(const QString &url);
    Q_INVOKABLE static QString defaultLabel(const QString &actionId);
    // Whether this build can run the action; the panel disables a button it cannot.
    Q_INVOKABLE static bool canRun(const QString &actionId);
    Q_INVOKABLE static QString cannotRunTip(const QString &actionId);
    static void showSignIn();
    // Links open through the targets: none wired, nothing opens.
    static void runAction(const QString &actionId);
    // During a meeting the assistant's own window, else the panel docked in the main window.
    Q_INVOKABLE static void open();

    static QString portalOrigin();
    static QString siteOrigin();
    static QString supportAddress();

    static void setTargets(ShHelpTargets *targets);
    // The last action run, for tests of the wiring.
    static QString lastAction();
};
