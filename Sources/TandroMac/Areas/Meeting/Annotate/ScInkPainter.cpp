#include "ScInkPainter.h"

#include "InkLayer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace tandro::annotation;

namespace {

QColor colour(uint32_t c, double alpha)
{
    return QColor::fromRgbF(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                            std::clamp(alpha, 0.0, 1.0));
}

QFont fontOf(const InkObject &o)
{
    QFont f;
    f.setPointSizeF(std::max(o.style.fontSize, 4.0));
    f.setBold(o.type == InkTool::Stamp || o.style.bold);
    f.setItalic(o.type == InkTool::Text && o.style.italic);
    return f;
}

void arrowHead(QPainterPath &path, QPointF from, QPointF to, double width)
{
    const double len = std::max(12.0, width * 3.5);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    for (double side : {-0.45, 0.45}) {
        path.moveTo(to);
        path.lineTo(to - QPointF(std::cos(angle + side), std::sin(angle + side)) * len);
    }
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

std::pair<double, double> measure(const InkObject &o)
{
    const QFontMetricsF metrics(fontOf(o));
    const QString text = QString::fromStdString(o.text);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void paintObject(QPainter &p, const InkObject &o, QSizeF size, qint64 nowMs)
{
    if (o.pts.empty())
        return;
    const double W = std::max(size.width(), 1.0);
    const double H = std::max(size.height(), 1.0);
    auto at = [&](const InkPoint &q) {
        return QPointF(q.x * W, q.y * H);
    };
    double alpha = o.style.opacity;
    // Vanishing ink fades over its last second.
    if (o.expireMs != 0)
        alpha *= std::clamp(double(o.expireMs - nowMs) / 1000.0, 0.0, 1.0);
    const bool highlight = o.type == InkTool::Highlight;
    QPen pen(colour(o.style.stroke, highlight ? alpha * 0.35 : alpha), o.style.width * (highlight ? 4 : 1),
             Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF box = o.pts.size() > 1 ? QRectF(at(o.pts[0]), at(o.pts[1])).normalized() : QRectF();
    switch (o.type) {
    case InkTool::Draw:
    case InkTool::Highlight:
    case InkTool::Vanish: {
        if (o.pts.size() == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(pen.color());
            const double r = pen.widthF() / 2;
            p.drawEllipse(at(o.pts[0]), r, r);
            return;
        }
        QPolygonF line;
        line.reserve(qsizetype(o.pts.size()));
        for (const InkPoint &q : o.pts)
            line << at(q);
        p.drawPolyline(line);
        return;
    }
    case InkTool::Line:
    case InkTool::Arrow:
    case InkTool::DoubleArrow: {
        const QPointF a = at(o.pts[0]);
        const QPointF b = at(o.pts.size() > 1 ? o.pts[1] : o.pts[0]);
        QPainterPath path(a);
        path.lineTo(b);
        if (o.type != InkTool::Line)
            arrowHead(path, a, b, o.style.width);
        if (o.type == InkTool::DoubleArrow)
            arrowHead(path, b, a, o.style.width);
        p.drawPath(path);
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
        const bool filled =
            o.type == InkTool::RectFill || o.type == InkTool::EllipseFill || o.type == InkTool::DiamondFill;
        const bool hi = o.type == InkTool::HiRect || o.type == InkTool::HiEllipse || o.type == InkTool::HiDiamond;
        if (filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour(o.style.fill, alpha));
        } else if (hi) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour(o.style.stroke, alpha * 0.3));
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
        p.drawText(at(o.pts[0]) + QPointF(0, metrics.ascent()), QString::fromStdString(o.text));
        return;
    }
    case InkTool::Pointer: {
        const QPointF tip = at(o.pts[0]);
        QPainterPath path(tip);
        path.lineTo(tip + QPointF(0, 22));
        path.lineTo(tip + QPointF(6, 17));
        path.lineTo(tip + QPointF(14, 17));
        path.closeSubpath();
        p.setBrush(colour(o.style.stroke, alpha));
        p.setPen(QPen(Qt::white, 1.5));
        p.drawPath(path);
        return;
    }
    default:
        return;
    }
}

void paintOne(QPainter &p, const InkLayer &layer, const InkObject &o, bool showNames, qint64 nowMs)
{
    const QSizeF size(layer.viewWidth(), layer.viewHeight());
    paintObject(p, o, size, nowMs);
    if (!showNames || o.creatorName.empty() || o.creatorId == layer.myId)
        return;
    QFont f;
    f.setPointSizeF(10);
    p.setFont(f);
    p.setPen(colour(o.style.stroke, 1));
    p.drawText(QPointF((o.x + o.w) * size.width() + 4, o.y * size.height() + 12),
               QString::fromStdString(o.creatorName));
}

void paint(QPainter &p, const InkLayer &layer, bool showNames, qint64 nowMs)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const InkObject &o : layer.objects())
        paintOne(p, layer, o, showNames, nowMs);
}

} // namespace ScInkPainter
