#pragma once
// The create menu's "new task", "new whiteboard" and "new chat": each shows its page first and acts on it only
// once the page has appeared, and only while the user is still on it. Main thread only.

#include <QObject>
#include <QQmlEngine>

class ShHomeModel;
class ShServicesHost;
class StShortcutCenter;

class ShQuickCreate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double kDelaySeconds = 0.2;
    static constexpr int kMaxChatAttempts = 50;

    // No default argument: QML must take the shared instance through create().
    ShQuickCreate(ShHomeModel &home, StShortcutCenter &shortcuts, QObject *parent);
    static ShQuickCreate &shared();
    static ShQuickCreate *create(QQmlEngine *, QJSEngine *);

    // The Tasks page above the services; the app's wiring hands it over when built.
    void setHost(ShServicesHost *host) { m_host = host; }
    ShServicesHost *host() const { return m_host; }

    // The create menu offers "Chat message" only while the Chat page is on the rail.
    Q_INVOKABLE bool chatOnRail() const;
    Q_INVOKABLE void task();
    // A new blank board in the Whiteboards page's editor.
    Q_INVOKABLE void whiteboard();
    // After the create menu has shown the Chat page: asks the page for a new chat every 0.2 s
    // until it has registered that action, at most 50 times.
    Q_INVOKABLE void retryChat(int attempt);

private:
    // Shows the page, then acts on it once it has appeared, and only while the user is still there.
    void onPage(int page, void (*act)(ShServicesHost &));

    ShHomeModel &m_home;
    StShortcutCenter &m_shortcuts;
    ShServicesHost *m_host = nullptr;
};
