#include "ShSceneArt.h"

#include "ShArtItem.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNinePatchNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSGTransformNode>
#include <QThreadPool>

#include <cmath>
#include <future>
#include <memory>
#include <optional>

namespace {

struct Shared
{
    QSGTexture *texture = nullptr;
    int users = 0;
};

// Each window has its own textures, and with the threaded render loop its own render thread.
// The lock guards the pictures drawn ahead as well.
QMutex &cacheLock()
{
    static QMutex lock;
    return lock;
}

QHash<QQuickWindow *, QHash<QString, Shared>> &cache()
{
    static QHash<QQuickWindow *, QHash<QString, Shared>> pictures;
    return pictures;
}

// An art item that is hidden or wholly transparent draws when it shows.
bool unseen(QQuickItem *item)
{
    auto *art = qobject_cast<ShArtItem *>(item);
    return art && art->waitsUnseen();
}

QImage render(const QSize &pixels, qreal dpr, const QRectF &bounds, const ShSceneArt::Draw &draw)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(&painter, bounds);
    painter.end();
    return image;
}

// Rounded, as a painted item sizes its picture: a far edge less than half into a pixel is cut.
int pixelsFor(qreal length, qreal dpr)
{
    return int(std::lround(std::max<qreal>(length, 0) * dpr));
}

// The exact size: a far edge inside a pixel draws differently from one on its border.
QString sizedKey(const QString &key, const QQuickItem *item, qreal dpr)
{
    return key + QStringLiteral("|%1x%2@%3").arg(item->width(), 0, 'g', 12).arg(item->height(), 0, 'g', 12).arg(dpr);
}

// Pictures being drawn ahead, by item: the key they were drawn for and the drawing.
struct Ahead
{
    QString key;
    std::shared_future<QImage> picture;
};

QHash<const QQuickItem *, Ahead> &aheadPictures()
{
    static QHash<const QQuickItem *, Ahead> pictures;
    return pictures;
}

// The picture drawn ahead for the item under that key, waiting for it if it is still being
// drawn; null when there is none (or it was drawn for another size or look).
QImage takeAhead(const QQuickItem *item, const QString &key)
{
    Ahead ahead;
    {
        QMutexLocker locked(&cacheLock());
        const auto found = aheadPictures().find(item);
        if (found == aheadPictures().end())
            return {};
        ahead = std::move(*found);
        aheadPictures().erase(found);
    }
    return ahead.key == key ? ahead.picture.get() : QImage();
}

// Paints with the software renderer's own painter, straight into the window.
class PainterNode : public QSGRenderNode
{
public:
    explicit PainterNode(QQuickWindow *window)
        : m_window(window)
    {
    }

    void set(const QSizeF &size, const ShSceneArt::Draw &draw)
    {
        m_size = size;
        m_draw = draw;
        markDirty(DirtyMaterial);
    }

    void render(const RenderState *state) override
    {
        auto *painter = static_cast<QPainter *>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter || !m_draw)
            return;
        // The clip goes first: setting it after the transform would map it again.
        if (const QRegion *clip = state->clipRegion(); clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::Antialiasing);
        m_draw(painter, QRectF(QPointF(0, 0), m_size));
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return QRectF(QPointF(0, 0), m_size); }

private:
    QQuickWindow *m_window;
    QSizeF m_size;
    ShSceneArt::Draw m_draw;
};

// The item's node: it holds the drawing node below it and its claim on a shared texture. It
// stays the item's node for the item's life; only what it holds changes. A transform node (with
// no transform of its own), because the software renderer places a node added later from its
// parent's recorded state, which it records for transform nodes but not plain ones: a drawing
// that came after the first frame was put at the window's top-left corner.
class ArtNode : public QSGTransformNode
{
public:
    enum class Kind { None, Whole, Stretched, Painted };

    explicit ArtNode(QQuickWindow *window)
        : m_window(window)
    {
    }

    ~ArtNode() override
    {
        // The drawing node goes first: it still shows the shared texture.
        clearChild();
        release();
    }

    Kind kind() const { return m_kind; }
    const QString &key() const { return m_key; }
    QSGNode *child() const { return m_child; }
    // What the nine-patch's own texture shows.
    const QString &stretchedKey() const { return m_stretchedKey; }
    void setStretchedKey(const QString &key) { m_stretchedKey = key; }

    void setChild(Kind kind, QSGNode *child)
    {
        clearChild();
        m_kind = kind;
        m_child = child;
        if (child)
            appendChildNode(child);
    }

    void clearChild()
    {
        if (!m_child)
            return;
        removeChildNode(m_child);
        delete m_child;
        m_child = nullptr;
        m_kind = Kind::None;
        m_stretchedKey.clear();
    }

    // Takes a claim on the window's texture for the key, drawing it if none is there yet. The
    // claim it held before is given up by releasePrevious, once nothing shows that texture.
    QSGTexture *claim(const QString &key, const std::function<QImage()> &picture)
    {
        if (key == m_key && m_texture)
            return m_texture;
        QSGTexture *texture = nullptr;
        {
            QMutexLocker locked(&cacheLock());
            Shared &shared = cache()[m_window][key];
            if (!shared.texture)
                shared.texture = m_window->createTextureFromImage(picture());
            ++shared.users;
            texture = shared.texture;
        }
        releasePrevious();
        m_previousKey = m_key;
        m_key = key;
        m_texture = texture;
        return texture;
    }

    void releasePrevious()
    {
        giveUp(m_previousKey);
        m_previousKey.clear();
    }

    void release()
    {
        releasePrevious();
        giveUp(m_key);
        m_key.clear();
        m_texture = nullptr;
    }

private:
    void giveUp(const QString &key)
    {
        if (key.isEmpty())
            return;
        QMutexLocker locked(&cacheLock());
        auto window = cache().find(m_window);
        if (window == cache().end())
            return;
        auto shared = window->find(key);
        if (shared != window->end() && --shared->users == 0) {
            delete shared->texture;
            window->erase(shared);
        }
        if (window->isEmpty())
            cache().erase(window);
    }

    QQuickWindow *m_window;
    Kind m_kind = Kind::None;
    QSGNode *m_child = nullptr;
    QString m_key;
    QString m_previousKey;
    QSGTexture *m_texture = nullptr;
    QString m_stretchedKey;
};

ArtNode *artNode(QSGNode *old, QQuickWindow *window)
{
    return old ? static_cast<ArtNode *>(old) : new ArtNode(window);
}

// The node of an item that draws nothing now: the old one while it has no window, an empty one
// while it waits unseen; none when it draws.
std::optional<QSGNode *> idleNode(QSGNode *old, QQuickItem *item)
{
    if (!item->window())
        return old;
    if (unseen(item))
        return ShSceneArt::nothing(old, item);
    return std::nullopt;
}

} // namespace

namespace ShSceneArt {

QSGNode *whole(QSGNode *old, QQuickItem *item, const QString &key, const Draw &draw)
{
    if (const std::optional<QSGNode *> idle = idleNode(old, item))
        return *idle;
    QQuickWindow *window = item->window();
    ArtNode *node = artNode(old, window);
    const qreal dpr = window->effectiveDevicePixelRatio();
    const QSize pixels(pixelsFor(item->width(), dpr), pixelsFor(item->height(), dpr));
    if (pixels.isEmpty()) {
        node->clearChild();
        node->release();
        return node;
    }
    const QString sharedKey = sizedKey(key, item, dpr);
    const QRectF bounds(0, 0, item->width(), item->height());
    const QImage ahead = takeAhead(item, sharedKey);
    QSGTexture *texture =
        node->claim(sharedKey, [&] { return ahead.isNull() ? render(pixels, dpr, bounds, draw) : ahead; });

    if (node->kind() != ArtNode::Kind::Whole) {
        QSGImageNode *image = window->createImageNode();
        image->setOwnsTexture(false);
        // As a painted item filters its picture: smoothly on the GPU, where an item at a
        // part-pixel place is sampled between pixels.
        if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
            image->setFiltering(QSGTexture::Linear);
        // Whole before it joins a node already shown: the software renderer reads it at once.
        image->setTexture(texture);
        image->setRect(QRectF(QPointF(0, 0), QSizeF(pixels) / dpr));
        image->setSourceRect(QRectF(QPointF(0, 0), QSizeF(pixels)));
        node->setChild(ArtNode::Kind::Whole, image);
    }
    auto *image = static_cast<QSGImageNode *>(node->child());
    if (image->texture() != texture)
        image->setTexture(texture);
    node->releasePrevious();
    // One picture pixel to one screen pixel, as a painted item shows its picture.
    image->setRect(QRectF(QPointF(0, 0), QSizeF(pixels) / dpr));
    image->setSourceRect(QRectF(QPointF(0, 0), QSizeF(pixels)));
    return node;
}

QSGNode *stretched(QSGNode *old, QQuickItem *item, const QString &key, qreal corner, const Draw &draw)
{
    if (const std::optional<QSGNode *> idle = idleNode(old, item))
        return *idle;
    QQuickWindow *window = item->window();
    const qreal dpr = window->effectiveDevicePixelRatio();
    // The software renderer's nine-patch takes its margins as item units, so on a scaled
    // screen its corners would grow: there the picture is drawn whole.
    if (dpr != 1 && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        return whole(old, item, key, draw);
    ArtNode *node = artNode(old, window);
    // The nine-patch node owns its texture, so this picture is the node's own; it is small.
    node->release();
    const QSize full(pixelsFor(item->width(), dpr), pixelsFor(item->height(), dpr));
    if (full.isEmpty()) {
        node->clearChild();
        return node;
    }
    // Two spare pixels past the curve, so a filtered stretch reads only the straight part.
    const int patch = int(std::ceil(std::max<qreal>(corner, 0) * dpr)) + 2;
    const int span = 2 * patch + 1;
    const bool acrossX = full.width() > span;
    const bool acrossY = full.height() > span;
    const QSize pixels(acrossX ? span : full.width(), acrossY ? span : full.height());
    // A far edge that falls inside a pixel falls at the same place inside the picture's last
    // pixel, so the stretched corners match the full-size drawing.
    const qreal shortX = full.width() - item->width() * dpr;
    const qreal shortY = full.height() - item->height() * dpr;
    const QRectF bounds(0, 0, acrossX ? (span - shortX) / dpr : item->width(),
                        acrossY ? (span - shortY) / dpr : item->height());
    const QString ownKey = key + QStringLiteral("|%1x%2|%3x%4@%5")
                                     .arg(pixels.width())
                                     .arg(pixels.height())
                                     .arg(bounds.width(), 0, 'g', 12)
                                     .arg(bounds.height(), 0, 'g', 12)
                                     .arg(dpr);

    if (node->kind() != ArtNode::Kind::Stretched) {
        QSGNinePatchNode *nine = window->createNinePatchNode();
        // Filtered as a painted item's picture is on the GPU (the software renderer's node
        // has no material to set).
        if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
            if (auto *material = dynamic_cast<QSGOpaqueTextureMaterial *>(nine->material()))
                material->setFiltering(QSGTexture::Linear);
        // Whole before it joins a node already shown, as above.
        nine->setTexture(window->createTextureFromImage(render(pixels, dpr, bounds, draw)));
        nine->setBounds(QRectF(QPointF(0, 0), QSizeF(full) / dpr));
        nine->setDevicePixelRatio(dpr);
        nine->setPadding(acrossX ? patch : 0, acrossY ? patch : 0, acrossX ? patch : 0, acrossY ? patch : 0);
        nine->update();
        node->setChild(ArtNode::Kind::Stretched, nine);
        node->setStretchedKey(ownKey);
    }
    auto *nine = static_cast<QSGNinePatchNode *>(node->child());
    if (ownKey != node->stretchedKey()) {
        nine->setTexture(window->createTextureFromImage(render(pixels, dpr, bounds, draw)));
        node->setStretchedKey(ownKey);
    }
    nine->setBounds(QRectF(QPointF(0, 0), QSizeF(full) / dpr));
    nine->setDevicePixelRatio(dpr);
    nine->setPadding(acrossX ? patch : 0, acrossY ? patch : 0, acrossX ? patch : 0, acrossY ? patch : 0);
    nine->update();
    return node;
}

QSGNode *painted(QSGNode *old, QQuickItem *item, const QString &key, const Draw &draw)
{
    if (const std::optional<QSGNode *> idle = idleNode(old, item))
        return *idle;
    QQuickWindow *window = item->window();
    const qreal dpr = window->effectiveDevicePixelRatio();
    // Smaller pictures are kept: painting them over a part-pixel place each frame would move
    // their edges, and they cost little.
    constexpr qreal kLargePixels = 512 * 512;
    if (window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software ||
        item->width() * item->height() * dpr * dpr < kLargePixels)
        return whole(old, item, key, draw);
    ArtNode *node = artNode(old, window);
    node->release();
    const QSizeF size(item->width(), item->height());
    if (size.isEmpty()) {
        node->clearChild();
        return node;
    }
    if (node->kind() != ArtNode::Kind::Painted) {
        auto *painter = new PainterNode(window);
        painter->set(size, draw);
        node->setChild(ArtNode::Kind::Painted, painter);
    }
    static_cast<PainterNode *>(node->child())->set(size, draw);
    return node;
}

void drawAhead(QQuickItem *item, const QString &key, const Draw &draw)
{
    QQuickWindow *window = item->window();
    if (!window || !item->isVisible() || item->opacity() <= 0)
        return;
    const qreal dpr = window->effectiveDevicePixelRatio();
    const QSize pixels(pixelsFor(item->width(), dpr), pixelsFor(item->height(), dpr));
    if (pixels.isEmpty())
        return;
    const QString sharedKey = sizedKey(key, item, dpr);
    QMutexLocker locked(&cacheLock());
    // Another item of the window may show it already.
    const auto shown = cache().constFind(window);
    if (shown != cache().cend() && shown->contains(sharedKey))
        return;
    Ahead &ahead = aheadPictures()[item];
    if (ahead.key == sharedKey)
        return;
    auto drawing = std::make_shared<std::packaged_task<QImage()>>(
        [pixels, dpr, bounds = QRectF(0, 0, item->width(), item->height()), draw] {
            return render(pixels, dpr, bounds, draw);
        });
    ahead.key = sharedKey;
    ahead.picture = drawing->get_future().share();
    QThreadPool::globalInstance()->start([drawing] { (*drawing)(); });
}

void dropAhead(QQuickItem *item)
{
    QMutexLocker locked(&cacheLock());
    aheadPictures().remove(item);
}

QSGNode *nothing(QSGNode *old, QQuickItem *item)
{
    if (!old && !item->window())
        return nullptr;
    ArtNode *node = artNode(old, item->window());
    node->clearChild();
    node->release();
    return node;
}

QString colourKey(const QColor &colour)
{
    return QString::number(quint64(colour.rgba64()), 16);
}

int sharedCount(QQuickWindow *window)
{
    QMutexLocker locked(&cacheLock());
    const auto found = cache().constFind(window);
    return found == cache().cend() ? 0 : int(found->size());
}

} // namespace ShSceneArt
