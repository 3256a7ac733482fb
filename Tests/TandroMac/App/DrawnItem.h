#pragma once
// A named item as this process's windows draw it: the window that shows it, and the mean colour
// and spread of a block of it in the window's picture.

#include "QuickFind.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <algorithm>

// The window that shows a visible item of that name, with the item in `item`; null when none does.
inline QQuickWindow *windowWith(const QString &name, QQuickItem **item)
{
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (auto *q = qobject_cast<QQuickWindow *>(w))
            if (QQuickItem *found = findItem(q->contentItem(), name); found && found->isVisible()) {
                *item = found;
                return q;
            }
    return nullptr;
}

// A block of an item as drawn, in fractions of the item: its mean colour and its spread.
struct DrawnBlock
{
    QColor mean;
    int contrast = 0; // largest minus smallest green
};

inline DrawnBlock drawnBlock(QQuickWindow *window, const QQuickItem *item, const QRectF &part)
{
    const QImage img = window->grabWindow();
    const qreal dpr = img.devicePixelRatio();
    const QPointF at = item->mapToScene(QPointF(0, 0));
    const QRectF block(at.x() + item->width() * part.x(), at.y() + item->height() * part.y(),
                       item->width() * part.width(), item->height() * part.height());
    long r = 0, g = 0, b = 0, n = 0;
    int lo = 255, hi = 0;
    for (int y = int(block.top() * dpr); y < int(block.bottom() * dpr); ++y)
        for (int x = int(block.left() * dpr); x < int(block.right() * dpr); ++x, ++n) {
            const QRgb p = img.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            lo = std::min(lo, qGreen(p));
            hi = std::max(hi, qGreen(p));
        }
    n = std::max(1L, n);
    return {QColor(int(r / n), int(g / n), int(b / n)), hi - lo};
}
