/*
 * Turns board elements into QPainter calls, working in board units for elements and in view pixels
 * for the grid and selection. A canvas frame is painted in three layers, each over the one before:
 * backdrop, then the elements that frameOrder lists and shownOf lets through, then the draft and
 * selection. Frames, drafts and thumbnails share draw() for an element at full detail. Nothing is
 * held here between calls: laid-out text and stroke paths come from the caller's PgWbFrameCache,
 * and are rebuilt on the spot when none is given. A board point maps to the view as (point - pan)
 * * zoom, a rule repeated in culling, painting, grid and selection, so a change to it must reach
 * them all.
 */
#include "PgWbRender.h"

#include "PgWb.h"
#include "TdxArt.h"
#include "TdxRoles.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace PgWbRender {

// The top byte of the input is dropped, so 0x12FF8800 and 0xFF8800 give the same colour.
// Transparency comes from the painter's opacity, which draw() sets.
QColor rgb(quint32 c)
{
    return QColor::fromRgb(QRgb(0xFF000000u | (c & 0xFFFFFF)));
}

// An element dragged leftwards or upwards can carry a negative size: x = 10 with w = -4 becomes a
// box from 6 to 10.
QRectF normalised(const PgWbElement &e)
{
    return QRectF(std::min(e.x, e.x + e.w), std::min(e.y, e.y + e.h), std::abs(e.w), std::abs(e.h));
}

// Leaves the painter with no brush, whatever it had before, and relies on the caller's pen for the
// outline of the head.
void arrowHead(QPainter &p, const QList<PgWbPt> &pts, double width, const QColor &inkColour)
{
    if (pts.isEmpty())
        return;
    const PgWbPt t = pts.last();
    PgWbPt from = pts.first();
    // Looks back for the nearest point that differs from the tip, since repeated end points would
    // give atan2(0, 0) and turn the head to the right. If all points coincide, the head does point
    // right.
    for (qsizetype i = pts.size() - 2; i >= 0; --i) {
        if (pts[i].x != t.x || pts[i].y != t.y) {
            from = pts[i];
            break;
        }
    }
    // The sides are four pen widths long but at least 10 units: width 2 gives 10, width 5 gives
    // 20. Each side opens 0.42 radians, about 24 degrees, from the shaft.
    const double theta = std::atan2(t.y - from.y, t.x - from.x), len = std::max(4 * width, 10.0);
    QPainterPath head;
    head.moveTo(t.x, t.y);
    head.lineTo(t.x - len * std::cos(theta - 0.42), t.y - len * std::sin(theta - 0.42));
    head.lineTo(t.x - len * std::cos(theta + 0.42), t.y - len * std::sin(theta + 0.42));
    head.closeSubpath();
    p.setBrush(inkColour);
    p.drawPath(head);
    p.setBrush(Qt::NoBrush);
}

namespace {

// An empty rectangle is added as it is; the early return also keeps the upper bound of the clamp
// below from going negative, which std::clamp does not allow.
QPainterPath roundedRect(const QRectF &r, double radius)
{
    QPainterPath path;
    if (r.width() <= 0 || r.height() <= 0) {
        path.addRect(r);
        return path;
    }
    // Arcs may take up at most half the shorter side: a 40 by 10 box with radius 8 is drawn with
    // radius 5.
    const double cap = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    path.addRoundedRect(r, cap, cap);
    return path;
}

// Lines and arrows are straight, so any points between the first and the last are ignored.
QList<PgWbPt> ends(const QList<PgWbPt> &pts)
{
    return pts.size() > 2 ? QList<PgWbPt>{pts.first(), pts.last()} : pts;
}

// The shadow goes first so that the fill covers all but its lower right rim. Its offset of 3 and
// the corner radius of 3 are relied on in shownOf and opaqueCore; change them together.
void drawSticky(QPainter &p, const PgWbElement &e, const QRectF &r, bool dark, PgWbFrameCache *kept)
{
    p.setPen(Qt::NoPen);
    p.setBrush(TdxRoles::wbStickyShadowFor(dark));
    p.drawPath(roundedRect(r.translated(2, 3), 3));
    p.setBrush(rgb(stickyFill(e)));
    p.drawPath(roundedRect(r, 3));
    drawStickyText(p, e, kept);
}

} // namespace

// A fill of 0 counts as unset unless hasFill says otherwise, so a note can still be deliberately
// black.
quint32 stickyFill(const PgWbElement &e)
{
    return e.hasFill || e.fill != 0 ? e.fill : TdxArt::kBoardSticky;
}

// Both branches below must place lines alike, or a note's text would shift between a canvas with a
// cache and a thumbnail without one.
void drawStickyText(QPainter &p, const PgWbElement &e, PgWbFrameCache *kept)
{
    const QRectF r = normalised(e);
    // The 24 is the 12 unit margin on both sides; at or below it no text box is left.
    if (e.text.isEmpty() || r.width() <= 24 || r.height() <= 24)
        return;
    QFont font;
    // fitFont returns a fraction, such as 14.4, which is rounded to whole pixels here. The floor
    // of 1 matters because QFont accepts only positive pixel sizes.
    font.setPixelSize(
        std::max(1, int(std::lround(fitFont(e.text, r.width(), r.height(), e.fontSize > 0 ? e.fontSize : 16)))));
    p.setFont(font);
    p.setPen(rgb(TdxArt::kBoardStickyInk));
    const QRectF box = r.adjusted(12, 12, -12, -12);
    p.save();
    // fitFont only estimates, so real lines can still be larger than the box. Intersecting, rather
    // than replacing, keeps a clip the caller has set.
    p.setClipRect(box, Qt::IntersectClip);
    if (kept) {
        const PgWbFrameCache::Lines &laid = kept->sticky(e.id, e.text, font, box.width(), box.height());
        // Centres the block vertically: three lines of 20 in a box of 100 start 20 down. Capping
        // the height at the box makes a block that is too tall start at the top edge.
        const double h = std::min(std::ceil(laid.lines.size() * laid.lineHeight), box.height());
        double y = box.y() + std::max((box.height() - h) / 2, 0.0);
        for (const QStaticText &line : laid.lines) {
            // A static text is placed by its top left corner, so each line is centred here by its
            // own width.
            p.drawStaticText(QPointF(box.x() + (box.width() - line.size().width()) / 2, y), line);
            y += laid.lineHeight;
        }
    } else {
        const double lineHeight = QFontMetricsF(font).height();
        const QStringList lines = stickyLines(e.text, font, box.width(), box.height());
        const double h = std::min(std::ceil(lines.size() * lineHeight), box.height());
        double y = box.y() + std::max((box.height() - h) / 2, 0.0);
        for (const QString &line : lines) {
            p.drawText(QRectF(box.x(), y, box.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
            y += lineHeight;
        }
    }
    p.restore();
}

namespace {

void drawText(QPainter &p, const PgWbElement &e, const QRectF &r, const QColor &inkColour, PgWbFrameCache *kept)
{
    if (e.text.isEmpty())
        return;
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(e.fontSize > 0 ? e.fontSize : 16))));
    p.setFont(font);
    p.setPen(inkColour);
    // A canvas lays a text out once; it is drawn again on every frame that shows it.
    if (kept && !e.id.isEmpty()) {
        // The cache is keyed by id, which is why elements without one take the direct path below.
        // A width of 0 is handed on when the element has no width of its own.
        p.drawStaticText(r.topLeft(), kept->text(e.id, e.text, font, e.w == 0 ? 0 : r.width()));
        return;
    }
    // A text without a width breaks only at its own line breaks; 100000 stands in for unlimited
    // room. The same height lets lines run on below the box.
    const double w = e.w == 0 ? 100000 : r.width();
    p.drawText(QRectF(r.x(), r.y(), w, 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, e.text);
}

} // namespace

// Callers step down by the font's height per line, so the same height is used here to decide what
// fits, not the height of each laid-out line.
QStringList stickyLines(const QString &text, const QFont &font, double w, double h)
{
    QString flow = text;
    // QTextLayout handles a single paragraph and breaks at line separators, not at newlines.
    // Swapping one character for one keeps the positions in flow equal to those in text.
    flow.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flow, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QFontMetricsF fm(font);
    const double lineHeight = fm.height();
    QList<QPair<int, int>> spans;
    bool cut = false;
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(w);
        // The first line is kept even when the box is lower than one line. With h = 60 and lines
        // of 20, the third ends at 60 and fits, the fourth sets cut; the 0.01 absorbs rounding.
        if (!spans.isEmpty() && y + lineHeight > h + 0.01) {
            cut = true;
            break;
        }
        spans.append({line.textStart(), line.textLength()});
        y += lineHeight;
    }
    layout.endLayout();
    QStringList out;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const bool last = i + 1 == spans.size();
        // When text was cut, the last part runs to the end of the whole text, not just its own
        // line. The ellipsis is appended before eliding, so it shows even if the joined remainder
        // would fit the width.
        QString part = cut && last ? flow.mid(spans[i].first) : flow.mid(spans[i].first, spans[i].second);
        // The remainder may span several original lines, so its separators become spaces to keep
        // it on one.
        part.replace(QChar::LineSeparator, u' ');
        part = part.trimmed();
        // The last line that fits stands for the rest of the text.
        if (cut && last)
            part = fm.elidedText(part + QStringLiteral(" \u2026"), Qt::ElideRight, w);
        out << part;
    }
    return out;
}

quint32 ink(quint32 stroke, bool dark)
{
    // The weighted sum is perceived brightness times 1000, so the limit is 56 out of 255. In dark
    // mode 0x202020 scores 32000 and is swapped for the light ink, while 0x404040 scores 64000 and
    // stays.
    const int r = (stroke >> 16) & 0xFF, g = (stroke >> 8) & 0xFF, b = stroke & 0xFF;
    return dark && 299 * r + 587 * g + 114 * b < 56000 ? TdxArt::kBoardInkOnDarkPage : stroke & 0xFFFFFF;
}

// Smooths a freehand stroke: inner points act as control points and the curve passes through the
// midpoints between them, which leaves no corners at the joins. For three points it curves around
// the second to the midpoint of the last two, then runs straight to the third.
QPainterPath strokePath(const QList<PgWbPt> &pts)
{
    QPainterPath path;
    if (pts.isEmpty())
        return path;
    path.moveTo(pts[0].x, pts[0].y);
    // A path with no length may paint nothing, so a single tap gets a tiny stub that the round pen
    // cap turns into a dot.
    if (pts.size() == 1) {
        path.lineTo(pts[0].x + 0.01, pts[0].y);
    } else if (pts.size() == 2) {
        path.lineTo(pts[1].x, pts[1].y);
    } else {
        for (qsizetype i = 1; i + 1 < pts.size(); ++i)
            path.quadTo(pts[i].x, pts[i].y, (pts[i].x + pts[i + 1].x) / 2, (pts[i].y + pts[i + 1].y) / 2);
        path.lineTo(pts.last().x, pts.last().y);
    }
    return path;
}

// Joins the points with straight segments; used for lines, arrows and connectors, and for pen
// strokes still being drawn.
QPainterPath polyPath(const QList<PgWbPt> &pts)
{
    QPainterPath path;
    if (pts.isEmpty())
        return path;
    path.moveTo(pts[0].x, pts[0].y);
    if (pts.size() == 1)
        path.lineTo(pts[0].x + 0.01, pts[0].y);
    for (qsizetype i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i].x, pts[i].y);
    return path;
}

// Only a two-point connector is routed; one with more points keeps its own path.
QList<PgWbPt> elbowOf(const QList<PgWbPt> &pts)
{
    if (pts.size() != 2)
        return pts;
    const PgWbPt a = pts[0], b = pts[1];
    // The longer direction is travelled first and last, with ties going sideways: (0,0) to
    // (100,40) runs to x = 50, down to y = 40, then on to 100. The arrow head therefore follows
    // the last leg, not the diagonal.
    if (std::abs(b.x - a.x) >= std::abs(b.y - a.y)) {
        const double m = (a.x + b.x) / 2;
        return {a, {m, a.y}, {m, b.y}, b};
    }
    const double m = (a.y + b.y) / 2;
    return {a, {a.x, m}, {b.x, m}, b};
}

// Estimates without measuring: a character is taken as 0.55 of the size wide and a line as 1.33 of
// it high. For 20 characters in a 124 by 64 note from size 16, 11 fit per line, so two lines need
// 42.6 of the 40 available; at 14.4 they need 38.3, and 14.4 is returned.
double fitFont(const QString &text, double w, double h, double start)
{
    const double aw = std::max(w - 24, 8.0), ah = std::max(h - 24, 8.0);
    const QStringList lines = text.split(QLatin1Char('\n'));
    double s = std::max(start, 8.0);
    // Forty steps of 0.9 bring a start of up to about 540 down to the minimum of 8; the cap bounds
    // the work for larger ones.
    for (int round = 0; round < 40 && s > 8; ++round) {
        // At least one character per line, which also keeps the division below from dividing by
        // zero. Characters are counted as code points, so an emoji stored as a surrogate pair
        // counts once, and an empty line still takes a row.
        const double perLine = std::max(std::floor(aw / (0.55 * s)), 1.0);
        double n = 0;
        for (const QString &line : lines)
            n += std::max(std::ceil(double(line.toUcs4().size()) / perLine), 1.0);
        if (ah >= 1.33 * s * n)
            return s;
        s = std::max(0.9 * s, 8.0);
    }
    return std::max(s, 8.0);
}

void draw(QPainter &p, const PgWbElement &e, bool dark, bool polyline, PgWbFrameCache *kept)
{
    const QRectF r = normalised(e);
    p.save();
    // std::clamp keeps stray opacities within range. A highlighter stored as fully opaque is drawn
    // at 0.35 so the board shows through; one with a lower opacity, say 0.5, keeps it.
    double a = std::clamp(e.opacity, 0.0, 1.0);
    if (e.kind == PgWbKind::highlighter && e.opacity >= 0.99)
        a = 0.35;
    const QColor inkColour = rgb(ink(e.stroke, dark));
    // A QPen of width 0 would be one pixel wide at any zoom, so thin strokes get 0.5 units and
    // scale with the board.
    const double lw = std::max(e.width, 0.5);
    // Multiplied with the painter's opacity rather than set, so a caller can fade whole elements.
    p.setOpacity(p.opacity() * a);
    QPen pen(inkColour, lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (e.kind) {
    case PgWbKind::pen:
    case PgWbKind::highlighter:
        // The polyline form bypasses the cache, which suits a draft whose points change as it
        // grows.
        if (polyline)
            p.drawPath(polyPath(e.pts));
        else if (kept && !e.id.isEmpty())
            p.drawPath(kept->stroke(e.id, e.pts));
        else
            p.drawPath(strokePath(e.pts));
        break;
    case PgWbKind::rect:
    case PgWbKind::ellipse: {
        const bool ellipse = e.kind == PgWbKind::ellipse;
        // The fill is painted without a pen, then the pen is put back for the outline, which lies
        // on top.
        if (e.hasFill) {
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(e.fill));
            if (ellipse)
                p.drawEllipse(r);
            else
                p.drawPath(roundedRect(r, e.radius));
            p.setBrush(Qt::NoBrush);
            p.setPen(pen);
        }
        // Tests the element's own width, not lw, as lw is never below 0.5 and would outline shapes
        // that have no border.
        if (e.width > 0) {
            // Moves the outline in by half its width so it stays inside the box: a 4 unit border
            // on a 100 wide box is centred on 2 and 98. The limit of half the box stops tiny
            // shapes from turning inside out, and the radius shrinks likewise to keep the outer
            // corner.
            const QRectF in = r.adjusted(std::min(r.width() / 2, lw / 2), std::min(r.height() / 2, lw / 2),
                                         -std::min(r.width() / 2, lw / 2), -std::min(r.height() / 2, lw / 2));
            if (ellipse)
                p.drawEllipse(in);
            else
                p.drawPath(roundedRect(in, std::max(e.radius - lw / 2, 0.0)));
        }
        break;
    }
    case PgWbKind::line:
    case PgWbKind::arrow:
    case PgWbKind::connector: {
        const QList<PgWbPt> pts = e.kind == PgWbKind::connector ? elbowOf(e.pts) : ends(e.pts);
        if (pts.size() < 2)
            break;
        p.drawPath(polyPath(pts));
        if (e.kind != PgWbKind::line)
            arrowHead(p, pts, e.width, inkColour);
        break;
    }
    case PgWbKind::sticky:
        drawSticky(p, e, r, dark, kept);
        break;
    case PgWbKind::text:
        drawText(p, e, r, inkColour, kept);
        break;
    }
    p.restore();
}

// Finds the bounds of the content, pads them to a 1.6 to 1 region and scales that to fit the
// image. It draws in light colours and passes no cache, so a thumbnail shares no cached layouts
// with a canvas.
QImage preview(const PgWbDoc &doc, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // An empty size or a failed allocation gives a null image, which cannot be painted on.
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QRectF content;
    for (const PgWbElement &e : doc.elements) {
        QRectF box;
        if (PgWbKinds::isPts(e.kind) && !e.pts.isEmpty()) {
            double x0 = e.pts[0].x, y0 = e.pts[0].y, x1 = x0, y1 = y0;
            for (const PgWbPt &pt : e.pts) {
                x0 = std::min(x0, pt.x), y0 = std::min(y0, pt.y), x1 = std::max(x1, pt.x), y1 = std::max(y1, pt.y);
            }
            box = QRectF(x0, y0, x1 - x0, y1 - y0);
        } else {
            box = normalised(e);
        }
        // Strokes spread half their width to either side of their points; notes and texts have no
        // stroke.
        if (e.kind != PgWbKind::sticky && e.kind != PgWbKind::text) {
            const double g = std::max(e.width, 0.0) / 2;
            box.adjust(-g, -g, g, g);
        }
        // Skips only boxes flat in both directions; a level line has no height but still counts.
        if (box.width() <= 0 && box.height() <= 0)
            continue;
        content = content.isNull() ? box : content.united(box);
    }
    // A board with nothing to show gets this region at the origin, so its thumbnail is plain
    // background.
    QRectF region(0, 0, 320, 200);
    if (!content.isNull()) {
        // Content of 100 by 100 gets a margin of 14, making 128 by 128, which is then widened to
        // 204.8 by 128. Setting the width or height keeps the top left corner in place, so the old
        // centre is restored afterwards.
        const double m = 0.06 * std::max(content.width(), content.height()) + 8;
        region = content.adjusted(-m, -m, m, m);
        const QPointF c = region.center();
        if (region.width() / region.height() < 1.6)
            region.setWidth(1.6 * region.height());
        else
            region.setHeight(region.width() / 1.6);
        region.moveCenter(c);
    }
    // The smaller factor fits the whole region: 204.8 by 128 in a 160 by 160 image scales by 0.78
    // to 160 by 100, leaving transparent strips of 30 above and below.
    const double k = std::min(size.width() / region.width(), size.height() / region.height());
    const QRectF scaled(0, 0, region.width() * k, region.height() * k);
    QPainter p(&image);
    if (!p.isActive())
        return {};
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2);
    p.fillRect(scaled, rgb(doc.background));
    p.setClipRect(scaled);
    p.scale(k, k);
    p.translate(-region.x(), -region.y());
    for (int i : PgWb::zOrder(doc))
        draw(p, doc.elements[i], false, false);
    return image;
}

namespace {

QRectF grownBox(const PgWbElement &e)
{
    const PgWbBox b = PgWb::geomBox(e);
    QRectF r(b.x, b.y, b.w, b.h);
    if (e.kind != PgWbKind::sticky && e.kind != PgWbKind::text) {
        const double g = std::max(e.width, 0.0) / 2;
        r.adjust(-g, -g, g, g);
    }
    return r;
}

// Where an element can put ink: its grown box, and for a text as far as its characters could run
// past the box at its size (a word wider than the box, lines below it).
QRectF reachBox(const PgWbElement &e)
{
    QRectF r = grownBox(e);
    if (e.kind == PgWbKind::text && !e.text.isEmpty()) {
        const double size = e.fontSize > 0 ? e.fontSize : 16;
        // Overestimates on purpose, since too small a box would cull text that is in view: two
        // characters at size 16 reach 96 units. It grows only right and down because text starts
        // at the top left.
        const double reach = std::min(100000.0, double(e.text.size() + 1) * size * 2);
        r.setWidth(std::max(r.width(), reach));
        r.setHeight(std::max(r.height(), reach));
    }
    return r;
}

// z must be above zero, or the doubling below would never end; paintBackdrop clamps it to at least
// 0.01.
void dotGrid(QPainter &p, const Frame &f, double z)
{
    double g = 24 * z;
    // Doubling keeps the dots at least 12 pixels apart and on board grid positions: at zoom 0.25
    // the spacing goes from 6 to 12.
    while (g < 12)
        g *= 2;
    // std::fmod keeps the sign of its input, so a negative pan is shifted up by one step: -5 with
    // a spacing of 24 gives 19, and dots fall at -19 and 5.
    const auto phase = [g](double v) {
        const double o = std::fmod(v, g);
        return o < 0 ? o + g : o;
    };
    const double ox = phase(z * f.panX), oy = phase(z * f.panY);
    // Thousands of tiny squares: plain fills without antialiasing are far cheaper than one path.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor dot = TdxRoles::wbGridDotFor(f.dark);
    for (double x = -ox; x < f.size.width() + g; x += g) {
        for (double y = -oy; y < f.size.height() + g; y += g)
            p.fillRect(QRectF(std::round(x - 0.8), std::round(y - 0.8), 1.6, 1.6), dot);
    }
    p.restore();
}

} // namespace

// The two lists run in parallel, and the indexes are positions in doc.elements, so an Order holds
// only for the document it was built from. Elements without an id are left out, and of a repeated
// id the first in draw order stays.
Order frameOrder(const PgWbDoc &doc)
{
    Order out;
    const QList<int> all = PgWb::drawOrder(doc);
    out.index.reserve(all.size());
    out.box.reserve(all.size());
    QSet<QString> seen;
    seen.reserve(all.size());
    for (int i : all) {
        const PgWbElement &e = doc.elements[i];
        if (e.id.isEmpty() || seen.contains(e.id))
            continue;
        seen.insert(e.id);
        out.index << i;
        out.box << reachBox(e);
    }
    return out;
}

namespace {

// Where an element surely paints every pixel opaque: the fill of an opaque rectangle or note inside
// its rounded corners. Empty for any other.
QRectF opaqueCore(const PgWbElement &e)
{
    if (std::clamp(e.opacity, 0.0, 1.0) < 1)
        return {};
    const QRectF r = normalised(e);
    // Insetting all sides by the corner radius leaves the arcs outside: a 100 by 40 rectangle with
    // radius 10 keeps 80 by 20, with radius 20 nothing.
    double in = 0;
    if (e.kind == PgWbKind::sticky)
        in = 3;
    else if (e.kind == PgWbKind::rect && e.hasFill)
        in = std::max(e.radius, 0.0);
    else
        return {};
    return r.width() > 2 * in && r.height() > 2 * in ? r.adjusted(in, in, -in, -in) : QRectF();
}

// Which of the ordered elements a frame draws: those that reach the visible board area and are
// not hidden entirely under opaque fills drawn above them. Found from the top down on a grid of
// cells of the view, a cell counting as hidden only when a fill covers all of it; a crowded
// board then draws its top few layers rather than every element under them.
QList<bool> shownOf(const Frame &f, const Order &order, const QRectF &area, const QRectF &visible,
                    const QString &draftId)
{
    const qsizetype n = order.index.size();
    QList<bool> shown(n, false);
    const double z = std::max(f.zoom, 0.01);
    // Zoomed out, fills are small and only fine cells fit inside them; near, coarser cells keep
    // the count a large element is checked against small.
    const double kCell = z < 0.5 ? 4 : 8;
    const int cols = std::max(1, int(std::ceil(area.width() / kCell))), rows = std::max(1, int(std::ceil(area.height() / kCell)));
    // Past this many cells the grid costs more than it saves.
    const bool grid = qint64(cols) * rows <= 1 << 17;
    // Cells are stored row by row. A 1600 by 1000 area in cells of 8 needs 25000; when the grid is
    // too large it stays empty and only the box test below culls.
    std::vector<char> hidden(grid ? size_t(cols) * size_t(rows) : 0, 0);
    // Gives pixels relative to the area's corner, where the cell grid starts.
    const auto toView = [&](const QRectF &b) {
        return QRectF((b.x() - f.panX) * z - area.x(), (b.y() - f.panY) * z - area.y(), b.width() * z, b.height() * z);
    };
    // An element is tested before its own fill is marked, otherwise it would hide itself.
    for (qsizetype k = n - 1; k >= 0; --k) {
        const PgWbElement &e = f.doc->elements[order.index[k]];
        // These are not painted in this pass, so they must leave before their fills could hide
        // what lies beneath them.
        if (e.id == draftId || (!f.hiddenId.isEmpty() && e.id == f.hiddenId))
            continue;
        const QRectF &box = order.box[k];
        // Compared by hand because QRectF::intersects is false for a box without width or height,
        // which would lose level and upright lines.
        if (box.left() > visible.right() || box.top() > visible.bottom() || box.right() < visible.left() ||
            box.bottom() < visible.top())
            continue;
        if (!grid) {
            shown[k] = true;
            continue;
        }
        // A note's shadow falls 3 units past its box, and antialiasing a pixel past any edge.
        const QRectF ink = toView(box.adjusted(-3, -3, 3, 3)).adjusted(-1, -1, 1, 1);
        // Parts beyond the area are clamped to its edge cells, which keeps the indexes below in
        // range.
        const int c0 = std::clamp(int(std::floor(ink.left() / kCell)), 0, cols - 1);
        const int c1 = std::clamp(int(std::floor(ink.right() / kCell)), 0, cols - 1);
        const int r0 = std::clamp(int(std::floor(ink.top() / kCell)), 0, rows - 1);
        const int r1 = std::clamp(int(std::floor(ink.bottom() / kCell)), 0, rows - 1);
        bool under = true;
        for (int r = r0; r <= r1 && under; ++r)
            for (int c = c0; c <= c1 && under; ++c)
                under = hidden[size_t(r) * size_t(cols) + size_t(c)];
        if (under)
            continue;
        shown[k] = true;
        const QRectF core = opaqueCore(e);
        if (core.isEmpty())
            continue;
        // The cells wholly inside the fill, a pixel in from its antialiased edge.
        const QRectF fill = toView(core).adjusted(1, 1, -1, -1);
        // Rounds inwards, so a partly covered cell stays open: a fill from 10 to 30 with cells of
        // 8 marks only cell 2, from 16 to 24. A fill smaller than a cell may mark none.
        const int fc0 = std::max(0, int(std::ceil(fill.left() / kCell)));
        const int fc1 = std::min(cols, int(std::floor(fill.right() / kCell)));
        const int fr0 = std::max(0, int(std::ceil(fill.top() / kCell)));
        const int fr1 = std::min(rows, int(std::floor(fill.bottom() / kCell)));
        for (int r = fr0; r < fr1; ++r)
            for (int c = fc0; c < fc1; ++c)
                hidden[size_t(r) * size_t(cols) + size_t(c)] = 1;
    }
    return shown;
}

} // namespace

// The order must come from frameOrder for the same document. The count covers painted elements
// only, and is partial when the stop flag ends the loop.
int paintElements(QPainter &p, const Frame &f, const Order &order, const QRectF &area)
{
    if (!f.doc)
        return 0;
    const double z = std::max(f.zoom, 0.01);
    p.save();
    // A pan that lands within rounding of a device pixel lands on it, so that the same board
    // drawn at views a whole number of pixels apart differs only by that move: text is placed by
    // sixty-fourths of a pixel, and a hair either side of one moves a glyph.
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Snaps to a sixty-fourth of a device pixel, but only from within a millionth; other values
    // pass unchanged. At a ratio of 2, 10.00000001 becomes 20.00000002, is taken as 20 and
    // returned as 10.
    const auto exact = [dpr](double v) {
        const double on = std::round(v * dpr * 64) / 64;
        return std::abs(v * dpr - on) < 1e-6 ? on / dpr : v;
    };
    p.translate(exact(-f.panX * z), exact(-f.panY * z));
    p.scale(z, z);
    // The visible area in board units with 40 view pixels to spare on each side, which is 20 units
    // at zoom 2. The spare room is for ink outside an element's box, such as a note's shadow.
    const QRectF visible(f.panX + (area.left() - 40) / z, f.panY + (area.top() - 40) / z, (area.width() + 80) / z,
                         (area.height() + 80) / z);
    // The stored copy of an element being edited is left out here, since paintOverlay draws its
    // draft; otherwise both would show.
    const QString draftId = f.previewOn && f.draft ? f.draft->id : QString();
    const QList<bool> drawn = shownOf(f, order, area, visible, draftId);
    int count = 0;
    for (qsizetype k = 0; k < order.index.size(); ++k) {
        // Polled once per 64 elements to keep it cheap. It breaks out rather than returning, so
        // the painter is still restored.
        if (f.stop && k % 64 == 0 && f.stop->load(std::memory_order_relaxed))
            break;
        if (!drawn[k])
            continue;
        const PgWbElement &e = f.doc->elements[order.index[k]];
        if (!drawSmall(p, e, f.dark, f.kept, z))
            draw(p, e, f.dark, false, f.kept);
        ++count;
    }
    p.restore();
    return count;
}

// Needs f.doc in light mode, where the board's own background is used; dark mode ignores that
// colour. Callers check the document first.
void paintBackdrop(QPainter &p, const Frame &f)
{
    p.fillRect(QRectF(QPointF(0, 0), f.size), f.dark ? TdxRoles::wbPageOnDark() : rgb(f.doc->background));
    dotGrid(p, f, std::max(f.zoom, 0.01));
}

// A draft lies above all elements while it is edited, whatever its place in the draw order. The
// transform is undone before the selection, which works in view pixels.
void paintOverlay(QPainter &p, const Frame &f)
{
    if (f.previewOn && f.draft) {
        const double z = std::max(f.zoom, 0.01);
        p.save();
        p.translate(-f.panX * z, -f.panY * z);
        p.scale(z, z);
        draw(p, *f.draft, f.dark, f.draft->kind == PgWbKind::pen || f.draft->kind == PgWbKind::highlighter, f.kept);
        p.restore();
    }
    drawSelection(p, f);
}

// Builds the order afresh on each call. A missing document paints nothing at all, and the draft is
// not included in the count.
int paintFrame(QPainter &p, const Frame &f)
{
    if (!f.doc)
        return 0;
    paintBackdrop(p, f);
    const int count = paintElements(p, f, frameOrder(*f.doc), QRectF(QPointF(0, 0), f.size));
    paintOverlay(p, f);
    return count;
}

void drawSelection(QPainter &p, const Frame &f)
{
    if (!f.doc || f.sel.isEmpty())
        return;
    const double z = std::max(f.zoom, 0.01);
    // Selected ids that are no longer on the board simply match nothing.
    const QSet<QString> ids(f.sel.begin(), f.sel.end());
    QList<QRectF> boxes;
    for (const PgWbElement &e : f.doc->elements) {
        if (!ids.contains(e.id))
            continue;
        // Boxes are converted to view pixels so that outlines and handles keep their size at any
        // zoom; flat elements get at least one pixel.
        const QRectF b = grownBox(e);
        boxes << QRectF((b.x() - f.panX) * z, (b.y() - f.panY) * z, std::max(b.width() * z, 1.0),
                        std::max(b.height() * z, 1.0));
    }
    if (boxes.isEmpty())
        return;
    p.save();
    p.setBrush(Qt::NoBrush);
    QRectF all = boxes.first();
    QColor faint = TdxRoles::wbSelection();
    faint.setAlpha(128);
    for (const QRectF &b : std::as_const(boxes)) {
        all = all.united(b);
        // With a single element the common frame already shows it, so separate faint boxes appear
        // only from two up.
        if (boxes.size() >= 2) {
            p.setPen(QPen(faint, 1));
            p.drawRect(b);
        }
    }
    all.adjust(-4, -4, 4, 4);
    all.setWidth(std::max(all.width(), 1.0));
    all.setHeight(std::max(all.height(), 1.0));
    const QPen outline(TdxRoles::wbSelection(), 1.5);
    p.setPen(outline);
    p.drawRect(all);
    // Handles signal resizing, so a read-only board shows just the frame. They run clockwise from
    // the top left, corners and side middles in turn.
    if (!f.readOnly) {
        const QPointF c = all.center();
        const QPointF handles[8] = {all.topLeft(),     {c.x(), all.top()},    all.topRight(),   {all.right(), c.y()},
                                    all.bottomRight(), {c.x(), all.bottom()}, all.bottomLeft(), {all.left(), c.y()}};
        p.setBrush(TdxRoles::wbSelectionHandle());
        for (const QPointF &h : handles)
            p.drawRoundedRect(QRectF(h.x() - 4, h.y() - 4, 8, 8), 1.5, 1.5);
    }
    p.restore();
}

} // namespace PgWbRender
