#pragma once
// The assistant's entry points: the context it answers for, its web origins and the check that
// keeps its web actions on them, the button labels, and what each action opens.

#include <QObject>
#include <QQmlEngine>
#include <QString>

// Windows the assistant opens in areas above it; wired once by the app.
class ShHelpTargets
{
public:
    virtual ~ShHelpTargets() = default;
    virtual void openFeedback() = 0;
    // The assistant's own window, used while a meeting runs; opening it again brings it forward.
    virtual void openWindow() = 0;
    virtual void closeWindow() = 0;
};

class ShHelp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShHelp(QObject *parent = nullptr);

    Q_INVOKABLE static QString context(const QString &given);
    static bool safeWebUrl(const QString &url);
    Q_INVOKABLE static QString defaultLabel(const QString &actionId);
    // Whether this build can run the action; the panel disables a button it cannot.
    Q_INVOKABLE static bool canRun(const QString &actionId);
    Q_INVOKABLE static QString cannotRunTip(const QString &actionId);
    static void showSignIn();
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
