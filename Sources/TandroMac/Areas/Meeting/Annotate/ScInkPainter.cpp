/*
 * Turns ink objects, whose points are stored as fractions of the layer, into painter calls at a
 * given size. Painting a layer walks its objects in order and hands each to the single-object
 * step, which draws the ink first and then, where one is due, the creator's name. Stroke, shape,
 * text and pointer drawing is one switch on the tool, fed by a common fade, alpha and pen worked
 * out before it. Text measuring and text drawing take their font from the same helper, so measured
 * boxes and drawn text go together. The painter's pen, brush and font are left changed, so every
 * branch sets what it needs.
 */
#include "ScInkPainter.h"

#include "InkLayer.h"
#include "TdxRoles.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace tandro::annotation;

namespace {

// Unpacks 0xRRGGBB; bits above the low 24 are ignored. 0xFF8000 becomes 1.0, 0.502 and 0. Alpha is
// clamped because fromRgbF gives an invalid colour for a part outside 0 to 1.
QColor colour(uint32_t c, double alpha)
{
    return QColor::fromRgbF(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                            std::clamp(alpha, 0.0, 1.0));
}

QFont fontOf(const InkObject &o)
{
    QFont f;
    // Qt takes only point sizes above zero, so a missing or tiny size becomes 4.
    f.setPointSizeF(std::max(o.style.fontSize, 4.0));
    // Stamps are bold whatever their style says, and the next line leaves them upright.
    f.setBold(o.type == InkTool::Stamp || o.style.bold);
    f.setItalic(o.type == InkTool::Text && o.style.italic);
    return f;
}

// A filled triangle 4w long and 4w wide with its tip at `tip`.
QPainterPath arrowHead(QPointF tip, QPointF from, double w)
{
    QPainterPath path;
    const QPointF d = tip - from;
    const double len = std::hypot(d.x(), d.y());
    // Ends closer than half a unit give no usable direction, and equal ends would divide by zero
    // below; the empty path fills nothing.
    if (len < 0.5)
        return path;
    const QPointF u = d / len;
    // With the tip at (100, 0), the tail at (0, 0) and w = 2, the base centre is (92, 0) and the
    // two corners are (92, 4) and (92, -4).
    const QPointF base = tip - u * 4 * w;
    const QPointF side = QPointF(-u.y(), u.x()) * 2 * w;
    path.moveTo(tip);
    path.lineTo(base + side);
    path.lineTo(base - side);
    path.closeSubpath();
    return path;
}

QPainterPath diamond(const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.center().x(), r.top());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.center().x(), r.bottom());
    path.lineTo(r.left(), r.center().y());
    path.closeSubpath();
    return path;
}

} // namespace

namespace ScInkPainter {

// The height comes from the font alone, so an empty text has zero width but still one line's
// height.
std::pair<double, double> measure(const InkObject &o)
{
    const QFontMetricsF metrics(fontOf(o));
    const QString text = QString::fromStdString(o.text);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// An object without points draws nothing. Points scale with the size: (0.5, 0.25) on 1600 by 900
// lands at (800, 225).
void paintObject(QPainter &p, const InkObject &o, QSizeF size, qint64 nowMs)
{
    if (o.pts.empty())
        return;
    const double W = std::max(size.width(), 1.0);
    const double H = std::max(size.height(), 1.0);
    auto at = [&](const InkPoint &q) {
        return QPointF(q.x * W, q.y * H);
    };
    // Vanishing ink fades over its last second.
    const double fade = o.expireMs > 0 ? std::clamp(double(o.expireMs - nowMs) / 1000.0, 0.0, 1.0) : 1.0;
    // An expireMs of 0 means the ink never fades. With 250 ms left the fade is 0.25, and an
    // opacity of 0.8 then gives an alpha of 0.2.
    const double alpha = fade * o.style.opacity;
    const double w = o.style.width;
    const bool highlight = o.type == InkTool::Highlight;
    const QColor stroke = colour(o.style.stroke, alpha);
    QPen pen(stroke, highlight ? 4 * w : w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const bool twoPoints = o.pts.size() > 1;
    // Normalized, so the two corners may come in any order; points after the second play no part
    // in a shape.
    const QRectF box = twoPoints ? QRectF(at(o.pts[0]), at(o.pts[1])).normalized() : QRectF();
    switch (o.type) {
    case InkTool::Draw:
    case InkTool::Highlight:
    case InkTool::Vanish: {
        // A polyline needs two points to show, so a single tap is drawn as a dot as wide as the
        // pen.
        if (o.pts.size() == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(stroke);
            const double r = pen.widthF() / 2;
            p.drawEllipse(at(o.pts[0]), r, r);
            return;
        }
        // A highlighter stroke keeps its own see-through alpha whatever the style's opacity.
        if (highlight)
            pen.setColor(colour(o.style.stroke, 0.42 * fade));
        p.setPen(pen);
        QPolygonF line;
        line.reserve(qsizetype(o.pts.size()));
        for (const InkPoint &q : o.pts)
            line << at(q);
        // Drawn as one polyline rather than separate segments, so see-through ink does not darken
        // at every joint.
        p.drawPolyline(line);
        return;
    }
    case InkTool::Line:
    case InkTool::Arrow:
    case InkTool::DoubleArrow: {
        if (!twoPoints)
            return;
        QPointF a = at(o.pts[0]);
        QPointF b = at(o.pts[1]);
        const QPointF d = b - a;
        const double len = std::hypot(d.x(), d.y());
        QPainterPath heads;
        if (o.type != InkTool::Line && len > 0.5) {
            // The shaft stops short so its round cap does not poke through the head's tip.
            const QPointF back = d / len * std::min(3 * w, len / 2);
            // The heads are built from the true ends, before a and b move. With w = 2 and a length
            // of 100 the shaft stops 6 short, still inside the 8-long head. At a length of 8 the
            // limit is 4, so a double arrow's shaft shrinks to a point instead of crossing over
            // itself.
            heads.addPath(arrowHead(b, a, w));
            if (o.type == InkTool::DoubleArrow)
                heads.addPath(arrowHead(a, b, w));
            b -= back;
            if (o.type == InkTool::DoubleArrow)
                a += back;
        }
        p.drawLine(a, b);
        // For a plain line this path is empty and nothing is added.
        p.fillPath(heads, stroke);
        return;
    }
    case InkTool::Rect:
    case InkTool::Ellipse:
    case InkTool::Diamond:
    case InkTool::RectFill:
    case InkTool::EllipseFill:
    case InkTool::DiamondFill:
    case InkTool::HiRect:
    case InkTool::HiEllipse:
    case InkTool::HiDiamond: {
        if (!twoPoints)
            return;
        const bool filled =
            o.type == InkTool::RectFill || o.type == InkTool::EllipseFill || o.type == InkTool::DiamondFill;
        const bool hi = o.type == InkTool::HiRect || o.type == InkTool::HiEllipse || o.type == InkTool::HiDiamond;
        // Filled and highlighted shapes cover by the fade alone: opacity is the outlines' and lines'.
        if (filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour(o.style.fill, fade));
        } else if (hi) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour(o.style.stroke, 0.35 * fade));
        } else {
            // Outlines get sharp corners; the round join set up above is meant for freehand
            // strokes.
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
        }
        if (o.type == InkTool::Rect || o.type == InkTool::RectFill || o.type == InkTool::HiRect)
            p.drawRect(box);
        else if (o.type == InkTool::Ellipse || o.type == InkTool::EllipseFill || o.type == InkTool::HiEllipse)
            p.drawEllipse(box);
        else
            p.drawPath(diamond(box));
        return;
    }
    case InkTool::Text:
    case InkTool::Stamp: {
        p.setFont(fontOf(o));
        p.setPen(colour(o.style.stroke, alpha));
        const QFontMetricsF metrics(p.font());
        // drawText places the baseline, while the object's point is the top-left corner, so the
        // ascent is added.
        p.drawText(at(o.pts[0]) + QPointF(0, metrics.ascent()), QString::fromStdString(o.text));
        return;
    }
    case InkTool::Pointer: {
        // An arrow cursor with its tip on the point, solid whatever the style or fade.
        const QPointF tip = at(o.pts[0]);
        // The offsets are in painter units and do not scale with the layer, so the cursor is 18
        // wide and 27 high at any size.
        QPolygonF cursor;
        for (const QPointF &q : {QPointF(0, 0), QPointF(0, 22), QPointF(6, 16), QPointF(11, 27), QPointF(15, 25),
                                 QPointF(10, 14), QPointF(18, 14)})
            cursor << tip + q;
        p.setBrush(colour(o.style.stroke, 1));
        p.setPen(QPen(TdxRoles::inkPointerEdge(), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(cursor, Qt::WindingFill);
        return;
    }
    default:
        return;
    }
}

namespace {

// Label measuring and label drawing both use this font; its pixel size is fixed, so names do not
// grow with the layer.
QFont labelFont()
{
    QFont f;
    f.setPixelSize(11);
    return f;
}

// A creator's name in white on its own background, its top-left corner at `at`.
void drawName(QPainter &p, const QString &name, QPointF at, const QColor &background, double padX, double extraH)
{
    const QFont f = labelFont();
    const QFontMetricsF metrics(f);
    p.fillRect(QRectF(at, QSizeF(metrics.horizontalAdvance(name) + 2 * padX, metrics.height() + extraH)), background);
    p.setFont(f);
    p.setPen(TdxRoles::inkNameInk());
    p.drawText(at + QPointF(padX, metrics.ascent()), name);
}

} // namespace

void paintOne(QPainter &p, const InkLayer &layer, const InkObject &o, bool showNames, qint64 nowMs)
{
    const QSizeF size(layer.viewWidth(), layer.viewHeight());
    paintObject(p, o, size, nowMs);
    if (o.pts.empty() || o.creatorName.empty())
        return;
    const QString name = QString::fromStdString(o.creatorName);
    // A pointer says whose it is even with names hidden: that is what it is for.
    if (o.type == InkTool::Pointer) {
        // The label starts 18 right of and 18 below the tip, beside the cursor's tail.
        const QPointF tip(o.pts[0].x * size.width(), o.pts[0].y * size.height());
        drawName(p, name, tip + QPointF(18, 18), colour(o.style.stroke, 0.92), 3, 2);
        return;
    }
    // Vanishing ink is gone too soon to be worth a name.
    if (!showNames || o.expireMs != 0)
        return;
    const double h = QFontMetricsF(labelFont()).height();
    // The band is h + 1 high and starts h + 3 above the object's box, which leaves a gap of 2.
    drawName(p, name, QPointF(o.x * size.width(), o.y * size.height() - h - 3), TdxRoles::inkNameBand(), 3, 1);
}

// Later objects cover earlier ones, including their name labels, because a label is painted
// together with its object. Antialiasing stays on in the painter afterwards.
void paint(QPainter &p, const InkLayer &layer, bool showNames, qint64 nowMs)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const InkObject &o : layer.objects())
        paintOne(p, layer, o, showNames, nowMs);
}

} // namespace ScInkPainter
