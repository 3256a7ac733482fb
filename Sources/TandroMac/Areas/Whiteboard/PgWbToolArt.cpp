/*
 * Draws a tool icon from path strings. Painting picks a list of pieces by slot, centres and scales
 * the icon's grid, then turns each string into a QPainterPath and fills or strokes it. The note
 * pad takes another way: it is drawn directly as rotated rounded squares and returns early. The
 * path parser keeps a current command and point, and hands elliptical arcs to a helper that builds
 * them from cubic curves.
 */
#include "PgWbToolArt.h"

#include "PgWbTl.h"
#include "TdxArt.h"

#include <QPainter>

#include <cmath>
#include <optional>

namespace PgWbPathData {

namespace {

// A cursor over the path text. It holds a reference, so the string must outlive it.
struct Reader
{
    const QString &d;
    qsizetype i = 0;

    void skip()
    {
        while (i < d.size() && (d[i] == u' ' || d[i] == u',' || d[i] == u'\n' || d[i] == u'\t'))
            ++i;
    }
    // Reads an optional sign, then digits and dots; exponents are not taken. On failure the cursor
    // goes back to where the number should have begun, so the caller can look at that character
    // again. Neighbouring numbers need a separator or a sign between them, arc flags included: "0
    // 1" is two numbers, "01" is one.
    std::optional<double> number()
    {
        skip();
        const qsizetype start = i;
        if (i < d.size() && (d[i] == u'-' || d[i] == u'+'))
            ++i;
        while (i < d.size() && (d[i].isDigit() || d[i] == u'.'))
            ++i;
        bool ok = false;
        const double v = d.mid(start, i - start).toDouble(&ok);
        if (!ok) {
            i = start;
            return std::nullopt;
        }
        return v;
    }
    bool numberNext()
    {
        skip();
        return i < d.size() && (d[i].isDigit() || d[i] == u'-' || d[i] == u'+' || d[i] == u'.');
    }
};

// An SVG endpoint arc as cubic pieces, from its centre form.
void arc(QPainterPath &p, QPointF from, double rx, double ry, double angle, bool large, bool sweep, QPointF to)
{
    // An arc ending where it starts has no definite ellipse and becomes a line. That is why the
    // circle and ellipse icons below are made of two half arcs each.
    if (rx == 0 || ry == 0 || from == to) {
        p.lineTo(to);
        return;
    }
    rx = std::abs(rx), ry = std::abs(ry);
    const double phi = angle * M_PI / 180, c = std::cos(phi), s = std::sin(phi);
    const double dx = (from.x() - to.x()) / 2, dy = (from.y() - to.y()) / 2;
    // Half the chord, turned into the ellipse's own axes, where the centre is simpler to solve
    // for.
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    // Above 1, the radii are too short to reach both ends. Scaling both by the square root makes
    // them just fit: radii of 5 with ends 20 apart give lambda 4 and become 10.
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1)
        rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding can push the quotient slightly below zero when the radii only just fit, and the
    // root would then be NaN.
    double k = std::sqrt(std::max(num / den, 0.0));
    // Two centres fit the same ends and radii; the two flags together choose between them.
    if (large == sweep)
        k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    const double cx = c * cx1 - s * cy1 + (from.x() + to.x()) / 2, cy = s * cx1 + c * cy1 + (from.y() + to.y()) / 2;
    const auto ang = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double t1 = ang(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double dt = ang((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // The measured angle lies within half a turn either way, so a full turn is added or taken off
    // to match the sweep direction.
    if (!sweep && dt > 0)
        dt -= 2 * M_PI;
    else if (sweep && dt < 0)
        dt += 2 * M_PI;
    // Pieces span at most a quarter turn, where a cubic follows an ellipse closely. A turn of 200
    // degrees takes three pieces of about 66.7. With a negative step kappa is negative too, so the
    // control points lie in the direction of travel.
    const int n = int(std::ceil(std::abs(dt) / (M_PI / 2)));
    const double step = dt / n, kappa = 4.0 / 3 * std::tan(step / 4);
    const auto at = [&](double t) {
        return QPointF(cx + rx * std::cos(t) * c - ry * std::sin(t) * s,
                       cy + rx * std::cos(t) * s + ry * std::sin(t) * c);
    };
    const auto deriv = [&](double t) {
        return QPointF(-rx * std::sin(t) * c - ry * std::cos(t) * s, -rx * std::sin(t) * s + ry * std::cos(t) * c);
    };
    double t = t1;
    for (int j = 0; j < n; ++j) {
        const QPointF a = at(t), b = at(t + step);
        // The last piece ends on the given point itself, so rounding leaves no gap before the next
        // segment.
        p.cubicTo(a + kappa * deriv(t), b - kappa * deriv(t + step), j == n - 1 ? to : b);
        t += step;
    }
}

} // namespace

QPainterPath path(const QString &d)
{
    QPainterPath p;
    Reader r{d};
    QChar cmd;
    QPointF cur, start;
    while (true) {
        r.skip();
        if (r.i >= d.size())
            break;
        const QChar ch = d[r.i];
        // A letter only sets the command. It then stays in force, so further groups of numbers
        // repeat it without a new letter.
        if (ch.isLetter()) {
            cmd = ch;
            ++r.i;
            if (cmd == u'Z' || cmd == u'z') {
                p.closeSubpath();
                cur = start;
                // Nothing may repeat after a close, so numbers that follow are stepped over one
                // character at a time until the next letter.
                cmd = QChar();
            }
            continue;
        }
        if (cmd.isNull()) {
            ++r.i;
            continue;
        }
        const QString known = QStringLiteral("MLhvCQA");
        // Case matters: other letters, such as "H" or "l", have their numbers read and dropped. A
        // failed read clears the command, and the branch above then steps over that character, so
        // the loop cannot stall.
        if (!known.contains(cmd)) {
            if (!r.number())
                cmd = QChar();
            continue;
        }
        const int count = cmd == u'M' || cmd == u'L'   ? 2
                          : cmd == u'h' || cmd == u'v' ? 1
                          : cmd == u'C'                ? 6
                          : cmd == u'Q'                ? 4
                                                       : 7;
        double v[7];
        for (int k = 0; k < count; ++k) {
            const auto n = r.number();
            // The path built so far is returned: "M1,1 L5" gives the move and no line.
            if (!n)
                return p;
            v[k] = *n;
        }
        if (cmd == u'M') {
            cur = start = QPointF(v[0], v[1]);
            p.moveTo(cur);
            // Further pairs after a move are lines, as in SVG.
            cmd = u'L';
        } else if (cmd == u'L') {
            cur = QPointF(v[0], v[1]);
            p.lineTo(cur);
        } else if (cmd == u'h') {
            cur += QPointF(v[0], 0);
            p.lineTo(cur);
        } else if (cmd == u'v') {
            cur += QPointF(0, v[0]);
            p.lineTo(cur);
        } else if (cmd == u'C') {
            cur = QPointF(v[4], v[5]);
            p.cubicTo(QPointF(v[0], v[1]), QPointF(v[2], v[3]), cur);
        } else if (cmd == u'Q') {
            cur = QPointF(v[2], v[3]);
            p.quadTo(QPointF(v[0], v[1]), cur);
        } else {
            const QPointF to(v[5], v[6]);
            arc(p, cur, v[0], v[1], v[2], v[3] != 0, v[4] != 0, to);
            cur = to;
        }
    }
    return p;
}

} // namespace PgWbPathData

namespace {

// One layer of an icon. The width is in the icon's own grid units, scaled along with the path, and
// matters only where a stroke is set.
struct Piece
{
    const char *d;
    std::optional<QColor> fill;
    std::optional<QColor> stroke;
    double width;
};

// Uses the low 24 bits and makes the colour opaque. This suits the results of PgWbTl::shade, whose
// top byte is 0.
QColor rgb(quint32 c)
{
    return QColor::fromRgb(QRgb(0xFF000000u | (c & 0xFFFFFF)));
}

const char *kHand =
    "M8.6,13.2 L8.6,6.6 A1.4,1.4 0 0 1 11.4,6.6 L11.4,11.4 L11.4,4.9 A1.4,1.4 0 0 1 14.2,4.9 L14.2,11.4 "
    "L14.2,6 A1.4,1.4 0 0 1 17,6 L17,12 L17,8.6 A1.4,1.4 0 0 1 19.8,8.6 L19.8,14.2 C19.8,18.2 17.4,20.6 "
    "13.8,20.6 C11.2,20.6 9.8,19.4 8.4,17.4 L5,12.9 A1.35,1.35 0 0 1 7.2,11.4 Z";

} // namespace

PgWbToolIcon::PgWbToolIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The properties share one notify signal, so a change to any of them asks for a repaint.
    connect(this, &PgWbToolIcon::changed, this, [this] { update(); });
}

void PgWbToolIcon::paint(QPainter *p)
{
    p->setRenderHint(QPainter::Antialiasing);
    const std::nullopt_t none = std::nullopt;
    const QColor ink = m_ink, grey = rgb(TdxArt::ToolIcon::penEdge), hl = rgb(quint32(m_hl));
    const QColor hlDark = rgb(PgWbTl::shade(quint32(m_hl), 0.78));
    // size is the drawn edge in item units, units the edge of the grid the paths are written in.
    // At 22 over 24, a stroke of 1.7 comes out about 1.56 wide.
    double size = 22, units = 24;
    QList<Piece> pieces;
    if (m_slot == 2) {
        // A pad of three notes, back to front.
        const double f = 0.9375, side = 20 * f;
        struct Note
        {
            quint32 fill;
            double turn, dx, dy;
        };
        const Note notes[] = {{TdxArt::ToolIcon::noteBack, 14, 7, 6},
                              {TdxArt::ToolIcon::noteMiddle, 6, 6, 6},
                              {quint32(m_paper), -6, 4, 5}};
        // The pad grows with the item's width, unlike the other icons, whose size is fixed. An
        // item 60 wide gives a scale of 2.
        const double k = width() / 30;
        p->scale(k, k);
        for (int i = 0; i < 3; ++i) {
            p->save();
            // The origin moves to the note's centre first, so that the note turns about its own
            // middle. The save and restore keep one note's turn from adding to the next.
            p->translate(notes[i].dx * f + side / 2, notes[i].dy * f + side / 2);
            p->rotate(notes[i].turn);
            p->setBrush(rgb(notes[i].fill));
            // Only the front note has an edge. Its colour goes through fromRgba, which keeps the
            // alpha that rgb would drop.
            p->setPen(i == 2 ? QPen(QColor::fromRgba(TdxArt::ToolIcon::noteEdge), 0.6 * f) : QPen(Qt::NoPen));
            p->drawRoundedRect(QRectF(-side / 2, -side / 2, side, side), 1.5 * f, 1.5 * f);
            p->restore();
        }
        return;
    }
    switch (m_slot) {
    case 0:
        pieces = {{"M6.5,4.5 L18.5,11.6 L12.6,13.1 L10,18.8 Z", none, ink, 1.7}};
        break;
    case 1:
        pieces = {{kHand, none, ink, 1.7}};
        break;
    case 3:
        size = 30, units = 32;
        // Pieces are painted in list order, so a later one covers an earlier one where they
        // overlap.
        pieces = {{"M3,12 L18,12 L18,20 L3,20 Q1.6,20 1.6,18.6 L1.6,13.4 Q1.6,12 3,12 Z",
                   rgb(TdxArt::ToolIcon::penBody), grey, 0.9},
                  {"M14,12 L17.2,12 L17.2,20 L14,20 Z", rgb(TdxArt::ToolIcon::penBand), none, 1.7},
                  {"M18,12.6 L25,15 L25,17 L18,19.4 Z", rgb(TdxArt::ToolIcon::penTip), grey, 0.9},
                  {"M25,14.9 L29.6,15.6 L29.6,16.4 L25,17.1 Z", rgb(quint32(m_pen)), none, 1.7}};
        break;
    case 4:
        size = 30, units = 32;
        pieces = {{"M3,11 L16.5,11 L19,13.2 L19,18.8 L16.5,21 L3,21 Q1.6,21 1.6,19.6 L1.6,12.4 Q1.6,11 3,11 Z", hl,
                   none, 1.7},
                  {"M13,11 L16.5,11 L19,13.2 L19,18.8 L16.5,21 L13,21 Z", hlDark, none, 1.7},
                  {"M19,13.6 L27.6,14.6 L27.6,18 L19,18.4 Z", hl, hlDark, 0.8}};
        break;
    case 5:
        size = 30, units = 32;
        pieces = {{"M3,12 L19,12 L19,20 L3,20 Q1.6,20 1.6,18.6 L1.6,13.4 Q1.6,12 3,12 Z",
                   rgb(TdxArt::ToolIcon::eraserSleeve), none, 1.7},
                  {"M6,14 L15,14 L15,18 L6,18 Z", rgb(TdxArt::ToolIcon::eraserBand), none, 1.7},
                  {"M7.5,15.2 L13.5,15.2 M7.5,16.8 L12,16.8", none, rgb(TdxArt::ToolIcon::eraserLines), 0.7},
                  {"M19,12 L22.4,12 L22.4,20 L19,20 Z", rgb(TdxArt::ToolIcon::eraserFerrule), none, 1.7},
                  {"M22.4,12 L27.4,12 Q29.6,12 29.6,14.2 L29.6,17.8 Q29.6,20 27.4,20 L22.4,20 Z",
                   rgb(TdxArt::ToolIcon::eraserRubber), none, 1.7}};
        break;
    case 6:
        pieces = {{"M4.2,9.6 A5.4,5.4 0 1 0 15,9.6 A5.4,5.4 0 1 0 4.2,9.6 Z", none, ink, 1.7},
                  {"M10.2,10.2 L19.8,10.2 L19.8,19.8 L10.2,19.8 Z", none, ink, 1.7}};
        break;
    case 7:
        pieces = {{"M5,19.5 C5,13.5 7.5,12 12,12 C16.5,12 19,10.5 19,5", none, ink, 1.7},
                  {"M15.4,7.2 L19,4.6 L21.6,8.2", none, ink, 1.7}};
        break;
    case 100:
        size = 20;
        pieces = {{"M4.5,6.5 L19.5,6.5 L19.5,17.5 L4.5,17.5 Z", none, ink, 1.7}};
        break;
    case 101:
        size = 20;
        pieces = {{"M3.5,12 A8.5,6 0 1 0 20.5,12 A8.5,6 0 1 0 3.5,12 Z", none, ink, 1.7}};
        break;
    case 102:
        size = 20;
        pieces = {{"M5,19 L19,5", none, ink, 1.7}};
        break;
    case 103:
        size = 20;
        // The second move lifts the pen, so shaft and head are separate lines within one piece.
        pieces = {{"M5,19 L19,5 M12,5 L19,5 L19,12", none, ink, 1.7}};
        break;
    default:
        // Three very short lines whose round caps make them dots. Slots not listed above end up
        // here as well.
        pieces = {{"M5.5,12 L5.6,12 M11.95,12 L12.05,12 M18.4,12 L18.5,12", none, ink, 2.6}};
        break;
    }
    // Centre the icon's square in the item.
    p->translate((width() - size) / 2, (height() - size) / 2);
    // Scaling comes after the centring offset, so that offset stays in item units.
    const double k = size / units;
    p->scale(k, k);
    for (const Piece &piece : std::as_const(pieces)) {
        const QPainterPath path = PgWbPathData::path(QString::fromLatin1(piece.d));
        // Filled before stroked, so the outline lies on top of the fill.
        if (piece.fill)
            p->fillPath(path, *piece.fill);
        if (piece.stroke) {
            QPen pen(*piece.stroke, piece.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            pen.setMiterLimit(10);
            p->strokePath(path, pen);
        }
    }
}
