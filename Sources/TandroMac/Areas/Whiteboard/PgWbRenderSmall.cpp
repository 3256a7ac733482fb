// Zoomed out, most of a board is drawn here, with cheaper calls that give the same pixels:
// rectangles and notes whose corners are square to within a fraction of a pixel as plain
// rectangle fills, far faster than the same shapes as paths; hairline strokes with points closer
// than a pixel as straight segments; hairline lines and arrows as lines rather than paths; and
// the other hairline strokes and ellipses as draw() draws them, without its painter state round.
#include "PgWbRender.h"

#include "TdxRoles.h"

#include <QPainter>

#include <algorithm>

namespace PgWbRender {

namespace {

// A corner of this radius in view pixels, squared off, changes under a fiftieth of its pixel.
constexpr double kSquareBelow = 0.3 + 1e-9;

// Whether a smoothed stroke through these points keeps within a quarter pixel of the straight
// segments between them: no two neighbours are more than a pixel apart on screen.
bool denseOnScreen(const QList<PgWbPt> &pts, double zoom)
{
    const double most = 1 / (zoom * zoom);
    for (qsizetype i = 1; i < pts.size(); ++i) {
        const double dx = pts[i].x - pts[i - 1].x, dy = pts[i].y - pts[i - 1].y;
        if (dx * dx + dy * dy > most)
            return false;
    }
    return true;
}

} // namespace

bool drawSmall(QPainter &p, const PgWbElement &e, bool dark, PgWbFrameCache *kept, double zoom)
{
    if (std::clamp(e.opacity, 0.0, 1.0) < 1)
        return false;
    const QRectF r = normalised(e);
    switch (e.kind) {
    case PgWbKind::sticky:
        if (3 * zoom > kSquareBelow)
            return false;
        p.fillRect(r.translated(2, 3), TdxRoles::wbStickyShadowFor(dark));
        p.fillRect(r, rgb(stickyFill(e)));
        drawStickyText(p, e, kept);
        return true;
    case PgWbKind::rect: {
        if (e.radius > 0 && e.radius * zoom > kSquareBelow)
            return false;
        if (e.hasFill)
            p.fillRect(r, rgb(e.fill));
        if (e.width > 0) {
            const double lw = std::max(e.width, 0.5);
            const double dx = std::min(r.width() / 2, lw / 2), dy = std::min(r.height() / 2, lw / 2);
            p.setPen(QPen(rgb(ink(e.stroke, dark)), lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(dx, dy, -dx, -dy));
        }
        return true;
    }
    case PgWbKind::pen: {
        // Lines thinner than a pixel are drawn one pixel wide whatever their curve; dense
        // points make the straight segments the same pixels as the curve through them.
        const double lw = std::max(e.width, 0.5);
        if (lw * zoom > 1 || e.pts.size() < 3)
            return false;
        if (!denseOnScreen(e.pts, zoom)) {
            // The curve as draw() draws it, kept between frames, without its painter state round.
            if (!kept || e.id.isEmpty())
                return false;
            p.setPen(QPen(rgb(ink(e.stroke, dark)), lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(kept->stroke(e.id, e.pts));
            return true;
        }
        QPolygonF line;
        line.reserve(e.pts.size());
        for (const PgWbPt &pt : e.pts)
            line << QPointF(pt.x, pt.y);
        p.setPen(QPen(rgb(ink(e.stroke, dark)), lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        return true;
    }
    case PgWbKind::ellipse: {
        // As draw() draws it, without its painter state round, which costs as much as a small
        // ellipse's outline.
        const double lw = std::max(e.width, 0.5);
        if (lw * zoom > 1)
            return false;
        if (e.hasFill) {
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(e.fill));
            p.drawEllipse(r);
        }
        if (e.width > 0) {
            const double dx = std::min(r.width() / 2, lw / 2), dy = std::min(r.height() / 2, lw / 2);
            p.setPen(QPen(rgb(ink(e.stroke, dark)), lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r.adjusted(dx, dy, -dx, -dy));
        }
        return true;
    }
    case PgWbKind::line:
    case PgWbKind::arrow: {
        // A line a pixel wide or less is the same pixels drawn as a line as drawn as a path.
        const double lw = std::max(e.width, 0.5);
        // A line of one place is a dot, which only the path draws as such.
        if (lw * zoom > 1 || e.pts.size() < 2 || e.pts.first() == e.pts.last())
            return false;
        const QList<PgWbPt> pts = {e.pts.first(), e.pts.last()};
        const QColor inkColour = rgb(ink(e.stroke, dark));
        p.setPen(QPen(inkColour, lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QLineF(pts[0].x, pts[0].y, pts[1].x, pts[1].y));
        if (e.kind == PgWbKind::arrow)
            arrowHead(p, pts, e.width, inkColour);
        return true;
    }
    default:
        return false;
    }
}

} // namespace PgWbRender
