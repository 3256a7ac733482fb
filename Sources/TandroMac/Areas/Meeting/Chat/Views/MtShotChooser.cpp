/*
 * Fills a screen with a still picture of it and lets the mouse pick a part. Window frames and
 * pointer positions are first turned into pixels of the still, and chosenArea() works in those
 * alone; painting scales the result back to the window's size. Release, another button and Escape
 * end in finish(), which lets go of the keyboard, hides the window and reports the outcome.
 */
#include "MtShotChooser.h"

#include "TdxRoles.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

MtShotChooser::MtShotChooser(QScreen *screen, QImage still, QRect frame, QList<QRect> windows)
    : m_still(std::move(still))
    , m_frame(frame)
{
    // Global frames are moved to the still's origin and cropped to it: with the screen at (1920,
    // 0), a window at (2000, 100) lands at (80, 100). Windows wholly outside are dropped; the
    // order is kept, since the first hit wins.
    for (const QRect &w : windows) {
        const QRect on = w.translated(-frame.topLeft()) & m_still.rect();
        if (!on.isEmpty())
            m_windows.append(on);
    }
    setTitle(QStringLiteral("Screenshot"));
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setScreen(screen);
    setGeometry(screen->geometry());
    setCursor(Qt::CrossCursor);
}

QRect MtShotChooser::chosenArea(QPoint from, QPoint to, const QList<QRect> &windows, QSize still)
{
    const QRect all(QPoint(), still);
    // The distance is |dx| + |dy| in the still's pixels: a move by (2, 1) gives 3 and is a click,
    // one by (2, 2) gives 4 and is a drag.
    if ((to - from).manhattanLength() < kClickSlop) {
        for (const QRect &w : windows)
            if (w.contains(from))
                return w & all;
        return all;
    }
    // Built from a corner and a size, because a QRect made of two corners includes both and would
    // be a pixel larger. A perfectly level drag has height 0, so the release reports no picture.
    const QRect area(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                     QSize(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
    return area & all;
}

QPoint MtShotChooser::onStill(QPointF local) const
{
    // The still is in device pixels, the window's events in its own points.
    const qreal x = m_still.width() / std::max<qreal>(1, width());
    // A still 1800 high in a window 900 high gives the factor 2, so y 100 becomes 200. The lower
    // bound of 1 avoids a division by zero while the window has no size.
    const qreal y = m_still.height() / std::max<qreal>(1, height());
    return QPoint(qRound(local.x() * x), qRound(local.y() * y));
}

void MtShotChooser::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF target(0, 0, width(), height());
    p.drawImage(target, m_still);
    // Dimmed but for what would be taken: the dragged area, else the window under the pointer.
    const QPoint at = onStill(mapFromGlobal(QCursor::pos()));
    QRect lit = m_from ? chosenArea(*m_from, m_to, {}, m_still.size()) : QRect();
    if (!m_from)
        for (const QRect &w : m_windows)
            if (w.contains(at)) {
                lit = w;
                break;
            }
    // The veil covers everything, then the lit part of the still is drawn again on top of it.
    p.fillRect(target, TdxRoles::shotVeil());
    if (lit.isEmpty())
        return;
    const qreal sx = width() / qreal(m_still.width());
    const qreal sy = height() / qreal(m_still.height());
    const QRectF shown(lit.x() * sx, lit.y() * sy, lit.width() * sx, lit.height() * sy);
    p.drawImage(shown, m_still, lit);
    p.setPen(QPen(TdxRoles::shotEdge(), 1));
    // The outline is moved out by one at the top and left, so it runs around the lit part and not
    // over it.
    p.drawRect(shown.adjusted(-1, -1, 0, 0));
}

void MtShotChooser::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Another button calls the choice off, as Escape does.
        finish(std::nullopt);
        return;
    }
    m_from = onStill(event->position());
    m_to = *m_from;
    update();
}

void MtShotChooser::mouseMoveEvent(QMouseEvent *event)
{
    if (m_from)
        m_to = onStill(event->position());
    update();
}

void MtShotChooser::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_from || event->button() != Qt::LeftButton)
        return;
    m_to = onStill(event->position());
    const QRect area = chosenArea(*m_from, m_to, m_windows, m_still.size());
    finish(area.isEmpty() ? std::nullopt : std::optional<QImage>(m_still.copy(area)));
}

void MtShotChooser::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        finish(std::nullopt);
}

void MtShotChooser::exposeEvent(QExposeEvent *event)
{
    QRasterWindow::exposeEvent(event);
    // Escape must reach it whatever window the desktop gives the keyboard to.
    if (isExposed() && !m_done) {
        requestActivate();
        setKeyboardGrabEnabled(true);
    }
}

void MtShotChooser::finish(std::optional<QImage> picture)
{
    if (m_done)
        return;
    // Set before hide() and the signal, so a call that comes in meanwhile returns at once, and a
    // late expose event does not grab the keyboard again.
    m_done = true;
    setKeyboardGrabEnabled(false);
    hide();
    emit done(std::move(picture));
}
