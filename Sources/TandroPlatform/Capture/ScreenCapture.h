#pragma once
// Screens and windows that can be shared, and their capture into a buffer-fed video track.
// Main thread; a running stream feeds its capturer from a streaming thread of its own.

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <qcorotask.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace tandro::room {
class LocalVideoTrack;
}

// One shareable screen (by its output name) or window (by its X window id).
struct ShareSource
{
    QString id;
    QString title;
    bool isWindow = false;
    QString screen;
    quint32 windowId = 0;
    qint64 pid = 0;
    // Global coordinates, origin at the top left of the primary screen, y down.
    QRect frame;
};

// What one capture shows and how.
struct CapturePlan
{
    QString screen;
    quint32 windowId = 0; // 0 for a screen
    QRect region;         // empty: the whole screen; else global coordinates inside it
    int fps = 15;
    bool showCursor = true;
    // The app's windows to leave out, where the backend can; its other windows are left out too,
    // unless the user chose to show them.
    QList<quint32> excludedWindowIds;
    bool showOwnWindows = false;
    // The app's windows captured all the same (the drawing layer over the screen).
    QList<quint32> keptWindowIds;
};

class ScreenCaptureStream
{
public:
    virtual ~ScreenCaptureStream() = default;
    // Whether a first picture reached the track (any thread).
    virtual bool hasFrame() const = 0;
    // Stops capturing and lets go of the track; returns once no picture arrives any more.
    virtual void stop() = 0;
    // The plan's windows to leave out or keep (and whether the app's others show) changed;
    // where the stream cannot follow, it keeps what it started with.
    virtual void leaveOut(const CapturePlan &plan) { Q_UNUSED(plan); }
    // Whether the pictures now made follow the last leaveOut() (any thread).
    virtual bool planTaken() const { return true; }
};

class ScreenCapture
{
public:
    enum class Ended { SourceGone, SystemStopped };

    virtual ~ScreenCapture() = default;
    virtual QString backendName() const = 0;
    // Screens first, then windows in stacking order; the app's own windows only when asked for.
    virtual QList<ShareSource> sources(bool includeOwn) = 0;
    // The screen's bounds; none once it is no longer connected.
    virtual std::optional<QRect> screenBounds(const QString &screen) const = 0;
    // What of the screen's bounds the desktop's panels and taskbars leave to windows.
    virtual std::optional<QRect> workArea(const QString &screen) const { return screenBounds(screen); }
    // The window's frame; none once it no longer exists.
    virtual std::optional<QRect> windowFrame(quint32 windowId) const = 0;
    // Gets what start() needs from the system first, where it asks the user itself (a desktop
    // portal's dialog); empty when start() may follow, else why not. The default has nothing to ask.
    virtual QCoro::Task<QString> prepare(const CapturePlan &plan);
    // Lets go of what prepare() got when no start() follows it.
    virtual void abandonPrepared() {}
    // Whether a portion of a screen can be shared.
    virtual bool sharesPortions() const { return true; }
    // Whether a screen's picture leaves out the app's own windows.
    virtual bool leavesOutOwnWindows() const { return false; }
    // Starts the stream for the plan into the track; `ended` runs on the main thread when the
    // system ends it (the source went away or capture failed), never after stop().
    virtual std::expected<std::unique_ptr<ScreenCaptureStream>, QString>
    start(const CapturePlan &plan, std::shared_ptr<tandro::room::LocalVideoTrack> track,
          std::function<void(Ended)> ended) = 0;
    // A still picture of the source for the picker, at most that size; null when it cannot be read.
    virtual QImage snapshot(const ShareSource &source, QSize maxSize) = 0;
    // The screen as a person sees it now, the app's own windows included, at its full size (a
    // picture taken of it); null when it cannot be read.
    virtual QImage screenStill(const QString &screen);
    // What the plan's source measures, before scaling.
    QSize sourceSize(const CapturePlan &plan) const;

    // The size of the pictures sent for a source of that size: at most 1920 x 1080, aspect kept, even.
    static QSize sentSize(QSize source);

    // The installed backend: the desktop portal's in a Wayland session, else X11, unless a test
    // installed another.
    static ScreenCapture &shared();
    static void install(std::unique_ptr<ScreenCapture> backend);
    // A Wayland desktop session, where only the desktop portal may capture or inject.
    static bool waylandSession();
    // Whether this app's screen captures may show one of its windows. A window that may not
    // stays out of every picture from the moment it maps, before any plan names it; set it
    // before the window shows.
    static void setShareable(QWindow *window, bool shareable);
    // A floating panel of the app's (a tool window: the share bar, a border strip, the video
    // panel): no taskbar or pager lists it. Before it shows, or any time after.
    static void setPanel(QWindow *window);
};
