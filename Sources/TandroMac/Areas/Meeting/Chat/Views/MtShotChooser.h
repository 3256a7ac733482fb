#pragma once
// The screenshot's choice, over a still of the screen: a drag takes that area, a click the window
// under the pointer (the whole screen where none is), Escape takes nothing. Until it closes the
// screen keeps what it showed at the start, so what is picked is what was seen.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRasterWindow>
#include <QRect>

#include <optional>

class QScreen;

class MtShotChooser : public QRasterWindow
{
    Q_OBJECT

public:
    // A press and release closer than this is a click, not a drag.
    static constexpr int kClickSlop = 4;

    // `still` is the screen's picture at its frame (global pixels); `windows` the frames of the
    // windows on it, front-most first.
    MtShotChooser(QScreen *screen, QImage still, QRect frame, QList<QRect> windows);

    // The part of the still a press at `from` and a release at `to` (pixels of the still) choose.
    static QRect chosenArea(QPoint from, QPoint to, const QList<QRect> &windows, QSize still);

signals:
    // Once: the chosen picture, or none when the choice was called off.
    void done(std::optional<QImage> picture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void exposeEvent(QExposeEvent *event) override;

private:
    QPoint onStill(QPointF local) const;
    void finish(std::optional<QImage> picture);

    QImage m_still;
    QRect m_frame;
    QList<QRect> m_windows; // in the still's pixels
    std::optional<QPoint> m_from;
    QPoint m_to;
    bool m_done = false;
};
