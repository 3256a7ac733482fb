// Board geometry: boxes, hit tests, the rubber band, the eraser, moving, resizing and the
// finishing of freehand strokes.
#include "PgWb.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// How far the drawn stroke reaches beyond the geometry: half the width, so 3 for a width of 6.
// Notes and text have no such border, and a negative width counts as 0.
double margin(const PgWbElement &e)
{
    if (e.kind == PgWbKind::sticky || e.kind == PgWbKind::text)
        return 0;
    return std::max(e.width, 0.0) * 0.5;
}

// Turns a box dragged up or left into one with positive size over the same area: x 10 with w -4
// becomes x 6 with w 4.
PgWbBox normal(PgWbBox b)
{
    if (b.w < 0) {
        b.x += b.w;
        b.w = -b.w;
    }
    if (b.h < 0) {
        b.y += b.h;
        b.h = -b.h;
    }
    return b;
}

PgWbBox ptsBox(const QList<PgWbPt> &pts)
{
    // The list must not be empty; callers check that first.
    double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const PgWbPt &p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

double segDist(const PgWbPt &a, const PgWbPt &b, double x, double y)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    // Clamping keeps the nearest point on the segment: from (0,0) to (10,0), the point (13,4)
    // gives t 1.3, cut to 1, and a distance of 5. Ends that coincide leave t at 0, which measures
    // to `a` and avoids a division by zero.
    if (len2 > 1e-12)
        t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// A closed outline of 72 chords. For a radius of 100 they stray less than 0.1 from the true curve.
QList<PgWbPt> ellipsePoly(const PgWbBox &b)
{
    const double rx = b.w / 2, ry = b.h / 2, cx = b.x + rx, cy = b.y + ry;
    QList<PgWbPt> out;
    out.reserve(73);
    out.append({cx + rx, cy});
    for (int k = 1; k <= 72; ++k) {
        const double t = k * 2 * std::numbers::pi / 72;
        out.append({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return out;
}

double edgeDist(const PgWbElement &e, double x, double y)
{
    // Measures to the outline only, so the centre of a 100 by 40 rectangle is 20 away, not 0. The
    // first corner is repeated to close the loop.
    const PgWbBox b = PgWb::geomBox(e);
    if (e.kind == PgWbKind::ellipse)
        return PgWb::distPolyline(ellipsePoly(b), x, y);
    return PgWb::distPolyline({{b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}, {b.x, b.y}}, x,
                              y);
}

bool inGrown(const PgWbBox &b, double x, double y, double tol)
{
    return x >= b.x - tol && x <= b.x + b.w + tol && y >= b.y - tol && y <= b.y + b.h + tol;
}

bool hitOne(const PgWbElement &e, double x, double y, double tol)
{
    const double m = margin(e);
    if (PgWbKinds::isPts(e.kind))
        return PgWb::distPolyline(e.pts, x, y) <= m + tol;
    const PgWbBox b = PgWb::geomBox(e);
    if (e.kind == PgWbKind::sticky || e.kind == PgWbKind::text)
        return inGrown(b, x, y, tol);
    // Without a fill only the outline can be hit, so a click inside an empty shape reaches what
    // lies beneath it.
    if (e.kind == PgWbKind::rect) {
        if (e.hasFill && inGrown(b, x, y, tol))
            return true;
        return edgeDist(e, x, y) <= m + tol;
    }
    const double rx = b.w / 2, ry = b.h / 2;
    // The ellipse equation with both radii grown by the tolerance. The checks keep a flat ellipse
    // from dividing by zero; it is then judged by its outline alone.
    if (e.hasFill && rx + tol > 0 && ry + tol > 0) {
        const double u = (x - (b.x + rx)) / (rx + tol), v = (y - (b.y + ry)) / (ry + tol);
        if (u * u + v * v <= 1)
            return true;
    }
    return edgeDist(e, x, y) <= m + tol;
}

} // namespace

namespace PgWb {

PgWbBox geomBox(const PgWbElement &e)
{
    // The stroke's width is not included; callers add `margin` where they need the drawn extent.
    if (PgWbKinds::isPts(e.kind))
        return e.pts.isEmpty() ? PgWbBox{e.x, e.y, 0, 0} : ptsBox(e.pts);
    return normal({e.x, e.y, e.w, e.h});
}

PgWbBox docBounds(const PgWbDoc &doc)
{
    if (doc.elements.isEmpty())
        return {};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The first element sets the bounds outright. Starting from zeros would pull the origin in, so
    // a lone element at 100,100 would give bounds reaching back to 0,0.
    bool first = true;
    for (const PgWbElement &e : doc.elements) {
        const PgWbBox b = geomBox(e);
        const double m = margin(e);
        const double l = b.x - m, t = b.y - m, r = b.x + b.w + m, btm = b.y + b.h + m;
        if (first) {
            x0 = l, y0 = t, x1 = r, y1 = btm;
            first = false;
        } else {
            x0 = std::min(x0, l), y0 = std::min(y0, t), x1 = std::max(x1, r), y1 = std::max(y1, btm);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

double distPolyline(const QList<PgWbPt> &pts, double x, double y)
{
    // Larger than any sensible tolerance, so an element without points is never hit.
    if (pts.isEmpty())
        return 1e30;
    if (pts.size() == 1)
        return std::hypot(x - pts[0].x, y - pts[0].y);
    double best = 1e30;
    for (qsizetype i = 1; i < pts.size(); ++i)
        best = std::min(best, segDist(pts[i - 1], pts[i], x, y));
    return best;
}

QString hitTest(const PgWbDoc &doc, double x, double y, double tol)
{
    tol = std::max(tol, 0.0);
    const QList<int> order = zOrder(doc);
    // Walks the order from its end, so where elements overlap the last one in z order wins.
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        const PgWbElement &e = doc.elements[order[i]];
        if (hitOne(e, x, y, tol))
            return e.id;
    }
    return {};
}

QStringList hitRect(const PgWbDoc &doc, PgWbBox r)
{
    r = normal(r);
    QStringList out;
    for (int i : zOrder(doc)) {
        const PgWbElement &e = doc.elements[i];
        const PgWbBox b = geomBox(e);
        const double m = margin(e);
        // An element counts only if it lies wholly inside, stroke included: one spanning 0 to 10
        // with width 2 needs a band from -1 to 11.
        if (b.x - m >= r.x && b.y - m >= r.y && b.x + b.w + m <= r.x + r.w && b.y + b.h + m <= r.y + r.h)
            out.append(e.id);
    }
    return out;
}

QStringList eraseAt(const PgWbDoc &doc, double x, double y, double r)
{
    r = std::max(r, 0.0);
    QStringList out;
    for (int i : zOrder(doc)) {
        const PgWbElement &e = doc.elements[i];
        if (e.kind == PgWbKind::sticky || e.kind == PgWbKind::text)
            continue;
        // Shapes are erased by their outline even when filled, unlike in `hitTest`, where the fill
        // counts too.
        const double d = PgWbKinds::isPts(e.kind) ? distPolyline(e.pts, x, y) : edgeDist(e, x, y);
        if (d <= r + margin(e))
            out.append(e.id);
    }
    return out;
}

void move(PgWbElement &e, double dx, double dy)
{
    // Both forms of geometry move together, since `geomBox` falls back to x and y when a
    // point-based element has no points.
    e.x += dx;
    e.y += dy;
    for (PgWbPt &p : e.pts) {
        p.x += dx;
        p.y += dy;
    }
}

void resize(PgWbElement &e, PgWbBox box)
{
    box = normal(box);
    const double m = margin(e);
    // The given box is the drawn extent, so the stroke is taken off each side: a width of 100 with
    // a stroke of 4 leaves 96. A box smaller than the stroke gives size 0, not a negative one.
    const PgWbBox nb{box.x + m, box.y + m, std::max(box.w - 2 * m, 0.0), std::max(box.h - 2 * m, 0.0)};
    if (!PgWbKinds::isPts(e.kind)) {
        e.x = nb.x, e.y = nb.y, e.w = nb.w, e.h = nb.h;
        return;
    }
    if (e.pts.isEmpty())
        return;
    const PgWbBox ob = ptsBox(e.pts);
    for (PgWbPt &p : e.pts) {
        // Points scale in proportion to the old box. An axis with next to no extent cannot be
        // scaled without dividing by about zero, so it is centred instead: a vertical line put in
        // a box at x 20 with width 40 lands at x 40.
        p.x = ob.w > 1e-4 ? nb.x + (p.x - ob.x) * nb.w / ob.w : nb.x + nb.w / 2 - ob.w / 2 + (p.x - ob.x);
        p.y = ob.h > 1e-4 ? nb.y + (p.y - ob.y) * nb.h / ob.h : nb.y + nb.h / 2 - ob.h / 2 + (p.y - ob.y);
    }
}

// Thins a line: a point stays only if it lies more than `eps` from the chord of its range, and the
// two ends always stay. With eps 0.5, (0,0), (5,0.3), (10,0) loses its middle point, while (5,2)
// in its place would be kept.
QList<PgWbPt> rdp(const QList<PgWbPt> &pts, double eps)
{
    const qsizetype n = pts.size();
    if (n <= 2)
        return pts;
    std::vector<char> keep(size_t(n), 0);
    keep[0] = keep[size_t(n - 1)] = 1;
    // An explicit stack in place of recursion, so a long stroke cannot exhaust the call stack.
    std::vector<std::pair<qsizetype, qsizetype>> stack{{0, n - 1}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b - a < 2)
            continue;
        const PgWbPt &pa = pts[a];
        const PgWbPt &pb = pts[b];
        const bool tiny = std::hypot(pb.x - pa.x, pb.y - pa.y) < 1e-6;
        double best = -1;
        qsizetype at = -1;
        for (qsizetype i = a + 1; i < b; ++i) {
            const double d = tiny ? std::hypot(pts[i].x - pa.x, pts[i].y - pa.y) : segDist(pa, pb, pts[i].x, pts[i].y);
            if (d > best) {
                best = d;
                at = i;
            }
        }
        if (best > eps) {
            keep[size_t(at)] = 1;
            // The kept point ends one range and starts the next. Both are shorter than the range
            // just split, so the loop ends.
            stack.push_back({a, at});
            stack.push_back({at, b});
        }
    }
    QList<PgWbPt> out;
    for (qsizetype i = 0; i < n; ++i) {
        if (keep[size_t(i)])
            out.append(pts[i]);
    }
    return out;
}

QList<PgWbPt> smooth(const QList<PgWbPt> &pts)
{
    QList<PgWbPt> clean;
    for (const PgWbPt &p : pts) {
        // NaN points are dropped first, since they would spread into their neighbours through the
        // averaging below. Near repeats of the previous point add no shape and go as well.
        if (std::isnan(p.x) || std::isnan(p.y))
            continue;
        if (!clean.isEmpty() && std::fabs(p.x - clean.last().x) < 1e-4 && std::fabs(p.y - clean.last().y) < 1e-4)
            continue;
        clean.append(p);
    }
    if (clean.size() < 3)
        return clean;
    // Each pass cuts the corners by replacing every segment with its quarter points, 2 and 6 for a
    // segment from 0 to 8, and keeps the two ends. That doubles the count, so 3 points become 6
    // and then 12.
    for (int pass = 0; pass < 2; ++pass) {
        QList<PgWbPt> next;
        next.reserve(clean.size() * 2);
        next.append(clean.first());
        for (qsizetype i = 0; i + 1 < clean.size(); ++i) {
            const PgWbPt &a = clean[i];
            const PgWbPt &b = clean[i + 1];
            next.append({0.75 * a.x + 0.25 * b.x, 0.75 * a.y + 0.25 * b.y});
            next.append({0.25 * a.x + 0.75 * b.x, 0.25 * a.y + 0.75 * b.y});
        }
        next.append(clean.last());
        clean = std::move(next);
    }
    // Removes the points the passes added where the line is nearly straight, so the stored stroke
    // stays small.
    return rdp(clean, 0.5);
}

} // namespace PgWb
