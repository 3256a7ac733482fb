// The frame overlays: their table, the art cache of sparse NV12 layers, the per-frame blend,
// the Low-tier builder thread and the thumbnails. A frame's art depends only on its index, the
// picture size and its phase, so it is painted once and only blended afterwards.

#include "FramesFx.h"

#include "FxArt.h"
#include "FxLib.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace tandro::fx {

namespace {

using namespace frm;

// Two routes turn a frame index and a picture size into blended pixels. RenderFrame checks its
// arguments, then on the Low tier tries RenderFrameLow, which blends finished art or starts
// LowWorker; when that declines, RenderCamera paints the missing phase on the calling thread. Both
// routes build through BuildPhaseInto: DrawFrame fills a float canvas, ToLayer packs it into
// spans, and BlendLayer applies them. The routes keep separate caches, each holding one frame at
// one size. FrameThumb uses neither cache and composites a fresh canvas over a backdrop.
struct Row
{
    const wchar_t *id;
    const wchar_t *name;
    int phases;
    int periodMs;
};

// Row order is part of the logic: DrawFrame switches on the row number, Background singles out
// rows 5 to 7 and PhaseAt row 9. Moving a row means changing those places too.
const Row kFrames[] = {{L"colorbars", L"Colour bars", 1, 0}, {L"film", L"Film strip", 1, 0},
                       {L"curtains", L"Theatre", 1, 0},      {L"emoji", L"Smiley border", 1, 0},
                       {L"marquee", L"Marquee lights", 6, 140}, {L"focus", L"Viewfinder", 1, 0},
                       {L"tv", L"Retro TV", 1, 0},           {L"rosette", L"Award rosette", 1, 0},
                       {L"polaroid", L"Instant photo", 1, 0}, {L"neon", L"Neon glow", 4, 110}};
constexpr int kCount = 10;
// Sizes the layer array, so no row may have more phases than this; the marquee uses all six.
constexpr int kMaxPhases = 6;

// The neon sign flickers now and then instead of cycling.
const int kNeonFlicker[36] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0};

struct Cache
{
    // No valid index equals -1, so the first request always misses and sets the key.
    int32_t index = -1;
    int32_t width = 0;
    int32_t height = 0;
    // Set by RenderCamera when a build throws. It holds for the current key only, so another frame
    // or size tries again.
    bool failed = false;
    Layer layers[kMaxPhases];
};

// Only the bridge's effects lock serialises the camera-thread cache.
Cache g_cache;

void Reset(Cache &c)
{
    c.index = -1;
    c.width = c.height = 0;
    c.failed = false;
    for (Layer &l : c.layers)
        l = Layer{};
}

// Number of builds still to succeed before one fails; -1 means no fault is armed. With 2, two
// builds take it to 1 and 0, and the third takes it to -1 and fails.
std::atomic<int> g_buildsBeforeFault{-1};
std::atomic<bool> g_threadStartFails{false};

// Counts a build down to the one a test asked to fail; off again once it has.
bool BuildFaultDue()
{
    int n = g_buildsBeforeFault.load(std::memory_order_relaxed);
    // A failed exchange reloads n, so the loop retries with the current count. This matters
    // because the camera thread and the builder can both get here.
    while (n >= 0)
        if (g_buildsBeforeFault.compare_exchange_weak(n, n - 1, std::memory_order_relaxed))
            return n == 0;
    return false;
}

void BuildPhaseInto(Layer &layer, int i, int width, int height, int phase)
{
    // The canvas takes 16 bytes per pixel, about 33 MB at 1920 x 1080, and is freed as soon as the
    // build ends.
    Img img(width, height);
    DrawFrame(i, img, phase, false);
    if (BuildFaultDue())
        throw std::bad_alloc();
    ToLayer(img, layer);
}

void LowLog(const wchar_t *text)
{
    // Nothing may escape: LowWorker calls this outside its own try block, and an exception leaving
    // a thread function ends the process.
    try {
        const std::wstring line(text);
        tandro::sk::Log(line.c_str());
    } catch (...) {
    }
}

// The Low tier builds frame art off the camera thread, one build at a time. The record lives
// for the whole run; the builder is joined before the next one starts and at exit, before the
// library's other statics (the log queue) go away.
struct LowShared
{
    std::mutex mutex;
    std::condition_variable idle;
    // A published cache is never modified again, which is why readers may copy the pointer under
    // the mutex and blend without holding it.
    std::shared_ptr<Cache> current;
    bool building = false;
    // Key of the latest failed build. RenderFrameLow refuses to start it again, but a later
    // failure with another key overwrites it.
    int32_t failedIndex = -1;
    int32_t failedWidth = 0;
    int32_t failedHeight = 0;
    // Never cleared once set: from then on every Low-tier call falls back to the camera path.
    bool noThread = false;
    bool logged = false;
    std::thread worker;
};

struct LowJoin
{
    LowShared *s;
    ~LowJoin()
    {
        std::thread last;
        {
            std::lock_guard lock(s->mutex);
            // The handle is moved out under the lock and joined after it is released. The builder
            // needs the same mutex to publish, so joining while holding it would deadlock.
            last = std::move(s->worker);
        }
        if (last.joinable())
            last.join();
    }
};

LowShared *LowState()
{
    try {
        // The record is deliberately never deleted, so it outlives the join object that points to
        // it. If setup throws, the caller gets null and draws on its own thread; the next call
        // tries again.
        static LowShared *const s = new LowShared;
        static LowJoin join{s};
        return s;
    } catch (...) {
        return nullptr;
    }
}

void LowWorker(LowShared *s, int i, int width, int height)
{
    std::shared_ptr<Cache> made;
    bool ok = false;
    try {
        made = std::make_shared<Cache>();
        made->index = i;
        made->width = width;
        made->height = height;
        const int n = std::max(kFrames[i].phases, 1);
        // All phases are painted before anything is published, so a reader never meets a
        // half-built animation.
        for (int p = 0; p < n && p < kMaxPhases; ++p)
            BuildPhaseInto(made->layers[p], i, width, height, p);
        ok = true;
    } catch (...) {
        ok = false;
    }
    {
        std::lock_guard lock(s->mutex);
        // The flag and the result change in one locked step; whoever sees the builder idle also
        // sees its art or its failure.
        s->building = false;
        if (ok) {
            s->current = std::move(made);
        } else {
            s->failedIndex = i;
            s->failedWidth = width;
            s->failedHeight = height;
        }
    }
    s->idle.notify_all();
    // Frees the partly built art of a failed build; after a success the pointer has already been
    // moved away.
    made.reset();
    if (!ok)
        LowLog(L"frames: low tier - the frame could not be built (out of memory), it stays off");
}

void RenderCamera(int i, uint8_t *frame, int width, int height, uint64_t timeMs)
{
    Cache &c = g_cache;
    // There is a single entry, also used by RenderFrameStill, so a still at another size evicts
    // the camera's art and the next camera picture rebuilds it.
    if (c.index != i || c.width != width || c.height != height) {
        Reset(c);
        c.index = i;
        c.width = width;
        c.height = height;
    } else if (c.failed) {
        return;
    }
    const int phase = PhaseAt(i, timeMs);
    Layer &layer = c.layers[phase];
    // Phases are built on first use, so the marquee spreads its six builds over its first cycle.
    if (!layer.built) {
        try {
            BuildPhaseInto(layer, i, width, height, phase);
        } catch (...) {
            // ToLayer may have thrown halfway, so the partial vectors are dropped. The failure
            // stops the whole frame for this key, including phases that were already built.
            layer = Layer{};
            c.failed = true;
            return;
        }
    }
    BlendLayer(layer, frame, width, height);
}

// False when the camera-thread path has to draw instead.
bool RenderFrameLow(int i, uint8_t *frame, int width, int height, uint64_t timeMs)
{
    LowShared *s = LowState();
    if (!s)
        return false;
    std::unique_lock lock(s->mutex);
    if (s->noThread)
        return false;
    // This copy keeps the art alive after the unlock, even if the builder replaces the current
    // cache during the blend.
    std::shared_ptr<Cache> held = s->current;
    if (held && held->index == i && held->width == width && held->height == height) {
        lock.unlock();
        const int phase = PhaseAt(i, timeMs);
        const Layer &layer = held->layers[phase].built ? held->layers[phase] : held->layers[0];
        if (layer.built)
            BlendLayer(layer, frame, width, height);
        return true;
    }
    held.reset();
    // True here means handled, not drawn: the picture passes without a frame. A request made
    // during another build is not queued; a later call with that key starts it once the builder is
    // idle.
    if ((i == s->failedIndex && width == s->failedWidth && height == s->failedHeight) || s->building)
        return true;
    s->building = true;
    const bool logged = s->logged;
    s->logged = true;
    // Assigning to a std::thread that is still joinable terminates the program, so the old handle
    // is taken out first.
    std::thread finished = std::move(s->worker);
    try {
        if (g_threadStartFails.load(std::memory_order_relaxed))
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "thread constructor failed");
        s->worker = std::thread(LowWorker, s, i, width, height);
    } catch (...) {
        // The flag was raised before the thread existed, so it has to be lowered here or
        // LowIdleForTests would wait for a build that never began.
        s->building = false;
        s->noThread = true;
        lock.unlock();
        if (finished.joinable())
            finished.join();
        LowLog(L"frames: low tier - no worker thread, frames are built on the camera thread (S27 path)");
        return false;
    }
    lock.unlock();
    // The previous builder has published already; this only waits for it to return.
    if (finished.joinable())
        finished.join();
    if (!logged)
        LowLog(L"frames: low tier - frame art is built on a worker thread (not on the camera thread)");
    return true;
}

void Background(int i, int x, int y, int W, int H, float out[3])
{
    // Coordinates are taken at pixel centres and scaled to 0..1. Unless a row below overrides v,
    // the backdrop is a plain vertical ramp from a to b.
    const float t = (float(y) + 0.5f) / float(H), fx = (float(x) + 0.5f) / float(W);
    uint32_t a = 0x34363B, b = 0x232427;
    float v = t;
    if (i == 5) {
        v = Clamp(1.2f * Fbm((float(x) + 0.5f) / (0.25f * float(W)), (float(y) + 0.5f) / (0.25f * float(H))) - 0.1f +
                      0.3f * t,
                  0.f, 1.f);
        a = 0x8E949C;
        b = 0x5A6068;
    } else if (i == 6) {
        // A radial falloff around a point left of and above the centre; it reaches the dark colour
        // at a distance of 0.5 in scaled units.
        v = Clamp(2.f * Len(fx - 0.38f, t - 0.45f), 0.f, 1.f);
        a = 0x5E6563;
        b = 0x1F2322;
    } else if (i == 7) {
        v = Clamp((fx + t) / 2.f, 0.f, 1.f);
        a = 0xE4E7EC;
        b = 0xC9CED6;
    }
    const Rgb c = Mix(Hex(a), Hex(b), v);
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}

uint8_t Byte(float v)
{
    return uint8_t(Clamp(std::trunc(v * 255.f + 0.5f), 0.f, 255.f));
}

} // namespace

namespace frm {

int PhaseAt(int i, uint64_t timeMs)
{
    if (i < 0 || i >= kCount)
        return 0;
    const int n = kFrames[i].phases, p = kFrames[i].periodMs;
    if (n < 2 || p == 0)
        return 0;
    // Time alone selects the step, so no state is kept. For the marquee, 1000 ms / 140 gives step
    // 7, and 7 % 6 is phase 1. The neon table repeats after 36 steps of 110 ms, or 3960 ms.
    const uint64_t s = timeMs / uint64_t(p);
    const int phase = i == 9 ? kNeonFlicker[s % 36] : int(s % uint64_t(n));
    return phase > 5 ? 0 : phase;
}

void DrawFrame(int i, Img &img, int phase, bool thumb)
{
    const float W = float(img.W), H = float(img.H);
    // U is one percent of the shorter side, so art scales with the picture: 7.2 pixels at 1280 x
    // 720. A 160 x 90 thumbnail gets 0.9 x 1.45 = 1.305, which keeps details visible.
    const float U = std::min(W, H) / 100.f * (thumb ? 1.45f : 1.f);
    switch (i) {
    case 0:
        DrawColorBars(img, U);
        break;
    case 1:
        DrawFilm(img, U);
        break;
    case 2:
        DrawCurtains(img, U);
        break;
    case 3:
        DrawEmoji(img, W, H, U);
        break;
    case 4:
        DrawMarquee(img, W, H, U, thumb ? -1 : phase, thumb ? 1 : 0);
        break;
    case 5:
        DrawFocus(img, W, H, U);
        break;
    case 6:
        DrawTv(img, W, H, U, thumb);
        break;
    case 7:
        DrawRosette(img, W, H, U, thumb);
        break;
    case 8:
        DrawPolaroid(img, W, H, U, thumb);
        break;
    case 9:
        DrawNeon(img, W, H, U, phase);
        break;
    default:
        break;
    }
}

namespace {

// Runs of non-zero alpha; up to gap - 1 transparent entries stay inside a run.
template <typename AlphaAt, typename Emit> void Runs(int count, int gap, AlphaAt &&alphaAt, Emit &&emit)
{
    int x = 0;
    while (x < count) {
        while (x < count && alphaAt(x) == 0)
            ++x;
        if (x >= count)
            return;
        const int first = x;
        // Only a non-zero entry moves last, so a run never ends in transparent entries. With gap
        // 4, alphas 5 0 0 7 0 0 0 0 give one run, 0 to 3. Bridging short holes costs a few zero
        // bytes but saves spans.
        int last = x;
        int zeros = 0;
        for (int k = x + 1; k < count; ++k) {
            if (alphaAt(k) > 0) {
                last = k;
                zeros = 0;
            } else if (++zeros >= gap) {
                break;
            }
        }
        emit(first, last);
        x = last + 1;
    }
}

uint8_t AlphaByte(float a)
{
    return uint8_t(Clamp(a * 255.f + 0.5f, 0.f, 255.f));
}

} // namespace

void ToLayer(const Img &img, Layer &layer)
{
    // Clears built as well, and it is set again only at the very end, so a throw in between cannot
    // leave a layer that looks complete.
    layer = Layer{};
    const int W = img.W, H = img.H;
    for (int y = 0; y < H; ++y) {
        const float *row = img.at(0, y);
        auto alphaAt = [&](int x) { return AlphaByte(row[size_t(x) * 4 + 3]); };
        Runs(W, 8, alphaAt, [&](int first, int last) {
            // The offset is read before the run's bytes are appended. Alpha and Y grow in step, so
            // one offset serves both vectors.
            layer.luma.push_back({y, first, last - first + 1, uint64_t(layer.lumaAlpha.size())});
            for (int x = first; x <= last; ++x) {
                const float *p = row + size_t(x) * 4;
                const float R = p[0] * 255.f, G = p[1] * 255.f, B = p[2] * 255.f;
                layer.lumaAlpha.push_back(AlphaByte(p[3]));
                // Limited-range BT.601 luma on premultiplied colour, so the offset 16 is scaled by
                // alpha too. Opaque white gives 16 + 219 = 235, and a transparent pixel gives 0.
                layer.lumaY.push_back(
                    uint8_t(Clamp(16.f * p[3] + (65.738f * R + 129.057f * G + 25.064f * B) / 256.f + 0.5f, 0.f, 255.f)));
            }
        });
    }
    if (H != 1) {
        for (int cy = 0; cy < H / 2; ++cy) {
            // Averages a 2 x 2 block of premultiplied values, so transparent pixels add no colour
            // of their own. Halving rounds down, so an odd last row or column gets no chroma.
            auto mean = [&](int cx, int k) {
                const float *a = img.at(2 * cx, 2 * cy), *b = img.at(2 * cx, 2 * cy + 1);
                return (a[k] + a[4 + k] + b[k] + b[4 + k]) * 0.25f;
            };
            auto alphaAt = [&](int cx) { return AlphaByte(mean(cx, 3)); };
            Runs(W / 2, 4, alphaAt, [&](int first, int last) {
                layer.chroma.push_back({cy, first, last - first + 1, uint64_t(layer.chromaAlpha.size())});
                for (int cx = first; cx <= last; ++cx) {
                    const float a = mean(cx, 3);
                    const float R = mean(cx, 0) * 255.f, G = mean(cx, 1) * 255.f, B = mean(cx, 2) * 255.f;
                    layer.chromaAlpha.push_back(AlphaByte(a));
                    // The three weights sum to zero, so any opaque grey lands on the neutral 128;
                    // as with luma, the offset follows alpha.
                    layer.cb.push_back(uint8_t(
                        Clamp(128.f * a + (-37.945f * R - 74.494f * G + 112.439f * B) / 256.f + 0.5f, 0.f, 255.f)));
                    layer.cr.push_back(uint8_t(
                        Clamp(128.f * a + (112.439f * R - 94.154f * G - 18.285f * B) / 256.f + 0.5f, 0.f, 255.f)));
                }
            });
        }
    }
    layer.built = true;
}

bool LowIdleForTests(int timeoutMs)
{
    LowShared *s = LowState();
    if (!s)
        return true;
    std::unique_lock lock(s->mutex);
    // The predicate is checked again on every wake-up, so spurious ones do no harm; false means
    // the time ran out while a build was still running.
    return s->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !s->building; });
}

void SetFaultsForTests(int buildsBefore, bool threadStartFails)
{
    g_buildsBeforeFault.store(buildsBefore < 0 ? -1 : buildsBefore);
    // Clearing this later does not bring the builder back if a start has already failed, because
    // noThread stays set.
    g_threadStartFails.store(threadStartFails);
}

} // namespace frm

int FrameCount()
{
    return kCount;
}

Item FrameItem(int index)
{
    if (index < 0 || index >= kCount)
        return Item{};
    return Item{kFrames[index].id, kFrames[index].name, 0};
}

void RenderFrame(int index, uint8_t *nv12, int width, int height, uint64_t timeMs)
{
    if (!nv12 || index < 0 || index >= kCount || width < 16 || height < 16 || width > 8192 || height > 8192)
        return;
    // A true result ends the call even when nothing was blended; only false goes on to the camera
    // path.
    if (tdx_fx_tier_is_low() && RenderFrameLow(index, nv12, width, height, timeMs))
        return;
    RenderCamera(index, nv12, width, height, timeMs);
}

void frm::RenderFrameStill(int index, uint8_t *nv12, int width, int height, uint64_t timeMs)
{
    if (!nv12 || index < 0 || index >= kCount || width < 16 || height < 16 || width > 8192 || height > 8192)
        return;
    // Uses the same unlocked g_cache as the camera path, so callers need the same serialisation.
    RenderCamera(index, nv12, width, height, timeMs);
}

void FrameThumb(int index, int width, int height, std::vector<uint8_t> &out)
{
    const size_t bytes = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4;
    try {
        // Sized and zeroed before the range check, so a bad index or an oversized request yields a
        // fully transparent picture of the requested size.
        out.assign(bytes, 0);
        if (index < 0 || index >= kCount || width < 1 || height < 1 || width > 2048 || height > 2048)
            return;
        Img overlay(width, height);
        DrawFrame(index, overlay, 0, true);
        const float W = float(width), H = float(height);
        const float r = std::min({0.2f * std::min(W, H), W / 2, H / 2});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float bg[3];
                Background(index, x, y, width, height, bg);
                const float *o = overlay.at(x, y);
                // Coverage of a rounded rectangle filling the whole thumbnail, with a one-pixel
                // soft edge at the corners.
                const float m = Cov(BoxDist(float(x) + 0.5f, float(y) + 0.5f, W / 2, H / 2, W / 2, H / 2, r));
                uint8_t *p = out.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
                // Output is premultiplied with blue first, hence bg[2] and o[2]. The overlay is
                // already premultiplied, so it is added directly to the part of the backdrop it
                // leaves uncovered.
                p[0] = Byte(m * (bg[2] * (1 - o[3]) + o[2]));
                p[1] = Byte(m * (bg[1] * (1 - o[3]) + o[1]));
                p[2] = Byte(m * (bg[0] * (1 - o[3]) + o[0]));
                p[3] = Byte(m);
            }
    } catch (...) {
        try {
            // The buffer may have to be allocated again, and that can fail too; the caller then
            // gets an empty vector instead of an exception.
            out.assign(bytes, 0);
        } catch (...) {
            out.clear();
        }
    }
}

} // namespace tandro::fx
