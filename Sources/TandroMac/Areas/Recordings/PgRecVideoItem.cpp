/*
 * Repaints on each frameChanged of the player and paints its current frame, scaled to fit and
 * centred.
 */
#include "PgRecVideoItem.h"

#include "PgRecPlayerState.h"
#include "TdxRoles.h"

#include <QPainter>

PgRecVideoItem::PgRecVideoItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setFillColor(TdxRoles::videoBackdrop());
}

void PgRecVideoItem::setPlayer(PgRecPlayerState *player)
{
    if (player == m_player)
        return;
    // Drops the former player's signal first; otherwise its frames would still be counted and
    // cause repaints here.
    disconnect(m_connection);
    m_player = player;
    if (player) {
        m_connection = connect(player, &PgRecPlayerState::frameChanged, this, [this] {
            ++m_frames;
            emit framesChanged();
            update();
        });
    }
    emit playerChanged();
    update();
}

void PgRecVideoItem::paint(QPainter *painter)
{
    if (!m_player)
        return;
    const QImage frame = m_player->frame();
    if (frame.isNull())
        return;
    // A 1920x1080 frame in an 800x600 item becomes 800x450, placed 75 down.
    const QSizeF fitted = QSizeF(frame.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, frame);
}
