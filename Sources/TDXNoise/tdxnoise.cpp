#include "tdxnoise.h"

#include "tdx_rnnoise.h"
#include "tdxdf.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>

namespace {

constexpr int kFrame = 480;
static_assert(TDX_RNNOISE_FRAME == kFrame, "RNNoise must work on 10 ms blocks of 48 kHz");

// The wasm runtime keeps its trap state in globals: one caller at a time. Never destroyed, so
// that engines freed by other objects' destructors at exit still find it.
std::mutex &rnnoiseLock()
{
    static auto *lock = new std::mutex;
    return *lock;
}

std::atomic<int64_t (*)(void)> g_clock{nullptr};

// The calling thread's CPU time: a block's cost is what it takes of a core, not the time it
// waited for one on a busy machine.
int64_t nowNs()
{
    if (auto *clock = g_clock.load(std::memory_order_relaxed))
        return clock();
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int clampLevel(int32_t level)
{
    return level >= 0 && level <= 4 ? level : 4;
}

struct Controls
{
    double atten = 0;
    int pfMilli = 0; // the deep filter's post-filter, beta x 1000
    float dryMix = 0;
    float gate = 1;
    int effective = 0;
};

} // namespace

struct tdxnoise_state
{
    // RNNoise.
    tdx_rnnoise rnnoise{};
    float rnnIn[kFrame]{};
    float rnnOut[kFrame]{};
    float dry[2][kFrame]{};
    int dryIndex = 0;
    float gain = 1.0f;
    int hold = 0;
    float vad = 0;

    // Control.
    int32_t level = 4;
    int32_t allowed = 2;
    std::atomic<int32_t> resetFlag{0};
    int32_t lowTier = 0;
    tdxdf_link *link = nullptr;
    int64_t seq = 0;
    int32_t sentAtten = -1;
    int32_t sentPf = -1;

    // Switching.
    int32_t active = 0;
    int32_t target = 0;
    int32_t switching = 0;
    int32_t switchFrames = 0;

    // Level analysis.
    double power = 1e-9;
    double blockMin = 0;
    int blockCount = 0;
    double ring[6]{-90, -90, -90, -90, -90, -90};
    int ringIndex = 0;
    int ringFull = 0;
    double noiseFloor = -90;
    double speechLevel = -30;
    double snr = 30;
    double prevLevel = -90;
    int burstState = 0;
    double clicks = 0;
    double targetAtten = 24;
    double atten = 24;
    int attenCount = 0;

    float input[kFrame]{};
    float out[kFrame]{};
    float out2[kFrame]{};
    float scaled[kFrame]{};

    // Cost window.
    int32_t windowFrames = 0;
    double windowMs = 0;
    int32_t slowFrames = 0;
    int32_t lateFrames = 0;
    int32_t grace = 1;

    // Snapshot read by other threads as single words.
    std::atomic<int32_t> stEngine{0};
    std::atomic<int32_t> stEffective{2};
    std::atomic<int32_t> stMs{0};
    std::atomic<int32_t> stSnr{0};
    std::atomic<int32_t> stAtten{24000};
    std::atomic<int32_t> stFloor{-90000};
    std::atomic<int32_t> stReason{0};
    std::atomic<int32_t> stStepMs{0};
    std::atomic<int32_t> stSteps{0};
    std::atomic<int32_t> stFrom{0};
    std::atomic<int32_t> stAllowed{2};
};

namespace {

void resetAnalysis(tdxnoise_state &s)
{
    s.power = 1e-9;
    s.blockMin = 0;
    s.blockCount = 0;
    std::fill(std::begin(s.ring), std::end(s.ring), -90.0);
    s.ringIndex = 0;
    s.ringFull = 0;
    s.noiseFloor = -90;
    s.speechLevel = -30;
    s.snr = 30;
    s.prevLevel = -90;
    s.burstState = 0;
    s.clicks = 0;
    s.targetAtten = s.atten = 24;
    s.attenCount = 0;
    std::memset(s.dry, 0, sizeof s.dry);
    s.dryIndex = 0;
    s.gain = 1;
    s.hold = 0;
    s.vad = 0;
    s.switching = 0;
    s.windowFrames = 0;
    s.windowMs = 0;
    s.lateFrames = 0;
    s.slowFrames = 0;
    s.grace = 1;
}

// NaN becomes 0 and everything else is held to full scale; infinities clamp.
float safeSample(float v)
{
    return v >= -1.0f ? (v <= 1.0f ? v : 1.0f) : (v < -1.0f ? -1.0f : 0.0f);
}

void clearRnnoisePath(tdxnoise_state &s)
{
    std::memset(s.dry, 0, sizeof s.dry);
    s.dryIndex = 0;
    s.gain = 1;
    s.hold = 0;
    s.vad = 0;
}

void analyse(tdxnoise_state &s, const float *x)
{
    double sum = 0;
    for (int i = 0; i < kFrame; ++i)
        sum += double(x[i]) * double(x[i]);
    const double p = sum / kFrame;
    const double lf = 10.0 * std::log10(p + 1e-12);
    s.power = 0.6 * s.power + 0.4 * p;
    const double ls = 10.0 * std::log10(s.power + 1e-12);

    if (s.blockCount == 0 || ls < s.blockMin)
        s.blockMin = ls;
    const int before = s.blockCount++;
    if (before == 24) {
        s.ring[s.ringIndex] = s.blockMin;
        s.ringIndex = (s.ringIndex + 1) % 6;
        s.blockCount = 0;
        if (!s.ringFull) {
            std::fill(std::begin(s.ring), std::end(s.ring), s.blockMin);
            s.ringFull = 1;
        }
    }
    const double candidate = s.ringFull ? *std::min_element(std::begin(s.ring), std::end(s.ring)) : std::min(ls, -50.0);
    s.noiseFloor += 0.03 * (candidate + 1.5 - s.noiseFloor);

    if (ls > s.noiseFloor + 8)
        s.speechLevel += 0.02 * (ls - s.speechLevel);
    s.speechLevel = std::max(s.speechLevel, s.noiseFloor);
    s.snr += 0.02 * (std::clamp(s.speechLevel - s.noiseFloor, 0.0, 60.0) - s.snr);

    if (s.burstState == 0) {
        if (lf > s.noiseFloor + 15 && s.prevLevel < s.noiseFloor + 6)
            s.burstState = 1;
    } else if (lf < s.noiseFloor + 6) {
        s.clicks += 1;
        s.burstState = 0;
    } else {
        s.burstState = s.burstState >= 3 ? 0 : s.burstState + 1;
    }
    s.clicks *= 0.9967;
    s.prevLevel = lf;

    if (++s.attenCount >= 10) {
        s.attenCount = 0;
        const double nf = s.noiseFloor;
        double t;
        if (nf <= -65)
            t = 12;
        else if (nf <= -55)
            t = 12 + 1.2 * (nf + 65);
        else if (nf <= -45)
            t = 24 + 2.6 * (nf + 55);
        else
            t = 100;
        if ((s.snr < 12 && nf > -60) || s.clicks > 4)
            t = std::max(t, 40.0);
        if (!(std::abs(t - s.targetAtten) <= 3 && t > 12 && t < 100))
            s.targetAtten = t;
    }
    s.atten += std::clamp(s.targetAtten - s.atten, -0.3, 0.3);
}

Controls controlsFor(const tdxnoise_state &s)
{
    Controls c;
    switch (s.level) {
    case 1:
        c.atten = 10;
        c.dryMix = float(std::pow(10.0, -c.atten / 20));
        c.gate = 1;
        c.effective = 1;
        break;
    case 2:
        c.atten = 24;
        c.dryMix = float(std::pow(10.0, -c.atten / 20));
        c.gate = float(std::pow(10.0, -(c.atten - 20) * 0.35 / 20));
        c.effective = 2;
        break;
    case 3:
        c.atten = 100;
        c.dryMix = 0;
        c.gate = float(std::pow(10.0, -0.7));
        c.pfMilli = 20;
        c.effective = 3;
        break;
    default:
        c.atten = s.atten;
        if (c.atten < 99.5) {
            c.dryMix = float(std::pow(10.0, -c.atten / 20));
            c.gate = c.atten <= 20 ? 1.0f : float(std::pow(10.0, -std::min((c.atten - 20) * 0.35, 14.0) / 20));
            c.effective = c.atten <= 17 ? 1 : c.atten <= 50 ? 2 : 3;
        } else {
            c.dryMix = 0;
            c.gate = float(std::pow(10.0, -14.0 / 20));
            c.pfMilli = 10;
            c.effective = 3;
        }
        break;
    }
    if (s.level == 0)
        c.effective = 0;
    return c;
}

// RNNoise with a dry mix of the input two blocks back and a voice-held gate.
void runRnnoise(tdxnoise_state &s, const Controls &c, float *out)
{
    for (int i = 0; i < kFrame; ++i)
        s.rnnIn[i] = s.input[i] * 32768.0f;
    float vad;
    {
        std::lock_guard guard(rnnoiseLock());
        vad = tdx_rnnoise_process(&s.rnnoise, s.rnnOut, s.rnnIn);
    }
    if (vad < 0) {
        // The module trapped: this block passes and the engine steps down to pass for good.
        std::memcpy(out, s.input, sizeof s.input);
        s.allowed = 0;
        return;
    }
    s.vad = vad;

    float g;
    if (c.gate >= 0.999f) {
        s.hold = 0;
        g = 1;
    } else {
        const float threshold = s.gain > 0.9f ? 0.35f : 0.5f;
        if (s.vad >= threshold) {
            s.hold = 25;
            g = 1;
        } else if (s.hold > 0) {
            --s.hold;
            g = s.hold > 0 ? 1.0f : c.gate;
        } else {
            g = c.gate;
        }
    }
    float next = g >= s.gain ? g : std::max(g, 0.93f * s.gain);
    next = std::min(next, 1.0f);

    const float *dry = s.dry[s.dryIndex];
    const float a = c.dryMix;
    for (int i = 0; i < kFrame; ++i) {
        const float ramp = s.gain + float(i + 1) * (next - s.gain) / float(kFrame);
        out[i] = ramp * ((1 - a) * s.rnnOut[i] / 32768.0f + a * dry[i]);
    }
    s.gain = next;
    std::memcpy(s.dry[s.dryIndex], s.input, sizeof s.input);
    s.dryIndex ^= 1;
}

// The deep filter runs on its worker: this block is posted, and the one posted two calls
// earlier collected. A missing result is late: the raw input three blocks back stands in for
// it (in line with the processed signal's 30 ms), or silence before there is one.
bool runDeepFilter(tdxnoise_state &s, float *out)
{
    if (!s.link) {
        std::memcpy(out, s.input, sizeof s.input);
        return false;
    }
    tdxdf_link_post(s.link, s.seq, s.input);
    if (s.seq >= 2 && tdxdf_link_collect(s.link, s.seq - 2, out))
        return false;
    if (!(s.seq > 2 && tdxdf_link_raw(s.link, s.seq - 3, out)))
        std::memset(out, 0, sizeof s.input);
    return true;
}

// True when a deep-filter result was late.
bool runPath(tdxnoise_state &s, int engine, const Controls &c, float *out)
{
    if (engine == 1)
        runRnnoise(s, c, out);
    else if (engine == 2)
        return runDeepFilter(s, out);
    else
        std::memcpy(out, s.input, sizeof s.input);
    return false;
}

bool deepFilterReady(const tdxnoise_state &s)
{
    return s.allowed >= 2 && s.link && tdxdf_link_ready(s.link);
}

int wantedEngine(const tdxnoise_state &s)
{
    if (s.level == 0)
        return 0;
    if (deepFilterReady(s))
        return 2;
    return s.allowed >= 1 ? 1 : 0;
}

void setTarget(tdxnoise_state &s, int engine)
{
    if (engine == 1)
        clearRnnoisePath(s);
    s.target = engine;
    s.switchFrames = 0;
}

} // namespace

extern "C" {

const char *tdxnoise_version(void)
{
    return "rnnoise 0.2";
}

tdxnoise_state *tdxnoise_create(void)
{
    auto *s = new (std::nothrow) tdxnoise_state;
    if (!s)
        return nullptr;
    int made;
    {
        std::lock_guard guard(rnnoiseLock());
        made = tdx_rnnoise_create(&s->rnnoise);
    }
    if (made != 0) {
        delete s;
        return nullptr;
    }
    return s;
}

void tdxnoise_destroy(tdxnoise_state *h)
{
    if (!h)
        return;
    {
        std::lock_guard guard(rnnoiseLock());
        tdx_rnnoise_destroy(&h->rnnoise);
    }
    delete h;
}

void tdxnoise_set_level(tdxnoise_state *h, int32_t level)
{
    if (h)
        h->level = clampLevel(level);
}

void tdxnoise_set_low_tier(tdxnoise_state *h, int32_t flag)
{
    if (h)
        h->lowTier = flag ? 1 : 0;
}

void tdxnoise_reset(tdxnoise_state *h)
{
    if (h)
        h->resetFlag.store(1);
}

void tdxnoise_rearm(tdxnoise_state *h)
{
    if (!h)
        return;
    h->allowed = 2;
    h->stAllowed.store(2, std::memory_order_relaxed);
    h->stReason.store(0, std::memory_order_relaxed);
}

void tdxnoise_attach_dfn(tdxnoise_state *h, tdxdf_link *link)
{
    if (!h)
        return;
    h->link = link;
    h->sentAtten = h->sentPf = -1;
    h->seq = 0;
    tdxdf_link_clear(link);
}

void tdxnoise_process(tdxnoise_state *h, float *x)
{
    if (!h || !x)
        return;
    tdxnoise_state &s = *h;
    const int64_t started = nowNs();
    if (s.resetFlag.exchange(0))
        resetAnalysis(s);

    // A bad sample would poison the level analysis and RNNoise's recurrent state for good.
    for (int i = 0; i < kFrame; ++i)
        s.input[i] = safeSample(x[i]);
    analyse(s, s.input);
    const Controls c = controlsFor(s);
    if (s.link) {
        const auto atten = int32_t(std::lround(c.atten));
        if (atten != s.sentAtten || c.pfMilli != s.sentPf) {
            tdxdf_link_controls(s.link, atten, c.pfMilli);
            s.sentAtten = atten;
            s.sentPf = c.pfMilli;
        }
    }

    const int wanted = wantedEngine(s);
    if (!s.switching) {
        if (wanted != s.active) {
            setTarget(s, wanted);
            s.switching = 1;
        }
    } else if (wanted == s.active) {
        s.switching = 0;
    } else if (wanted != s.target) {
        setTarget(s, wanted);
    }

    const bool late = runPath(s, s.active, c, s.out);
    if (s.switching) {
        runPath(s, s.target, c, s.out2);
        const int warmup = s.target == 1 ? 4 : s.target == 2 ? 6 : 0;
        if (s.switchFrames++ >= warmup) {
            for (int i = 0; i < kFrame; ++i) {
                const float w = float(i + 1) / float(kFrame);
                s.out[i] = (1 - w) * s.out[i] + w * s.out2[i];
            }
            s.active = s.target;
            s.switching = 0;
            s.windowFrames = 0;
            s.windowMs = 0;
            s.lateFrames = 0;
            s.slowFrames = 0;
            s.grace = 1;
        }
    }

    for (int i = 0; i < kFrame; ++i)
        x[i] = safeSample(s.out[i]);

    const double dt = double(nowNs() - started) / 1e6;
    ++s.windowFrames;
    s.windowMs += dt;
    if (dt > 9)
        ++s.slowFrames;
    if (late && s.link) {
        ++s.lateFrames;
        tdxdf_link_count_late(s.link);
    }
    if (s.windowFrames >= 200) {
        double mean = s.windowMs / 200;
        if (s.active == 2 && s.link) {
            tdxdf_link_stats ls;
            tdxdf_link_get_stats(s.link, &ls);
            mean += ls.avgRunMs;
        }
        s.stMs.store(int32_t(mean * 1000), std::memory_order_relaxed);
        if (s.grace > 0) {
            --s.grace;
        } else if (s.active != 0) {
            const double limit = s.lowTier ? 2.5 : 5.0;
            const int reason = mean > limit              ? 1
                               : s.slowFrames > 3          ? 2
                               : s.active == 2 && s.lateFrames >= 21 ? 3
                                                            : 0;
            if (reason) {
                s.allowed = std::max(std::min(s.allowed, s.active), 1) - 1;
                s.stReason.store(reason, std::memory_order_relaxed);
                s.stFrom.store(s.active, std::memory_order_relaxed);
                s.stStepMs.store(int32_t(mean * 1000), std::memory_order_relaxed);
                s.stSteps.fetch_add(1);
            }
        }
        s.windowFrames = 0;
        s.windowMs = 0;
        s.slowFrames = 0;
        s.lateFrames = 0;
    }

    ++s.seq;
    s.stAllowed.store(s.allowed, std::memory_order_relaxed);
    s.stEngine.store(s.switching ? s.target : s.active, std::memory_order_relaxed);
    s.stEffective.store(s.level == 0 ? 0 : c.effective, std::memory_order_relaxed);
    s.stSnr.store(int32_t(s.snr * 1000), std::memory_order_relaxed);
    s.stAtten.store(int32_t(c.atten * 1000), std::memory_order_relaxed);
    s.stFloor.store(int32_t(s.noiseFloor * 1000), std::memory_order_relaxed);
}

void tdxnoise_process_s16(tdxnoise_state *h, float *samples)
{
    if (!h || !samples)
        return;
    for (int i = 0; i < kFrame; ++i)
        h->scaled[i] = samples[i] * (1.0f / 32768.0f);
    tdxnoise_process(h, h->scaled);
    for (int i = 0; i < kFrame; ++i)
        samples[i] = h->scaled[i] * 32767.0f;
}

void tdxnoise_set_clock(int64_t (*now_ns)(void))
{
    g_clock.store(now_ns);
}

void tdxnoise_get_status(const tdxnoise_state *h, tdxnoise_status *out)
{
    if (!out)
        return;
    *out = tdxnoise_status{};
    if (!h)
        return;
    const tdxnoise_state &s = *h;
    out->engine = s.stEngine.load(std::memory_order_relaxed);
    const int allowed = s.stAllowed.load(std::memory_order_relaxed);
    out->best = allowed >= 2 && s.link && tdxdf_link_ready(s.link) ? 2 : allowed >= 1 ? 1 : 0;
    out->level = s.level;
    out->effective = s.stEffective.load(std::memory_order_relaxed);
    out->msPerFrame = s.stMs.load(std::memory_order_relaxed) / 1000.0;
    out->snrDb = s.stSnr.load(std::memory_order_relaxed) / 1000.0;
    out->attenDb = s.stAtten.load(std::memory_order_relaxed) / 1000.0;
    out->noiseFloorDb = s.stFloor.load(std::memory_order_relaxed) / 1000.0;
    out->stepReason = s.stReason.load(std::memory_order_relaxed);
    out->stepMs = s.stStepMs.load(std::memory_order_relaxed) / 1000.0;
    out->stepCount = s.stSteps.load(std::memory_order_relaxed);
    out->latencyMs = out->engine == 1 ? 20 : out->engine == 2 ? 30 : 0;
    out->stepFrom = s.stFrom.load(std::memory_order_relaxed);
}

} // extern "C"

// ---- The self-test ----

namespace {

constexpr int kTestSamples = 288000;
constexpr int kCutWindow = 12000;
constexpr int kCutStarts[] = {129600, 177600, 225600, 273600};

void appendText(char *buffer, int32_t size, const char *text)
{
    if (!buffer || size <= 0)
        return;
    const size_t used = std::strlen(buffer);
    const size_t room = size_t(size) - 1 - used;
    const size_t n = std::min(room, std::strlen(text));
    std::memcpy(buffer + used, text, n);
    buffer[used + n] = 0;
}

} // namespace

void tdxnoise_test_signal(float *values, int32_t count, double levelDb)
{
    if (!values || count <= 0)
        return;
    uint32_t seed = 987654321u;
    const double scale = std::pow(10.0, levelDb / 20.0) * std::sqrt(3.0);
    double phi = 0;
    for (int32_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double u = double(seed >> 8) * (1.0 / 8388608.0) - 1.0;
        double v = u * scale;
        const double t = double(i) / 48000.0;
        const double frac = t - std::floor(t);
        if (t >= 1.0 && frac < 0.5) {
            phi += (150.0 + 300.0 * frac) * 2.0 * std::numbers::pi / 48000.0;
            const double tone = std::sin(phi) + 0.6 * std::sin(2 * phi) + 0.35 * std::sin(3 * phi) + 0.2 * std::sin(6 * phi);
            v += std::sin(2 * std::numbers::pi * frac) * 0.12 * (0.65 + 0.35 * std::sin(8 * std::numbers::pi * t)) * tone;
        }
        values[i] = float(v);
    }
}

double tdxnoise_test_noise_cut(const float *input, const float *output, int32_t count, int32_t delay)
{
    if (!input || !output || delay < 0)
        return 0.0;
    double ein = 0, eout = 0;
    for (const int start : kCutStarts) {
        for (int i = 0; i < kCutWindow; ++i) {
            const int64_t at = int64_t(start) + i;
            if (at + delay >= count)
                break;
            ein += double(input[at]) * input[at];
            eout += double(output[at + delay]) * output[at + delay];
        }
    }
    return 10.0 * std::log10(ein + 1e-12) - 10.0 * std::log10(eout + 1e-12);
}

int32_t tdxnoise_selftest(char *buffer, int32_t size)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    std::unique_ptr<float[]> input(new (std::nothrow) float[kTestSamples]);
    std::unique_ptr<float[]> output(new (std::nothrow) float[kTestSamples]);
    if (!input || !output) {
        appendText(buffer, size, "noise self-test: no memory\n");
        return 0;
    }
    tdxnoise_test_signal(input.get(), kTestSamples, -40.0);
    double mediumCut = 0;
    for (const int level : {2, 3}) {
        tdxnoise_state *engine = tdxnoise_create();
        if (!engine) {
            appendText(buffer, size, "noise self-test: RNNoise could not start\n");
            return 0;
        }
        tdxnoise_set_level(engine, level);
        std::memcpy(output.get(), input.get(), sizeof(float) * kTestSamples);
        const auto started = std::chrono::steady_clock::now();
        for (int b = 0; b < kTestSamples / 480; ++b)
            tdxnoise_process(engine, output.get() + size_t(b) * 480);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        tdxnoise_status st;
        tdxnoise_get_status(engine, &st);
        tdxnoise_destroy(engine);
        const double cut = tdxnoise_test_noise_cut(input.get(), output.get(), kTestSamples, 0);
        if (level == 2)
            mediumCut = cut;
        char line[160];
        std::snprintf(line, sizeof line, "noise self-test: rnnoise %s - noise cut %.1f dB, %.3f ms/frame, latency %d ms\n",
                      level == 2 ? "medium" : "high", cut, ms / (kTestSamples / 480), 20);
        appendText(buffer, size, line);
    }
    return mediumCut >= 6.0 ? 1 : 0;
}
