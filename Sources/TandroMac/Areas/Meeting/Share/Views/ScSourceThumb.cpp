/*
 * Keeps one image fetched from the picker and paints it fitted and centred. Each setter that
 * really changes something reloads at once, so paint() never calls the picker and only draws what
 * reload() last stored.
 */
#include "ScSourceThumb.h"

#include "ScPicker.h"
#include "TdxRoles.h"

#include <QPainter>

#include <algorithm>

ScSourceThumb::ScSourceThumb(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void ScSourceThumb::setPicker(ScPicker *picker)
{
    if (m_picker == picker)
        return;
    m_picker = picker;
    emit changed();
    reload();
}

void ScSourceThumb::setSourceId(const QString &id)
{
    if (m_id == id)
        return;
    m_id = id;
    emit changed();
    reload();
}

// The number itself is not used for fetching; any change of it, up or down, asks the picker for
// the picture again.
void ScSourceThumb::setSeq(int seq)
{
    if (m_seq == seq)
        return;
    m_seq = seq;
    emit changed();
    reload();
}

void ScSourceThumb::setMaxWidth(int width)
{
    // Raised to 16 before the comparison, so setting 5 and then 10 reloads once at most.
    width = std::max(width, 16);
    if (m_maxWidth == width)
        return;
    m_maxWidth = width;
    emit changed();
    reload();
}

void ScSourceThumb::reload()
{
    const QSize had = m_image.size();
    m_image = m_picker && !m_id.isEmpty() ? m_picker->thumb(m_id, QSize(m_maxWidth, m_maxWidth)) : QImage();
    // Both properties behind this signal depend on the size alone, a null image having an empty
    // one. A new picture of the same size therefore only repaints.
    if (had != m_image.size())
        emit pictureChanged();
    update();
}

void ScSourceThumb::paint(QPainter *painter)
{
    const QRectF area(0, 0, width(), height());
    painter->fillRect(area, TdxRoles::videoBack());
    // With no width or height there is nothing to fit the picture or text into.
    if (area.isEmpty())
        return;
    if (m_image.isNull()) {
        // Rather than a picture of whatever lies over the window.
        painter->setPen(TdxRoles::shareThumbWaitInk());
        QFont font = painter->font();
        font.setPixelSize(12);
        painter->setFont(font);
        painter->drawText(area.adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, placeholder(m_id));
        return;
    }
    QSizeF fitted = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}

QString ScSourceThumb::placeholder(const QString &id)
{
    // The id's prefix decides the wording: only windows can be hidden by another window.
    return id.startsWith(QLatin1String("window:")) ? QStringLiteral("No preview while another window covers it")
                                                   : QStringLiteral("No preview");
}
