/*
 * Paints an image over the whole item, cutting equal strips from the two sides that do not fit.
 */
#include "StPicture.h"

#include <QPainter>

StPicture::StPicture(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void StPicture::setImage(const QImage &image)
{
    m_image = image;
    emit imageChanged();
    update();
}

void StPicture::paint(QPainter *painter)
{
    // Also keeps the divisions below from dividing by zero.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // The larger ratio fills both directions. A 400x200 image in a 100x100 item gives 0.5, so a
    // 200x200 part is drawn, starting at x 100.
    const qreal scale = std::max(width() / m_image.width(), height() / m_image.height());
    const QSizeF shown(width() / scale, height() / scale);
    const QRectF source(QPointF((m_image.width() - shown.width()) / 2, (m_image.height() - shown.height()) / 2), shown);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), m_image, source);
}
