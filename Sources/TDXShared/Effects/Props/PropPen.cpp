#include "PropPen.h"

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
    if (std::fabs(det) < 1e-12f)
        det = 1e-12f;
    p.ia = d / det;
    p.ib = -b / det;
    p.ic = -c / det;
    p.id = a / det;
    return p;
}

C4 Puff(C4 c, const Q &q, float bevel, float gloss, float power, float ambient)
{
    // Light from the upper left and in front, and its half vector with the view direction.
    static const float L[3] = {-0.420758f, -0.621119f, 0.661191f};
    static const float H[3] = {-0.230838f, -0.340761f, 0.911370f};
    const float t = q.d >= 0.f ? 1.f : 1.f - std::min(-q.d / bevel, 1.f);
    const float k = t / std::max(std::sqrt(std::max(1.f - t * t, 0.f)), 0.22f);
    float n[3] = {q.nx * k, q.ny * k, 1.f};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float &v : n)
        v /= len;
    const float shade = ambient + (1.f - ambient) * std::max(n[0] * L[0] + n[1] * L[1] + n[2] * L[2], 0.f) / L[2];
    const float high = std::pow(std::max(n[0] * H[0] + n[1] * H[1] + n[2] * H[2], 0.f), power) * gloss;
    return {std::min(c.r * shade + high, 1.f), std::min(c.g * shade + high, 1.f), std::min(c.b * shade + high, 1.f),
            c.a};
}

void Cubic(std::vector<P2> &poly, P2 p0, P2 p1, P2 p2, P2 p3, int n)
{
    if (n < 1)
        return;
    if (poly.empty())
        poly.push_back(p0);
    for (int i = 1; i <= n; ++i) {
        const float t = float(i) / float(n), u = 1.f - t;
        const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        poly.push_back({w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y});
    }
}

float SdPoly(const P2 *v, size_t n, float x, float y)
{
    if (!v || n < 3)
        return 1e9f;
    // The closing edge first, then a plain run over the rest: branch-free, so it vectorises.
    auto edge = [x, y](P2 a, P2 b, float &best, int &flips) {
        const float ex = a.x - b.x, ey = a.y - b.y, wx = x - b.x, wy = y - b.y;
        const float ee = ex * ex + ey * ey;
        const float t = ee > 1e-6f ? std::clamp((wx * ex + wy * ey) / ee, 0.f, 1.f) : 0.f;
        const float bx = wx - ex * t, by = wy - ey * t;
        best = std::min(best, bx * bx + by * by);
        const int c0 = y >= b.y, c1 = y<a.y, c2 = ex * wy> ey * wx;
        flips += (c0 & c1 & c2) | ((c0 | c1 | c2) ^ 1);
    };
    float best = 1e30f;
    int flips = 0;
    edge(v[n - 1], v[0], best, flips);
    float part[4] = {1e30f, 1e30f, 1e30f, 1e30f};
    int pf[4] = {0, 0, 0, 0};
    size_t i = 1;
    for (; i + 3 < n; i += 4)
        for (size_t k = 0; k < 4; ++k)
            edge(v[i + k - 1], v[i + k], part[k], pf[k]);
    for (; i < n; ++i)
        edge(v[i - 1], v[i], best, flips);
    for (size_t k = 0; k < 4; ++k) {
        best = std::min(best, part[k]);
        flips += pf[k];
    }
    const float d = std::sqrt(best);
    return flips & 1 ? -d : d;
}

PolyIndex IndexPoly(const std::vector<P2> &poly, size_t perRun)
{
    PolyIndex ix;
    ix.v = poly;
    const size_t n = poly.size();
    if (n < 3 || perRun < 1)
        return ix;
    for (size_t from = 0; from < n; from += perRun) {
        PolyIndex::Run r{from, std::min(from + perRun, n), 1e30f, 1e30f, -1e30f, -1e30f};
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

float SdPoly(const PolyIndex &ix, float x, float y)
{
    const size_t n = ix.v.size();
    if (n < 3)
        return 1e9f;
    float best = 1e30f;
    int flips = 0;
    auto run = [&](const PolyIndex::Run &r) {
        for (size_t i = r.from; i < r.to; ++i) {
            const P2 a = ix.v[(i + n - 1) % n], b = ix.v[i];
            const float ex = a.x - b.x, ey = a.y - b.y, wx = x - b.x, wy = y - b.y;
            const float ee = ex * ex + ey * ey;
            const float t = ee > 1e-6f ? std::clamp((wx * ex + wy * ey) / ee, 0.f, 1.f) : 0.f;
            const float bx = wx - ex * t, by = wy - ey * t;
            best = std::min(best, bx * bx + by * by);
            const int c0 = y >= b.y, c1 = y<a.y, c2 = ex * wy> ey * wx;
            flips += (c0 & c1 & c2) | ((c0 | c1 | c2) ^ 1);
        }
    };
    // Runs across the point's height can change the sign; they go first and set a bound for the rest.
    for (const auto &r : ix.runs)
        if (y >= r.y0 && y <= r.y1)
            run(r);
    for (const auto &r : ix.runs) {
        if (y >= r.y0 && y <= r.y1)
            continue;
        const float dx = std::max({r.x0 - x, 0.f, x - r.x1}), dy = std::max({r.y0 - y, 0.f, y - r.y1});
        if (dx * dx + dy * dy < best)
            run(r);
    }
    const float d = std::sqrt(best);
    return flips & 1 ? -d : d;
}

float SegDist(float px, float py, float ax, float ay, float bx, float by)
{
    const float ex = bx - ax, ey = by - ay, wx = px - ax, wy = py - ay;
    const float ee = ex * ex + ey * ey;
    const float t = ee > 1e-12f ? std::clamp((wx * ex + wy * ey) / ee, 0.f, 1.f) : 0.f;
    const float dx = wx - ex * t, dy = wy - ey * t;
    return std::sqrt(dx * dx + dy * dy);
}

float LineDist(const std::vector<P2> &line, float x, float y)
{
    if (line.size() < 2)
        return 1e9f;
    float best = 1e30f;
    for (size_t i = 1; i < line.size(); ++i) {
        const float ax = line[i - 1].x, ay = line[i - 1].y, ex = line[i].x - ax, ey = line[i].y - ay;
        const float wx = x - ax, wy = y - ay, ee = ex * ex + ey * ey;
        const float t = ee > 1e-12f ? std::clamp((wx * ex + wy * ey) / ee, 0.f, 1.f) : 0.f;
        const float dx = wx - ex * t, dy = wy - ey * t;
        best = std::min(best, dx * dx + dy * dy);
    }
    return std::sqrt(best);
}

float EllipseDist(float x, float y, float cx, float cy, float rx, float ry)
{
    const float ux = x - cx, uy = y - cy;
    const float k1x = ux / (rx * rx), k1y = uy / (ry * ry);
    const float k1 = std::sqrt(k1x * k1x + k1y * k1y);
    if (k1 < 1e-6f)
        return -std::min(rx, ry);
    const float k0 = std::sqrt((ux / rx) * (ux / rx) + (uy / ry) * (uy / ry));
    return k0 * (k0 - 1.f) / k1;
}

float BoxDist(float x, float y, float cx, float cy, float bx, float by, float r)
{
    const float dx = std::fabs(x - cx) - bx + r, dy = std::fabs(y - cy) - by + r;
    const float ox = std::max(dx, 0.f), oy = std::max(dy, 0.f);
    return std::min(std::max(dx, dy), 0.f) + std::sqrt(ox * ox + oy * oy) - r;
}

float Smin(float a, float b, float k)
{
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.f, 1.f);
    return b + (a - b) * h - k * h * (1.f - h);
}

} // namespace tandro::fx::props
