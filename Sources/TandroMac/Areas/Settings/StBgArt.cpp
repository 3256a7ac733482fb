#include "StBgArt.h"

#include "StBgThumbs.h"

#include <QPainter>
#include <QPainterPath>

StBgArt::StBgArt(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_thumbs(StBgThumbs::shared())
{
    setAntialiasing(true);
    connect(&m_thumbs, &StBgThumbs::changed, this, &StBgArt::fetch);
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
    const bool had = hasPicture();
    m_picture = m_path.isEmpty() ? QImage() : m_thumbs.image(m_path);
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
