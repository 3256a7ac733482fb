#pragma once
// A screen (or part of one) on X11 without the app's own windows: each picture is the root's,
// with the places of the left-out windows painted again from the windows below them. Those
// come from their own pixmaps, which the stream asks the X server to keep for every top-level
// window while it runs (automatic redirection; a compositing manager keeps them anyway). What
// no pixmap shows stays black.
// A window is captured from its own pixmap, kept while it is shared: what covers it, the app's
// windows among them, is never in its pictures.

#include "../ScreenCapture.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class GstScreenStream;
class QWindow;
typedef struct xcb_connection_t xcb_connection_t;
typedef struct _GstElement GstElement;

class X11ComposedStream final : public ScreenCaptureStream
{
public:
    // `area` in root coordinates (for a window, the plan's, its size); `sent` the size the track gets.
    static std::expected<std::unique_ptr<X11ComposedStream>, QString>
    start(const CapturePlan &plan, QRect area, QSize sent, std::shared_ptr<tandro::room::LocalVideoTrack> track,
          std::function<void(const QString &why)> ended);
    ~X11ComposedStream() override;
    // Whether the server can keep a window's own pixmap (the Composite extension).
    static bool redirectsWindows(xcb_connection_t *c);
    // Asks the server to keep every top-level window's pixmap while `c` lives.
    static bool keepPixmaps(xcb_connection_t *c);
    // Marks the window for every composing: a window marked not shareable is left out.
    static void markShareable(QWindow *window, bool shareable);
    // One picture of the root's `area` without the app's windows, read on a connection that
    // keeps the pixmaps.
    static QImage still(xcb_connection_t *c, QRect area);
    // One picture of a client window's own contents, from the pixmap of the top-level window
    // that holds it, whatever covers it; null when nothing keeps that pixmap (no compositing
    // manager).
    static QImage windowStill(xcb_connection_t *c, quint32 window);

    bool hasFrame() const override;
    void stop() override;
    void leaveOut(const CapturePlan &plan) override;
    bool planTaken() const override;

private:
    X11ComposedStream() = default;
    void run();

    std::unique_ptr<GstScreenStream> m_pipe;
    GstElement *m_source = nullptr; // the pipeline's source; a reference of its own
    QRect m_area;
    quint32 m_window = 0; // a shared window, else 0 for the screen's area
    int m_fps = 15;
    bool m_cursor = true;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    QList<quint32> m_excluded; // guarded by m_lock
    QList<quint32> m_kept;     // guarded by m_lock
    bool m_showOwn = false;    // guarded by m_lock
    quint64 m_given = 0;       // plans handed over; guarded by m_lock
    quint64 m_taken = 0;       // of those, the last a picture was composed with; guarded by m_lock
};
