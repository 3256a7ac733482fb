/*
 * Draws each prop once into premultiplied 32-bit pixels, halves it into a chain of smaller levels,
 * and blends a level, or a mix of two, into a video frame through an affine map. ReadyMip starts a
 * background build and returns null until it is published, while BuildMipNow builds on the calling
 * thread; both go through RunBuild, which holds one lock so that builds run singly. A published
 * Mip is not changed or freed here, so BlendMip can read it without a lock. Tile maps made along
 * with the levels let the blend pass over clear areas quickly.
 */
#include "PropMip.h"

#include "FxLib.h"
#include "PropArt.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

namespace tandro::fx::props {

// The position in this table is the art number that the build functions take, so the order must
// match the callers' numbers. A row gives width, height, pixels per unit and the drawing function:
// 244 by 55 at 2 becomes 488 by 110 pixels.
const ArtDef kArt[kArtCount] = {{300, 215, 2, ArtBubble},      {1000, 150, 1.28f, ArtLightsStrip},
                                {100, 100, 1, ArtGlow<0>},     {100, 100, 1, ArtGlow<1>},
                                {100, 100, 1, ArtGlow<2>},     {100, 100, 1, ArtGlow<3>},
                                {100, 100, 1, ArtGlow<4>},     {100, 100, 1, ArtGlow<5>},
                                {244, 55, 2, ArtPixelGlasses}, {150, 140, 2, ArtSprout},
                                {244, 62, 2, ArtRainbow},      {190, 150, 2, ArtPizza},
                                {250, 182, 2, ArtCapCrown},    {250, 112, 2, ArtCapBrim},
                                {236, 236, 2, ArtHalo},        {240, 182, 2, ArtMask},
                                {190, 124, 2, ArtCrown},       {110, 104, 2, ArtHeart},
                                {250, 175, 2, ArtCatEars},     {250, 182, 2, ArtCapLogo}};

namespace {

// Null until a build succeeds. The release store in RunBuild pairs with the acquire loads, so a
// reader that sees the pointer sees finished pixels too.
std::atomic<const Mip *> g_mip[kArtCount];
// Set by whoever claims the background build. It stays set when the drawing fails, so ReadyMip
// does not start the same failing build on each call.
std::atomic<bool> g_req[kArtCount];
std::mutex g_mipMu;

uint32_t Pack(const float *p)
{
    // Adding a half rounds to nearest: 0.5 becomes 128. The result is laid out as 0xAARRGGBB.
    auto byte = [](float v) {
        return uint32_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    };
    return byte(p[3]) << 24 | byte(p[0]) << 16 | byte(p[1]) << 8 | byte(p[2]);
}

// Marks the 8 by 8 tiles that hold a pixel other than zero, then adds their neighbours. BlendMip
// looks up one tile per block, so the extra ring covers samples and filter taps that cross a
// tile's edge.
void Occupancy(Mip &m, int k)
{
    const int w = m.w[k], h = m.h[k], bw = (w + 7) / 8, bh = (h + 7) / 8;
    std::vector<uint8_t> mark(size_t(bw) * size_t(bh), 0);
    const uint32_t *px = m.px[k].data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[size_t(y) * size_t(w) + size_t(x)])
                mark[size_t(y / 8) * size_t(bw) + size_t(x / 8)] = 1;
    // Growing into a second array keeps newly added tiles from spreading further.
    std::vector<uint8_t> grown(mark.size(), 0);
    for (int ty = 0; ty < bh; ++ty)
        for (int tx = 0; tx < bw; ++tx) {
            if (!mark[size_t(ty) * size_t(bw) + size_t(tx)])
                continue;
            for (int j = std::max(ty - 1, 0); j <= std::min(ty + 1, bh - 1); ++j)
                for (int i = std::max(tx - 1, 0); i <= std::min(tx + 1, bw - 1); ++i)
                    grown[size_t(j) * size_t(bw) + size_t(i)] = 1;
        }
    m.bw[k] = bw;
    m.bh[k] = bh;
    m.occ[k] = std::move(grown);
}

void RunBuild(int art)
{
    // Held for the whole build. A second request for the same art waits here, then finds it
    // published and leaves.
    std::lock_guard guard(g_mipMu);
    if (g_mip[art].load(std::memory_order_acquire))
        return;
    auto *m = new (std::nothrow) Mip;
    bool ok = false;
    // An exception that escaped the detached thread would end the process, so running out of
    // memory while drawing counts as a failed build.
    try {
        ok = m && BuildMip(art, *m);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        delete m;
        tandro::sk::Log((L"props: art " + std::to_wstring(art) + L" could not be drawn").c_str());
        return;
    }
    g_mip[art].store(m, std::memory_order_release);
}

// Two 8-bit channels at a time in alternate bytes: (a (256 - f) + b f) >> 8 per channel.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f)
{
    // With f from 0 to 256 a channel's sum is at most 255 * 256, which fits the 16 bits it has, so
    // neighbours do not disturb each other. For 200 and 100 with f 64 the result is 175.
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    const uint32_t ag = ((((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    return rb | ag << 8;
}

inline uint32_t Scale(uint32_t c, uint32_t op)
{
    // Colour and alpha shrink by the same op / 256, so the pixel stays premultiplied. Full
    // opacity, 256, is handled by the callers, which leave the call out.
    return ((((c & 0xFF00FFu) * op) >> 8) & 0xFF00FFu) | (((((c >> 8) & 0xFF00FFu) * op) >> 8) & 0xFF00FFu) << 8;
}

int64_t Fixed(double v)
{
    return int64_t(std::llround(v * 65536.0));
}

int32_t Narrow(int64_t v)
{
    // The limit is 16384 texels either way, far beyond these arts, so a clamped coordinate still
    // reads as outside.
    return int32_t(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30));
}

// Level-0 16.16 coordinate onto level k: texel centres line up across levels.
inline int64_t OnLevel(int64_t c, int k)
{
    // The 32768 is half a texel. Level-0 coordinate 0.5, midway between the first two texels,
    // becomes 0 on level 1, the centre of the texel made from them.
    return ((c + 32768) >> k) - 32768;
}

// The X range where lo <= a + b X <= hi, intersected into [x0, x1].
void Keep(double a, double b, double lo, double hi, double &x0, double &x1)
{
    // With no slope the value is the same for every X: either the range stays as it is or it is
    // made empty.
    if (std::fabs(b) < 1e-12) {
        if (a < lo || a > hi)
            x1 = x0 - 1;
        return;
    }
    double p = (lo - a) / b, q = (hi - a) / b;
    // A negative slope gives the ends in reverse: a = 10, b = -2 and limits 0 to 4 give 5 and 3,
    // so the range is 3 to 5.
    if (p > q)
        std::swap(p, q);
    x0 = std::max(x0, p);
    x1 = std::min(x1, q);
}

// One texel row pair of a level at a fixed v: the upright, unrotated placements sample only along u.
struct RowTap
{
    // Null stands for a row outside the level, whose texels count as clear.
    const uint32_t *top = nullptr, *bottom = nullptr;
    uint32_t fy = 0;
    bool clear = true;
};

RowTap TapRow(const uint32_t *px, int w, int h, int32_t v)
{
    RowTap t;
    const int r = v >> 16;
    // A v between -1 and 0 is still let through: at -0.5 the top row is null, the bottom one is
    // row 0 and fy is 128, so the art's upper edge fades in.
    if (!px || r >= h || v < -65536)
        return t;
    t.top = r >= 0 ? px + size_t(r) * size_t(w) : nullptr;
    t.bottom = r + 1 < h ? px + size_t(r + 1) * size_t(w) : nullptr;
    t.fy = uint32_t(v >> 8) & 255;
    t.clear = false;
    return t;
}

// Bilin16 along a tapped row: the same taps and arithmetic.
inline uint32_t SampleRow(const RowTap &t, int w, int32_t u)
{
    const int c = u >> 16;
    // Column -1 is kept because its right-hand tap is column 0.
    if (t.clear || c >= w || c <= -2)
        return 0;
    const bool c0 = c >= 0, c1 = c + 1 < w;
    const uint32_t p00 = t.top && c0 ? t.top[c] : 0, p01 = t.top && c1 ? t.top[c + 1] : 0;
    const uint32_t p10 = t.bottom && c0 ? t.bottom[c] : 0, p11 = t.bottom && c1 ? t.bottom[c + 1] : 0;
    if (!(p00 | p01 | p10 | p11))
        return 0;
    const uint32_t fx = uint32_t(u >> 8) & 255;
    if (!fx && !t.fy)
        return p00;
    return Lerp(Lerp(p00, p01, fx), Lerp(p10, p11, fx), t.fy);
}

} // namespace

bool BuildMip(int art, Mip &m)
{
    if (art < 0 || art >= kArtCount)
        return false;
    const ArtDef &d = kArt[art];
    const int w0 = int(std::ceil(d.w * d.scale)), h0 = int(std::ceil(d.h * d.scale));
    if (w0 < 1 || h0 < 1)
        return false;
    // Drops whatever the caller's Mip held before the levels are written.
    m = Mip{};
    {
        // The block ends the float sheet's life before the smaller levels are allocated.
        Sheet sheet(w0, h0);
        Pen pen = MakePen(sheet, d.scale, 0, 0, d.scale, 0, 0);
        d.draw(pen);
        m.w[0] = w0;
        m.h[0] = h0;
        m.px[0].resize(size_t(w0) * size_t(h0));
        for (size_t i = 0; i < m.px[0].size(); ++i)
            m.px[0][i] = Pack(sheet.px.data() + i * 4);
    }
    m.levels = 1;
    // Stops at eight levels or once a side is under 8. A 300 by 280 sheet gives seven levels, the
    // last 5 by 5.
    while (m.levels < 8 && m.w[m.levels - 1] >= 8 && m.h[m.levels - 1] >= 8) {
        const int k = m.levels, pw = m.w[k - 1], ph = m.h[k - 1], w = (pw + 1) / 2, h = (ph + 1) / 2;
        const std::vector<uint32_t> &src = m.px[k - 1];
        std::vector<uint32_t> dst(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            // Sizes round up, so an odd last row or column is averaged with itself rather than
            // read past the end.
            const int y0 = 2 * y, y1 = std::min(2 * y + 1, ph - 1);
            for (int x = 0; x < w; ++x) {
                const int x0 = 2 * x, x1 = std::min(2 * x + 1, pw - 1);
                const uint32_t q[4] = {
                    src[size_t(y0) * size_t(pw) + size_t(x0)], src[size_t(y0) * size_t(pw) + size_t(x1)],
                    src[size_t(y1) * size_t(pw) + size_t(x0)], src[size_t(y1) * size_t(pw) + size_t(x1)]};
                uint32_t out = 0;
                // Each channel is averaged by itself with rounding: 255, 255, 0, 0 gives 128.
                // Premultiplied pixels keep clear texels from tinting the edges.
                for (int s = 0; s < 32; s += 8) {
                    const uint32_t sum =
                        (q[0] >> s & 0xFF) + (q[1] >> s & 0xFF) + (q[2] >> s & 0xFF) + (q[3] >> s & 0xFF);
                    out |= ((sum + 2) / 4) << s;
                }
                dst[size_t(y) * size_t(w) + size_t(x)] = out;
            }
        }
        m.w[k] = w;
        m.h[k] = h;
        m.px[k] = std::move(dst);
        ++m.levels;
    }
    for (int k = 0; k < m.levels; ++k)
        Occupancy(m, k);
    return true;
}

const Mip *ReadyMip(int art)
{
    if (art < 0 || art >= kArtCount)
        return nullptr;
    if (const Mip *m = g_mip[art].load(std::memory_order_acquire))
        return m;
    bool idle = false;
    // Among callers arriving together one flips the flag and starts the thread; the others return
    // at once.
    if (!g_req[art].compare_exchange_strong(idle, true))
        return nullptr;
    try {
        std::thread(RunBuild, art).detach();
    } catch (...) {
        // No thread was started, so the claim is given back and a later call can try again.
        g_req[art].store(false);
    }
    return nullptr;
}

const Mip *BuildMipNow(int art)
{
    if (art < 0 || art >= kArtCount)
        return nullptr;
    // Claims the art so that ReadyMip starts no thread for it. If one is already building,
    // RunBuild waits for it; after a failed build the result is null.
    g_req[art].store(true);
    RunBuild(art);
    return g_mip[art].load(std::memory_order_acquire);
}

uint32_t Bilin16(const uint32_t *px, int w, int h, int32_t u, int32_t v)
{
    const int c = u >> 16, r = v >> 16;
    // Coordinates are 16.16 with whole numbers at texel centres. Row and column -1 pass, since
    // half of their taps may lie inside.
    if (!px || r >= h || c >= w || c <= -2 || v < -65536)
        return 0;
    auto at = [&](int rr, int cc) -> uint32_t {
        return rr < 0 || cc < 0 || rr >= h || cc >= w ? 0u : px[size_t(rr) * size_t(w) + size_t(cc)];
    };
    const uint32_t p00 = at(r, c), p01 = at(r, c + 1), p10 = at(r + 1, c), p11 = at(r + 1, c + 1);
    if (!(p00 | p01 | p10 | p11))
        return 0;
    const uint32_t fx = uint32_t(u >> 8) & 255, fy = uint32_t(v >> 8) & 255;
    if (!fx && !fy)
        return p00;
    return Lerp(Lerp(p00, p01, fx), Lerp(p10, p11, fx), fy);
}

// The frame is a full-size luma plane followed directly by half-height interleaved chroma, both W
// bytes to a row. The map takes pixel centres to level-0 texels; opacity runs to 256.
void BlendMip(uint8_t *frame, int W, int H, const Mip &mip, const Aff &aff, int opacity, float lod, float clipU0,
              float clipU1, float x0, float y0, float x1, float y1)
{
    // Chroma is shared by 2 by 2 pixels, so the sides must be even.
    if (!frame || W < 2 || H < 2 || W % 2 || H % 2 || opacity < 1 || mip.levels < 1 || mip.levels > 8)
        return;
    // A map this far out is nonsense for any frame; refusing it keeps the fixed-point sums in range.
    for (float v : {aff.u0, aff.dudx, aff.dudy, aff.v0, aff.dvdx, aff.dvdy})
        if (!(std::fabs(v) <= 1e8f))
            return;
    for (float v : {x0, y0, x1, y1})
        if (!std::isfinite(v))
            return;
    if (!(x1 > x0 && y1 > y0))
        return;
    opacity = std::min(opacity, 256);
    // The box is clamped before the conversion to int, which would be undefined for values out of
    // range.
    const int xf = int(std::clamp(std::floor(std::max(x0, -4.f)), 0.f, float(W)));
    const int xt = int(std::clamp(std::ceil(std::min(x1, float(W) + 4)), 0.f, float(W)));
    const int yf = int(std::clamp(std::floor(std::max(y0, -4.f)), 0.f, float(H)));
    const int yt = int(std::clamp(std::ceil(std::min(y1, float(H) + 4)), 0.f, float(H)));
    if (xt <= xf || yt <= yf)
        return;
    // Rounds outwards to whole 2 by 2 blocks, so up to one pixel beyond the box can be drawn: a
    // left edge at 5 starts at pixel 4.
    const int bx0 = xf / 2, bx1 = std::min((xt + 1) / 2, W / 2), by0 = yf / 2, by1 = std::min((yt + 1) / 2, H / 2);

    // A level alone for most of each octave; two are mixed only across its middle 24 %.
    const int last = mip.levels - 1;
    // With enough levels, a lod of 1.2 uses level 1 alone, 1.7 uses level 2 alone and 1.5 mixes
    // them about evenly.
    const float l = std::clamp(std::isfinite(lod) ? lod : 0.f, 0.f, 30.f);
    const int fl = int(std::floor(l));
    int K = std::min(last, fl), K2 = K;
    const float f = fl >= last ? 0.f : l - float(fl);
    uint32_t wgt = 0;
    if (f >= 0.62f && K + 1 <= last) {
        K2 = ++K;
    } else if (K < last) {
        wgt = uint32_t(std::floor(std::clamp((f - 0.38f) / 0.24f, 0.f, 1.f) * 256.f));
        wgt = std::min<uint32_t>(wgt, 255);
        // Without a mix K2 is K, so the second level's pointer and size are valid in either case.
        K2 = wgt > 0 ? K + 1 : K;
    }
    const uint32_t *pk = mip.px[K].data(), *pk2 = mip.px[K2].data();
    const int wk = mip.w[K], hk = mip.h[K], wk2 = mip.w[K2], hk2 = mip.h[K2];
    if (mip.px[K].size() < size_t(wk) * size_t(hk) || mip.px[K2].size() < size_t(wk2) * size_t(hk2))
        return;
    const bool tiles =
        lod < 3 && mip.bw[K] > 0 && mip.bh[K] > 0 && mip.occ[K].size() >= size_t(mip.bw[K]) * size_t(mip.bh[K]);

    const int64_t du = Fixed(aff.dudx), dv = Fixed(aff.dvdx), duy = Fixed(aff.dudy), dvy = Fixed(aff.dvdy);
    // Limits beyond 30000 either way mean no clip. Otherwise the clip keeps u from clipU0 up to,
    // but not including, clipU1.
    const bool clipLo = clipU0 >= -30000, clipHi = clipU1 <= 30000;
    const int64_t cu0 = clipLo ? Fixed(clipU0) : std::numeric_limits<int64_t>::min();
    const int64_t cu1 = clipHi ? Fixed(clipU1) : std::numeric_limits<int64_t>::max();
    // Two texels of the coarsest level in use, counted in level-0 texels: 4 for level 1.
    const double grow = double(int64_t(1) << (K2 + 1));
    const double uLo = std::max(-0.5 - grow, clipLo ? double(clipU0) : -1e300);
    const double uHi = std::min(double(mip.w[0]) - 0.5 + grow, clipHi ? double(clipU1) : 1e300);
    const double vLo = -0.5 - grow, vHi = double(mip.h[0]) - 0.5 + grow;
    uint8_t *chroma = frame + size_t(W) * size_t(H);

    // No v change along a row and a single level: one pair of texel rows then serves a whole pixel
    // row.
    const bool upright = wgt == 0 && dv == 0 && std::fabs(aff.dudy) < 1e-9f;
    RowTap taps[2];
    bool held = false; // both tapped rows lie inside the level, each with its row below
    auto sampleRow = [&](int64_t u, int row) -> uint32_t {
        if (u < cu0 || u >= cu1)
            return 0;
        const int32_t at = Narrow(OnLevel(u, K));
        const int col = at >> 16;
        if (held && col >= 0 && col + 1 < wk) {
            // SampleRow with every tap inside the level.
            const RowTap &t = taps[row];
            const uint32_t p00 = t.top[col], p01 = t.top[col + 1], p10 = t.bottom[col], p11 = t.bottom[col + 1];
            if (!(p00 | p01 | p10 | p11))
                return 0;
            const uint32_t fx = uint32_t(at >> 8) & 255;
            uint32_t c = !fx && !t.fy ? p00 : Lerp(Lerp(p00, p01, fx), Lerp(p10, p11, fx), t.fy);
            if (opacity <= 255)
                c = Scale(c, uint32_t(opacity));
            return c;
        }
        uint32_t c = SampleRow(taps[row], wk, at);
        if (c && opacity <= 255)
            c = Scale(c, uint32_t(opacity));
        return c;
    };
    auto sample = [&](int64_t u, int64_t v) -> uint32_t {
        if (u < cu0 || u >= cu1)
            return 0;
        uint32_t c = Bilin16(pk, wk, hk, Narrow(OnLevel(u, K)), Narrow(OnLevel(v, K)));
        if (wgt)
            c = Lerp(c, Bilin16(pk2, wk2, hk2, Narrow(OnLevel(u, K2)), Narrow(OnLevel(v, K2))), wgt);
        if (c && opacity <= 255)
            c = Scale(c, uint32_t(opacity));
        return c;
    };

    for (int by = by0; by < by1; ++by) {
        // The block columns whose samples can reach the art (grown by the filter's reach) and the clip.
        double lo = double(bx0) * 2, hi = double(bx1) * 2;
        // Collects the union over both pixel rows, since a turned map can reach the art in one and
        // miss it in the other.
        double rowLo = 1e300, rowHi = -1e300;
        for (int r = 0; r < 2; ++r) {
            const double Y = 2.0 * by + r + 0.5;
            double a = lo, b = hi;
            Keep(aff.u0 + aff.dudy * Y, aff.dudx, uLo, uHi, a, b);
            Keep(aff.v0 + aff.dvdy * Y, aff.dvdx, vLo, vHi, a, b);
            if (b >= a) {
                rowLo = std::min(rowLo, a);
                rowHi = std::max(rowHi, b);
            }
        }
        if (rowHi < rowLo)
            continue;
        // One spare block on each side absorbs rounding; the samplers still reject what lies
        // outside.
        const int bs = std::max(bx0, int(std::floor(rowLo / 2)) - 1);
        const int be = std::min(bx1, int(std::ceil(rowHi / 2)) + 1);
        if (be <= bs)
            continue;
        const double X = 2.0 * bs + 0.5, Y0 = 2.0 * by + 0.5;
        // Each block row starts afresh from the map, so fixed-point error builds up along a row
        // but not down the frame.
        int64_t u = Fixed(aff.u0 + aff.dudx * X + aff.dudy * Y0);
        int64_t v = Fixed(aff.v0 + aff.dvdx * X + aff.dvdy * Y0);
        uint8_t *row0 = frame + size_t(2 * by) * size_t(W), *row1 = row0 + W;
        uint8_t *uv = chroma + size_t(by) * size_t(W);
        if (upright) {
            taps[0] = TapRow(pk, wk, hk, Narrow(OnLevel(v, K)));
            taps[1] = TapRow(pk, wk, hk, Narrow(OnLevel(v + dvy, K)));
        }
        // Drawn texel for pixel, as at 1:1: every sample falls on a texel centre, so each is that texel.
        const bool direct = upright && K == 0 && du == 65536 && (u & 0xFFFF) == 0 && !taps[0].fy && !taps[1].fy;
        held = upright && !taps[0].clear && taps[0].top && taps[0].bottom && !taps[1].clear && taps[1].top &&
               taps[1].bottom;
        // With no fraction the lower tap has no weight, so the two top rows are enough.
        const bool rowsHeld = direct && !taps[0].clear && taps[0].top && !taps[1].clear && taps[1].top;
        for (int bx = bs; bx < be; ++bx, u += 2 * du, v += 2 * dv) {
            if (tiles) {
                // Takes the centre of the block's four samples for the tile lookup.
                const int64_t uc = OnLevel(u + (du + duy) / 2, K), vc = OnLevel(v + (dv + dvy) / 2, K);
                const int64_t tu = (uc + 32768) >> 16, tv = (vc + 32768) >> 16;
                // More than one tile before the art is clear. Nearer blocks are tested against the
                // first tile, as their samples may reach it.
                if (tu < -8 || tv < -8)
                    continue;
                const int tx = int(std::min<int64_t>(std::max<int64_t>(tu, 0) / 8, mip.bw[K] - 1));
                const int ty = int(std::min<int64_t>(std::max<int64_t>(tv, 0) / 8, mip.bh[K] - 1));
                if (!mip.occ[K][size_t(ty) * size_t(mip.bw[K]) + size_t(tx)]) {
                    // At 1:1 the next blocks of this clear tile are clear as well: past them at once.
                    if (direct && tu >= 0 && tx < mip.bw[K] - 1) {
                        // With tu at 3 in the first tile, the blocks at 5 and 7 are in it too, so
                        // more is 2. The loop's own step then moves on to 9.
                        const int more = std::min(int((8 * int64_t(tx + 1) - tu + 1) / 2) - 1, be - 1 - bx);
                        if (more > 0) {
                            bx += more;
                            u += int64_t(more) * 2 * du;
                        }
                    }
                    continue;
                }
            }
            uint32_t s[4];
            const int64_t col = u >> 16;
            if (direct && rowsHeld && !clipLo && !clipHi && col >= 0 && col + 1 < wk) {
                s[0] = taps[0].top[col];
                s[1] = taps[0].top[col + 1];
                s[2] = taps[1].top[col];
                s[3] = taps[1].top[col + 1];
                if (opacity <= 255)
                    for (uint32_t &c : s)
                        c = c ? Scale(c, uint32_t(opacity)) : 0;
            } else if (direct) {
                // For blocks at the art's side edges, or under a clip, where each texel has to be
                // tested by itself.
                const auto texel = [&](int64_t at, int row) -> uint32_t {
                    const RowTap &t = taps[row];
                    const int64_t c = at >> 16;
                    if (at < cu0 || at >= cu1 || t.clear || !t.top || c < 0 || c >= wk)
                        return 0;
                    const uint32_t p = t.top[c];
                    return p && opacity <= 255 ? Scale(p, uint32_t(opacity)) : p;
                };
                s[0] = texel(u, 0);
                s[1] = texel(u + du, 0);
                s[2] = texel(u + duy, 1);
                s[3] = texel(u + du + duy, 1);
            } else if (upright) {
                s[0] = sampleRow(u, 0);
                s[1] = sampleRow(u + du, 0);
                s[2] = sampleRow(u + duy, 1);
                s[3] = sampleRow(u + du + duy, 1);
            } else {
                // The order is left to right, then down, and must match the luma pointers below.
                s[0] = sample(u, v);
                s[1] = sample(u + du, v + dv);
                s[2] = sample(u + duy, v + dvy);
                s[3] = sample(u + du + duy, v + dv + dvy);
            }
            if (!(s[0] | s[1] | s[2] | s[3]))
                continue;
            uint8_t *luma[4] = {row0 + 2 * bx, row0 + 2 * bx + 1, row1 + 2 * bx, row1 + 2 * bx + 1};
            int sb = 0, sg = 0, sr = 0, sa = 0;
            for (int k = 0; k < 4; ++k) {
                if (!s[k])
                    continue;
                const int B = int(s[k] & 0xFF), G = int(s[k] >> 8 & 0xFF), R = int(s[k] >> 16 & 0xFF),
                          A = int(s[k] >> 24);
                sb += B;
                sg += G;
                sr += R;
                sa += A;
                // BT.601 video range on premultiplied colour. The terms in A scale the offset of
                // 16 by alpha, and the old luma keeps what alpha leaves. Opaque white gives 235
                // and opaque black 16, with nothing left of the old value.
                const int y =
                    (25 * B + 129 * G + 66 * R + 16 * A + (A >> 4) + (256 - A - (A >= 128)) * *luma[k] + 128) >> 8;
                *luma[k] = uint8_t(std::min(y, 255));
            }
            // Sums over four pixels stand in for averages, hence the shift by 10 instead of 8. The
            // bias carries the neutral 128 in proportion to alpha: four opaque grey pixels give
            // 128, and clear ones leave their share of the old chroma.
            const int keep = 1024 - ((sa * 1028) >> 10), bias = 128 * sa + sa / 2 + 512;
            const int cb = (keep * uv[2 * bx] + 112 * sb - 74 * sg - 38 * sr + bias) >> 10;
            const int cr = (keep * uv[2 * bx + 1] + 112 * sr - 94 * sg - 18 * sb + bias) >> 10;
            uv[2 * bx] = uint8_t(std::clamp(cb, 0, 255));
            uv[2 * bx + 1] = uint8_t(std::clamp(cr, 0, 255));
        }
    }
}

} // namespace tandro::fx::props
