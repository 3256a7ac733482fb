// Rectangles and notes whose corners are square to within a fraction of a pixel: drawn as the
// painter's axis-aligned rectangles, which it fills far faster than the same shapes as paths.
// Zoomed out, most of a board is drawn here.
#include "PgWbRender.h"

#include <QPainter>

#include <algorithm>

namespace PgWbRender {

namespace {

// A corner of this radius in view pixels, squared off, changes under a fiftieth of its pixel.
constexpr double kSquareBelow = 0.3 + 1e-9;

} // namespace

bool drawSmall(QPainter &p, const PgWbElement &e, bool dark, TextCache *text, double zoom)
{
    if (std::clamp(e.opacity, 0.0, 1.0) < 1)
        return false;
    const QRectF r = normalised(e);
    switch (e.kind) {
    case PgWbKind::sticky:
        if (3 * zoom > kSquareBelow)
            return false;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, dark ? 85 : 34));
        p.drawRect(r.translated(2, 3));
        p.setBrush(rgb(stickyFill(e)));
        p.drawRect(r);
        drawStickyText(p, e, text);
        return true;
    case PgWbKind::rect: {
        if (e.radius > 0 && e.radius * zoom > kSquareBelow)
            return false;
        if (e.hasFill) {
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(e.fill));
            p.drawRect(r);
        }
        if (e.width > 0) {
            const double lw = std::max(e.width, 0.5);
            const double dx = std::min(r.width() / 2, lw / 2), dy = std::min(r.height() / 2, lw / 2);
            p.setPen(QPen(rgb(ink(e.stroke, dark)), lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(dx, dy, -dx, -dy));
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace PgWbRender
