/*
 * Draws one effect tile from a cached thumbnail. Each setter that changes a value, and each tick
 * of the studio, leads to fetch(), which replaces the picture and schedules a repaint; paint()
 * only draws what is held.
 */
#include "StFxArt.h"

#include "StFxThumbs.h"

#include <QPainter>
#include <QPainterPath>

StFxArt::StFxArt(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StFxArt::setStudio(StVideoStudio *studio)
{
    if (studio == m_studio)
        return;
    if (m_studio)
        disconnect(m_studio, nullptr, this, nullptr);
    m_studio = studio;
    // Straight from the studio, not through a binding: a tile made before a batch arrives must
    // still ask again.
    if (m_studio)
        connect(m_studio, &StVideoStudio::tickChanged, this, &StFxArt::fetch);
    emit studioChanged();
    fetch();
}

void StFxArt::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    fetch();
}

void StFxArt::setItemId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    fetch();
}

void StFxArt::setRgb(int rgb)
{
    if (rgb == m_rgb)
        return;
    m_rgb = rgb;
    fetch();
}

void StFxArt::fetch()
{
    emit sourceChanged();
    // Remembered before the replacement, so pictureChanged() fires only when a picture appears or
    // disappears, not when one replaces another.
    const bool had = hasPicture();
    // The mask drops the alpha bits, so 0xFF112233 and 0x112233 share one thumbnail.
    m_picture =
        m_kind.isEmpty() || m_id.isEmpty() ? QImage() : StFxThumbs::image(m_kind, m_id, quint32(m_rgb) & 0xFFFFFF);
    if (had != hasPicture())
        emit pictureChanged();
    update();
}

void StFxArt::paint(QPainter *painter)
{
    if (m_picture.isNull())
        return;
    QPainterPath round;
    round.addRoundedRect(boundingRect(), 10, 10);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip must be set before drawing, or the corners stay square.
    painter->setClipPath(round);
    painter->drawImage(boundingRect(), m_picture);
}
