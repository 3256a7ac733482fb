#pragma once
// The meeting window host: turns a meeting route into its own "Tandro Meeting" window, made by
// the meeting windows it was handed, and takes the window away when the route leaves the
// meeting. One meeting at a time; the main window stays usable meanwhile. Main thread only.

#include "MeetingJoin.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>

#include <functional>
#include <optional>

class QQuickWindow;
class QWindow;
class ShMeetingWindows;

class AppState;
class ProcessMemory;
class ShA11y;
class ShTray;
class ShWindowGuard;

class ShLive : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)
    Q_PROPERTY(bool homeUsable READ homeUsable NOTIFY homeUsableChanged)

public:
    using Later = std::function<void(double seconds, std::function<void()> work)>;

    static constexpr double kRetireSeconds = 8.0;
    static constexpr double kGiveBackSeconds = 2.0;
    static constexpr int kMaxWidth = 1280;
    static constexpr int kMaxHeight = 800;
    static constexpr int kMinWidth = 940;
    static constexpr int kMinHeight = 620;
    static constexpr int kCascade = 28;

    // No default for `later`: QML must take the shared instance through create(). The memory is
    // read at each use: tests install their own.
    ShLive(AppState &app, ShWindowGuard &guard, ShTray &tray, const ShA11y &a11y, ProcessMemory &(*memory)(),
           Later later, QObject *parent = nullptr);
    ~ShLive() override;
    static ShLive &shared();
    static ShLive *create(QQmlEngine *, QJSEngine *);

    // What builds meeting windows; without one a meeting route opens no window.
    void setWindows(ShMeetingWindows *windows) { m_windows = windows; }

    // Once: follows the route from now on, then syncs.
    void start();

    bool live() const { return m_live; }
    const std::optional<MeetingJoin> &join() const { return m_join; }
    QQuickWindow *window() const;
    int retiredCount() const { return int(m_retired.size()); }

    // True on the home route, and on a meeting route while a user is signed in.
    static bool homeUsable();
    static bool homeUsable(const AppState &app);

    // The meeting window's close button and the status-bar Exit.
    Q_INVOKABLE void endCard();
    // The meeting window forward, when there is one.
    Q_INVOKABLE void frontWindow();

    // The meeting window's frame: 95 % of the visible area at most 1280 × 800, cascaded from
    // the main window when it is shown, else centred, and kept inside the visible area.
    // Without a screen only the size is given; the window is centred by the system.
    static QRect frameFor(const std::optional<QRect> &visible, const std::optional<QRect> &mainFrame);

signals:
    void liveChanged();
    void homeUsableChanged();
    // The meeting window went away; the agenda and the search index reload.
    void meetingWindowClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void open(const MeetingJoin &join);
    void close();
    void retire();
    // Once the window is destroyed, the memory the meeting freed goes back to the system.
    void giveBackAfter(QQuickWindow *window);
    void setLive(QQuickWindow *window, const std::optional<MeetingJoin> &join);

    AppState &m_app;
    ShWindowGuard &m_guard;
    ShTray &m_tray;
    const ShA11y &m_a11y;
    ProcessMemory &(*m_memory)();
    Later m_later;
    ShMeetingWindows *m_windows = nullptr;
    bool m_started = false;
    bool m_live = false;
    std::optional<MeetingJoin> m_join;
    QPointer<QQuickWindow> m_window;
    QList<QPointer<QQuickWindow>> m_retired;
};
