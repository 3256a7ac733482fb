#include "MtVideoView.h"

#include "MtFrameSink.h"
#include "VideoTrack.h"

#include <QQuickWindow>
#include <QtMath>
#include <cmath>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTexture>

namespace {

// Holds the image node and the texture it shows; the texture changes every frame.
class VideoNode final : public QSGNode
{
public:
    explicit VideoNode(QSGImageNode *image)
        : image(image)
    {
        appendChildNode(image);
    }
    ~VideoNode() override
    {
        // The image node goes before the texture it shows.
        removeChildNode(image);
        delete image;
    }

    void show(std::unique_ptr<QSGTexture> next)
    {
        image->setTexture(next.get());
        texture = std::move(next);
    }

    QSGImageNode *image;
    std::unique_ptr<QSGTexture> texture;
};

} // namespace

MtVideoView::MtVideoView(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

MtVideoView::~MtVideoView()
{
    detach();
}

void MtVideoView::setSource(MtVideoSource *source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &MtVideoSource::trackChanged, this, &MtVideoView::reattach);
        connect(m_source, &QObject::destroyed, this, &MtVideoView::reattach);
    }
    reattach();
    emit sourceChanged();
}

void MtVideoView::setFill(bool fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    update();
    emit fillChanged();
}

void MtVideoView::setMirror(bool mirror)
{
    if (m_mirror == mirror)
        return;
    m_mirror = mirror;
    if (m_sink)
        m_sink->setMirror(mirror);
    update();
    emit mirrorChanged();
}

quint64 MtVideoView::framesReceived() const
{
    const std::shared_ptr<MtFrameSink> sink = m_sink;
    return sink ? sink->received() : 0;
}

void MtVideoView::reattach()
{
    std::shared_ptr<tandro::room::VideoTrack> want;
    if (m_source && window())
        want = m_source->track();
    if (want == m_track)
        return;
    const bool was = attached();
    detach();
    if (want) {
        m_sink = std::make_shared<MtFrameSink>([this] { frameArrived(); });
        m_sink->setMirror(m_mirror);
        m_track = std::move(want);
        m_track->addRenderer(m_sink.get());
    }
    if (was != attached())
        emit attachedChanged();
}

void MtVideoView::detach()
{
    if (m_track) {
        // Once this returns the track no longer calls the sink (it renders under the same lock).
        m_track->removeRenderer(m_sink.get());
        m_track.reset();
    }
    if (m_sink) {
        m_sink.reset();
        m_clear = true;
        if (m_frameSize.isValid()) {
            m_frameSize = QSize();
            emit frameSizeChanged();
        }
        update();
    }
}

// Media thread. The item is alive: detach() waits for a frame in flight before it returns.
void MtVideoView::frameArrived()
{
    if (m_updateQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_updateQueued.store(false);
            update();
        },
        Qt::QueuedConnection);
}

void MtVideoView::place(const QSizeF &frame, const QSizeF &picture, const QRectF &box, bool fill, QRectF &target,
                        QRectF &sourceRect)
{
    sourceRect = QRectF(QPointF(0, 0), picture);
    target = box;
    if (picture.isEmpty() || box.isEmpty())
        return;
    // A picture converted at the size it is shown is rounded to whole pixels: the crop and the
    // margins follow the frame's own shape, so the same part of the frame lands in the same place
    // whatever size it was converted at.
    const QSizeF shape = frame.isEmpty() ? picture : frame;
    const qreal sx = picture.width() / shape.width(), sy = picture.height() / shape.height();
    const qreal pictureAspect = shape.width() / shape.height();
    const qreal boxAspect = box.width() / box.height();
    if (fill) {
        // Crop the picture to the box's shape, centred.
        if (pictureAspect > boxAspect) {
            const qreal w = shape.height() * boxAspect;
            sourceRect = QRectF((shape.width() - w) / 2 * sx, 0, w * sx, picture.height());
        } else {
            const qreal h = shape.width() / boxAspect;
            sourceRect = QRectF(0, (shape.height() - h) / 2 * sy, picture.width(), h * sy);
        }
        // Less than half a pixel cut away: the picture was cut to the box's shape already.
        if (std::abs(sourceRect.width() - picture.width()) < 0.5 && std::abs(sourceRect.height() - picture.height()) < 0.5)
            sourceRect = QRectF(QPointF(0, 0), picture);
    } else if (pictureAspect > boxAspect) {
        const qreal h = box.width() / pictureAspect;
        target = QRectF(box.x(), box.y() + (box.height() - h) / 2, box.width(), h);
    } else {
        const qreal w = box.height() * pictureAspect;
        target = QRectF(box.x() + (box.width() - w) / 2, box.y(), w, box.height());
    }
}

QSGNode *MtVideoView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<VideoNode *>(old);
    if (m_clear) {
        m_clear = false;
        m_seen = 0;
        m_drawnSize = QSize();
        m_drawnFrame = QSize();
        m_drawnShows = QSize();
        delete node;
        node = nullptr;
    }
    const QRectF shown = mapRectToScene(boundingRect());
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSGRendererInterface *renderer = window()->rendererInterface();
    const bool onCpu = renderer && renderer->graphicsApi() == QSGRendererInterface::Software;
    // Drawn on the CPU, the whole pixels the item covers, its edges rounded; a picture of that
    // size is copied to them as it is.
    const QRect pixels(QPoint(qRound(shown.left() * ratio), qRound(shown.top() * ratio)),
                       QPoint(qRound(shown.right() * ratio) - 1, qRound(shown.bottom() * ratio) - 1));
    const bool unscaled = onCpu && qFuzzyCompare(shown.width(), width()) && qFuzzyCompare(shown.height(), height());
    // The next frames are converted at the size this item is drawn at on the screen.
    if (m_sink)
        m_sink->setShown(unscaled ? pixels.size() : QSize(qCeil(shown.width() * ratio), qCeil(shown.height() * ratio)),
                         m_fill, onCpu);
    QImage picture;
    QSize frame;
    QSize shows;
    const bool fresh = m_sink && m_sink->takeNewer(m_seen, picture, &frame, &shows);
    if (!node && !fresh)
        return nullptr;
    if (!node) {
        QSGImageNode *image = window()->createImageNode();
        image->setFiltering(QSGTexture::Linear);
        image->setOwnsTexture(false);
        node = new VideoNode(image);
    }
    if (fresh) {
        std::unique_ptr<QSGTexture> texture(window()->createTextureFromImage(picture, QQuickWindow::TextureIsOpaque));
        node->show(std::move(texture));
        m_drawn.fetch_add(1, std::memory_order_relaxed);
        m_drawnSize = picture.size();
        m_drawnShows = shows;
        if (frame != m_drawnFrame) {
            m_drawnFrame = frame;
            const QSize size = frame;
            QMetaObject::invokeMethod(
                this,
                [this, size] {
                    if (m_frameSize != size && m_sink) {
                        m_frameSize = size;
                        emit frameSizeChanged();
                    }
                },
                Qt::QueuedConnection);
        }
    }
    QRectF target;
    QRectF sourceRect;
    // A filled item's picture cut to its pixels' shape and size goes onto them unfiltered, so the
    // window copies it rather than filtering it (smooth drawing also split each copy over Qt's
    // thread pool): at most half a pixel's shift at each edge.
    const bool whole = unscaled && m_fill && m_drawnSize == pixels.size() && !pixels.isEmpty();
    if (whole) {
        target = QRectF(QPointF(pixels.topLeft()) / ratio - shown.topLeft(), QSizeF(pixels.size()) / ratio);
        sourceRect = QRectF(QPointF(0, 0), QSizeF(m_drawnSize));
    } else {
        place(QSizeF(m_drawnShows), QSizeF(m_drawnSize), boundingRect(), m_fill, target, sourceRect);
    }
    node->image->setFiltering(whole ? QSGTexture::Nearest : QSGTexture::Linear);
    node->image->setRect(target);
    node->image->setSourceRect(sourceRect);
    // The sink mirrors the pictures themselves.
    node->image->setTextureCoordinatesTransform(QSGImageNode::NoTransform);
    return node;
}

void MtVideoView::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange)
        QMetaObject::invokeMethod(this, &MtVideoView::reattach, Qt::QueuedConnection);
    QQuickItem::itemChange(change, value);
}

void MtVideoView::releaseResources()
{
    m_seen = 0;
    QQuickItem::releaseResources();
}
