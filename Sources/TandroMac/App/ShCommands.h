#pragma once
// The main menu's own items. Each only forwards to the area that does the work and decides
// when it runs, not when the menu is drawn, whether its action applies; ShMenuGate says which
// entries can act.

#include <QObject>
#include <QQmlEngine>
#include <QString>

class QKeyEvent;

class ShCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: QML must take the shared instance through create().
    explicit ShCommands(QObject *parent);
    static ShCommands &shared();
    static ShCommands *create(QQmlEngine *, QJSEngine *);

    // File
    Q_INVOKABLE void newMeeting();
    Q_INVOKABLE void joinMeeting();
    Q_INVOKABLE void shareScreen();
    Q_INVOKABLE void returnToMeeting();
    // Application
    Q_INVOKABLE void settings();
    Q_INVOKABLE void quit();
    // View
    Q_INVOKABLE void search();
    // Help
    Q_INVOKABLE void assistant();
    Q_INVOKABLE void support();
    Q_INVOKABLE void feedback();
    Q_INVOKABLE void reportProblem();
    Q_INVOKABLE void checklist();
    Q_INVOKABLE void deviceTest();
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void whatsNew();
    Q_INVOKABLE void privacy();

    // Ctrl+Q in a window without the menu bar: quits as the menu entry does; true when handled.
    static bool quitKey(const QKeyEvent &event);
    // Puts quitKey before the shortcut dispatcher's own key filter; after its hooks are set.
    static void installQuitKey();
    // A quit asked for during a meeting waits for the meeting window to close.
    static bool quitPending();

    static QString supportLink();
    static QString privacyLink();
};
