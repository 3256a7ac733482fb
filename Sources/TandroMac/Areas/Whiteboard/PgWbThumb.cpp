/*
 * Paints a board or template preview, or a dotted placeholder with the title's first letter when
 * there is no picture. refresh picks the picture from the pool and keeps it in m_image; paint only
 * reads what is stored. A changed source, a new pool or a matching ready signal leads back to
 * refresh, which asks for a repaint.
 */
#include "PgWbThumb.h"

#include "PgWbThumbs.h"
#include "TdxRoles.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

PgWbThumb::PgWbThumb(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &PgWbThumb::sourceChanged, this, &PgWbThumb::refresh);
}

void PgWbThumb::setPool(PgWbThumbs *pool)
{
    if (pool == m_pool)
        return;
    // Drops the old pool's connections to this item, the lambda included, so its ready signals no
    // longer cause a refresh.
    if (m_pool)
        disconnect(m_pool, nullptr, this, nullptr);
    m_pool = pool;
    if (m_pool)
        connect(m_pool, &PgWbThumbs::ready, this, [this](const QString &id) {
            // Template pictures are announced with a prefix, such as template:kanban, and boards
            // by their plain id.
            if (id == m_boardId || id == QStringLiteral("template:") + m_templateKey)
                refresh();
        });
    emit poolChanged();
    refresh();
}

// On the main thread: the cache and its fetches are not for the render thread.
void PgWbThumb::refresh()
{
    if (!m_pool)
        return;
    PgWbThumbs &thumbs = *m_pool;
    m_image = !m_templateKey.isEmpty() ? thumbs.templ(m_templateKey)
              : !m_thumb.isEmpty()     ? thumbs.carried(m_boardId, m_thumb)
                                       : QImage();
    // Reached without a carried picture or when that one came back null; a template never falls
    // back to a board.
    if (m_image.isNull() && m_templateKey.isEmpty() && !m_boardId.isEmpty())
        m_image = thumbs.board(m_boardId, m_stamp);
    if (m_drawn != !m_image.isNull()) {
        m_drawn = !m_image.isNull();
        emit drawnChanged();
    }
    update();
}

QString PgWbThumb::firstLetter(const QString &title)
{
    const QString t = title.trimmed();
    if (t.isEmpty())
        return QStringLiteral("W");
    // A character outside the basic plane takes two UTF-16 units, and cutting it in half would
    // leave an invalid string.
    const qsizetype n = t.at(0).isHighSurrogate() && t.size() > 1 ? 2 : 1;
    return t.left(n).toUpper();
}

void PgWbThumb::paint(QPainter *p)
{
    const QRectF frame = boundingRect();
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(frame, m_radius, m_radius);
        p->setRenderHint(QPainter::Antialiasing);
        p->setClipPath(clip);
    }
    p->fillRect(frame, TdxRoles::wbThumbFillFor(m_dark));
    const QImage image = m_image;
    if (!image.isNull()) {
        // Fill the frame keeping the picture's shape; the overflow is clipped.
        const double k = std::max(frame.width() / image.width(), frame.height() / image.height());
        // A 400 x 400 picture in a 320 x 160 frame gets k = 0.8, becomes 320 x 320 and is drawn
        // from y = -80.
        const QSizeF s(image.width() * k, image.height() * k);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(QRectF(QPointF((frame.width() - s.width()) / 2, (frame.height() - s.height()) / 2), s), image);
    } else {
        // The dots are laid out on 320 x 160, 20 by 10 at a step of 16, and scaled to cover the
        // frame in the same way.
        const double s = std::max(frame.width() / 320, frame.height() / 160);
        const double ox = (frame.width() - 320 * s) / 2, oy = (frame.height() - 160 * s) / 2;
        QPainterPath dots;
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 10; ++j)
                dots.addRect(ox + s * (8 + 16 * i), oy + s * (8 + 16 * j), 2 * s, 2 * s);
        }
        p->fillPath(dots, TdxRoles::wbThumbDotsFor(m_dark));
        QFont font;
        font.setPixelSize(int(m_letterSize));
        font.setWeight(QFont::DemiBold);
        p->setFont(font);
        QColor letter = TdxRoles::wbThumbLetterFor(m_dark);
        letter.setAlphaF(0.7f);
        p->setPen(letter);
        p->drawText(frame, Qt::AlignCenter, firstLetter(m_title));
    }
}
