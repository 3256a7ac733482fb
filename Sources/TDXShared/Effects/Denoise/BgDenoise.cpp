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

namespace tandro::s54dn {

namespace {

// The running position of the quarter point of a histogram, in bins; -1 when not reached.
double quarterPoint(const uint32_t (&hist)[256], uint32_t q)
{
    uint32_t below = 0;
    for (int b = 0; b < 256; ++b) {
        if (below + hist[b] >= q)
            return b + double(q - below) / double(hist[b]);
        below += hist[b];
    }
    return -1;
}

} // namespace

void BgDenoise::setSize(int w, int h)
{
    width = w;
    height = h;
    blocksX = w / 4;
    blocksY = h / 4;
    const size_t n = size_t(blocksX) * size_t(blocksY);
    lumaHist.assign(size_t(w) * size_t(h), 0);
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
    noiseAvg = diffAvg = -1;
    hasHistory = false;
}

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

bool BgDenoise::run(uint8_t *frame, int w, int h, const uint8_t *matte, float sigma, int64_t nowUs)
{
    if (!frame || w < 16 || h < 16 || w % 4 || h % 4)
        return false;
    const bool gap = hasHistory && (nowUs < lastUs || nowUs - lastUs > 500000);
    lastUs = nowUs;
    if (w != width || h != height)
        setSize(w, h);
    if (!(sigma >= 0.8f)) {
        hasHistory = false;
        return false;
    }
    if (!hasHistory || gap) {
        refill(frame);
        return false;
    }
    if (!measure(frame, matte)) {
        refill(frame);
        return false;
    }
    decide(matte != nullptr, std::min((sigma - 0.8f) / 0.6f, 1.0f));
    filter(frame, frame + size_t(w) * size_t(h));
    return true;
}

// The column loops are wider with AVX2 where the processor has it; both copies give the same sums.
__attribute__((target_clones("avx2", "default"))) bool BgDenoise::measure(const uint8_t *frame, const uint8_t *matte)
{
    std::memset(histChange, 0, sizeof histChange);
    std::memset(histDiff, 0, sizeof histDiff);
    const int w = width;
    // Column sums over the 4 rows of a block row first, in loops the compiler vectorises; then
    // 4 columns per block.
    colSum.resize(size_t(w));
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
            for (int x = 0; x < w; ++x)
                sum[x] += 16 * int32_t(y[x]) - int32_t(hrow[x]);
            if (matte) {
                const uint8_t *m = matte + row;
                for (int x = 0; x < w; ++x)
                    stat[x] = std::max(stat[x], int32_t(m[x]));
            } else {
                for (int x = 0; x + 1 < w; ++x)
                    stat[x] += std::abs(int32_t(y[x + 1]) - int32_t(y[x]));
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
            const long change = std::min(std::labs(long(sum[c]) + sum[c + 1] + sum[c + 2] + sum[c + 3]) / 16, 65535L);
            blockChange[b] = uint16_t(change);
            if (matte)
                blockMatte[b] = uint8_t(std::max(std::max(stat[c], stat[c + 1]), std::max(stat[c + 2], stat[c + 3])));
            else
                blockTexture[b] = uint16_t(std::min(stat[c] + stat[c + 1] + stat[c + 2] + stat[c + 3], 65535));
            ++histChange[std::min(change, 255L)];
            const size_t p = size_t(4 * i + 1) * size_t(w) + size_t(c + 1);
            ++histDiff[std::min(std::abs(16 * int(frame[p]) - int(lumaHist[p])) / 4, 255)];
        }
    }
    const size_t n = size_t(blocksX) * size_t(blocksY);
    const uint32_t q = uint32_t((n + 3) / 4);
    const double qc = quarterPoint(histChange, q);
    const double e = (qc < 0 ? 16.0 : qc / 16.0) / 0.3186;
    const double qd = quarterPoint(histDiff, q);
    const double g = qd < 0 ? 64.0 : qd * 0.25;
    const int threshold = int(80.0 * std::clamp(noiseAvg >= 0 ? double(noiseAvg) : e, 0.03, 1.5));
    size_t moved = 0;
    for (size_t b = 0; b < n; ++b)
        moved += blockChange[b] > threshold ? 1 : 0;
    if (moved * 2 > n) {
        noiseAvg = diffAvg = -1;
        return false;
    }
    noiseAvg = noiseAvg < 0 ? float(e) : float(noiseAvg + 0.25 * (e - noiseAvg));
    const double gd = g / 0.3186;
    diffAvg = diffAvg < 0 ? float(gd) : float(diffAvg + 0.25 * (gd - diffAvg));
    return true;
}

__attribute__((target_clones("avx2", "default"))) void BgDenoise::decide(bool withMatte, float strength)
{
    noiseUse = std::clamp(noiseAvg, 0.03f, 1.5f);
    diffUse = std::clamp(diffAvg, 0.1f, 6.0f);
    const int bx = blocksX, by = blocksY;
    const size_t n = size_t(bx) * size_t(by);
    const float base = 40.0f * noiseUse;
    for (size_t b = 0; b < n; ++b) {
        const float f = (float(blockChange[b]) - base) / base;
        blockRamp[b] = f <= 0 ? 0 : f >= 1 ? 255 : uint8_t(int(f * 255.0f + 0.5f));
    }
    // The largest value of each block's 3 x 3 neighbourhood, clipped at the borders: the
    // largest of three across, then of three of those down.
    const auto nearMax = [bx, by, this](const std::vector<uint8_t> &v, std::vector<uint8_t> &out) {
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
            const uint8_t *up = nearRows.data() + size_t(std::max(i - 1, 0)) * size_t(bx);
            const uint8_t *mid = nearRows.data() + size_t(i) * size_t(bx);
            const uint8_t *down = nearRows.data() + size_t(std::min(i + 1, by - 1)) * size_t(bx);
            uint8_t *o = out.data() + size_t(i) * size_t(bx);
            for (int j = 0; j < bx; ++j)
                o[j] = std::max({up[j], mid[j], down[j]});
        }
    };
    nearMax(blockRamp, blockMoving);
    for (size_t b = 0; b < n; ++b)
        blockMoving[b] = blockMoving[b] >= 128 ? 255 : blockRamp[b];
    if (withMatte)
        nearMax(blockMatte, blockMatteNear);
    const int g0 = withMatte ? 1 : 12, g1 = withMatte ? 4 : 24;
    const float lo = 31.64f * diffUse + 28.0f, hi = lo + 42.0f;
    for (size_t b = 0; b < n; ++b) {
        blockAge[b] = blockMoving[b] >= 128 ? 0 : uint8_t(std::min(blockAge[b] + 1, 255));
        float o = 0;
        if (withMatte) {
            const int near = blockMatteNear[b];
            o = near < 9 ? 1.0f : near > 47 ? 0.0f : float(48 - near) / 40.0f;
        } else {
            const float t = float(blockTexture[b]);
            o = t <= lo ? 1.0f : t >= hi ? 0.0f : (hi - t) / 42.0f;
        }
        const int age = blockAge[b];
        const float a = age < g0 ? 0.0f : age >= g1 ? 1.0f : float(age - g0 + 1) / float(g1 - g0 + 1);
        const int u = int((1.0f - float(blockMoving[b]) / 255.0f) * o * a * strength * 224.0f + 0.5f);
        blockWeight[b] = uint16_t(256 - u);
    }
}

namespace {

// One row of the blend; weights are per byte (a chroma row carries them pair by pair). The
// AVX2 copy does eight pixels a step where the processor has it; both give the same bytes.
__attribute__((target_clones("avx2", "default"))) void blendRow(uint8_t *__restrict px, uint16_t *__restrict hist,
                                                                const uint16_t *__restrict weight, int n, int h)
{
    for (int x = 0; x < n; ++x) {
        const int32_t d = 16 * int32_t(px[x]) - int32_t(hist[x]);
        // Without branches, so that the loop vectorises.
        const int32_t jump = -int32_t((d < 0 ? -d : d) > h);
        const int32_t wgt = (8192 & jump) | ((int32_t(weight[x]) * 32) & ~jump);
        int32_t next = int32_t(hist[x]) + ((d * wgt * 8) >> 16);
        next = next < 0 ? 0 : next;
        hist[x] = uint16_t(next);
        const int32_t out = (next + 8) >> 4;
        px[x] = uint8_t(out > 255 ? 255 : out);
    }
}

// A chroma pair's weights: the full 256 for both when Cb or Cr jumps past `h`. Without branches,
// so that the loop vectorises.
__attribute__((target_clones("avx2", "default"))) void pairWeights(const uint8_t *__restrict c,
                                                                   const uint16_t *__restrict hist,
                                                                   const uint16_t *__restrict weight,
                                                                   uint16_t *__restrict out, int pairs, int h)
{
    for (int i = 0; i < pairs; ++i) {
        const int32_t db = 16 * int32_t(c[2 * i]) - int32_t(hist[2 * i]);
        const int32_t dr = 16 * int32_t(c[2 * i + 1]) - int32_t(hist[2 * i + 1]);
        const int32_t jump = -int32_t(((db < 0 ? -db : db) > h) | ((dr < 0 ? -dr : dr) > h));
        out[2 * i] = uint16_t((256 & jump) | (int32_t(weight[2 * i]) & ~jump));
        out[2 * i + 1] = uint16_t((256 & jump) | (int32_t(weight[2 * i + 1]) & ~jump));
    }
}

void refreshRow(const uint8_t *__restrict px, uint16_t *__restrict hist, int n)
{
    for (int x = 0; x < n; ++x)
        hist[x] = uint16_t(px[x] << 4);
}

} // namespace

void BgDenoise::filter(uint8_t *frame, uint8_t *cbcr)
{
    const int w = width;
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

namespace {

struct Shared
{
    std::mutex lock;
    BgDenoise denoise;
    double avgMs = 0;
    int32_t runs = 0;
};

Shared *Instance()
{
    // Never freed: a camera thread may still call in while the program exits.
    static Shared *shared = new (std::nothrow) Shared;
    return shared;
}

// Cost bookkeeping; the caller holds the lock.
void account(Shared &s, double ms)
{
    s.avgMs = s.runs == 0 ? ms : 0.95 * s.avgMs + 0.05 * ms;
    ++s.runs;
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

bool KilledByEnv()
{
    static const bool killed = [] {
        const char *v = std::getenv("TANDRO_BGDENOISE");
        return v && v[0] == '0';
    }();
    return killed;
}

void Run(uint8_t *nv12, int width, int height, const uint8_t *matte, float sigma, int64_t nowUs)
{
    Shared *s = Instance();
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    const auto start = std::chrono::steady_clock::now();
    bool filtered = false;
    try {
        filtered = s->denoise.run(nv12, width, height, matte, sigma, nowUs);
    } catch (const std::bad_alloc &) {
        // A state that could not be sized starts over on the next call.
        s->denoise = BgDenoise{};
        return;
    }
    if (filtered)
        account(*s, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void Reset()
{
    Shared *s = Instance();
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    s->denoise.reset();
}

void NoteCost(double ms)
{
    Shared *s = Instance();
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    account(*s, ms);
}

} // namespace tandro::s54dn

extern "C" int32_t tdx_fx_bg_denoise(uint8_t *nv12, int32_t width, int32_t height, const uint8_t *matte, float sigma)
{
    using namespace tandro::s54dn;
    if (!nv12 || width < 64 || height < 64 || width % 4 || height % 4)
        return 0;
    if (!SettingOn().load() || BudgetOff().load() || KilledByEnv() || tdx_fx_tier_is_low())
        return 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    Run(nv12, width, height, matte, sigma, std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    return 1;
}

extern "C" void tdx_fx_bg_denoise_enable(int32_t on)
{
    tandro::s54dn::SettingOn().store(on != 0);
}

extern "C" void tdx_fx_bg_denoise_reset(void)
{
    tandro::s54dn::Reset();
}
