/*
 * Classifies a freehand stroke by measurement, in view points so that both axes weigh the same.
 * The order of tests matters: tiny strokes drop out first, a nearly straight one becomes a line,
 * and only a nearly closed loop round its box centre is compared with rectangle, ellipse and
 * diamond. An ambiguous result gives nullopt instead of the nearest shape.
 */
#include "ShapeRecognizer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tandro::annotation {

namespace {

struct P
{
    double x, y;
};

double dist(P a, P b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The projection is clamped to the segment, so a point past an end is measured to that end; a
// zero-length segment counts as its start.
double segmentDistance(P p, P a, P b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return dist(p, {a.x + t * dx, a.y + t * dy});
}

} // namespace

std::optional<InkObject> recognizeShape(const InkObject &stroke, double w, double h)
{
    const double W = std::max(w, 1.0);
    const double H = std::max(h, 1.0);
    const size_t n = stroke.pts.size();
    if (n <= 3)
        return std::nullopt;
    std::vector<P> pts;
    pts.reserve(n);
    for (const InkPoint &q : stroke.pts)
        pts.push_back({q.x * W, q.y * H});

    auto make = [&](InkTool kind, P a, P b) {
        InkObject o = stroke;
        o.type = kind;
        o.pts = {{std::clamp(a.x / W, 0.0, 1.0), std::clamp(a.y / H, 0.0, 1.0)},
                 {std::clamp(b.x / W, 0.0, 1.0), std::clamp(b.y / H, 0.0, 1.0)}};
        return o;
    };

    double length = 0;
    double minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            length += dist(pts[i - 1], pts[i]);
        minX = std::min(minX, pts[i].x);
        maxX = std::max(maxX, pts[i].x);
        minY = std::min(minY, pts[i].y);
        maxY = std::max(maxY, pts[i].y);
    }
    const double bw = maxX - minX, bh = maxY - minY;
    const double big = std::max(bw, bh);
    if (length < 24 || big < 16)
        return std::nullopt;

    const P a = pts.front(), z = pts.back();
    const double chord = dist(a, z);
    // A chord of 100 points allows 115 points of ink and a deviation of 7; short chords are
    // allowed 5.
    if (chord >= 20 && length <= 1.15 * chord) {
        double dev = 0;
        for (const P &p : pts)
            dev = std::max(dev, segmentDistance(p, a, z));
        if (dev <= std::max(0.07 * chord, 5.0)) {
            const double angle = std::atan2(std::abs(z.y - a.y), std::abs(z.x - a.x)) * 57.29578;
            // Within 4 degrees of an axis the end point moves to make the line exact; the start
            // stays put.
            const P end = angle < 4 ? P{z.x, a.y} : angle > 86 ? P{a.x, z.y} : z;
            return make(InkTool::Line, a, end);
        }
    }

    // Past this test hx and hy are at least 6, so the divisions below never meet zero.
    const double small = std::min(bw, bh);
    if (small < 12 || small < 0.12 * big)
        return std::nullopt;
    const double m = (bw + bh) / 2;
    if (chord > std::max(0.3 * m, 14.0) || length > (bw + bh) * 3.2 * 1.25)
        return std::nullopt;

    const P c{(minX + maxX) / 2, (minY + maxY) / 2};
    const double hx = bw / 2, hy = bh / 2;
    // Angles are taken with the box scaled to a square, and 14 of the 16 sectors must hold a
    // point, which rejects open arcs.
    std::array<bool, 16> sectors{};
    for (const P &p : pts) {
        const double angle = std::atan2((p.y - c.y) / hy, (p.x - c.x) / hx) + 3.14159265;
        sectors[size_t(std::clamp(int(angle / 6.2831853 * 16), 0, 15))] = true;
    }
    if (std::count(sectors.begin(), sectors.end(), true) < 14)
        return std::nullopt;

    double eRect = 0, eEllipse = 0, eDiamond = 0;
    for (const P &p : pts) {
        const double dx = p.x - c.x, dy = p.y - c.y;
        const double d = std::hypot(dx, dy);
        eRect += std::min({p.x - minX, maxX - p.x, p.y - minY, maxY - p.y});
        const double e = std::sqrt((dx / hx) * (dx / hx) + (dy / hy) * (dy / hy));
        // e is the point's distance from the centre relative to the ellipse on the same ray: d =
        // 50 with e = 1.25 misses by 10 points. q does this for the diamond.
        eEllipse += e > 0.0001 ? d * std::abs(1 - 1 / e) : std::min(hx, hy);
        const double q = std::abs(dx) / hx + std::abs(dy) / hy;
        eDiamond += q > 0.0001 ? d * std::abs(1 - 1 / q) : std::min(hx, hy);
    }
    const double norm = m * double(n);
    eRect /= norm;
    eEllipse /= norm;
    eDiamond /= norm;

    const std::array<P, 4> corners{P{minX, minY}, P{maxX, minY}, P{maxX, maxY}, P{minX, maxY}};
    // Four corners reached means a rectangle or nothing, two or three is ambiguous, and fewer
    // leaves the ellipse and the diamond.
    int reached = 0;
    for (const P &corner : corners) {
        double nearest = 1e9;
        for (const P &p : pts)
            nearest = std::min(nearest, dist(p, corner));
        if (nearest < 0.12 * m)
            ++reached;
    }
    const P lo{minX, minY}, hi{maxX, maxY};
    if (reached == 4)
        return eRect < 0.085 ? std::optional(make(InkTool::Rect, lo, hi)) : std::nullopt;
    if (reached >= 2)
        return std::nullopt;
    const double best = std::min(eEllipse, eDiamond), other = std::max(eEllipse, eDiamond);
    // The better fit must also win clearly: 0.05 against 0.06 fails, because it exceeds 0.048.
    if (best > 0.075 || best > 0.8 * other)
        return std::nullopt;
    return make(eEllipse <= eDiamond ? InkTool::Ellipse : InkTool::Diamond, lo, hi);
}

} // namespace tandro::annotation
