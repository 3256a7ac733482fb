/*
 * Turns camera frames into model input and refines the alpha that comes back, with helpers that
 * steady and clean masks and judge what the work costs. The resampling tables are built once per
 * size and then applied to each frame. The fine pass sharpens the uncertain cells, then fits alpha
 * to the picture's own colours in the tiles around an edge and updates the cell classes. The two
 * cost judges keep running state between calls and report a change through their return value.
 * Scratch buffers are kept and reused, so an object must not be used by two threads at once.
 */
#include "SegTables.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {


// Gives each output the share of every source pixel its span covers, scaled to sum to 1. With n 2
// and src 3, output 0 spans 0 to 1.5 and gets 2/3 and 1/3 from pixel 0; output 1 spans 1.5 to 3
// and gets 1/3 and 2/3 from pixel 1. The local array holds eight weights, so taps must not exceed
// 8.
int areaTableN(int n, int src, int taps, std::vector<int> &first, std::vector<float> &weights)
{
    first.assign(size_t(n), 0);
    weights.assign(size_t(n) * size_t(taps), 0.0f);
    for (int i = 0; i < n; ++i) {
        const double a = double(i) * src / n;
        const double e = std::max(a + 1e-6, double(i + 1) * src / n);
        const int f = std::min(src - 1, int(a));
        first[size_t(i)] = f;
        double w[8] = {}, sum = 0;
        for (int k = 0; k < taps; ++k) {
            // Taps past the last source pixel keep weight 0, so the scaling spreads their share
            // over the real pixels.
            if (f + k >= src)
                break;
            w[k] = std::max(std::min(e, double(f + k + 1)) - std::max(a, double(f + k)), 0.0);
            sum += w[k];
        }
        float *out = weights.data() + size_t(i) * size_t(taps);
        if (!(sum > 0)) {
            out[0] = 1;
            continue;
        }
        for (int k = 0; k < taps; ++k)
            out[k] = float(w[k] / sum);
    }
    // The extra tap covers a span that starts inside a pixel: 1.5 pixels starting at 0.75 end at
    // 2.25 and touch three.
    return int(std::ceil(double(src) / n)) + 1;
}

// Sums every channel of C-float records over (2r+1)^2 windows: n x n outputs from
// (n+2r) x (n+2r) inputs laid out `stride` records a row.
template <int C>
void boxSum(const float *src, int stride, int r, int n, float *tmp, float *out)
{
    // Keeps a running sum along each row and then down each column, so the cost per output does
    // not grow with r. tmp must hold (n+2r) x n records.
    const int rows = n + 2 * r;
    for (int y = 0; y < rows; ++y) {
        const float *in = src + size_t(y) * size_t(stride) * C;
        float *t = tmp + size_t(y) * size_t(n) * C;
        float acc[C] = {};
        for (int k = 0; k < 2 * r + 1; ++k)
            for (int c = 0; c < C; ++c)
                acc[c] += in[k * C + c];
        for (int x = 0; x < n; ++x) {
            for (int c = 0; c < C; ++c)
                t[x * C + c] = acc[c];
            // No slide after the last output, since the entering column would lie outside the
            // input.
            if (x + 1 < n)
                for (int c = 0; c < C; ++c)
                    acc[c] += in[(x + 2 * r + 1) * C + c] - in[x * C + c];
        }
    }
    for (int x = 0; x < n; ++x) {
        float acc[C] = {};
        for (int k = 0; k < 2 * r + 1; ++k)
            for (int c = 0; c < C; ++c)
                acc[c] += tmp[(size_t(k) * n + x) * C + c];
        for (int y = 0; y < n; ++y) {
            for (int c = 0; c < C; ++c)
                out[(size_t(y) * n + x) * C + c] = acc[c];
            if (y + 1 < n)
                for (int c = 0; c < C; ++c)
                    acc[c] += tmp[(size_t(y + 2 * r + 1) * n + x) * C + c] - tmp[(size_t(y) * n + x) * C + c];
        }
    }
}

} // namespace

namespace tandro {

// Places output i at offset + step * i on an axis of length scale, and maps it to source pixel
// centres, hence the 0.5. With n 4, src 2, offset 0.5, step 1 and scale 4, output 1 lands at 0.25,
// giving lo 0, hi 1 and frac 64; output 3 lands at 1.25 and is held at pixel 1.
void lerpTable(int n, int src, double offset, double step, double scale, std::vector<int> &lo, std::vector<int> &hi,
               std::vector<int> &frac)
{
    n = std::max(n, 0);
    lo.assign(size_t(n), 0);
    hi.assign(size_t(n), 0);
    frac.assign(size_t(n), 0);
    // Bad sizes leave tables of n zeros, so index lookups by output stay in range.
    if (src < 1 || !(scale > 0))
        return;
    for (int i = 0; i < n; ++i) {
        double p = (offset + step * i) * src / scale - 0.5;
        p = std::clamp(p, 0.0, double(src - 1));
        const int l = int(p);
        lo[size_t(i)] = l;
        hi[size_t(i)] = std::min(l + 1, src - 1);
        // Rounding can reach 256, a full step to hi, so frac does not fit in a byte.
        frac[size_t(i)] = std::clamp(int((p - l) * 256 + 0.5), 0, 256);
    }
}

// Weights are laid out five to an output whatever tap count is returned. Invalid sizes empty both
// tables yet return 1, so the count alone does not prove that there is a table.
int areaTable5(int n, int src, std::vector<int> &first, std::vector<float> &weights)
{
    if (n < 1 || src < 1) {
        first.clear();
        weights.clear();
        return 1;
    }
    return std::min(areaTableN(n, src, 5, first, weights), 5);
}

} // namespace tandro

// The segmentation driver's resampling, input conversion, still gate, fine edge pass and fast-motion map.
namespace tandro::s55 {

// Weights are laid out eight to an output, and readers step by 8 rather than by the returned
// count. Shrinking 1280 to 192 needs 8 taps and works; shrinking it to 160 needs 9 and returns -1
// with the vectors untouched.
int areaTable(int n, int src, std::vector<int> &first, std::vector<float> &weights)
{
    if (n <= 0 || src <= 0)
        return -1;
    const int t = std::min(int(std::ceil(double(src) / n)) + 1, src);
    if (t > 8)
        return -1;
    areaTableN(n, src, 8, first, weights);
    return t;
}

bool Nv12Area::build(int sw, int sh, int dw, int dh)
{
    // The sizes are cleared first and set only at the end, so after a failed build nv12ToInput
    // returns without reading half-built tables.
    srcW = srcH = dstW = dstH = 0;
    if (sw < 2 || sh < 2 || (sw & 1) || (sh & 1) || dw < 1 || dh < 1)
        return false;
    tapsLumaX = areaTable(dw, sw, firstLumaX, weightLumaX);
    tapsLumaY = areaTable(dh, sh, firstLumaY, weightLumaY);
    // Chroma has half the source size but the same output size, so both sets of tables meet at the
    // same output pixel without a separate upscale.
    tapsChromaX = areaTable(dw, sw / 2, firstChromaX, weightChromaX);
    tapsChromaY = areaTable(dh, sh / 2, firstChromaY, weightChromaY);
    if (tapsLumaX <= 0 || tapsLumaY <= 0 || tapsChromaX <= 0 || tapsChromaY <= 0)
        return false;
    rowY.assign(size_t(sw), 0.0f);
    rowCb.assign(size_t(sw / 2), 0.0f);
    rowCr.assign(size_t(sw / 2), 0.0f);
    srcW = sw;
    srcH = sh;
    dstW = dw;
    dstH = dh;
    return true;
}

// Blends source rows into one luma and two chroma rows, then blends those across for each output
// pixel. The output is three whole planes in the order R, G, B, so out needs 3 x dstW x dstH
// floats. The row buffers live in `a`, which is why it is not const.
void nv12ToInput(const uint8_t *nv12, Nv12Area &a, float *out)
{
    if (!nv12 || !out || a.dstW < 1 || a.dstH < 1)
        return;
    const int sw = a.srcW, sh = a.srcH, cw = sw / 2, ch = sh / 2;
    const uint8_t *chroma = nv12 + size_t(sw) * size_t(sh);
    const size_t plane = size_t(a.dstW) * size_t(a.dstH);
    for (int y = 0; y < a.dstH; ++y) {
        const float *wy = a.weightLumaY.data() + size_t(y) * 8;
        std::fill(a.rowY.begin(), a.rowY.end(), 0.0f);
        for (int t = 0; t < a.tapsLumaY; ++t) {
            // A zero weight adds nothing, so skipping it saves a pass over a full source row.
            if (t > 0 && wy[t] == 0)
                continue;
            const uint8_t *row = nv12 + size_t(std::min(a.firstLumaY[size_t(y)] + t, sh - 1)) * size_t(sw);
            for (int x = 0; x < sw; ++x)
                a.rowY[size_t(x)] += wy[t] * float(row[x]);
        }
        const float *wc = a.weightChromaY.data() + size_t(y) * 8;
        std::fill(a.rowCb.begin(), a.rowCb.end(), 0.0f);
        std::fill(a.rowCr.begin(), a.rowCr.end(), 0.0f);
        for (int t = 0; t < a.tapsChromaY; ++t) {
            if (t > 0 && wc[t] == 0)
                continue;
            // A chroma row holds sw / 2 pairs and is therefore sw bytes long, the same stride as
            // luma.
            const uint8_t *row = chroma + size_t(std::min(a.firstChromaY[size_t(y)] + t, ch - 1)) * size_t(sw);
            for (int x = 0; x < cw; ++x) {
                a.rowCb[size_t(x)] += wc[t] * float(row[2 * x]);
                a.rowCr[size_t(x)] += wc[t] * float(row[2 * x + 1]);
            }
        }
        for (int x = 0; x < a.dstW; ++x) {
            const float *wx = a.weightLumaX.data() + size_t(x) * 8;
            float Y = 0, Cb = 0, Cr = 0;
            for (int t = 0; t < a.tapsLumaX; ++t)
                Y += wx[t] * a.rowY[size_t(std::min(a.firstLumaX[size_t(x)] + t, sw - 1))];
            const float *wcx = a.weightChromaX.data() + size_t(x) * 8;
            for (int t = 0; t < a.tapsChromaX; ++t) {
                const size_t k = size_t(std::min(a.firstChromaX[size_t(x)] + t, cw - 1));
                Cb += wcx[t] * a.rowCb[k];
                Cr += wcx[t] * a.rowCr[k];
            }
            // Video range luma: 16 becomes 0 and 235 about 255. With neutral chroma of 128 these
            // end up as -1 and nearly 1 after the final scaling.
            const float c = (Y - 16) * 1.164f;
            const float R = std::clamp(c + 1.596f * (Cr - 128), 0.0f, 255.0f);
            const float G = std::clamp(c - 0.392f * (Cb - 128) - 0.813f * (Cr - 128), 0.0f, 255.0f);
            const float B = std::clamp(c + 2.017f * (Cb - 128), 0.0f, 255.0f);
            const size_t i = size_t(y) * size_t(a.dstW) + size_t(x);
            out[i] = R * 0.007843138f - 1;
            out[plane + i] = G * 0.007843138f - 1;
            out[2 * plane + i] = B * 0.007843138f - 1;
        }
    }
}

namespace {

// A cell is still when no colour of it or of its eight neighbours moved by 6 or more. Interior
// columns take no bounds checks, which lets the rows be worked out many cells at a time.
__attribute__((target_clones("avx2", "default"))) void stillCells(
    const uint8_t *__restrict y, const uint8_t *__restrict cb, const uint8_t *__restrict cr,
    const uint8_t *__restrict lastY, const uint8_t *__restrict lastCb, const uint8_t *__restrict lastCr, int w, int h,
    uint8_t *__restrict diff, uint8_t *__restrict rowMax, uint8_t *__restrict still)
{
    const size_t n = size_t(w) * size_t(h);
    for (size_t i = 0; i < n; ++i) {
        const int a = std::abs(int(y[i]) - lastY[i]), b = std::abs(int(cb[i]) - lastCb[i]),
                  c = std::abs(int(cr[i]) - lastCr[i]);
        diff[i] = uint8_t(std::max({a, b, c}));
    }
    // The 3 x 3 maximum is split into a maximum along rows and then one across three rows, which
    // needs fewer comparisons per cell.
    for (int r = 0; r < h; ++r) {
        const uint8_t *d = diff + size_t(r) * size_t(w);
        uint8_t *m = rowMax + size_t(r) * size_t(w);
        if (w == 1) {
            m[0] = d[0];
            continue;
        }
        m[0] = std::max(d[0], d[1]);
        for (int x = 1; x + 1 < w; ++x)
            m[x] = std::max(std::max(d[x - 1], d[x]), d[x + 1]);
        m[w - 1] = std::max(d[w - 2], d[w - 1]);
    }
    for (int r = 0; r < h; ++r) {
        // At the top and bottom the edge row stands in for the absent neighbour, so border cells
        // are judged on real cells only.
        const uint8_t *above = rowMax + size_t(std::max(r - 1, 0)) * size_t(w);
        const uint8_t *here = rowMax + size_t(r) * size_t(w);
        const uint8_t *below = rowMax + size_t(std::min(r + 1, h - 1)) * size_t(w);
        uint8_t *out = still + size_t(r) * size_t(w);
        for (int x = 0; x < w; ++x)
            out[x] = std::max(std::max(above[x], here[x]), below[x]) < 6 ? 1 : 0;
    }
}

} // namespace

// Compares each frame with the one just before it, not with a fixed reference, so a slow drift of
// less than 6 a call still counts as still. Invalid input returns early and leaves the previous
// result in place.
void StillGate::update(const uint8_t *y, const uint8_t *cb, const uint8_t *cr, int w, int h)
{
    if (!y || !cb || !cr || w < 1 || h < 1)
        return;
    const size_t n = size_t(w) * size_t(h);
    if (lastY.size() != n) {
        for (auto *p : {&lastY, &lastCb, &lastCr, &diff, &rowMax, &still})
            p->assign(n, 0);
        primed = false;
    }
    if (primed) {
        stillCells(y, cb, cr, lastY.data(), lastCb.data(), lastCr.data(), w, h, diff.data(), rowMax.data(),
                   still.data());
    } else {
        // With no earlier frame to compare, no cell may be called still.
        std::fill(still.begin(), still.end(), uint8_t(0));
    }
    // Must follow the comparison, which needs the old planes.
    std::memcpy(lastY.data(), y, n);
    std::memcpy(lastCb.data(), cb, n);
    std::memcpy(lastCr.data(), cr, n);
    primed = true;
}

void Fine::buildTables()
{
    // The curve is indexed by alpha in steps of 1/1024 and stretches 0.06 to 0.94 over the full
    // ramp, so faint residue goes to 0 and near-solid alpha to 255.
    for (int k = 0; k < 1024; ++k)
        curve[k] = uint8_t(std::lround(255.0 * tandro::smoothstep((k / 1024.0 - 0.06) / 0.88)));
    curve[1024] = 255;
    // Bytes 85 to 170 are stretched over the whole ramp before the result goes through the curve
    // as well, so this table is much harder than the curve alone.
    for (int v = 0; v < 256; ++v)
        steep[v] = curve[std::clamp(int(std::lround(1024.0 * tandro::smoothstep((v / 255.0 - 0.5) * 3 + 0.5))), 0, 1024)];
    tablesBuilt = true;
    // Has to equal the number run tests for, or the tables would be rebuilt on every call.
    tableVersion = 3;
}

// Fills one 16 x 16 block of the half-size planes, which is 32 x 32 pixels of the frame. Only
// blocks near an edge are requested, so most of a plain frame is not converted.
void Fine::prepareBlock(const uint8_t *nv12, int W, int H, const uint8_t *alphaIn, int bx, int by)
{
    const uint8_t *chroma = nv12 + size_t(W) * size_t(H);
    const int u0 = bx * 16, v0 = by * 16, u1 = std::min(u0 + 16, m_w2), v1 = std::min(v0 + 16, m_h2);
    for (int v = v0; v < v1; ++v) {
        const uint8_t *l0 = nv12 + size_t(2 * v) * size_t(W), *l1 = l0 + W;
        const uint8_t *a0 = alphaIn + size_t(2 * v) * size_t(W), *a1 = a0 + W;
        const uint8_t *c = chroma + size_t(v) * size_t(W);
        for (int u = u0; u < u1; ++u) {
            const size_t i = size_t(v) * size_t(m_w2) + size_t(u);
            const int ls = l0[2 * u] + l0[2 * u + 1] + l1[2 * u] + l1[2 * u + 1];
            const int as = a0[2 * u] + a0[2 * u + 1] + a1[2 * u] + a1[2 * u + 1];
            // Four bytes add up to at most 1020, so this is their mean from 0 to 1. The chroma
            // plane is a single signed difference from -2 to 2.
            halfL[i] = float(ls) / 1020.0f;
            halfC[i] = float(int(c[2 * u + 1]) - int(c[2 * u])) / 127.5f;
            halfP[i] = tandro::smoothstep((float(as) / 1020.0f - 0.5f) * 3 + 0.5f);
        }
    }
    blockReady[size_t(by) * size_t(m_tilesX) + size_t(bx)] = 1;
}

// Works as a guided filter: around each edge it fits alpha as aL * luma + aC * chroma + b at half
// size, then evaluates that with full-size pixels so the edge follows the picture. The cell bounds
// need refW + 1 and refH + 1 entries inside the frame. alphaIn is still read after alphaOut is
// written, so the two must be separate buffers. Returns the number of tiles refined.
int Fine::run(const uint8_t *nv12, int W, int H, const uint8_t *alphaIn, uint8_t *alphaOut, uint8_t *cellClass,
              int refW, int refH, const int *cellCol0, const int *cellRow0)
{
    if (!tablesBuilt || tableVersion != 3)
        buildTables();
    tilesLast = 0;
    if (!alphaIn || !alphaOut || W < 1 || H < 1)
        return 0;
    // Copied before the other checks, so an early return still delivers a usable alpha, and cells
    // that nothing below touches keep their input.
    std::memcpy(alphaOut, alphaIn, size_t(W) * size_t(H));
    if (W <= 3 || H <= 3 || refW <= 0 || refH <= 0 || !nv12 || !cellClass || !cellCol0 || !cellRow0)
        return 0;
    m_w2 = W / 2;
    m_h2 = H / 2;
    m_tilesX = (m_w2 + 15) / 16;
    m_tilesY = (m_h2 + 15) / 16;
    const size_t halfN = size_t(m_w2) * size_t(m_h2), tiles = size_t(m_tilesX) * size_t(m_tilesY);
    if (halfL.size() != halfN) {
        halfL.assign(halfN, 0.0f);
        halfC.assign(halfN, 0.0f);
        halfP.assign(halfN, 0.0f);
    }
    tileNeeded.assign(tiles, 0);
    blockReady.assign(tiles, 0);
    // Not cleared on each run, because the last loop resets every flag it finds set.
    if (cellTouched.size() != size_t(refW) * size_t(refH))
        cellTouched.assign(size_t(refW) * size_t(refH), 0);
    if (scratch.size() != 41616)
        scratch.assign(41616, 0.0f);

    for (int i = 0; i < refH; ++i)
        for (int j = 0; j < refW; ++j) {
            if (cellClass[size_t(i) * size_t(refW) + size_t(j)] != 1)
                continue;
            int lo = 255, hi = 0;
            bool mid = false;
            for (int y = cellRow0[i]; y < cellRow0[i + 1]; ++y)
                for (int x = cellCol0[j]; x < cellCol0[j + 1]; ++x) {
                    const size_t k = size_t(y) * size_t(W) + size_t(x);
                    const int a = alphaIn[k];
                    alphaOut[k] = steep[a];
                    lo = std::min(lo, a);
                    hi = std::max(hi, a);
                    mid = mid || (a >= 76 && a <= 178);
                }
            // A cell needs refining if it has a middling alpha or jumps across the middle. One
            // holding only 0 and 255 has no middling pixel but is a hard edge and counts; one from
            // 0 to 60 gets the steep table alone.
            if (!(mid || (lo <= 75 && hi > 178)))
                continue;
            // Cell bounds are halved, widened by 8 and divided by the tile size of 16. Cell rows
            // 64 to 80 give r0 = (32 - 8) / 16 = 1 and r1 = (40 + 8) / 16 = 3.
            const int r0 = std::max((cellRow0[i] / 2 - 8) / 16, 0);
            const int r1 = std::min(((cellRow0[i + 1] + 1) / 2 + 8) / 16, m_tilesY - 1);
            const int c0 = std::max((cellCol0[j] / 2 - 8) / 16, 0);
            const int c1 = std::min(((cellCol0[j + 1] + 1) / 2 + 8) / 16, m_tilesX - 1);
            for (int ty = r0; ty <= r1; ++ty)
                for (int tx = c0; tx <= c1; ++tx)
                    tileNeeded[size_t(ty) * size_t(m_tilesX) + size_t(tx)] = 1;
        }

    // The pieces below are cut from one buffer and use 22984 of its 41616 floats. A larger window
    // or radius changes every offset after it.
    float *window = scratch.data();            // 30 x 30 x 8
    float *tmp8 = window + 30 * 30 * 8;        // 30 x 24 x 8
    float *sum8 = tmp8 + 30 * 24 * 8;          // 24 x 24 x 8
    float *coef = sum8 + 24 * 24 * 8;          // 24 x 24 x 4
    float *tmp4 = coef + 24 * 24 * 4;          // 24 x 18 x 4
    float *sum4 = tmp4 + 24 * 18 * 4;          // 18 x 18 x 4
    float *rowCoef = sum4 + 18 * 18 * 4;       // 18 x 3
    float *lumaSum = rowCoef + 18 * 3;         // 34
    const uint8_t *chroma = nv12 + size_t(W) * size_t(H);

    for (int ty = 0; ty < m_tilesY; ++ty)
        for (int tx = 0; tx < m_tilesX; ++tx) {
            if (!tileNeeded[size_t(ty) * size_t(m_tilesX) + size_t(tx)])
                continue;
            // The window reaches 7 half-size pixels past the tile on each side, so the
            // neighbouring blocks must be filled first. The ready flags keep shared blocks from
            // being converted twice.
            for (int by = std::max(ty - 1, 0); by <= std::min(ty + 1, m_tilesY - 1); ++by)
                for (int bx = std::max(tx - 1, 0); bx <= std::min(tx + 1, m_tilesX - 1); ++bx)
                    if (!blockReady[size_t(by) * size_t(m_tilesX) + size_t(bx)])
                        prepareBlock(nv12, W, H, alphaIn, bx, by);
            for (int wy = 0; wy < 30; ++wy) {
                // The margin of 7 is 3 for each of the two box sums and 1 for the interpolation.
                // Clamping repeats the border pixels at the frame's edge.
                const int v = std::clamp(16 * ty - 7 + wy, 0, m_h2 - 1);
                for (int wx = 0; wx < 30; ++wx) {
                    const int u = std::clamp(16 * tx - 7 + wx, 0, m_w2 - 1);
                    const size_t i = size_t(v) * size_t(m_w2) + size_t(u);
                    const float L = halfL[i], C = halfC[i], P = halfP[i];
                    float *rec = window + (size_t(wy) * 30 + size_t(wx)) * 8;
                    rec[0] = L;
                    rec[1] = C;
                    rec[2] = P;
                    rec[3] = L * L;
                    rec[4] = L * C;
                    rec[5] = C * C;
                    rec[6] = L * P;
                    rec[7] = C * P;
                }
            }
            boxSum<8>(window, 30, 3, 24, tmp8, sum8);
            for (int k = 0; k < 24 * 24; ++k) {
                const float *s = sum8 + size_t(k) * 8;
                const float mL = s[0] / 49, mC = s[1] / 49, mP = s[2] / 49, mLL = s[3] / 49, mLC = s[4] / 49,
                            mCC = s[5] / 49, mLP = s[6] / 49, mCP = s[7] / 49;
                // The small constant steadies the fit where the picture is flat: the slopes shrink
                // towards 0 and the result tends to the local mean of alpha. The 49 is the 7 x 7
                // window.
                const float vL = mLL - mL * mL + 0.0005f, vC = mCC - mC * mC + 0.0005f, cLC = mLC - mL * mC;
                const float cLP = mLP - mL * mP, cCP = mCP - mC * mP;
                const float det = vL * vC - cLC * cLC;
                // Solves the two slope equations by determinants; a vanishing determinant gives
                // zero slopes and leaves just the mean.
                const float inv = det > 1e-12f ? 1 / det : 0;
                const float aL = (vC * cLP - cLC * cCP) * inv, aC = (vL * cCP - cLC * cLP) * inv;
                float *c = coef + size_t(k) * 4;
                c[0] = aL;
                c[1] = aC;
                c[2] = mP - aL * mL - aC * mC;
                c[3] = 0;
            }
            // Each pixel lies in 49 windows, so their coefficients are summed here and divided by
            // 49 in the row step below.
            boxSum<4>(coef, 24, 3, 18, tmp4, sum4);
            const int x0 = 32 * tx, x1 = std::min(32 * tx + 32, W), y0 = 32 * ty, y1 = std::min(32 * ty + 32, H);
            for (int y = y0; y < y1; ++y) {
                // Full-size pixel centres fall a quarter off the half-size ones. Row 0 of a tile
                // mixes entries 0 and 1 with weight 0.75 on the second; row 1 mixes entries 1 and
                // 2 with weight 0.25.
                const int idx = (y - y0) / 2 + ((y & 1) ? 1 : 0);
                const float wv = (y & 1) ? 0.25f : 0.75f;
                bool any = false;
                for (int e = 0; e < 18; ++e) {
                    const float *a = sum4 + (size_t(idx) * 18 + size_t(e)) * 4, *b = a + 18 * 4;
                    float *o = rowCoef + size_t(e) * 3;
                    for (int c = 0; c < 3; ++c)
                        o[c] = (a[c] + (b[c] - a[c]) * wv) / 49;
                    any = any || o[0] != 0 || o[1] != 0;
                }
                // Zero slopes mean colour says nothing about alpha here, so the value already in
                // alphaOut stays.
                if (!any)
                    continue;
                const uint8_t *ra = nv12 + size_t(std::max(y - 1, 0)) * size_t(W);
                const uint8_t *rb = nv12 + size_t(y) * size_t(W);
                const uint8_t *rc = nv12 + size_t(std::min(y + 1, H - 1)) * size_t(W);
                // Runs one column past each side, because the 1-2-1 blur across needs both
                // neighbours; 32 columns therefore take 34 sums. The weights of both directions
                // total 16, hence the division by 4080, which is 16 x 255.
                for (int x = x0 - 1; x <= x1; ++x) {
                    const int cx = std::clamp(x, 0, W - 1);
                    lumaSum[x - x0 + 1] = float(ra[cx] + 2 * rb[cx] + rc[cx]);
                }
                const uint8_t *crow = chroma + size_t(y / 2) * size_t(W);
                uint8_t *out = alphaOut + size_t(y) * size_t(W);
                for (int x = x0; x < x1; ++x) {
                    const int d = x - x0, e = d / 2 + ((d & 1) ? 1 : 0);
                    const float wh = (d & 1) ? 0.25f : 0.75f;
                    const float *p = rowCoef + size_t(e) * 3, *q = p + 3;
                    if (p[0] == 0 && p[1] == 0 && q[0] == 0 && q[1] == 0)
                        continue;
                    const float aL = p[0] + (q[0] - p[0]) * wh, aC = p[1] + (q[1] - p[1]) * wh,
                                b = p[2] + (q[2] - p[2]) * wh;
                    const int k = x - x0 + 1;
                    const float luma = (lumaSum[k - 1] + 2 * lumaSum[k] + lumaSum[k + 1]) / 4080.0f;
                    const int pair = x & ~1;
                    const float cd = float(int(crow[pair + 1]) - int(crow[pair])) / 127.5f;
                    const float raw = b + aL * luma + aC * cd;
                    // Bounding the value first keeps the conversion to int below in range.
                    const float alpha = raw > -1 ? (raw < 2 ? raw : 2.0f) : -1.0f; // NaN gives -1
                    out[x] = curve[std::clamp(int(alpha * 1024 + 0.5f), 0, 1024)];
                }
            }
            // Tiles and cells do not share a grid, so a tile can alter cells that were not class
            // 1. Every overlapped cell is marked for a new class.
            for (int i = 0; i < refH; ++i) {
                if (cellRow0[i] >= y1 || cellRow0[i + 1] <= y0)
                    continue;
                for (int j = 0; j < refW; ++j)
                    if (cellCol0[j] < x1 && cellCol0[j + 1] > x0)
                        cellTouched[size_t(i) * size_t(refW) + size_t(j)] = 1;
            }
            ++tilesLast;
        }
    for (int i = 0; i < refH; ++i)
        for (int j = 0; j < refW; ++j) {
            uint8_t &t = cellTouched[size_t(i) * size_t(refW) + size_t(j)];
            if (!t)
                continue;
            t = 0;
            int lo = 255, hi = 0;
            for (int y = cellRow0[i]; y < cellRow0[i + 1]; ++y)
                for (int x = cellCol0[j]; x < cellCol0[j + 1]; ++x) {
                    const int a = alphaOut[size_t(y) * size_t(W) + size_t(x)];
                    lo = std::min(lo, a);
                    hi = std::max(hi, a);
                }
            // An empty cell still has lo 255 and hi 0 and would be taken for fully clear, so it
            // keeps its class.
            if (cellRow0[i] >= cellRow0[i + 1] || cellCol0[j] >= cellCol0[j + 1])
                continue;
            // Class 0 is all clear, 2 all solid and 1 anything mixed.
            cellClass[size_t(i) * size_t(refW) + size_t(j)] = hi == 0 ? 0 : (lo == 255 ? 2 : 1);
        }
    return tilesLast;
}

} // namespace tandro::s55

// The person mask's temporal stabilisation and the fine pass's cost judge.
namespace tandro::s57 {

// Counts calls while the pass is off and starts a new trial once the pause is over. The pause
// doubles each time, say 1800, 3600, 7200, up to 14400, so a slow machine is tried ever less
// often.
void FineJudge::idle()
{
    if (++wait >= pause) {
        active = true;
        firstTrial = true;
        wait = 0;
        pos = 0;
        warmup = 2;
        pause = std::min(2 * pause, 14400);
    }
}

// Judges the median of 31 timings, so a few slow frames cannot switch the pass off. Returns 1 when
// a trial passes, -1 when the pass is switched off and 0 otherwise. A trial that idle started
// needs 33 valid timings, as the first two are dropped.
int FineJudge::note(double ms)
{
    if (!active) {
        idle();
        return 0;
    }
    // Written so that NaN is ignored as well as negative times.
    if (!(ms >= 0))
        return 0;
    if (warmup > 0) {
        --warmup;
        return 0;
    }
    times[pos++] = ms;
    if (pos < 31)
        return 0;
    pos = 0;
    double sorted[31];
    std::copy(std::begin(times), std::end(times), sorted);
    std::sort(std::begin(sorted), std::end(sorted));
    median = sorted[15];
    // A trial must meet the stricter limit, while a pass already accepted may drift up to 3.125,
    // which prevents flipping around a single value.
    const double limit = firstTrial ? 2.5 : 3.125;
    const bool wasFirst = firstTrial;
    firstTrial = false;
    if (median > limit) {
        active = false;
        wait = 0;
        return -1;
    }
    if (wasFirst) {
        // A passed trial also undoes the doubling, so a later switch-off waits 1800 calls.
        pause = 1800;
        return 1;
    }
    return 0;
}

} // namespace tandro::s57

// The Low tier's cost governor.
namespace tandro::s56 {

// Keeps a moving mean of the cost and moves the level between 0 and 2, returning 1 for a step up,
// -1 for a step down and 0 for none. With a budget of 10, a mean above 10 raises the level, while
// lowering it takes a mean below 5 for 600 calls in a row.
int LowGovernor::note(double ms, double budget)
{
    if (!(ms >= 0 && ms <= 10000))
        return 0;
    // A negative mean marks a fresh start, so the first sample is taken whole.
    meanMs = meanMs < 0 ? ms : 0.95 * meanMs + 0.05 * ms;
    if (++samples < 60)
        return 0;
    if (meanMs > budget) {
        calm = 0;
        if (level < 2) {
            ++level;
            // Costs measured at the old level say nothing about the new one, so the mean and the
            // 60-sample wait start again after each step.
            meanMs = -1;
            samples = 0;
            return 1;
        }
        capped = true;
        return 0;
    }
    if (meanMs < budget / 2 && level > 0) {
        if (++calm >= 600) {
            --level;
            meanMs = -1;
            samples = 0;
            calm = 0;
            return -1;
        }
        return 0;
    }
    // A mean between half the budget and the budget breaks the calm run, which must then be
    // counted from the start.
    calm = 0;
    return 0;
}

} // namespace tandro::s56

// The person mask's motion estimate and clean-up.
namespace tandro::s46 {

namespace {

// Points each visited entry at its grandparent on the way up, which keeps later searches short.
int findRoot(std::vector<int> &parent, int i)
{
    while (parent[size_t(i)] != i) {
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

// Finds connected regions on one side of 0.5, overwrites the small ones with the opposite value
// and returns the number of writes. Foreground mode removes specks, the other mode fills holes. A
// value of exactly 0.5 belongs to neither side.
int cleanPass(float *mask, int w, int h, CleanScratch &s, bool foreground)
{
    auto member = [foreground](float v) { return foreground ? v > 0.5f : v < 0.5f; };
    const float fill = foreground ? 0.0f : 1.0f;
    s.runs.clear();
    s.rowStart.assign(size_t(h) + 1, 0);
    for (int r = 0; r < h; ++r) {
        s.rowStart[size_t(r)] = int(s.runs.size());
        const float *row = mask + size_t(r) * size_t(w);
        for (int x = 0; x < w;) {
            if (!member(row[x])) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && member(row[x]))
                ++x;
            // The end is exclusive, so a run's length is end - start and a run reaching the right
            // border has end equal to w.
            s.runs.push_back({r, start, x, 0});
        }
    }
    s.rowStart[size_t(h)] = int(s.runs.size());
    const int n = int(s.runs.size());
    if (n == 0)
        return 0;
    s.parent.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        s.parent[size_t(i)] = i;
    for (int r = 1; r < h; ++r)
        for (int b = s.rowStart[size_t(r)]; b < s.rowStart[size_t(r) + 1]; ++b)
            for (int a = s.rowStart[size_t(r) - 1]; a < s.rowStart[size_t(r)]; ++a) {
                const auto &ra = s.runs[size_t(a)], &rb = s.runs[size_t(b)];
                // Runs join only when they share a column, so regions touching at a corner stay
                // apart: 0 to 3 and 3 to 5 do not join.
                if (ra.start < rb.end && rb.start < ra.end) {
                    const int x = findRoot(s.parent, a), y = findRoot(s.parent, b);
                    // The smaller index becomes the root, so a region is labelled by its first run
                    // whatever the order of joins.
                    if (x != y)
                        s.parent[size_t(std::max(x, y))] = std::min(x, y);
                }
            }
    s.area.assign(size_t(n), 0);
    s.touchesBorder.assign(size_t(n), 0);
    s.remove.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        auto &run = s.runs[size_t(i)];
        run.label = findRoot(s.parent, i);
        s.area[size_t(run.label)] += run.end - run.start;
        if (run.row == 0 || run.row == h - 1 || run.start == 0 || run.end == w)
            s.touchesBorder[size_t(run.label)] = 1;
    }
    int largest = -1;
    for (int i = 0; i < n; ++i)
        if (s.parent[size_t(i)] == i && (largest < 0 || s.area[size_t(i)] > s.area[size_t(largest)]))
            largest = i;
    // At 160 x 96 specks below 61 cells and holes below 184 are removed. The largest foreground
    // region is kept however small, so a distant person is not erased, and background touching the
    // border is not a hole.
    const int t = int(float(w * h) * (foreground ? 0.004f : 0.012f));
    bool anyRemoved = false;
    for (int i = 0; i < n; ++i)
        if (s.parent[size_t(i)] == i && s.area[size_t(i)] < t &&
            (foreground ? i != largest : !s.touchesBorder[size_t(i)])) {
            s.remove[size_t(i)] = 1;
            anyRemoved = true;
        }
    if (!anyRemoved)
        return 0;
    int changed = 0;
    for (const auto &run : s.runs)
        if (s.remove[size_t(run.label)])
            for (int x = run.start; x < run.end; ++x) {
                mask[size_t(run.row) * size_t(w) + size_t(x)] = fill;
                ++changed;
            }
    // The thirteen offsets form a diamond of radius 2 that includes the centre, so a remaining
    // member always finds itself and is not cleared.
    static const int dr[13] = {-2, -1, -1, -1, 0, 0, 0, 0, 0, 1, 1, 1, 2};
    static const int dc[13] = {0, -1, 0, 1, -2, -1, 0, 1, 2, -1, 0, 1, 0};
    // Removing a region leaves soft values around it that were not members, such as 0.3 beside a
    // speck. Those within two cells are filled too, unless a surviving region is near enough to
    // own them as its soft edge.
    for (const auto &run : s.runs) {
        if (!s.remove[size_t(run.label)])
            continue;
        for (int r = std::max(run.row - 2, 0); r <= std::min(run.row + 2, h - 1); ++r)
            for (int c = std::max(std::max(run.start, 2) - 2, 0); c <= std::min(run.end + 2, w) - 1; ++c) {
                float &v = mask[size_t(r) * size_t(w) + size_t(c)];
                if (v == fill)
                    continue;
                bool near = false;
                for (int k = 0; k < 13 && !near; ++k) {
                    const int rr = r + dr[k], cc = c + dc[k];
                    if (rr >= 0 && rr < h && cc >= 0 && cc < w && member(mask[size_t(rr) * size_t(w) + size_t(cc)]))
                        near = true;
                }
                if (!near) {
                    v = fill;
                    ++changed;
                }
            }
    }
    return changed;
}

} // namespace

// Specks go first, so one inside a hole has become background before the hole is measured and the
// hole can be filled whole. A cell written by both passes is counted twice.
int cleanMask(float *mask, int w, int h, CleanScratch &scratch)
{
    if (!mask || w <= 0 || h <= 0)
        return 0;
    const int a = cleanPass(mask, w, h, scratch, true);
    return a + cleanPass(mask, w, h, scratch, false);
}

} // namespace tandro::s46
