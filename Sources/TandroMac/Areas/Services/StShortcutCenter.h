#pragma once
// The app's shortcut dispatcher: the hooks the shell installs, the actions areas register, and
// an in-app key monitor that matches the table's default chords in their scope and announces each
// entry it runs (`fired`), which the shell hands to the live meeting.
// User bindings and global hot keys come with the settings area. Main thread only.

#include "TdxShortcuts.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>
#include <map>

class AppState;
class HotKeys;
class QKeyEvent;
class QWindow;
class SettingsStore;

class StShortcutCenter : public QObject
{
    Q_OBJECT
    // A singleton only to hand the dispatcher to the models QML makes.
    QML_ELEMENT
    QML_SINGLETON

public:
    // Gets the matched key value ("vk", 0 from a menu); true when it did something.
    using Action = std::function<bool(int vk)>;

    StShortcutCenter(const AppState &app, SettingsStore &settings, QObject *parent = nullptr);
    static StShortcutCenter &shared();
    static StShortcutCenter *create(QQmlEngine *, QJSEngine *);

    // What the center asks the shell; the shortcut actions install the app's before start().
    class Shell
    {
    public:
        virtual ~Shell() = default;
        virtual bool inMeeting() const = 0;
        virtual QWindow *mainWindow() const = 0;
        virtual bool chatVisible() const = 0;
        // Sees every key press first; true swallows it.
        virtual bool preKey(const QKeyEvent &event, QWindow *window) = 0;
    };
    // The main window's menu bar.
    class MenuBar
    {
    public:
        virtual ~MenuBar() = default;
        // Alt with a letter while no meeting is on: true when a menu of that letter opened.
        virtual bool menuLetter(QChar letter, QWindow *window) = 0;
        // True while a menu of that window's menu bar is open: Alt's press goes no further
        // there, as the menu would close on it and the tap's release open the bar's first menu
        // again.
        virtual bool menuOpen(QWindow *window) const = 0;
    };
    // Each outlives the center. Without a shell a meeting is on while the route is one, no
    // window is the main one and the chat is not shown.
    void setShell(Shell *shell) { m_shell = shell; }
    Shell *shell() const { return m_shell; }
    void setMenuBar(MenuBar *bar) { m_menuBar = bar; }
    MenuBar *menuBar() const { return m_menuBar; }
    std::map<TdxShortcuts::Id, Action> shellActions;

    // An area's own action for an entry (the chat page's new chat, …).
    void setAction(TdxShortcuts::Id id, Action action);
    void removeAction(TdxShortcuts::Id id);

    // True when a shell or area action is registered for the entry.
    bool hasAction(TdxShortcuts::Id id) const;
    // Runs the entry in its scope: its action, then `fired`. A meeting entry is left
    // to the meeting; any other entry needs an action. False when nothing ran.
    bool run(TdxShortcuts::Id id, int vk, bool global);

    // Starts the key monitor and the global hot keys; once.
    void start();
    // The desktop's hot keys; the default backend unless set before start(). Not owned.
    void setHotKeys(HotKeys *keys) { m_hotKeys = keys; }
    HotKeys *hotKeys() const { return m_hotKeys; }
    // While a chord is being captured no shortcut runs and no hot key is held.
    void setCapturing(bool on);
    bool capturing() const { return m_capturing; }
    // Holds the global rows' chords while a meeting is on, and none otherwise.
    void syncGlobal();
    bool started() const { return m_started; }
    // One key press reaching a window: true when it was handled and is to be swallowed.
    bool keyPressed(const QKeyEvent &event, QWindow *window);
    // A key let go: ends the gestures of modifiers alone (Alt pressed and released runs
    // keepControls in a meeting and is `altTapped` outside one; Ctrl, Alt and Shift held
    // together and released run focusControls).
    void keyReleased(const QKeyEvent &event, QWindow *window);
    // Seconds of a steady clock; tests set their own.
    std::function<double()> clock;

signals:
    // An entry ran: its raw id, the matched key value (0 from a menu) and whether a global hot
    // key ran it.
    void fired(const QString &id, int vk, bool global);
    // Alt pressed and let go alone while no meeting is on: the menu bar's key.
    void altTapped(QWindow *window);

private:
    const AppState &m_app;
    SettingsStore &m_settings;
    Shell *m_shell = nullptr;
    MenuBar *m_menuBar = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool meetingOn() const;
    void modifierPressed(const QKeyEvent &event);
    void hotKeyPressed(int row);
    // Logs a chord the desktop would not grant and unticks it; true when it was unticked.
    bool globalRefused(int row);
    std::map<TdxShortcuts::Id, Action> m_actions;
    bool m_started = false;
    bool m_optionArmed = false;
    bool m_tripleArmed = false;
    double m_optionFiredAt = -1e9;
    bool m_capturing = false;
    HotKeys *m_hotKeys = nullptr;
    QString m_globalSig;
};
