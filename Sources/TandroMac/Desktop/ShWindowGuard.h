#pragma once
// Remembers the one main window and owns what its close button does: hide to the status bar,
// divert the close to a running meeting, or quit when exit-to-status-bar is off.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QWindow>

#include <functional>

class AppState;
class SettingsStore;
class ShDesktopHost;
class ShLive;
class ShPlacement;
class ShTray;
class WindowStates;

class QQmlComponent;
class QQmlContext;

class ShWindowGuard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // True while the app holds back what its main window's first usable frame does not need
    // (the sign-in window's assistant): set by the app's start, cleared once that frame is up.
    Q_PROPERTY(bool firstFrameHeld READ firstFrameHeld NOTIFY firstFrameHeldChanged)

public:
    // No default argument: QML must take the shared instance through create().
    // The window states are read at each use: tests install their own.
    ShWindowGuard(AppState &app, SettingsStore &settings, ShPlacement &placement, ShTray &tray, ShLive &live,
                  WindowStates &(*windowStates)(), QObject *parent);
    static ShWindowGuard &shared();
    static ShWindowGuard *create(QQmlEngine *, QJSEngine *);

    // The main window; null before the root view reported it or once it is gone.
    QWindow *window() const { return m_window.data(); }

    // The root view's window report: stores the window once, attaches placement and routes
    // its close button through the guard. Repeats of the same window do nothing.
    Q_INVOKABLE void attach(QWindow *window);
    // Creates the root view, its window given its place before it shows itself: placed after
    // its first frame, it appeared at the view's own size and place, then jumped.
    QObject *createPlaced(QQmlComponent &component, QQmlContext *context);
    Q_INVOKABLE void closeClicked();
    // True when the close was handled because of a meeting.
    bool divertCloseToMeeting();
    // Leaves the app, letting the main window's close through.
    void terminate();

    // De-miniaturises, shows, raises and activates a window; null does nothing.
    static void front(QWindow *window);
    static bool isShown(const QWindow *window);
    // The largest visible top-level window other than `except` and the dialogs: the main window
    // as a dialog about to open over it finds it.
    static QWindow *largestOtherWindow(const QWindow *except);

    // What places the main window in screenshot mode; the app's wiring hands it over.
    void setHost(ShDesktopHost *host) { m_host = host; }

    bool firstFrameHeld() const { return m_firstFrameHeld; }
    void holdForFirstFrame();
    void releaseFirstFrame();

    // Tests replace the app's quit.
    void setQuit(std::function<void()> quit) { m_quit = std::move(quit); }

signals:
    void firstFrameHeldChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachNow(QWindow *window);

    QPointer<QWindow> m_window;
    ShDesktopHost *m_host = nullptr;
    bool m_terminating = false;
    bool m_firstFrameHeld = false;
    AppState &m_app;
    SettingsStore &m_settings;
    ShPlacement &m_placement;
    ShTray &m_tray;
    ShLive &m_live;
    WindowStates &(*m_windowStates)();
    std::function<void()> m_quit;
};
