/*
 * Holds a guarded pointer to the layout window and copies nothing from it: each paint asks for the
 * current picture, and the window's signal is passed on to QML and schedules that paint.
 */
#include "ScLayoutPreview.h"

#include "ScLayoutWindow.h"
#include "TdxRoles.h"

#include <QPainter>

ScLayoutPreview::ScLayoutPreview(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void ScLayoutPreview::setWindow(ScLayoutWindow *window)
{
    if (m_window == window)
        return;
    // Without this the former window would go on triggering repaints here after being replaced.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (m_window)
        connect(m_window, &ScLayoutWindow::pictureChanged, this, [this] {
            emit pictureChanged();
            update();
        });
    emit windowChanged();
    // Another window may have a picture where the former had none, so `hasPicture` must be read
    // again even before a new frame comes.
    emit pictureChanged();
    update();
}

bool ScLayoutPreview::hasPicture() const
{
    // The QPointer turns null when the window is destroyed, so paint() then stops at the black
    // fill.
    return m_window && !m_window->picture().isNull();
}

void ScLayoutPreview::paint(QPainter *painter)
{
    const QRectF area(0, 0, width(), height());
    painter->fillRect(area, TdxRoles::videoBack());
    if (!hasPicture())
        return;
    const QImage picture = m_window->picture();
    QSizeF fitted = QSizeF(picture.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture);
}
