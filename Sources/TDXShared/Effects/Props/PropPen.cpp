/*
 * Works out the pen's inverse, the lit shading of pillow-like shapes, flattened cubics, and
 * distances to polygons and open lines cut into runs. An index must be built before its distance
 * is asked for: it copies the vertices and boxes each run, and the query uses those boxes to pass
 * over runs that cannot beat the best squared distance so far. The queries write nothing to the
 * index, while the shading keeps a small cache per thread.
 */
#include "PropPen.h"

#include <limits>

namespace tandro::fx::props {

Pen MakePen(Sheet &sheet, float a, float b, float c, float d, float tx, float ty)
{
    Pen p;
    p.sheet = &sheet;
    p.a = a;
    p.b = b;
    p.c = c;
    p.d = d;
    p.tx = tx;
    p.ty = ty;
    float det = a * d - b * c;
    // A mirrored pen has a negative determinant and passes unchanged; only a nearly flat one is
    // replaced, which avoids a division by zero but leaves ia..id no longer undoing a..d.
    if (std::fabs(det) < 1e-12f)
        det = 1e-12f;
    p.ia = d / det;
    p.ib = -b / det;
    p.ic = -c / det;
    p.id = a / det;
    return p;
}

namespace {

// x to the power p, by squaring for the whole powers the highlights use (within a step or two
// of the last bit of std::pow).
float Power(float x, float p)
{
    // Written as a negation so that a NaN power goes to std::pow too.
    if (!(p >= 1.f && p <= 64.f) || p != std::floor(p))
        return std::pow(x, p);
    float r = 1.f, b = x;
    // For p = 10 (binary 1010), b runs through x, x^2, x^4, x^8 and r picks up x^2 and x^8.
    for (int k = int(p); k > 0; k >>= 1) {
        if (k & 1)
            r *= b;
        b *= b;
    }
    return r;
}

} // namespace

C4 Puff(C4 c, const Q &q, float bevel, float gloss, float power, float ambient)
{
    // Light from the upper left and in front, and its half vector with the view direction.
    static const float L[3] = {-0.420758f, -0.621119f, 0.661191f};
    static const float H[3] = {-0.230838f, -0.340761f, 0.911370f};
    // t is 1 on the edge and outside, falling to 0 at depth bevel: with bevel 4 and d = -1 it is
    // 0.75. A zero bevel gives 0 everywhere inside.
    const float t = q.d >= 0.f ? 1.f : 1.f - std::min(-q.d / bevel, 1.f);
    auto light = [&](float nx, float ny, float &shade, float &high) {
        // Slope of a quarter round: t = 0.6 gives 0.6 / 0.8 = 0.75, so the unit normal leans 0.6
        // outward and 0.8 forward. The 0.22 floor keeps the rim, where the root is 0, from
        // dividing by zero.
        const float k = t / std::max(std::sqrt(std::max(1.f - t * t, 0.f)), 0.22f);
        float n[3] = {nx * k, ny * k, 1.f};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float &v : n)
            v /= len;
        // Dividing by L[2] makes a viewer-facing normal come out at exactly full shade, so flat
        // areas keep the paint's own colour; slopes turned to the light pass 1, hence the cap on
        // the result.
        shade = ambient + (1.f - ambient) * std::max(n[0] * L[0] + n[1] * L[1] + n[2] * L[2], 0.f) / L[2];
        high = Power(std::max(n[0] * H[0] + n[1] * H[1] + n[2] * H[2], 0.f), power) * gloss;
    };
    float shade, high;
    // q.nx and q.ny go unread here, so a paint wrapped in Within with a depth of at least bevel
    // may be handed the zero normals Fill gives deep inside.
    if (t == 0.f) {
        // Past the bevel the normal faces the viewer: the light depends on the paint's constants alone.
        thread_local float lastGloss = std::numeric_limits<float>::quiet_NaN(), lastPower = 0, lastAmbient = 0,
                           lastShade = 0, lastHigh = 0;
        if (!(gloss == lastGloss && power == lastPower && ambient == lastAmbient)) {
            light(0.f, 0.f, lastShade, lastHigh);
            lastGloss = gloss;
            lastPower = power;
            lastAmbient = ambient;
        }
        shade = lastShade;
        high = lastHigh;
    } else {
        light(q.nx, q.ny, shade, high);
    }
    return {std::min(c.r * shade + high, 1.f), std::min(c.g * shade + high, 1.f), std::min(c.b * shade + high, 1.f),
            c.a};
}

void Cubic(std::vector<P2> &poly, P2 p0, P2 p1, P2 p2, P2 p3, int n)
{
    if (n < 1)
        return;
    // When chaining, p0 should equal the last point already there, or a straight segment joins the
    // two. The final step has u = 0 and so ends on p3.
    if (poly.empty())
        poly.push_back(p0);
    for (int i = 1; i <= n; ++i) {
        const float t = float(i) / float(n), u = 1.f - t;
        const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        poly.push_back({w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
    }
}

PolyIndex IndexPoly(const std::vector<P2> &poly, size_t perRun)
{
    PolyIndex ix;
    ix.v = poly;
    const size_t n = poly.size();
    // A perRun of 0 would never advance the loop below. Under three points the vertices are still
    // kept, and SdPoly answers 1e9 from their count.
    if (n < 3 || perRun < 1)
        return ix;
    for (size_t i = 0; i < n; ++i) {
        // Edge 0 closes the polygon, from the last vertex to the first.
        const P2 a = poly[i == 0 ? n - 1 : i - 1], b = poly[i];
        const float ex = a.x - b.x, ey = a.y - b.y;
        ix.edges.push_back({b.x, b.y, ex, ey, ex * ex + ey * ey, a.y});
    }
    for (size_t from = 0; from < n; from += perRun) {
        PolyIndex::Run r{from, std::min(from + perRun, n), 1e30f, 1e30f, -1e30f, -1e30f};
        // Each edge's start vertex is boxed as well, so the box holds whole edges; otherwise
        // SdPoly could miss a crossing on the edge that enters the run.
        for (size_t i = r.from; i < r.to; ++i)
            for (const P2 &p : {poly[(i + n - 1) % n], poly[i]}) {
                r.x0 = std::min(r.x0, p.x);
                r.y0 = std::min(r.y0, p.y);
                r.x1 = std::max(r.x1, p.x);
                r.y1 = std::max(r.y1, p.y);
            }
        ix.runs.push_back(r);
    }
    return ix;
}

LineRuns IndexLine(const std::vector<P2> &line, size_t perRun)
{
    LineRuns ix;
    ix.v = line;
    if (line.size() < 2 || perRun < 1)
        return ix;
    const size_t segments = line.size() - 1;
    for (size_t from = 0; from < segments; from += perRun) {
        LineRuns::Run r{from, std::min(from + perRun, segments), 1e30f, 1e30f, -1e30f, -1e30f};
        // Inclusive, because the last segment ends at vertex r.to, which is at most the line's
        // last index.
        for (size_t i = r.from; i <= r.to; ++i) {
            r.x0 = std::min(r.x0, line[i].x);
            r.y0 = std::min(r.y0, line[i].y);
            r.x1 = std::max(r.x1, line[i].x);
            r.y1 = std::max(r.y1, line[i].y);
        }
        ix.runs.push_back(r);
    }
    return ix;
}

float LineDist(const LineRuns &ix, float x, float y)
{
    if (ix.v.size() < 2)
        return 1e9f;
    float best = 1e30f;
    auto run = [&](const LineRuns::Run &r) {
        for (size_t i = r.from; i < r.to; ++i) {
            const float ax = ix.v[i].x, ay = ix.v[i].y, ex = ix.v[i + 1].x - ax, ey = ix.v[i + 1].y - ay;
            const float wx = x - ax, wy = y - ay, ee = ex * ex + ey * ey;
            const float t = ee > 1e-12f ? std::clamp((wx * ex + wy * ey) / ee, 0.f, 1.f) : 0.f;
            const float dx = wx - ex * t, dy = wy - ey * t;
            best = std::min(best, dx * dx + dy * dy);
        }
    };
    // Squared distance to the run's box, 0 inside it, and never more than that to a segment in the
    // run: a box 0..4 by 0..2 seen from (7, 6) gives 9 + 16 = 25.
    auto gap = [&](const LineRuns::Run &r) {
        const float dx = std::max({r.x0 - x, 0.f, x - r.x1}), dy = std::max({r.y0 - y, 0.f, y - r.y1});
        return dx * dx + dy * dy;
    };
    // The nearest run first sets a bound that the others rarely beat.
    size_t near = 0;
    float nearGap = 1e30f;
    for (size_t k = 0; k < ix.runs.size(); ++k)
        if (const float g = gap(ix.runs[k]); g < nearGap) {
            nearGap = g;
            near = k;
        }
    // Needs at least one run, which IndexLine provides for two or more points and a perRun of at
    // least 1.
    run(ix.runs[near]);
    for (size_t k = 0; k < ix.runs.size(); ++k)
        if (k != near && gap(ix.runs[k]) < best)
            run(ix.runs[k]);
    return std::sqrt(best);
}

float SdPoly(const PolyIndex &ix, float x, float y)
{
    const size_t n = ix.v.size();
    if (n < 3)
        return 1e9f;
    float best = 1e30f;
    int flips = 0;
    const PolyIndex::Edge *edges = ix.edges.data();
    // Squared distance to the edge from a point at (wx, wy) off the edge's start.
    const auto edgeGap = [](const PolyIndex::Edge &e, float wx, float wy) {
        const float t = e.ee > 1e-6f ? std::clamp((wx * e.ex + wy * e.ey) / e.ee, 0.f, 1.f) : 0.f;
        const float bx = wx - e.ex * t, by = wy - e.ey * t;
        return bx * bx + by * by;
    };
    auto run = [&](const PolyIndex::Run &r) {
        for (size_t i = r.from; i < r.to; ++i) {
            const PolyIndex::Edge &e = edges[i];
            const float wx = x - e.bx, wy = y - e.by;
            best = std::min(best, edgeGap(e, wx, wy));
            // An edge counts when all three tests hold or none does: the point's height lies in
            // its half-open span and the point is on one given side. A vertex shared by two edges
            // is thus not counted twice, and horizontal edges never count. In the square (0,
            // 0)-(4, 4), the point (1, 1) flips only on the edge x = 4, so the count is odd:
            // inside.
            const int c0 = y >= e.by, c1 = y<e.ay, c2 = e.ex * wy> e.ey * wx;
            flips += (c0 & c1 & c2) | ((c0 | c1 | c2) ^ 1);
        }
    };
    // The other runs change only the distance: nearest first, until the rest are too far.
    auto reach = [&](const PolyIndex::Run &r) {
        for (size_t i = r.from; i < r.to; ++i) {
            const PolyIndex::Edge &e = edges[i];
            const float wx = x - e.bx, wy = y - e.by;
            best = std::min(best, edgeGap(e, wx, wy));
        }
    };
    auto gap = [&](const PolyIndex::Run &r) {
        const float dx = std::max({r.x0 - x, 0.f, x - r.x1}), dy = std::max({r.y0 - y, 0.f, y - r.y1});
        return dx * dx + dy * dy;
    };
    // Runs across the point's height can change the sign; they go first and set a bound for the rest.
    constexpr size_t kSorted = 64;
    float gaps[kSorted];
    const PolyIndex::Run *rest[kSorted];
    size_t m = 0;
    for (const auto &r : ix.runs) {
        // These runs are walked however far away they are, since a skipped crossing would turn the
        // sign. A run wholly above or below the point cannot flip it.
        if (y >= r.y0 && y <= r.y1)
            run(r);
        else if (ix.runs.size() <= kSorted) {
            gaps[m] = gap(r);
            rest[m++] = &r;
        }
    }
    // Too many runs for the fixed arrays: they are taken in index order, still skipping those
    // whose box is no nearer than the best.
    if (ix.runs.size() > kSorted) {
        for (const auto &r : ix.runs)
            if (!(y >= r.y0 && y <= r.y1) && gap(r) < best)
                reach(r);
    }
    while (m > 0) {
        size_t k = 0;
        for (size_t q = 1; q < m; ++q)
            if (gaps[q] < gaps[k])
                k = q;
        // The smallest remaining gap cannot improve the result, so neither can the others.
        if (!(gaps[k] < best))
            break;
        reach(*rest[k]);
        // The last entry fills the hole, as the order of the remainder does not matter.
        gaps[k] = gaps[--m];
        rest[k] = rest[m];
    }
    const float d = std::sqrt(best);
    return flips & 1 ? -d : d;
}

} // namespace tandro::fx::props
