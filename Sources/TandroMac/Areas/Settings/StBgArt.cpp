/*
 * Paints one thumbnail, cropped to a rounded tile. A new path, a new thumbnail store or the
 * store's change signal all lead to fetch(), which takes the current image and schedules a
 * repaint; paint() only draws what fetch() left.
 */
#include "StBgArt.h"


#include <QPainter>
#include <QPainterPath>

StBgArt::StBgArt(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StBgArt::setThumbs(StBgThumbs *thumbs)
{
    if (thumbs == m_thumbs)
        return;
    if (m_thumbs)
        disconnect(m_thumbs, nullptr, this, nullptr);
    m_thumbs = thumbs;
    if (m_thumbs)
        connect(m_thumbs, &StBgThumbs::changed, this, &StBgArt::fetch);
    emit thumbsChanged();
    fetch();
}

void StBgArt::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    emit pathChanged();
    fetch();
}

void StBgArt::fetch()
{
    // Remembered before the image is replaced, so pictureChanged goes out only when a picture
    // appears or disappears, not when one replaces another.
    const bool had = hasPicture();
    m_picture = m_path.isEmpty() || !m_thumbs ? QImage() : m_thumbs->image(m_path);
    if (had != hasPicture())
        emit pictureChanged();
    update();
}

void StBgArt::paint(QPainter *painter)
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    // Fill the face, keeping the picture's shape; what overflows is cut off.
    const QSizeF box = size();
    const QSizeF scaled = QSizeF(m_picture.size()).scaled(box, Qt::KeepAspectRatioByExpanding);
    // The visible part in the picture's own pixels, centred: a 320x180 picture on a 100x100 face
    // scales to about 178x100, so the source is the 180x180 square starting at x = 70.
    const QRectF source((scaled.width() - box.width()) / 2 * m_picture.width() / scaled.width(),
                        (scaled.height() - box.height()) / 2 * m_picture.height() / scaled.height(),
                        box.width() * m_picture.width() / scaled.width(),
                        box.height() * m_picture.height() / scaled.height());
    QPainterPath face;
    face.addRoundedRect(QRectF(QPointF(), box), 7, 7);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(face);
    painter->drawImage(QRectF(QPointF(), box), m_picture, source);
}
