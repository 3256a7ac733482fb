#pragma once
// The least canvas of a live board: paints the store's board and its preview, and hands the
// left button's gestures to the tool engine in board coordinates.

#include "PgWbMeeting.h"
#include "PgWbSurface.h"

#include <QPointer>
#include <QQuickPaintedItem>

class PgWbStore;

class PgWbCanvasItem : public QQuickPaintedItem, public PgWbSurface
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PgWbMeeting *live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(int elementCount READ elementCount NOTIFY painted)

public:
    explicit PgWbCanvasItem(QQuickItem *parent = nullptr);
    ~PgWbCanvasItem() override;

    PgWbMeeting *live() const { return m_live; }
    void setLive(PgWbMeeting *live);
    int elementCount() const;

    void paint(QPainter *painter) override;
    void wbRedraw() override { update(); }
    void wbOpenEditor(const PgWbElement &) override {}
    QString wbCloseEditor() override { return {}; }

    // A view point in board coordinates.
    Q_INVOKABLE QPointF toBoard(QPointF view) const;
    Q_INVOKABLE QPointF toView(QPointF board) const;

signals:
    void liveChanged();
    void painted();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void geometryChange(const QRectF &now, const QRectF &before) override;

private:
    PgWbStore *store() const;
    void pointer(int phase, QMouseEvent *event);

    QPointer<PgWbMeeting> m_live;
};
