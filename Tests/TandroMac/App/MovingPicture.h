#pragma once
// A window whose picture changes every frame, as a video being shown does, for a share to
// capture and encode: black, with coloured bars that the subclass places for each step.

#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

class MovingPicture : public QRasterWindow
{
public:
    MovingPicture()
    {
        connect(&m_tick, &QTimer::timeout, this, [this] {
            ++m_step;
            update();
        });
        m_tick.start(33);
    }

protected:
    // Draws the bars of `step` over the black window.
    virtual void drawBars(QPainter &p, int step) = 0;

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(QPoint(), size()), Qt::black);
        drawBars(p, m_step);
    }

private:
    QTimer m_tick;
    int m_step = 0;
};
