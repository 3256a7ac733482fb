/*
 * Recursive noise filter for tightly packed NV12 camera frames, driven by a noise level measured
 * from the picture itself. A frame enters through the C functions at the end, which serialise on
 * one process-wide state, and goes to Denoiser::run, which refreshes the noise estimate and either
 * seeds the history or filters against it. filterRows then works row by row: each 2 x 2 luma
 * block's distance from the history picks a temporal and a spatial weight from tables, luma uses
 * both and chroma the temporal one. Histories hold levels times 16, so small steps are not lost to
 * rounding. The AVX2 loops do the bulk of a row when enabled and the plain loops finish it with
 * the same arithmetic.
 */
#include "CamDenoise.h"

#include "Denoise.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__x86_64__) && defined(__GNUC__)
#define TDX_DENOISE_AVX2 1
#include <immintrin.h>
// The 256-bit helpers are called only from AVX2 functions of this file.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The camera picture denoiser.
namespace tandro::s36 {

// Estimates the noise's standard deviation from 16 x 16 patches on a sparse grid, or returns -1
// when fewer than 8 are usable. The 3 x 3 kernel (4 in the centre, -2 beside, 1 at the corners)
// cancels flat areas and linear ramps, so mostly noise and fine texture remain. `step` is the
// distance between samples of one channel: with 2 on a CbCr plane the columns stay even, so just
// the first sample of each pair is measured.
float noiseSigma(const uint8_t *plane, int width, int height, int stride, int step, int spacing,
                 std::vector<float> &scratch)
{
    scratch.clear();
    // At 1280 x 720 with spacing 4 the patches start every 64 pixels, giving 11 rows of 20. The
    // loop bounds leave room for the kernel's one-sample border on each side.
    const int rowStep = 16 * spacing, colStep = 16 * spacing * step;
    for (int r0 = 1; r0 < height - 17; r0 += rowStep) {
        for (int c0 = step; c0 < width - 17 * step; c0 += colStep) {
            // `q` gathers the kernel's magnitude and `s` the brightness over 256 samples, so the
            // accepted sums of 6144 to 59647 mean an average level from 24 to just under 233.
            long q = 0, s = 0;
            for (int r = r0; r < r0 + 16; ++r) {
                const uint8_t *up = plane + size_t(r - 1) * size_t(stride);
                const uint8_t *mid = plane + size_t(r) * size_t(stride);
                const uint8_t *down = plane + size_t(r + 1) * size_t(stride);
                for (int k = 0, x = c0; k < 16; ++k, x += step) {
                    const int c = mid[x];
                    const int diag = up[x - step] + up[x + step] + down[x - step] + down[x + step];
                    const int direct = up[x] + down[x] + mid[x - step] + mid[x + step];
                    q += std::abs(4 * c + diag - 2 * direct);
                    s += c;
                }
            }
            // Near black or white clipping hides the noise.
            if (s < 6144 || s > 59647)
                continue;
            scratch.push_back(float(q) / 256.0f);
        }
    }
    const int count = int(scratch.size());
    if (count < 8)
        return -1;
    // Only the quietest 30 percent count, since texture and edges raise a patch's response: 220
    // patches leave 66, and the minimum of 8 leaves 2. nth_element brings these to the front
    // without a full sort.
    const int n = std::max(1, 3 * count / 10);
    std::nth_element(scratch.begin(), scratch.begin() + (n - 1), scratch.end());
    const float m = scratch[size_t(n - 1)];
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += std::min(scratch[size_t(i)], m);
    // The kernel's squared weights add up to 36, so Gaussian noise of deviation sigma gives a mean
    // magnitude of 6 * sqrt(2 / pi) * sigma. The factor 0.20888 is the inverse of that: a mean of
    // 9.6 gives about 2.0.
    return float(0.20888 * sum / n);
}

// Updates both noise levels. The first valid measurement is taken whole, later ones move the level
// a quarter of the way, so 2.0 followed by a measured 3.0 becomes 2.25. A failed measurement (-1)
// leaves the level as it was.
void Denoiser::estimate(const uint8_t *frame)
{
    const float l = noiseSigma(frame, width, height, width, 1, 4, scratch);
    if (l >= 0)
        sigmaLuma = sigmaLuma < 0 ? l : sigmaLuma + 0.25f * (l - sigmaLuma);
    // The CbCr plane has half the rows, hence the closer spacing to get enough patches.
    const float c = noiseSigma(frame + size_t(width) * size_t(height), width, height / 2, width, 2, 2, scratch);
    if (c >= 0)
        sigmaChroma = sigmaChroma < 0 ? c : sigmaChroma + 0.25f * (c - sigmaChroma);
}

// Fills the weights by block key and the luma jump limit. Needs sigma of at least 1, which run()
// ensures; below that `h` would turn negative.
void Denoiser::buildTables(float sigma)
{
    // The strength grows with noise from 0 at sigma 1 to its full 192 at sigma 2 and stays there.
    const int h = int(std::min(sigma - 1.0f, 1.0f) * 192.0f + 0.5f);
    for (int u = 0; u < 1024; ++u) {
        // The ramp runs from 4 to 10 sigma. At sigma 2, keys up to 8 give tableA 64 and tableB 0:
        // a quarter of the new frame, no smoothing. Key 14 gives 160 and 64; keys from 20 give 256
        // and 128, the new frame alone with the strongest smoothing. Smoothing thus takes over
        // where history can't be used.
        const float w = std::clamp((float(u) - 4.0f * sigma) / (6.0f * sigma), 0.0f, 1.0f);
        tableA[u] = int16_t(int(float(h) * w + 0.5f) - h + 256);
        tableB[u] = uint16_t(int(float(h) / 192.0f * 128.0f * w + 0.5f));
        const uint64_t a = uint16_t(tableA[u]), b = tableB[u];
        // Each weight is stored twice, so one 64-bit load serves both columns of a block: the low
        // half holds the temporal pair, the high half the spatial pair.
        tablePairs[u] = a | a << 16 | b << 32 | b << 48;
    }
    // In history units of a sixteenth of a level: sigma 2 gives 112, or 7 levels.
    lumaLimit = int(sigma * 3.5f * 16.0f + 0.5f);
}

// Returns 1 when `out` was written. On 0 nothing was written to it, so a caller with separate
// buffers must go on using `frame`.
int Denoiser::run(const uint8_t *frame, uint8_t *out, int w, int h)
{
    if (!frame || !out || w < 16 || h < 16 || w % 2 || h % 2)
        return 0;
    if (w != width || h != height) {
        width = w;
        height = h;
        // A new size makes the history and noise levels meaningless, so both start over and the
        // noise is measured at once.
        hasHistory = false;
        sigmaLuma = sigmaChroma = -1;
        frames = 1;
        estimate(frame);
    } else {
        // Measuring is repeated every eighth frame, or on each frame while no luma level is known.
        const int before = frames++;
        if (before % 8 == 0 || sigmaLuma < 0)
            estimate(frame);
    }
    // Also covers the unknown level of -1. The history is dropped because it would go stale while
    // frames pass unfiltered; when noise returns, the next frame seeds it again.
    if (sigmaLuma < 1) {
        hasHistory = false;
        return 0;
    }
    const size_t lumaN = size_t(w) * size_t(h), chromaN = size_t(w) * size_t(h / 2);
    // The first frame only seeds the history, as there is nothing yet to blend with.
    if (!hasHistory || lumaHist.size() != lumaN || chromaHist.size() != chromaN) {
        lumaHist.resize(lumaN);
        chromaHist.resize(chromaN);
        for (size_t i = 0; i < lumaN; ++i)
            lumaHist[i] = uint16_t(frame[i] << 4);
        const uint8_t *cbcr = frame + lumaN;
        for (size_t i = 0; i < chromaN; ++i)
            chromaHist[i] = uint16_t(cbcr[i] << 4);
        hasHistory = true;
        return 0;
    }
    // Tables are rebuilt only when sigma moves to another sixteenth, so small drifts of the
    // estimate cost nothing.
    const int key = int(sigmaLuma * 16.0f + 0.5f);
    if (key != tableKey) {
        tableKey = key;
        buildTables(sigmaLuma);
    }
    // Computed per frame because the table key follows luma alone. An unknown chroma level of -1
    // falls back to 0.5, which gives a limit of 24, or 1.5 levels.
    chromaLimit = int(std::max(sigmaChroma, 0.5f) * 3.0f * 16.0f + 0.5f);
    filterRows(frame, out);
    return 1;
}

namespace {

// One luma row: the temporal blend with the spatial pull, without branches so that it
// vectorises.
void lumaRow(const uint8_t *__restrict above, const uint8_t *__restrict cur, const uint8_t *__restrict below,
             uint16_t *__restrict hist, const uint16_t *__restrict temporal, const uint16_t *__restrict spatial,
             uint8_t *__restrict out, int w, int limit)
{
    for (int x = 0; x < w; ++x) {
        // The input rows carry one extra pixel at each end, so pixel x sits at x + 1, while
        // `hist`, the weights and `out` are not padded.
        const int32_t l = cur[x + 1];
        const int32_t m = hist[x];
        const int32_t d = 16 * l - m;
        // All ones past the limit, else zero, so it works as a mask. The test is per pixel and
        // catches small moving details that the block's sum averages away.
        const int32_t jump = -int32_t((d < 0 ? -d : d) > limit);
        // A weight of 8192 times 8 is exactly 2^16, which replaces the history. Otherwise the step
        // is temporal / 256 of the difference: history 1600, level 104 and weight 64 give 1616,
        // shown as 101.
        const int32_t weight = (8192 & jump) | ((int32_t(temporal[x]) * 32) & ~jump);
        const int32_t diag = above[x] + above[x + 2] + below[x] + below[x + 2];
        const int32_t direct = above[x + 1] + below[x + 1] + cur[x] + cur[x + 2];
        // The neighbours' weights add up to 12, so this is zero on flat areas. With level 100, all
        // neighbours at 104 and weight 128 it is 48 * 128 / 256 = 24, which moves the target from
        // 1600 to 1624, or 101.5.
        const int32_t s = (int32_t(spatial[x]) * (diag + 2 * direct - 12 * l)) >> 8;
        int32_t next = m + (((16 * l + s - m) * weight * 8) >> 16);
        next = next < 0 ? 0 : next;
        hist[x] = uint16_t(next);
        const int32_t o = (next + 8) >> 4;
        out[x] = uint8_t(o > 255 ? 255 : o);
    }
}

// One CbCr row, pair by pair: a pair where Cb or Cr jumps past the limit takes the new values
// whole. Without branches for the vectoriser, like the luma row.
// `in` and `c` may be the same row: each pair is read before it is written.
void chromaRow(const uint8_t *in, uint8_t *c, uint16_t *__restrict hist, const uint16_t *__restrict temporal,
               int pairs, int limit)
{
    for (int i = 0; i < pairs; ++i) {
        const int32_t hb = hist[2 * i], hr = hist[2 * i + 1];
        const int32_t db = 16 * int32_t(in[2 * i]) - hb, dr = 16 * int32_t(in[2 * i + 1]) - hr;
        const int32_t jump = -int32_t(((db < 0 ? -db : db) > limit) | ((dr < 0 ? -dr : dr) > limit));
        // Both samples share one weight, so a pair's hue can't be torn between old and new. The
        // weight comes from the 2 x 2 luma block that the pair covers.
        const int32_t weight = (8192 & jump) | ((int32_t(temporal[2 * i]) * 32) & ~jump);
        int32_t nb = hb + ((db * weight * 8) >> 16);
        int32_t nr = hr + ((dr * weight * 8) >> 16);
        nb = nb < 0 ? 0 : nb;
        nr = nr < 0 ? 0 : nr;
        hist[2 * i] = uint16_t(nb);
        hist[2 * i + 1] = uint16_t(nr);
        const int32_t ob = (nb + 8) >> 4, orr = (nr + 8) >> 4;
        c[2 * i] = uint8_t(ob > 255 ? 255 : ob);
        c[2 * i + 1] = uint8_t(orr > 255 ? 255 : orr);
    }
}

// Each 2 x 2 block's table key: how far its sum is from the history's, clipped to the table.
void pairKeys(const uint8_t *__restrict cur, const uint8_t *__restrict below, const uint16_t *__restrict hist,
              const uint16_t *__restrict histBelow, uint16_t *__restrict keys, int pairs)
{
    for (int i = 0; i < pairs; ++i) {
        // Summing four pixels before comparing lets noise of opposite signs cancel, while a real
        // change adds up: four pixels each 5 levels brighter give key 20.
        const int32_t sum = cur[2 * i + 1] + cur[2 * i + 2] + below[2 * i + 1] + below[2 * i + 2];
        const int32_t hsum = hist[2 * i] + hist[2 * i + 1] + histBelow[2 * i] + histBelow[2 * i + 1];
        const int32_t d = 16 * sum - hsum;
        const int32_t k = (d < 0 ? -d : d) >> 4;
        keys[i] = uint16_t(k > 1023 ? 1023 : k);
    }
}

#if TDX_DENOISE_AVX2
// The AVX2 loops: 16 samples of 16 bits a step. Every value fits: histories and 16 x levels
// are at most 4080, the spatial pull's sum at most 3060, tableA at most 256 and tableB at most
// 128. A product shifted down by 8 is then one mulhi of the two scaled to make up 2^8, which
// floors as the 32-bit shift does. Each returns how far it got; the plain loops finish.

__attribute__((target("avx2"))) inline __m256i wideBytes(const uint8_t *p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

__attribute__((target("avx2"))) inline __m256i load16(const uint16_t *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

__attribute__((target("avx2"))) inline void store16(uint16_t *p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
}

// Two sets of 16 output levels as 32 bytes, in order.
__attribute__((target("avx2"))) inline void storeBytes(uint8_t *p, __m256i lo, __m256i hi)
{
    // packus works within each 128-bit lane and leaves the quarters in the order lo, hi, lo, hi;
    // 0xD8 swaps the middle two back.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8));
}

// 16 luma pixels from x; returns their output levels.
__attribute__((target("avx2"))) inline __m256i luma16(const uint8_t *above, const uint8_t *cur, const uint8_t *below,
                                                      uint16_t *hist, const uint16_t *temporal, const uint16_t *spatial,
                                                      __m256i limit)
{
    const __m256i l = wideBytes(cur + 1);
    const __m256i diag = _mm256_add_epi16(_mm256_add_epi16(wideBytes(above), wideBytes(above + 2)),
                                          _mm256_add_epi16(wideBytes(below), wideBytes(below + 2)));
    const __m256i direct = _mm256_add_epi16(_mm256_add_epi16(wideBytes(above + 1), wideBytes(below + 1)),
                                            _mm256_add_epi16(wideBytes(cur), wideBytes(cur + 2)));
    const __m256i pull = _mm256_sub_epi16(_mm256_add_epi16(diag, _mm256_add_epi16(direct, direct)),
                                          _mm256_mullo_epi16(l, _mm256_set1_epi16(12)));
    // (spatial * pull) >> 8 as (2 pull * 128 spatial) >> 16.
    const __m256i s = _mm256_mulhi_epi16(_mm256_add_epi16(pull, pull), _mm256_slli_epi16(load16(spatial), 7));
    const __m256i l16 = _mm256_slli_epi16(l, 4);
    const __m256i m = load16(hist);
    const __m256i jump = _mm256_cmpgt_epi16(_mm256_abs_epi16(_mm256_sub_epi16(l16, m)), limit);
    // The weight x 64, 256 where it jumps; with the difference x 4 that makes up 2^8.
    const __m256i weight = _mm256_blendv_epi8(_mm256_slli_epi16(load16(temporal), 6), _mm256_set1_epi16(16384), jump);
    const __m256i diff = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_add_epi16(l16, s), m), 2);
    const __m256i next =
        _mm256_max_epi16(_mm256_add_epi16(m, _mm256_mulhi_epi16(diff, weight)), _mm256_setzero_si256());
    store16(hist, next);
    return _mm256_srli_epi16(_mm256_add_epi16(next, _mm256_set1_epi16(8)), 4);
}

__attribute__((target("avx2"))) int lumaRowAvx2(const uint8_t *above, const uint8_t *cur, const uint8_t *below,
                                                uint16_t *hist, const uint16_t *temporal, const uint16_t *spatial,
                                                uint8_t *out, int w, int limit)
{
    // Capped so that the narrowing can't wrap to a negative limit, which would make each pixel
    // count as a jump.
    const __m256i lim = _mm256_set1_epi16(int16_t(std::min(limit, 32767)));
    int x = 0;
    // The last load reaches byte x + 33, which is why the rows need exactly their two padding
    // pixels.
    for (; x + 32 <= w; x += 32) {
        const __m256i lo = luma16(above + x, cur + x, below + x, hist + x, temporal + x, spatial + x, lim);
        const __m256i hi = luma16(above + x + 16, cur + x + 16, below + x + 16, hist + x + 16, temporal + x + 16,
                                  spatial + x + 16, lim);
        storeBytes(out + x, lo, hi);
    }
    return x;
}

// 8 CbCr pairs: the same blend, with a pair's jump taken by both its samples.
__attribute__((target("avx2"))) inline __m256i chroma8(__m256i c, uint16_t *hist, const uint16_t *temporal,
                                                       __m256i limit)
{
    const __m256i m = load16(hist);
    const __m256i d = _mm256_sub_epi16(_mm256_slli_epi16(c, 4), m);
    const __m256i jump = _mm256_cmpgt_epi16(_mm256_abs_epi16(d), limit);
    // Comparing as 32 bits covers a whole pair: it is still only when neither Cb nor Cr jumped.
    const __m256i still = _mm256_cmpeq_epi32(jump, _mm256_setzero_si256());
    const __m256i weight = _mm256_blendv_epi8(_mm256_set1_epi16(16384), _mm256_slli_epi16(load16(temporal), 6), still);
    const __m256i next = _mm256_max_epi16(_mm256_add_epi16(m, _mm256_mulhi_epi16(_mm256_slli_epi16(d, 2), weight)),
                                          _mm256_setzero_si256());
    store16(hist, next);
    return _mm256_srli_epi16(_mm256_add_epi16(next, _mm256_set1_epi16(8)), 4);
}

__attribute__((target("avx2"))) int chromaRowAvx2(const uint8_t *in, uint8_t *c, uint16_t *hist,
                                                  const uint16_t *temporal, int pairs, int limit)
{
    const __m256i lim = _mm256_set1_epi16(int16_t(std::min(limit, 32767)));
    int i = 0;
    for (; i + 16 <= pairs; i += 16) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + 2 * i));
        const __m256i lo =
            chroma8(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)), hist + 2 * i, temporal + 2 * i, lim);
        const __m256i hi = chroma8(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)), hist + 2 * i + 16,
                                   temporal + 2 * i + 16, lim);
        storeBytes(c + 2 * i, lo, hi);
    }
    return i;
}

// 16 pairs' table keys from 2i, as pairKeys makes them.
__attribute__((target("avx2"))) int pairKeysAvx2(const uint8_t *cur, const uint8_t *below, const uint16_t *hist,
                                                 const uint16_t *histBelow, uint16_t *keys, int pairs)
{
    const __m256i ones8 = _mm256_set1_epi8(1);
    int i = 0;
    for (; i + 16 <= pairs; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(cur + 2 * i + 1));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(below + 2 * i + 1));
        // maddubs with ones adds neighbouring bytes. The sum of four is at most 1020, and 16 times
        // that, 16320, still fits a signed 16-bit lane.
        const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(a, ones8), _mm256_maddubs_epi16(b, ones8));
        const __m256i h0 = _mm256_add_epi16(load16(hist + 2 * i), load16(histBelow + 2 * i));
        const __m256i h1 = _mm256_add_epi16(load16(hist + 2 * i + 16), load16(histBelow + 2 * i + 16));
        // hadd interleaves the two inputs by lane just as packus does, so the same permute
        // restores the order.
        const __m256i hsum = _mm256_permute4x64_epi64(_mm256_hadd_epi16(h0, h1), 0xD8);
        const __m256i d = _mm256_abs_epi16(_mm256_sub_epi16(_mm256_slli_epi16(sum, 4), hsum));
        store16(keys + i, _mm256_min_epi16(_mm256_srli_epi16(d, 4), _mm256_set1_epi16(1023)));
    }
    return i;
}
#endif

} // namespace

// Filters one frame and advances both histories. `frame` and `outFrame` may be the same buffer:
// each luma row is copied aside before its place is overwritten, and the neighbours used are
// always unfiltered pixels.
void Denoiser::filterRows(const uint8_t *frame, uint8_t *outFrame)
{
    const int w = width, h = height;
    colTemporal.resize(size_t(w));
    colSpatial.resize(size_t(w));
    keys.resize(size_t(w / 2));
    for (auto &b : rowBufs)
        b.resize(size_t(w) + 2);
    // Rows as they were before filtering, each with its end pixels repeated.
    auto load = [&](uint8_t *dst, int y) {
        const uint8_t *src = frame + size_t(y) * size_t(w);
        std::memcpy(dst + 1, src, size_t(w));
        dst[0] = src[0];
        dst[w + 1] = src[w - 1];
    };
    uint8_t *above = rowBufs[0].data(), *cur = rowBufs[1].data(), *below = rowBufs[2].data();
    // The first row acts as its own upper neighbour, and the last row below as its own lower one.
    load(cur, 0);
    std::memcpy(above, cur, size_t(w) + 2);
    const uint8_t *cbcrIn = frame + size_t(w) * size_t(h);
    uint8_t *cbcr = outFrame + size_t(w) * size_t(h);
    for (int y = 0; y < h; ++y) {
        // Row y + 1 must be copied before row y + 1 is filtered in place, and also for the block
        // keys of an even row.
        if (y + 1 < h)
            load(below, y + 1);
        else
            std::memcpy(below, cur, size_t(w) + 2);
        uint8_t *out = outFrame + size_t(y) * size_t(w);
        uint16_t *hist = lumaHist.data() + size_t(y) * size_t(w);
        if (wide) {
#if TDX_DENOISE_AVX2
            if (y % 2 == 0) {
                // Keys are made on even rows, before lumaRow changes this row's history, and serve
                // the odd row too. As the height is even, hist + w is always a valid row here.
                const int done = pairKeysAvx2(cur, below, hist, hist + w, keys.data(), w / 2);
                // `done` counts pairs, so samples advance by twice that. At width 1000 the wide
                // loop does 496 pairs and this call the last 4.
                pairKeys(cur + 2 * done, below + 2 * done, hist + 2 * done, hist + w + 2 * done, keys.data() + done,
                         w / 2 - done);
                // Both columns of a pair, temporal and spatial, from one load; the pointers held
                // here, as the stores could otherwise alias the vectors' own.
                const uint16_t *k = keys.data();
                uint16_t *temporal = colTemporal.data(), *spatial = colSpatial.data();
                for (int i = 0; i < w / 2; ++i) {
                    const uint64_t t = tablePairs[k[i]];
                    const uint32_t a = uint32_t(t), b = uint32_t(t >> 32);
                    std::memcpy(temporal + 2 * i, &a, 4);
                    std::memcpy(spatial + 2 * i, &b, 4);
                }
            }
            const int x =
                lumaRowAvx2(above, cur, below, hist, colTemporal.data(), colSpatial.data(), out, w, lumaLimit);
            lumaRow(above + x, cur + x, below + x, hist + x, colTemporal.data() + x, colSpatial.data() + x, out + x,
                    w - x, lumaLimit);
            // Chroma waits for the odd row; the temporal weights are still those of the two luma
            // rows that this CbCr row covers.
            if (y % 2 == 1) {
                const uint8_t *in = cbcrIn + size_t(y / 2) * size_t(w);
                uint8_t *c = cbcr + size_t(y / 2) * size_t(w);
                uint16_t *ch = chromaHist.data() + size_t(y / 2) * size_t(w);
                const int i = chromaRowAvx2(in, c, ch, colTemporal.data(), w / 2, chromaLimit);
                chromaRow(in + 2 * i, c + 2 * i, ch + 2 * i, colTemporal.data() + 2 * i, w / 2 - i, chromaLimit);
            }
#endif
        } else {
            if (y % 2 == 0) {
                // The plain path keeps the same order: keys first, then the luma history update,
                // then chroma after the second row.
                pairKeys(cur, below, hist, hist + w, keys.data(), w / 2);
                for (int i = 0; i < w / 2; ++i) {
                    const int k = keys[size_t(i)];
                    colTemporal[size_t(2 * i)] = colTemporal[size_t(2 * i) + 1] = uint16_t(tableA[k]);
                    colSpatial[size_t(2 * i)] = colSpatial[size_t(2 * i) + 1] = tableB[k];
                }
            }
            lumaRow(above, cur, below, hist, colTemporal.data(), colSpatial.data(), out, w, lumaLimit);
            if (y % 2 == 1) {
                const uint8_t *in = cbcrIn + size_t(y / 2) * size_t(w);
                uint8_t *c = cbcr + size_t(y / 2) * size_t(w);
                uint16_t *ch = chromaHist.data() + size_t(y / 2) * size_t(w);
                chromaRow(in, c, ch, colTemporal.data(), w / 2, chromaLimit);
            }
        }
        // The roles rotate: this row becomes the one above, the one below the current.
        uint8_t *spare = above;
        above = cur;
        cur = below;
        below = spare;
    }
}

} // namespace tandro::s36

namespace {

// The state shared by all the C functions. `lock` guards both the denoiser and the scratch buffer.
// There is one history for the process, so it suits one camera stream at a time.
struct CamState
{
    std::mutex lock;
    tandro::s36::Denoiser denoiser;
    std::vector<float> sigmaScratch;
};

// The allocation is tried once, on first use. Should it fail, the pointer stays null and each
// caller has to handle that.
CamState *camState()
{
    // Never freed: a camera thread may still call in while the program exits.
    static CamState *state = new (std::nothrow) CamState;
    return state;
}

} // namespace

// Measures luma noise without touching the denoiser's history; it only shares the lock. Unlike the
// denoiser it accepts padded rows. Small pictures pass the size test yet still give -1: 64 x 64
// holds a single patch where 8 are needed.
extern "C" float tdx_fx_noise_sigma(const uint8_t *luma, int32_t width, int32_t height, int32_t stride)
{
    if (!luma || width < 64 || height < 64 || stride < width)
        return -1;
    CamState *s = camState();
    if (!s)
        return -1;
    std::lock_guard guard(s->lock);
    try {
        return tandro::s36::noiseSigma(luma, width, height, stride, 1, 4, s->sigmaScratch);
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

// Both buffers are packed NV12, width * height * 3 / 2 bytes without row padding. A result of 0
// leaves `nv12` as it was, even when memory runs out, because the buffers are sized before the
// first row is written.
extern "C" int32_t tdx_fx_cam_denoise_from(const uint8_t *source, uint8_t *nv12, int32_t width, int32_t height)
{
    if (!source || !nv12 || width < 64 || height < 64 || width % 2 || height % 2)
        return 0;
    CamState *s = camState();
    if (!s)
        return 0;
    std::lock_guard guard(s->lock);
    // The exception must not cross the C boundary.
    try {
        return s->denoiser.run(source, nv12, width, height);
    } catch (const std::bad_alloc &) {
        // Half-sized buffers must not be read as a history next time.
        s->denoiser.reset();
        return 0;
    }
}

extern "C" int32_t tdx_fx_cam_denoise(uint8_t *nv12, int32_t width, int32_t height)
{
    // In place is fine because filterRows keeps unfiltered copies of the rows it still needs.
    return tdx_fx_cam_denoise_from(nv12, nv12, width, height);
}

extern "C" void tdx_fx_cam_denoise_reset(void)
{
    CamState *s = camState();
    if (!s)
        return;
    // Waits for a frame in progress, so the history is not dropped halfway through filtering.
    std::lock_guard guard(s->lock);
    s->denoiser.reset();
}
