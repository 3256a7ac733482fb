// Value noise and the stroke font of the frame painters.

#include "FramesFx.h"
#include "SmoothStep.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace tandro::fx::frm {

// Text looks up each character's stroke string, parses it into polylines, scales them to the
// requested size and paints them by distance. Separately, Fbm sums four octaves of Noise, which
// interpolates between the hashed corner values from Lattice. Nothing here keeps state, so equal
// arguments always give equal noise and glyph shapes.
float Lattice(int i, int j)
{
    // Unsigned arithmetic wraps by definition, so negative cells and overflowing products still
    // hash predictably.
    uint32_t h = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u;
    h ^= h << 13;
    return float((h * (h * h * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu) / 2147483648.f;
}

float Noise(float x, float y)
{
    // Floor, not a plain cast, keeps cells continuous below zero: -0.25 falls in cell -1 with
    // fraction 0.75.
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const int ix = int(fx0), iy = int(fy0);
    const float fx = tandro::smoothstep(x - fx0), fy = tandro::smoothstep(y - fy0);
    const float a = Lattice(ix, iy), b = Lattice(ix + 1, iy);
    const float c = Lattice(ix, iy + 1), d = Lattice(ix + 1, iy + 1);
    const float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

float Fbm(float x, float y)
{
    // The weights add up to 0.9375, the upper bound. The offsets keep the octaves from sharing a
    // lattice corner at the origin.
    return 0.5f * Noise(x, y) + 0.25f * Noise(2.03f * x + 17.1f, 2.03f * y + 3.7f) +
           0.125f * Noise(4.1f * x + 5.3f, 4.1f * y + 11.9f) + 0.0625f * Noise(8.3f * x + 2.1f, 8.3f * y + 7.7f);
}

namespace {

// Strokes in a 4 x 6 cell, "|" between strokes, points as "x,y".
const char *Glyph(char ch)
{
    switch (ch) {
    case '0':
    case 'O':
        return "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0";
    case '1':
        return "1,1 2,0 2,6|1,6 3,6";
    case '2':
        return "0,1 1,0 3,0 4,1 4,2 0,6 4,6";
    case '3':
        return "0,0 4,0 2,2.5 3,2.5 4,3.5 4,5 3,6 1,6 0,5";
    case '4':
        return "3,6 3,0 0,4 4,4";
    case '5':
        return "4,0 0,0 0,2.5 3,2.5 4,3.5 4,5 3,6 0,6";
    case '6':
        return "3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.5 3,2.5 0,2.5";
    case '7':
        return "0,0 4,0 1.5,6";
    case '8':
        return "1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3 1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3";
    case '9':
        return "4,3.5 1,3.5 0,2.5 0,1 1,0 3,0 4,1 4,5 3,6 1,6";
    case 'A':
        return "0,6 0,2 2,0 4,2 4,6|0,3.5 4,3.5";
    case 'T':
        return "0,0 4,0|2,0 2,6";
    case 'N':
        return "0,6 0,0 4,6 4,0";
    case 'D':
        return "0,0 0,6 2.5,6 4,4.5 4,1.5 2.5,0 0,0";
    case 'R':
        return "0,6 0,0 3,0 4,1 4,2 3,3 0,3|1.5,3 4,6";
    case '>':
        // A closed outline, because Text fills this glyph instead of stroking it.
        return "0,0.5 4,3 0,5.5 0,0.5";
    default:
        // Text draws nothing for a null glyph but still advances, which is how a space works.
        return nullptr;
    }
}

std::vector<Pts> Parse(const char *g)
{
    // Begins with one open stroke, and each bar opens another: the string for '1' gives strokes of
    // three and two points.
    std::vector<Pts> strokes(1);
    const char *p = g;
    while (*p) {
        if (*p == '|') {
            strokes.emplace_back();
            ++p;
            continue;
        }
        if (*p == ' ') {
            ++p;
            continue;
        }
        // In the C locale's notation whatever the user's locale: "1.5" is one and a half.
        const char *stop = p + std::strlen(p);
        float x = 0, y = 0;
        auto r = std::from_chars(p, stop, x);
        // Reading r.ptr is valid even at the end, since stop is the terminating zero. Malformed
        // input ends parsing and keeps the points read so far.
        if (r.ec != std::errc() || *r.ptr != ',')
            break;
        p = r.ptr + 1;
        r = std::from_chars(p, stop, y);
        if (r.ec != std::errc())
            break;
        p = r.ptr;
        strokes.back().Add(x, y);
    }
    return strokes;
}

} // namespace

void Text(Img &img, const char *s, float x, float y, float size, float stroke, Col c)
{
    // Cells are six units high: at size 12 a unit is 2 pixels, a glyph is 8 wide and the pen
    // advances 10.8.
    const float unit = size / 6.f;
    float pen = x;
    for (const char *ch = s; *ch; ++ch, pen += 0.9f * size) {
        const char *g = Glyph(*ch);
        if (!g)
            continue;
        std::vector<Pts> strokes = Parse(g);
        for (Pts &st : strokes)
            for (size_t k = 0; k < st.xs.size(); ++k) {
                st.xs[k] = pen + st.xs[k] * unit;
                st.ys[k] = y + st.ys[k] * unit;
            }
        const bool filled = *ch == '>';
        ForRect(img, pen - stroke, y - stroke, pen + 4.f * unit + stroke, y + size + stroke,
                [&](float px, float py, float *pixel) {
                    float d = 1e30f;
                    for (const Pts &st : strokes) {
                        if (st.xs.size() < 2)
                            continue;
                        if (filled) {
                            d = std::min(d, PolyDist(st, px, py));
                            continue;
                        }
                        // Taking the minimum over all segments merges them into one shape, so each
                        // pixel is blended once and translucent text does not darken where strokes
                        // meet.
                        for (size_t k = 1; k < st.xs.size(); ++k)
                            d = std::min(d, SegDist(px, py, st.xs[k - 1], st.ys[k - 1], st.xs[k], st.ys[k]) -
                                                stroke / 2.f);
                    }
                    Over(pixel, c.r, c.g, c.b, c.a * Cov(d));
                });
    }
}

} // namespace tandro::fx::frm
