#pragma once
// Draws a video track into the scene graph: the latest frame becomes one texture per frame,
// fitted inside the item or filling it (cropped), mirrored on request. The renderer is attached
// while the item has a live source and a window, and removed before the item or the track goes.

#include "MtVideoSource.h"

#include <QPointer>
#include <QQuickItem>

#include <atomic>
#include <memory>

class MtFrameSink;

// The video source as QML names it; made by the session and the previews, never in QML.
struct MtVideoSourceForeign
{
    Q_GADGET
    QML_FOREIGN(MtVideoSource)
    QML_NAMED_ELEMENT(MtVideoSource)
    QML_UNCREATABLE("handed over by the session and the previews")
};

class MtVideoView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MtVideoSource *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(bool mirror READ mirror WRITE setMirror NOTIFY mirrorChanged)
    Q_PROPERTY(bool attached READ attached NOTIFY attachedChanged)
    Q_PROPERTY(QSize frameSize READ frameSize NOTIFY frameSizeChanged)
    // For the benchmarks' probe, which reads it now and then: it changes with every frame and
    // says so to nobody, so nothing binds to it.
    Q_PROPERTY(qulonglong framesDrawn READ framesDrawn)

public:
    explicit MtVideoView(QQuickItem *parent = nullptr);
    ~MtVideoView() override;

    MtVideoSource *source() const { return m_source; }
    void setSource(MtVideoSource *source);
    bool fill() const { return m_fill; }
    void setFill(bool fill);
    bool mirror() const { return m_mirror; }
    void setMirror(bool mirror);
    bool attached() const { return m_track != nullptr; }
    // Size of the last frame drawn (as it came, before it was shrunk to the item); updated on the
    // main thread when it changes.
    QSize frameSize() const { return m_frameSize; }

    // Frames the renderer received (main thread) and frames put on screen (any thread).
    quint64 framesReceived() const;
    quint64 framesDrawn() const { return m_drawn.load(std::memory_order_relaxed); }

    // Where a picture of `picture` size, made from a part of a frame of `frame` size (empty: the
    // same), goes in `box`, and which part of it shows.
    static void place(const QSizeF &frame, const QSizeF &picture, const QRectF &box, bool fill, QRectF &target,
                      QRectF &sourceRect);

signals:
    void sourceChanged();
    void fillChanged();
    void mirrorChanged();
    void attachedChanged();
    void frameSizeChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void releaseResources() override;

private:
    void reattach();
    void detach();
    void frameArrived();

    QPointer<MtVideoSource> m_source;
    bool m_fill = true;
    bool m_mirror = false;
    std::shared_ptr<tandro::room::VideoTrack> m_track;
    std::shared_ptr<MtFrameSink> m_sink;
    std::atomic<bool> m_updateQueued{false};
    std::atomic<quint64> m_drawn{0};
    quint64 m_seen = 0;   // render thread
    QSize m_drawnSize;    // render thread: the picture drawn
    QSize m_drawnFrame;   // render thread: the frame it came from
    QSize m_drawnShows;   // render thread: the part of that frame it shows
    QSize m_frameSize;    // main thread
    bool m_clear = false; // main thread sets, render thread reads while the main thread waits
};
