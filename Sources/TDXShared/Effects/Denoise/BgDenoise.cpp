/*
 * Smooths noise in an NV12 frame over time, in place, by blending it with a running history kept
 * at 16 times the pixel level. A frame goes through three steps in order: measure compares it with
 * the history block by block (4 x 4 luma pixels), decide turns that into a blend weight per block,
 * and filter applies the weights to luma and chroma and updates the history. The first frame, a
 * long pause or a large scene change only refills the history. The steps exist in plain and AVX2
 * form. The C entry points share one instance behind a mutex, which also tracks the cost.
 */
#include "BgDenoise.h"

#include "Denoise.h"
#include "FxLib.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__x86_64__) && defined(__GNUC__)
// Left undefined on other targets, where the #if further down reads it as 0 and the AVX2 methods
// become calls to the plain ones.
#define TDX_DENOISE_AVX2 1
#include <immintrin.h>
// The 256-bit helpers are called only from AVX2 functions of this file.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace tandro::s54dn {

namespace {

// The running position of the quarter point of a histogram, in bins; -1 when not reached.
double quarterPoint(const uint32_t (&hist)[256], uint32_t q)
{
    // Counts below the current bin. With q at least 1, the bin that reaches q cannot be empty, so
    // the division has a nonzero divisor. Example: 10 entries in bin 0, 20 in bin 1 and q = 15
    // give 1 + 5 / 20 = 1.25.
    uint32_t below = 0;
    for (int b = 0; b < 256; ++b) {
        if (below + hist[b] >= q)
            return b + double(q - below) / double(hist[b]);
        below += hist[b];
    }
    return -1;
}

// A block's blend weight out of 256: how open it is (the matte's distance, else its texture
// against lo..hi), how long it has been still against g0..g1, and how much it moves.
uint16_t weightOf(bool withMatte, int near, float texture, float lo, float hi, int age, int g0, int g1, int moving,
                  float strength)
{
    // Openness from 0 to 1. With a matte, low values nearby mean open: 8 gives 1, 28 gives 20 / 40
    // = 0.5, 48 gives 0. Without one, a flat block is open, and the fixed divisor 42 relies on the
    // callers passing hi = lo + 42.
    float o = 0;
    if (withMatte)
        o = near < 9 ? 1.0f : near > 47 ? 0.0f : float(48 - near) / 40.0f;
    else
        o = texture <= lo ? 1.0f : texture >= hi ? 0.0f : (hi - texture) / 42.0f;
    // Rises in equal steps from g0 to g1. With 12 and 24, age 11 gives 0, age 12 gives 1 / 13 and
    // age 24 gives 1; with 1 and 4, age 1 gives 1 / 4.
    const float a = age < g0 ? 0.0f : age >= g1 ? 1.0f : float(age - g0 + 1) / float(g1 - g0 + 1);
    // u is the share kept from the history, at most 224, so the weight of the new frame stays
    // within 32..256. Example: a still, open, old block at strength 0.5 gives u = 112 and weight
    // 144; moving = 255 gives u = 0 and weight 256, the new frame alone.
    const int u = int((1.0f - float(moving) / 255.0f) * o * a * strength * 224.0f + 0.5f);
    return uint16_t(256 - u);
}

} // namespace

// Drops everything learned, since the histories and block arrays are laid out by width. Expects w
// and h to be multiples of 4, which run checks, so the blocks cover the whole frame.
void BgDenoise::setSize(int w, int h)
{
    width = w;
    height = h;
    blocksX = w / 4;
    blocksY = h / 4;
    const size_t n = size_t(blocksX) * size_t(blocksY);
    lumaHist.assign(size_t(w) * size_t(h), 0);
    // Interleaved Cb and Cr take w bytes per row on half as many rows, hence w * (h / 2) entries.
    chromaHist.assign(size_t(w) * size_t(h / 2), 0);
    blockChange.assign(n, 0);
    blockMatte.assign(n, 0);
    blockMatteNear.assign(n, 0);
    blockTexture.assign(n, 0);
    blockRamp.assign(n, 0);
    blockMoving.assign(n, 0);
    blockAge.assign(n, 0);
    blockWeight.assign(n, 256);
    colWeight.assign(size_t(w), 256);
    // A negative average means that none exists yet; measure then seeds it from the next frame
    // instead of blending.
    noiseAvg = diffAvg = -1;
    hasHistory = false;
}

// Makes the given frame the history as it stands. Levels are stored times 16, so 255 becomes 4080
// and later blends keep four fractional bits. The ages restart because stillness counted against
// the old history says nothing about the new one.
void BgDenoise::refill(const uint8_t *frame)
{
    const size_t lumaN = size_t(width) * size_t(height), chromaN = size_t(width) * size_t(height / 2);
    for (size_t i = 0; i < lumaN; ++i)
        lumaHist[i] = uint16_t(frame[i] << 4);
    for (size_t i = 0; i < chromaN; ++i)
        chromaHist[i] = uint16_t(frame[lumaN + i] << 4);
    std::fill(blockAge.begin(), blockAge.end(), uint8_t(0));
    hasHistory = true;
}

// Returns true only if the pixels were filtered. On false the frame is left as it came, though the
// history may have been refilled or dropped. The matte may be null; otherwise it holds one byte
// per luma pixel in the same row layout.
bool BgDenoise::run(uint8_t *frame, int w, int h, const uint8_t *matte, float sigma, int64_t nowUs)
{
    if (!frame || w < 16 || h < 16 || w % 4 || h % 4)
        return false;
    // A clock that went backwards or a pause of more than half a second makes the history too old
    // to blend with. It is judged before lastUs takes the new time.
    const bool gap = hasHistory && (nowUs < lastUs || nowUs - lastUs > 500000);
    lastUs = nowUs;
    if (w != width || h != height)
        setSize(w, h);
    // Written as a negated comparison so that a NaN sigma also ends up here. Dropping the history
    // makes the next frame with enough noise start with a refill rather than blend with an old
    // picture.
    if (!(sigma >= 0.8f)) {
        hasHistory = false;
        return false;
    }
    if (!hasHistory || gap) {
        refill(frame);
        return false;
    }
    // measure gives up when most of the picture changed, so the new frame becomes the history.
    if (!measure(frame, matte)) {
        refill(frame);
        return false;
    }
    // Grows from 0 at sigma 0.8 to 1 at 1.4 and stays there; 1.1 gives about 0.5. The filter thus
    // fades in instead of switching on at the limit.
    const float strength = std::min((sigma - 0.8f) / 0.6f, 1.0f);
    // The decision must come before the filter, which reads blockWeight and diffUse from it.
    if (wide) {
        decideAvx2(matte != nullptr, strength);
        filterAvx2(frame, frame + size_t(w) * size_t(h));
    } else {
        decide(matte != nullptr, strength);
        filter(frame, frame + size_t(w) * size_t(h));
    }
    return true;
}

// Fills the block statistics, then updates the two noise averages from them. Returns false when
// more than half of the blocks moved, and the caller then has to refill the history.
bool BgDenoise::measure(const uint8_t *frame, const uint8_t *matte)
{
    // The block pass only increments these counters, so they have to start from zero for each
    // frame.
    std::memset(histChange, 0, sizeof histChange);
    std::memset(histDiff, 0, sizeof histDiff);
    if (wide)
        blockStatsAvx2(frame, matte);
    else
        blockStats(frame, matte);
    const size_t n = size_t(blocksX) * size_t(blocksY);
    // A quarter of the blocks, rounded up: 256 blocks give 64, 5 give 2. The low quarter is used
    // because blocks with real movement gather in the upper bins and hardly shift it.
    const uint32_t q = uint32_t((n + 3) / 4);
    const double qc = quarterPoint(histChange, q);
    // A bin of histChange is 1 / 16 of a level of mean block change, so a quarter point of 8 means
    // 0.5 level and gives e of about 1.57.
    const double e = (qc < 0 ? 16.0 : qc / 16.0) / 0.3186;
    const double qd = quarterPoint(histDiff, q);
    // Bins of histDiff are quarter levels, so bin 8 stands for a difference of 2 levels.
    const double g = qd < 0 ? 64.0 : qd * 0.25;
    // Uses the average of earlier frames when there is one, so a frame full of motion cannot raise
    // its own limit. Example: an average of 0.5 gives 40, a mean change of 2.5 levels, as
    // blockChange counts sixteenths. The clamp keeps the limit within 2..120.
    const int threshold = int(80.0 * std::clamp(noiseAvg >= 0 ? double(noiseAvg) : e, 0.03, 1.5));
    size_t moved = 0;
    for (size_t b = 0; b < n; ++b)
        moved += blockChange[b] > threshold ? 1 : 0;
    // Exactly half still passes. The averages are forgotten as well, because the new scene may
    // have different noise.
    if (moved * 2 > n) {
        noiseAvg = diffAvg = -1;
        return false;
    }
    // Moves a quarter of the way to the new estimate: 1.0 with a new value of 2.0 becomes 1.25.
    // The first estimate is taken whole.
    noiseAvg = noiseAvg < 0 ? float(e) : float(noiseAvg + 0.25 * (e - noiseAvg));
    const double gd = g / 0.3186;
    diffAvg = diffAvg < 0 ? float(gd) : float(diffAvg + 0.25 * (gd - diffAvg));
    return true;
}

// Each block's change, matte or texture, and the two histograms.
void BgDenoise::blockStats(const uint8_t *frame, const uint8_t *matte)
{
    const int w = width;
    // Column sums over the 4 rows of a block row first, in loops the compiler vectorises; then
    // 4 columns per block.
    colSum.resize(size_t(w));
    // One array for two uses: the column's largest matte value when there is a matte, otherwise
    // the column's sum of neighbour differences.
    colStat.resize(size_t(w));
    for (int i = 0; i < blocksY; ++i) {
        std::fill(colSum.begin(), colSum.end(), 0);
        std::fill(colStat.begin(), colStat.end(), 0);
        int32_t *sum = colSum.data();
        int32_t *stat = colStat.data();
        for (int r = 0; r < 4; ++r) {
            const size_t row = size_t(4 * i + r) * size_t(w);
            const uint8_t *y = frame + row;
            const uint16_t *hrow = lumaHist.data() + row;
            // The signed differences are added before the absolute value is taken per block, so
            // noise of opposite signs cancels out while a real shift in brightness adds up.
            for (int x = 0; x < w; ++x)
                sum[x] += 16 * int32_t(y[x]) - int32_t(hrow[x]);
            if (matte) {
                const uint8_t *m = matte + row;
                for (int x = 0; x < w; ++x)
                    stat[x] = std::max(stat[x], int32_t(m[x]));
            } else {
                // The last column has no right neighbour in its row. At other block edges the
                // difference reaches into the next block and counts for the left one.
                for (int x = 0; x + 1 < w; ++x)
                    stat[x] += std::abs(int32_t(y[x + 1]) - int32_t(y[x]));
                // The first row of a block row has no upward difference. In the first block row
                // the row above would lie before the frame.
                if (r > 0) {
                    const uint8_t *up = y - w;
                    for (int x = 0; x < w; ++x)
                        stat[x] += std::abs(int32_t(y[x]) - int32_t(up[x]));
                }
            }
        }
        for (int j = 0; j < blocksX; ++j) {
            const size_t b = size_t(i) * size_t(blocksX) + size_t(j);
            const int c = 4 * j;
            // Sixteen differences at 16 times the level, divided by 16, give 16 times the mean
            // change: a block brighter by 2 levels throughout gives 32.
            const long change = std::min(std::labs(long(sum[c]) + sum[c + 1] + sum[c + 2] + sum[c + 3]) / 16, 65535L);
            blockChange[b] = uint16_t(change);
            if (matte)
                blockMatte[b] = uint8_t(std::max(std::max(stat[c], stat[c + 1]), std::max(stat[c + 2], stat[c + 3])));
            else
                blockTexture[b] = uint16_t(std::min(stat[c] + stat[c + 1] + stat[c + 2] + stat[c + 3], 65535));
            // The last bin collects every larger change, so the histogram's total stays equal to
            // the number of blocks.
            ++histChange[std::min(change, 255L)];
            // One pixel per block, at row 1 and column 1, samples the unaveraged difference from
            // the history. A difference of 2 levels is 32 here and lands in bin 8.
            const size_t p = size_t(4 * i + 1) * size_t(w) + size_t(c + 1);
            ++histDiff[std::min(std::abs(16 * int(frame[p]) - int(lumaHist[p])) / 4, 255)];
        }
    }
}

// Turns the statistics of measure into weights in three passes: the change ramp, the spread of
// motion to neighbours, then age and weight. The ages carry over from frame to frame; the rest is
// rebuilt.
void BgDenoise::decide(bool withMatte, float strength)
{
    // Works on clamped copies, so an extreme estimate cannot distort the thresholds while the
    // averages themselves continue unclamped.
    noiseUse = std::clamp(noiseAvg, 0.03f, 1.5f);
    diffUse = std::clamp(diffAvg, 0.1f, 6.0f);
    const int bx = blocksX, by = blocksY;
    const size_t n = size_t(bx) * size_t(by);
    const float base = 40.0f * noiseUse;
    for (size_t b = 0; b < n; ++b) {
        // 0 up to base and 255 from twice base. With noiseUse = 0.5 base is 20, so a change of 30
        // gives f = 0.5 and a ramp of 128.
        const float f = (float(blockChange[b]) - base) / base;
        blockRamp[b] = f <= 0 ? 0 : f >= 1 ? 255 : uint8_t(int(f * 255.0f + 0.5f));
    }
    // The largest value of each block's 3 x 3 neighbourhood, clipped at the borders: the
    // largest of three across, then of three of those down.
    const auto nearMax = [bx, by, this](const std::vector<uint8_t> &v, std::vector<uint8_t> &out) {
        // Keeps the result of the across pass for the whole frame, because the down pass reads
        // three of its rows at a time.
        nearRows.resize(v.size());
        for (int i = 0; i < by; ++i) {
            const uint8_t *row = v.data() + size_t(i) * size_t(bx);
            uint8_t *o = nearRows.data() + size_t(i) * size_t(bx);
            // The ends alone are clipped, so the loop between them vectorises.
            o[0] = std::max(row[0], row[std::min(1, bx - 1)]);
            for (int j = 1; j + 1 < bx; ++j)
                o[j] = std::max({row[j - 1], row[j], row[j + 1]});
            if (bx > 1)
                o[bx - 1] = std::max(row[bx - 2], row[bx - 1]);
        }
        out.resize(v.size());
        for (int i = 0; i < by; ++i) {
            // At the top and bottom the row itself stands in for the absent neighbour, which
            // leaves the maximum unchanged.
            const uint8_t *up = nearRows.data() + size_t(std::max(i - 1, 0)) * size_t(bx);
            const uint8_t *mid = nearRows.data() + size_t(i) * size_t(bx);
            const uint8_t *down = nearRows.data() + size_t(std::min(i + 1, by - 1)) * size_t(bx);
            uint8_t *o = out.data() + size_t(i) * size_t(bx);
            for (int j = 0; j < bx; ++j)
                o[j] = std::max({up[j], mid[j], down[j]});
        }
    };
    // blockMoving first holds the neighbourhood's maximum and is then reduced: 255 where that
    // reaches 128, otherwise the block's own ramp. A block at 10 beside one at 200 becomes 255;
    // beside one at 100 it stays at 10.
    nearMax(blockRamp, blockMoving);
    for (size_t b = 0; b < n; ++b)
        blockMoving[b] = blockMoving[b] >= 128 ? 255 : blockRamp[b];
    if (withMatte)
        nearMax(blockMatte, blockMatteNear);
    // With a matte the blend starts after 1 still frame and is full after 4. Texture alone is a
    // weaker hint, so it waits for 12 and 24.
    const int g0 = withMatte ? 1 : 12, g1 = withMatte ? 4 : 24;
    // The limits rise with the measured difference, since noise itself adds to the texture sum.
    // diffUse = 1 gives 59.64 and 101.64.
    const float lo = 31.64f * diffUse + 28.0f, hi = lo + 42.0f;
    for (size_t b = 0; b < n; ++b) {
        // Updated before the weight that reads it. The count stops at 255, as wrapping to 0 would
        // make a long still block look new.
        blockAge[b] = blockMoving[b] >= 128 ? 0 : uint8_t(std::min(blockAge[b] + 1, 255));
        blockWeight[b] =
            weightOf(withMatte, withMatte ? blockMatteNear[b] : 0, withMatte ? 0.0f : float(blockTexture[b]), lo, hi,
                     blockAge[b], g0, g1, blockMoving[b], strength);
    }
}

namespace {

// One row of the blend; weights are per byte (a chroma row carries them pair by pair).
void blendRow(uint8_t *__restrict px, uint16_t *__restrict hist, const uint16_t *__restrict weight, int n, int h)
{
    for (int x = 0; x < n; ++x) {
        // Both sides are at 16 times the level, and so is h.
        const int32_t d = 16 * int32_t(px[x]) - int32_t(hist[x]);
        // Without branches, so that the loop vectorises.
        const int32_t jump = -int32_t((d < 0 ? -d : d) > h);
        // All ones in jump select 8192, the scaled form of weight 256, so a large change is taken
        // over at once and leaves no trail. Otherwise the block's weight applies, times 32.
        const int32_t wgt = (8192 & jump) | ((int32_t(weight[x]) * 32) & ~jump);
        // The factors 32 and 8 make up 256, so the step is d * weight / 256, rounded down.
        // Example: history 1600, pixel 104 and weight 32 give d = 64, a step of 8, next = 1608 and
        // an output of 101. The product stays below 2^31.
        int32_t next = int32_t(hist[x]) + ((d * wgt * 8) >> 16);
        next = next < 0 ? 0 : next;
        hist[x] = uint16_t(next);
        const int32_t out = (next + 8) >> 4;
        px[x] = uint8_t(out > 255 ? 255 : out);
    }
}

// A chroma pair's weights: the full 256 for both when Cb or Cr jumps past `h`. Without branches,
// so that the loop vectorises.
void pairWeights(const uint8_t *__restrict c, const uint16_t *__restrict hist, const uint16_t *__restrict weight,
                 uint16_t *__restrict out, int pairs, int h)
{
    for (int i = 0; i < pairs; ++i) {
        const int32_t db = 16 * int32_t(c[2 * i]) - int32_t(hist[2 * i]);
        const int32_t dr = 16 * int32_t(c[2 * i + 1]) - int32_t(hist[2 * i + 1]);
        const int32_t jump = -int32_t(((db < 0 ? -db : db) > h) | ((dr < 0 ? -dr : dr) > h));
        // Written to a separate array, because the column weights are needed again for the block
        // row's second chroma row.
        out[2 * i] = uint16_t((256 & jump) | (int32_t(weight[2 * i]) & ~jump));
        out[2 * i + 1] = uint16_t((256 & jump) | (int32_t(weight[2 * i + 1]) & ~jump));
    }
}

// Stores what a blend at weight 256 would leave in the history. The pixels need no write, as that
// blend would return them unchanged.
void refreshRow(const uint8_t *__restrict px, uint16_t *__restrict hist, int n)
{
    for (int x = 0; x < n; ++x)
        hist[x] = uint16_t(px[x] << 4);
}

} // namespace

// Works one block row at a time: 4 luma rows and the 2 chroma rows that cover the same picture
// area. Expects the weights and diffUse from decide for this same frame.
void BgDenoise::filter(uint8_t *frame, uint8_t *cbcr)
{
    const int w = width;
    // The jump limit in sixteenths of a level: four times the typical difference, but at least 2
    // levels. diffUse = 1 gives 64; the clamp on diffUse keeps the result within 32..384.
    const int h = int(std::max(4.0f * diffUse, 2.0f) * 16.0f + 0.5f);
    chromaWeight.resize(size_t(w));
    for (int i = 0; i < blocksY; ++i) {
        bool all = true;
        for (int j = 0; j < blocksX; ++j) {
            const uint16_t bw = blockWeight[size_t(i) * size_t(blocksX) + size_t(j)];
            all = all && bw == 256;
            for (int k = 0; k < 4; ++k)
                colWeight[size_t(4 * j + k)] = bw;
        }
        // A block row entirely at weight 256 would come out unchanged, so only its history is
        // renewed.
        if (all) {
            for (int r = 0; r < 4; ++r) {
                const size_t row = size_t(4 * i + r) * size_t(w);
                refreshRow(frame + row, lumaHist.data() + row, w);
            }
            for (int r = 0; r < 2; ++r) {
                const size_t row = size_t(2 * i + r) * size_t(w);
                refreshRow(cbcr + row, chromaHist.data() + row, w);
            }
            continue;
        }
        for (int r = 0; r < 4; ++r) {
            const size_t row = size_t(4 * i + r) * size_t(w);
            blendRow(frame + row, lumaHist.data() + row, colWeight.data(), w, h);
        }
        // A chroma row has as many bytes as a luma row, and its pair at bytes 2i and 2i + 1 covers
        // the luma columns of the same numbers. The column weights therefore fit without
        // resampling.
        for (int r = 0; r < 2; ++r) {
            const size_t row = size_t(2 * i + r) * size_t(w);
            uint8_t *c = cbcr + row;
            const uint16_t *hist = chromaHist.data() + row;
            // A pair where Cb or Cr jumps beyond the threshold takes both new values: its
            // weights become the full 256 before the same blend as luma.
            pairWeights(c, hist, colWeight.data(), chromaWeight.data(), w / 2, h);
            blendRow(c, chromaHist.data() + row, chromaWeight.data(), w - (w & 1), h);
        }
    }
}

#if TDX_DENOISE_AVX2
// The AVX2 loops. Levels x 16 and histories are at most 4080 and the weights 32..256, so the
// blends run on 16 samples of 16 bits a step, the product shifted down by 8 as one mulhi of
// the two scaled to make up 2^8 (which floors as the 32-bit shift does). The float steps of
// the decisions are the plain ones in the same order, eight blocks at once.
namespace {

__attribute__((target("avx2"))) inline __m256i load256(const void *p)
{
    return _mm256_loadu_si256(static_cast<const __m256i *>(p));
}

__attribute__((target("avx2"))) inline void store256(void *p, __m256i v)
{
    _mm256_storeu_si256(static_cast<__m256i *>(p), v);
}

__attribute__((target("avx2"))) inline __m256i bytes16(const uint8_t *p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

__attribute__((target("avx2"))) inline __m256i bytes32(const uint8_t *p)
{
    // Reads 8 bytes only, so the loops over 8 blocks do not read past the end of their arrays.
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)));
}

__attribute__((target("avx2"))) inline __m256i absDiff8(__m256i a, __m256i b)
{
    // One of the two saturating differences is zero, so the OR yields the absolute difference: 10
    // and 13 give 0 | 3 = 3.
    return _mm256_or_si256(_mm256_subs_epu8(a, b), _mm256_subs_epu8(b, a));
}

// Two sets of 16 levels as 32 bytes, in order.
__attribute__((target("avx2"))) inline void storeBytes(uint8_t *p, __m256i lo, __m256i hi)
{
    // The pack works within each 128-bit half and leaves the quarters in the order 0, 2, 1, 3;
    // 0xD8 swaps the middle two back.
    store256(p, _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8));
}

// 16 samples' blend with their weights; `pairs` takes a jump of Cb or Cr for both. Returns the
// output levels.
template <bool pairs>
__attribute__((target("avx2"))) inline __m256i blend16(__m256i px, uint16_t *hist, const uint16_t *weight,
                                                       __m256i limit)
{
    const __m256i m = load256(hist);
    const __m256i d = _mm256_sub_epi16(_mm256_slli_epi16(px, 4), m);
    const __m256i jump = _mm256_cmpgt_epi16(_mm256_abs_epi16(d), limit);
    // Weight times 64 and d times 4 both fit in signed 16 bits (at most 16384 and 16320), and
    // mulhi drops 16 bits, which leaves d * weight / 256. With d = 64 and weight 32 that is 256 *
    // 2048 / 65536 = 8, as in blendRow.
    const __m256i w64 = _mm256_slli_epi16(load256(weight), 6), full = _mm256_set1_epi16(16384);
    // Cb and Cr share a 32-bit lane, so comparing the whole lane with zero finds the pairs where
    // neither jumped; the others take the full weight for both.
    const __m256i wgt = pairs ? _mm256_blendv_epi8(full, w64, _mm256_cmpeq_epi32(jump, _mm256_setzero_si256()))
                              : _mm256_blendv_epi8(w64, full, jump);
    const __m256i next =
        _mm256_max_epi16(_mm256_add_epi16(m, _mm256_mulhi_epi16(_mm256_slli_epi16(d, 2), wgt)), _mm256_setzero_si256());
    store256(hist, next);
    return _mm256_srli_epi16(_mm256_add_epi16(next, _mm256_set1_epi16(8)), 4);
}

// A row's blend, 32 samples a step; returns how far it got.
template <bool pairs>
__attribute__((target("avx2"))) int blendRowAvx2(uint8_t *px, uint16_t *hist, const uint16_t *weight, int n, int h)
{
    const __m256i limit = _mm256_set1_epi16(int16_t(std::min(h, 32767)));
    int x = 0;
    for (; x + 32 <= n; x += 32) {
        const __m256i bytes = load256(px + x);
        const __m256i lo =
            blend16<pairs>(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)), hist + x, weight + x, limit);
        const __m256i hi = blend16<pairs>(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)), hist + x + 16,
                                          weight + x + 16, limit);
        storeBytes(px + x, lo, hi);
    }
    // The caller finishes the rest with the plain loop. The count is a multiple of 32, so a chroma
    // pair is never split.
    return x;
}

__attribute__((target("avx2"))) int refreshRowAvx2(const uint8_t *px, uint16_t *hist, int n)
{
    int x = 0;
    for (; x + 16 <= n; x += 16)
        store256(hist + x, _mm256_slli_epi16(bytes16(px + x), 4));
    return x;
}

// The ramp of 8 blocks' change as 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i ramp8(const uint16_t *change, __m256 base)
{
    const __m256 c =
        _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(change))));
    const __m256 f = _mm256_div_ps(_mm256_sub_ps(c, base), base);
    const __m256i r =
        _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(f, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
    const __m256i top = _mm256_castps_si256(_mm256_cmp_ps(f, _mm256_set1_ps(1.0f), _CMP_GE_OQ));
    const __m256i none = _mm256_castps_si256(_mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_LE_OQ));
    // Lanes at or below base hold a meaningless negative product until they are cleared here;
    // those at or above twice base are set to 255 first.
    return _mm256_andnot_si256(none, _mm256_blendv_epi8(r, _mm256_set1_epi32(255), top));
}

// The 3 x 3 maxima as the plain nearMax makes them, down first (the same nine values); `across`
// holds one row.
__attribute__((target("avx2"))) void nearMaxAvx2(const uint8_t *v, uint8_t *out, uint8_t *across, int bx, int by)
{
    // Going down first needs just one row of intermediate storage. The input and output must be
    // different arrays, since row i + 1 still reads row i of the input.
    for (int i = 0; i < by; ++i) {
        const uint8_t *up = v + size_t(std::max(i - 1, 0)) * size_t(bx);
        const uint8_t *mid = v + size_t(i) * size_t(bx);
        const uint8_t *down = v + size_t(std::min(i + 1, by - 1)) * size_t(bx);
        int j = 0;
        for (; j + 32 <= bx; j += 32)
            store256(across + j,
                     _mm256_max_epu8(_mm256_max_epu8(load256(up + j), load256(mid + j)), load256(down + j)));
        for (; j < bx; ++j)
            across[j] = std::max({up[j], mid[j], down[j]});
        uint8_t *o = out + size_t(i) * size_t(bx);
        // With a single column across[1] would lie outside the row.
        if (bx == 1) {
            o[0] = across[0];
            continue;
        }
        o[0] = std::max(across[0], across[1]);
        j = 1;
        // The bound is 33 rather than 32 because the load at j + 1 reads up to across[j + 32].
        for (; j + 33 <= bx; j += 32)
            store256(o + j, _mm256_max_epu8(_mm256_max_epu8(load256(across + j - 1), load256(across + j)),
                                            load256(across + j + 1)));
        for (; j + 1 < bx; ++j)
            o[j] = std::max({across[j - 1], across[j], across[j + 1]});
        o[bx - 1] = std::max(across[bx - 2], across[bx - 1]);
    }
}

} // namespace

// 8 blocks a step while the row has a pixel right of them (the differences across read it);
// the rest pixel by pixel. The sums are the plain ones.
__attribute__((target("avx2"))) void BgDenoise::blockStatsAvx2(const uint8_t *frame, const uint8_t *matte)
{
    const int w = width, bx = blocksX;
    const __m256i ones8 = _mm256_set1_epi8(1), ones16 = _mm256_set1_epi16(1);
    // Aligned to 32 bytes, as the aligned stores below require.
    alignas(32) int32_t change[8], stat[8];
    // Records one block for both the wide loop and the rest, so the two cannot drift apart in the
    // way they fill the arrays and histograms. ch arrives already capped; the texture is capped
    // here.
    const auto note = [&](int i, int j, int32_t ch, int32_t st) {
        const size_t b = size_t(i) * size_t(bx) + size_t(j);
        blockChange[b] = uint16_t(ch);
        if (matte)
            blockMatte[b] = uint8_t(st);
        else
            blockTexture[b] = uint16_t(std::min(st, 65535));
        ++histChange[std::min(ch, 255)];
        const size_t p = size_t(4 * i + 1) * size_t(w) + size_t(4 * j + 1);
        ++histDiff[std::min(std::abs(16 * int(frame[p]) - int(lumaHist[p])) / 4, 255)];
    };
    for (int i = 0; i < blocksY; ++i) {
        const size_t top = size_t(4 * i) * size_t(w);
        const uint8_t *y0 = frame + top;
        const uint16_t *h0 = lumaHist.data() + top;
        const uint8_t *m0 = matte ? matte + top : nullptr;
        int j = 0;
        // Strictly less, because the load at y + 1 reads pixel x + 32. At w = 64 the loop handles
        // blocks 0 to 7 and leaves the last 8 to the pixel loop.
        for (; 4 * j + 32 < w; j += 8) {
            const int x = 4 * j;
            __m256i sumLo = _mm256_setzero_si256(), sumHi = sumLo, tex = sumLo, most = sumLo;
            for (int r = 0; r < 4; ++r) {
                const uint8_t *y = y0 + size_t(r) * size_t(w) + size_t(x);
                const uint16_t *h = h0 + size_t(r) * size_t(w) + size_t(x);
                const __m256i px = load256(y);
                // Sixteen bits are enough: four rows of at most 4080 each add up to 16320.
                sumLo = _mm256_add_epi16(
                    sumLo, _mm256_sub_epi16(_mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(px)), 4),
                                            load256(h)));
                sumHi = _mm256_add_epi16(
                    sumHi, _mm256_sub_epi16(_mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(px, 1)), 4),
                                            load256(h + 16)));
                if (matte) {
                    most = _mm256_max_epu8(most, load256(m0 + size_t(r) * size_t(w) + size_t(x)));
                } else {
                    // Adds neighbouring columns in pairs while widening to 16 bits. Seven such
                    // sums of at most 510 stay far below the signed limit.
                    tex = _mm256_add_epi16(tex, _mm256_maddubs_epi16(absDiff8(load256(y + 1), px), ones8));
                    if (r > 0)
                        tex = _mm256_add_epi16(tex, _mm256_maddubs_epi16(absDiff8(px, load256(y - w)), ones8));
                }
            }
            // Columns to blocks: pairs to 32 bits, then pairs of those (hadd mixes the halves).
            __m256i blocks = _mm256_hadd_epi32(_mm256_madd_epi16(sumLo, ones16), _mm256_madd_epi16(sumHi, ones16));
            // hadd leaves the blocks in the order 0 1 4 5 2 3 6 7; swapping the middle quarters
            // restores 0 to 7, which the note calls rely on.
            blocks = _mm256_permute4x64_epi64(blocks, 0xD8);
            blocks = _mm256_min_epi32(_mm256_srli_epi32(_mm256_abs_epi32(blocks), 4), _mm256_set1_epi32(65535));
            _mm256_store_si256(reinterpret_cast<__m256i *>(change), blocks);
            if (matte) {
                // Each 32-bit lane holds one block's four columns. Folding by 8 and then by 16
                // bits brings their maximum into the low byte, and the mask removes the rest.
                most = _mm256_max_epu8(most, _mm256_srli_epi32(most, 8));
                most = _mm256_max_epu8(most, _mm256_srli_epi32(most, 16));
                _mm256_store_si256(reinterpret_cast<__m256i *>(stat), _mm256_and_si256(most, _mm256_set1_epi32(0xFF)));
            } else {
                _mm256_store_si256(reinterpret_cast<__m256i *>(stat), _mm256_madd_epi16(tex, ones16));
            }
            for (int k = 0; k < 8; ++k)
                note(i, j + k, change[k], stat[k]);
        }
        // Takes over at the first block the wide loop left, with the same edge rules as
        // blockStats: no right neighbour in the last column and no upward difference in a block's
        // first row.
        for (; j < bx; ++j) {
            long sum = 0;
            int32_t st = 0;
            for (int r = 0; r < 4; ++r) {
                const size_t row = size_t(r) * size_t(w);
                for (int x = 4 * j; x < 4 * j + 4; ++x) {
                    sum += 16 * int32_t(y0[row + size_t(x)]) - int32_t(h0[row + size_t(x)]);
                    if (matte) {
                        st = std::max(st, int32_t(m0[row + size_t(x)]));
                        continue;
                    }
                    if (x + 1 < w)
                        st += std::abs(int32_t(y0[row + size_t(x) + 1]) - int32_t(y0[row + size_t(x)]));
                    if (r > 0)
                        st += std::abs(int32_t(y0[row + size_t(x)]) - int32_t(y0[row + size_t(x) - size_t(w)]));
                }
            }
            note(i, j, int32_t(std::min(std::labs(sum) / 16, 65535L)), st);
        }
    }
}

__attribute__((target("avx2"))) void BgDenoise::decideAvx2(bool withMatte, float strength)
{
    noiseUse = std::clamp(noiseAvg, 0.03f, 1.5f);
    diffUse = std::clamp(diffAvg, 0.1f, 6.0f);
    const int bx = blocksX, by = blocksY;
    const size_t n = size_t(bx) * size_t(by);
    const float base = 40.0f * noiseUse;
    const __m256 vbase = _mm256_set1_ps(base);
    // After two packs within 128-bit halves, the four groups of 8 bytes are split into low parts
    // followed by high parts. This order joins them again.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    size_t b = 0;
    for (; b + 32 <= n; b += 32) {
        const uint16_t *c = blockChange.data() + b;
        const __m256i lo = _mm256_packus_epi32(ramp8(c, vbase), ramp8(c + 8, vbase));
        const __m256i hi = _mm256_packus_epi32(ramp8(c + 16, vbase), ramp8(c + 24, vbase));
        store256(blockRamp.data() + b, _mm256_permutevar8x32_epi32(_mm256_packus_epi16(lo, hi), order));
    }
    for (; b < n; ++b) {
        const float f = (float(blockChange[b]) - base) / base;
        blockRamp[b] = f <= 0 ? 0 : f >= 1 ? 255 : uint8_t(int(f * 255.0f + 0.5f));
    }
    // One row is enough here, where decide needs the whole frame, as nearMaxAvx2 goes down before
    // across.
    nearRows.resize(size_t(bx));
    nearMaxAvx2(blockRamp.data(), blockMoving.data(), nearRows.data(), bx, by);
    // Moving where the neighbourhood reaches 128, and then no age.
    const __m256i one8 = _mm256_set1_epi8(1), all8 = _mm256_set1_epi8(-1);
    for (b = 0; b + 32 <= n; b += 32) {
        const __m256i near = load256(blockMoving.data() + b);
        // blendv picks by the top bit of each byte, which is set exactly from 128 up, so near
        // serves as its own mask.
        store256(blockMoving.data() + b, _mm256_blendv_epi8(load256(blockRamp.data() + b), all8, near));
        // Read as signed, bytes from 128 up are negative, and their age is cleared. The saturating
        // add holds the others at 255.
        store256(blockAge.data() + b, _mm256_andnot_si256(_mm256_cmpgt_epi8(_mm256_setzero_si256(), near),
                                                          _mm256_adds_epu8(load256(blockAge.data() + b), one8)));
    }
    for (; b < n; ++b) {
        blockMoving[b] = blockMoving[b] >= 128 ? 255 : blockRamp[b];
        blockAge[b] = blockMoving[b] >= 128 ? 0 : uint8_t(std::min(blockAge[b] + 1, 255));
    }
    if (withMatte)
        nearMaxAvx2(blockMatte.data(), blockMatteNear.data(), nearRows.data(), bx, by);
    const int g0 = withMatte ? 1 : 12, g1 = withMatte ? 4 : 24;
    const float lo = 31.64f * diffUse + 28.0f, hi = lo + 42.0f;
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    const __m256 vlo = _mm256_set1_ps(lo), vhi = _mm256_set1_ps(hi);
    const __m256 span = _mm256_set1_ps(float(g1 - g0 + 1));
    const __m256 scale = _mm256_set1_ps(strength), full = _mm256_set1_ps(224.0f), half = _mm256_set1_ps(0.5f);
    for (b = 0; b + 8 <= n; b += 8) {
        __m256 o;
        if (withMatte) {
            const __m256i near = bytes32(blockMatteNear.data() + b);
            // The slope is computed for every lane, then the ends are overwritten: 0 above 47 and
            // 1 below 9, the same limits as in weightOf.
            o = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_set1_epi32(48), near)), _mm256_set1_ps(40.0f));
            o = _mm256_blendv_ps(o, zero, _mm256_castsi256_ps(_mm256_cmpgt_epi32(near, _mm256_set1_epi32(47))));
            o = _mm256_blendv_ps(o, one, _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(9), near)));
        } else {
            const __m256 t = _mm256_cvtepi32_ps(
                _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(blockTexture.data() + b))));
            o = _mm256_div_ps(_mm256_sub_ps(vhi, t), _mm256_set1_ps(42.0f));
            o = _mm256_blendv_ps(o, zero, _mm256_cmp_ps(t, vhi, _CMP_GE_OQ));
            o = _mm256_blendv_ps(o, one, _mm256_cmp_ps(t, vlo, _CMP_LE_OQ));
        }
        const __m256i age = bytes32(blockAge.data() + b);
        // age - (g0 - 1) over the span equals the plain age - g0 + 1. The two blends after it set
        // 1 from g1 on and 0 below g0.
        __m256 a = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(age, _mm256_set1_epi32(g0 - 1))), span);
        a = _mm256_blendv_ps(a, one, _mm256_castsi256_ps(_mm256_cmpgt_epi32(age, _mm256_set1_epi32(g1 - 1))));
        a = _mm256_blendv_ps(a, zero, _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(g0), age)));
        const __m256 still = _mm256_sub_ps(
            one, _mm256_div_ps(_mm256_cvtepi32_ps(bytes32(blockMoving.data() + b)), _mm256_set1_ps(255.0f)));
        // The factors are multiplied in the same order as in weightOf. Regrouping them could round
        // differently and make these weights differ from those of the plain remainder loop.
        const __m256 v = _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(still, o), a), scale), full);
        const __m256i u = _mm256_cvttps_epi32(_mm256_add_ps(v, half));
        const __m256i wgt = _mm256_sub_epi32(_mm256_set1_epi32(256), u);
        // The pack repeats the 8 weights in both halves; 0x08 gathers quarters 0 and 2, so the low
        // 128 bits hold them in order.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(blockWeight.data() + b),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(wgt, wgt), 0x08)));
    }
    for (; b < n; ++b)
        blockWeight[b] =
            weightOf(withMatte, withMatte ? blockMatteNear[b] : 0, withMatte ? 0.0f : float(blockTexture[b]), lo, hi,
                     blockAge[b], g0, g1, blockMoving[b], strength);
}

__attribute__((target("avx2"))) void BgDenoise::filterAvx2(uint8_t *frame, uint8_t *cbcr)
{
    const int w = width;
    const int h = int(std::max(4.0f * diffUse, 2.0f) * 16.0f + 0.5f);
    chromaWeight.resize(size_t(w));
    for (int i = 0; i < blocksY; ++i) {
        const uint16_t *bw = blockWeight.data() + size_t(i) * size_t(blocksX);
        uint16_t *cols = colWeight.data();
        bool all = true;
        for (int j = 0; j < blocksX; ++j) {
            // A block's weight in its 4 columns with one store.
            const uint64_t four = uint64_t(bw[j]) * 0x0001000100010001ull;
            // blocksX * 4 equals the width, so the last store ends exactly at the end of
            // colWeight.
            std::memcpy(cols + 4 * j, &four, 8);
            all &= bw[j] == 256;
        }
        if (all) {
            for (int r = 0; r < 4; ++r) {
                const size_t row = size_t(4 * i + r) * size_t(w);
                const int x = refreshRowAvx2(frame + row, lumaHist.data() + row, w);
                refreshRow(frame + row + x, lumaHist.data() + row + x, w - x);
            }
            for (int r = 0; r < 2; ++r) {
                const size_t row = size_t(2 * i + r) * size_t(w);
                const int x = refreshRowAvx2(cbcr + row, chromaHist.data() + row, w);
                refreshRow(cbcr + row + x, chromaHist.data() + row + x, w - x);
            }
            continue;
        }
        for (int r = 0; r < 4; ++r) {
            const size_t row = size_t(4 * i + r) * size_t(w);
            uint8_t *px = frame + row;
            uint16_t *hist = lumaHist.data() + row;
            // The wide loop covers whole groups of 32 samples; blendRow continues at x with the
            // history and weights shifted by the same amount.
            const int x = blendRowAvx2<false>(px, hist, colWeight.data(), w, h);
            blendRow(px + x, hist + x, colWeight.data() + x, w - x, h);
        }
        for (int r = 0; r < 2; ++r) {
            const size_t row = size_t(2 * i + r) * size_t(w);
            uint8_t *c = cbcr + row;
            uint16_t *hist = chromaHist.data() + row;
            // The pair rule is built into this version, so chromaWeight is filled and used only
            // for the tail.
            const int x = blendRowAvx2<true>(c, hist, colWeight.data(), w, h);
            // Must run before blendRow changes the history, since it looks for jumps against the
            // old values.
            pairWeights(c + x, hist + x, colWeight.data() + x, chromaWeight.data() + x, (w - x) / 2, h);
            blendRow(c + x, hist + x, chromaWeight.data() + x, w - x, h);
        }
    }
}
#else
// Without the AVX2 build the three wide methods pass on to the plain ones, so run works whichever
// branch wide selects.
void BgDenoise::blockStatsAvx2(const uint8_t *frame, const uint8_t *matte)
{
    blockStats(frame, matte);
}

void BgDenoise::decideAvx2(bool withMatte, float strength)
{
    decide(withMatte, strength);
}

void BgDenoise::filterAvx2(uint8_t *frame, uint8_t *cbcr)
{
    filter(frame, cbcr);
}
#endif

namespace {

// The lock guards the other members: the filter state, the running mean cost in milliseconds and
// the number of costs booked.
struct Shared
{
    std::mutex lock;
    BgDenoise denoise;
    double avgMs = 0;
    int32_t runs = 0;
};

// Returns null if the allocation failed. The static is set once, so a failure lasts for the life
// of the process and the callers have to check.
Shared *Instance()
{
    // Never freed: a camera thread may still call in while the program exits.
    static Shared *shared = new (std::nothrow) Shared;
    return shared;
}

// Cost bookkeeping; the caller holds the lock.
void account(Shared &s, double ms)
{
    // The first cost seeds the mean, and later ones count for a twentieth: a mean of 2 ms and a
    // run of 6 ms give 2.2 ms.
    s.avgMs = s.runs == 0 ? ms : 0.95 * s.avgMs + 0.05 * ms;
    ++s.runs;
    // The first 120 costs cannot trip the limit, which leaves the mean time to settle after a slow
    // start. Above 4 ms the flag is set, and tdx_fx_bg_denoise then returns 0 before doing any
    // work.
    if (s.runs >= 121 && s.avgMs > 4.0)
        BudgetOff().store(true);
}

} // namespace

std::atomic<bool> &SettingOn()
{
    static std::atomic<bool> on{true};
    return on;
}

std::atomic<bool> &BudgetOff()
{
    static std::atomic<bool> off{false};
    return off;
}

// True when the variable's value begins with 0. The environment is read once, on the first call,
// so later changes to it have no effect.
bool KilledByEnv()
{
    static const bool killed = [] {
        const char *v = std::getenv("TANDRO_BGDENOISE");
        return v && v[0] == '0';
    }();
    return killed;
}

// Holds the lock for the whole frame, so concurrent callers take turns and Reset cannot change the
// state in the middle of a pass.
void Run(uint8_t *nv12, int width, int height, const uint8_t *matte, float sigma, int64_t nowUs)
{
    Shared *s = Instance();
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    // Taken after the lock, so time spent waiting for another thread is not booked as filter cost.
    const auto start = std::chrono::steady_clock::now();
    bool filtered = false;
    try {
        filtered = s->denoise.run(nv12, width, height, matte, sigma, nowUs);
    } catch (const std::bad_alloc &) {
        // A state that could not be sized starts over on the next call.
        s->denoise = BgDenoise{};
        return;
    }
    // Calls that only refill or reject the frame are left out, as their cost would not represent
    // that of a filtered one.
    if (filtered)
        account(*s, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

// Clears the filter state but leaves the cost mean, the run count and the budget flag as they are.
void Reset()
{
    Shared *s = Instance();
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    s->denoise.reset();
}

// Books a cost measured elsewhere into the same mean and count, so it can also trip the budget
// limit.
void NoteCost(double ms)
{
    Shared *s = Instance();
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    account(*s, ms);
}

} // namespace tandro::s54dn

// The frame is width * height luma bytes followed directly by half as many chroma bytes, with no
// padding between rows. Returns 1 once the frame was handed to Run, even if that call only
// refilled the history and left the pixels unchanged; 0 means it was skipped.
extern "C" int32_t tdx_fx_bg_denoise(uint8_t *nv12, int32_t width, int32_t height, const uint8_t *matte, float sigma)
{
    using namespace tandro::s54dn;
    // Stricter than run, which accepts 16 pixels a side. Multiples of 4 are needed so that whole
    // blocks cover the frame.
    if (!nv12 || width < 64 || height < 64 || width % 4 || height % 4)
        return 0;
    if (!SettingOn().load() || BudgetOff().load() || KilledByEnv() || tdx_fx_tier_is_low())
        return 0;
    // A steady clock, so adjusting the system time does not look like a pause between frames.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    Run(nv12, width, height, matte, sigma, std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    return 1;
}

// Any nonzero value turns the filter on. The history is kept while it is off; after more than half
// a second the gap check in run replaces it on the next frame.
extern "C" void tdx_fx_bg_denoise_enable(int32_t on)
{
    tandro::s54dn::SettingOn().store(on != 0);
}

extern "C" void tdx_fx_bg_denoise_reset(void)
{
    tandro::s54dn::Reset();
}
