/*
 * Turns a screen rectangle, the toolbar's size and the remembered edge and corner into a position.
 * snap() updates that memory when a drag ends, and place() reads it without changing it.
 */
#include "ScAnnBarDock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int ScAnnBarDock::pitch(double length)
{
    // A side of 600 gives (600 - 26) / 15.67 = 36.6, so 36; sides under 465 stay at 28 and long
    // ones stop at 40.
    return std::clamp(int(std::floor((length - 16 - 10) / 15.67)), 28, 40);
}

void ScAnnBarDock::settleEdge()
{
    if (vertical)
        edge = (edge == 1 || edge == 2) ? edge : 1;
    else
        edge = 3;
}

QPoint ScAnnBarDock::place(const QRect &s, QSize bar) const
{
    const double left = s.x(), top = s.y(), right = s.x() + s.width(), bottom = s.y() + s.height();
    double x = left + 20.0 / 3, y = top + std::max(s.height() - bar.height(), 0) / 2.0;
    if (at) {
        x = at->x();
        y = at->y();
    }
    if (edge == 1)
        x = left + 20.0 / 3;
    else if (edge == 2)
        x = right - bar.width() - 20.0 / 3;
    else if (edge == 3)
        y = top + 11;
    // The inner max keeps the upper limit from falling below the left side, so a bar wider than
    // the screen starts at its left.
    x = std::min(std::max(x, left), std::max(left, right - bar.width()));
    y = std::min(std::max(y, top), std::max(top, bottom - bar.height()));
    return {int(std::lround(x)), int(std::lround(y))};
}

bool ScAnnBarDock::snap(const QRect &s, const QRect &f, QPoint pointer)
{
    const int left = s.x(), right = s.x() + s.width();
    if (vertical) {
        const int gapLeft = std::abs(f.x() - left), gapRight = std::abs(right - (f.x() + f.width()));
        // A vertical bar is judged by its frame, a horizontal one by the pointer, since a wide
        // bar's frame can lie near a side without being dragged there.
        if (gapLeft > kSnapDistance && gapRight > kSnapDistance) {
            vertical = false;
            edge = 3;
            at = QPoint(pointer.x(), f.y());
            return true;
        }
        edge = gapLeft <= gapRight ? 1 : 2;
        at = f.topLeft();
        return false;
    }
    const int fromLeft = std::abs(pointer.x() - left), fromRight = std::abs(right - pointer.x());
    if (fromLeft <= kSnapDistance || fromRight <= kSnapDistance) {
        vertical = true;
        edge = fromLeft <= fromRight ? 1 : 2;
        at = QPoint(f.x(), pointer.y() - 20);
        return true;
    }
    edge = 3;
    at = f.topLeft();
    return false;
}

void ScAnnBarDock::centreOn(int pointerX, QSize bar)
{
    if (at)
        at->setX(pointerX - bar.width() / 2);
}

void ScAnnBarDock::toggle()
{
    vertical = !vertical;
    edge = vertical ? 1 : 3;
    // Without a corner, place() centres a vertical bar on the screen's height again.
    at.reset();
}
