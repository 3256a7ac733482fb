#pragma once
// The canvas's elements kept as a picture between frames, a margin wider than the view. A pan
// within the margin only moves the picture; a change of the board, zoom, look or of what is
// hidden draws it again. A picture that costs more than a frame to draw is drawn on the layer's
// own thread: meanwhile the window shows the last picture, moved or scaled to the new view, so
// input and pans go on while a big board is drawn. The background, grid, draft and selection are
// drawn fresh each frame. paint() on the main thread only.

#include "PgWbRender.h"

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class PgWbLayer
{
public:
    PgWbLayer();
    ~PgWbLayer();
    PgWbLayer(const PgWbLayer &) = delete;
    PgWbLayer &operator=(const PgWbLayer &) = delete;

    // Paints the whole frame; returns how many elements were drawn into the picture this time.
    int paint(QPainter &p, const PgWbRender::Frame &f);
    // Whether the last frame reused the picture (moved or as it was).
    bool reused() const { return m_reused; }
    // Whether the last frame showed the board as it is in the whole view, not a picture still
    // being drawn.
    bool complete() const { return m_complete; }
    // Called on `context`'s thread when a picture drawn on the layer's thread is ready.
    void onReady(QObject *context, std::function<void()> ready);
    // Waits until the layer's thread has nothing left to draw; false when `ms` passed first.
    bool settle(int ms);
    void clear();

    // Pictures estimated to cost more than this are drawn on the layer's thread; about 8 ms of
    // one core.
    static constexpr double kSyncBudget = 8000;

private:
    // What a picture shows, apart from where.
    struct Look
    {
        // Shares the board's element list: a write to the board detaches it, so pointer equality
        // says nothing changed since the picture was drawn.
        QList<PgWbElement> elements;
        const PgWbDoc *doc = nullptr;
        double zoom = 0;
        bool dark = false;
        QString hidden;
        QString draft;
        qreal dpr = 1;
        bool sameAs(const Look &o) const;
        bool sameView(const Look &o) const;
        bool sameKind(const Look &o) const;
    };
    struct Picture
    {
        QImage image;
        // Where it lies, in device pixels of the zoomed board.
        QRect rect;
        Look look;
        quint64 serial = 0;
    };
    struct Job
    {
        PgWbDoc doc;
        PgWbElement draft;
        bool hasDraft = false;
        Look look;
        QRect rect;
        quint64 serial = 0;
    };

    Look lookOf(const PgWbRender::Frame &f, qreal dpr) const;
    static Picture draw(const PgWbRender::Frame &f, const Look &look, QRect rect, const PgWbRender::Order &order,
                        PgWbFrameCache &kept, int *count, const std::atomic<bool> *stop);
    double cost(const PgWbRender::Frame &f, QRect rect, qreal dpr);
    // A picture of `rect` drawn on the layer's thread, unless one that covers `view` is on its way.
    void request(const PgWbRender::Frame &f, const Look &look, QRect view, QRect rect);
    void showStandIn(QPainter &p, const PgWbRender::Frame &f, QRect view, const Look &look);
    void run();

    // What the window thread shows.
    Picture m_shown;
    PgWbFrameCache m_kept;
    QList<PgWbElement> m_orderOf;
    PgWbRender::Order m_order;
    bool m_reused = false;
    bool m_complete = true;
    quint64 m_serial = 0;

    // Shared with the layer's thread.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<Job> m_pending;
    std::optional<Picture> m_done;
    // The order the layer's thread made for the picture's board, for the window's next frames.
    PgWbRender::Order m_doneOrder;
    QList<PgWbElement> m_doneOrderOf;
    // The look and place of the job being drawn, so that a request for the same is not made twice.
    std::optional<Look> m_runningLook;
    QRect m_runningRect;
    bool m_busy = false;
    bool m_quit = false;
    std::atomic<bool> m_stopJob = false;
    // Outlives the layer: the canvas that owns it.
    QObject *m_context = nullptr;
    std::function<void()> m_ready;
    std::thread m_thread;
};
