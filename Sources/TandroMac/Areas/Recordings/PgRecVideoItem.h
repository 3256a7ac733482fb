/*
 * A Qt Quick item that QML binds to a player; new frames from that player raise the counter and
 * schedule a repaint.
 */
#pragma once
// Draws a player's latest picture, fitted inside the item on black.

#include <QPointer>
#include <QQuickPaintedItem>

class PgRecPlayerState;

class PgRecVideoItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PgRecPlayerState *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(int frames READ frames NOTIFY framesChanged)

public:
    explicit PgRecVideoItem(QQuickItem *parent = nullptr);

    PgRecPlayerState *player() const { return m_player; }
    void setPlayer(PgRecPlayerState *player);
    // Pictures shown so far.
    int frames() const { return m_frames; }
    void paint(QPainter *painter) override;

signals:
    void playerChanged();
    void framesChanged();

private:
    // Becomes null when the player is destroyed, so painting then draws no frame.
    QPointer<PgRecPlayerState> m_player;
    // Kept because a lambda connection is undone through its handle.
    QMetaObject::Connection m_connection;
    int m_frames = 0;
};
