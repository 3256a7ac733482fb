/*
 * Paints the animal parts into packed sprites that live for the whole process and projects them
 * onto a tracked head. Each animal has an atomic state: whoever moves it from 0 to 3 owns the
 * build, and BuildAnimal ends by publishing 1 or 2. EnsureAssets does this without blocking the
 * caller as long as a thread can be started, while BuildAnimalNow waits for the result. Sprites
 * may be read only after state 1 has been seen, because the getters themselves check nothing.
 * Place then turns a sprite and a head pose into screen axes and an opacity, and Sample fetches
 * filtered texels from one level.
 */
#include "AnimalSprites.h"
#include "SmoothStep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace tandro::fx::animals {

namespace {

constexpr PartDef kWhiskerPart(Painter p)
{
    return {p, -0.72f, -0.22f, 0.06f, 0.24f};
}

// Never freed: detached builds may still be writing when the program exits.
struct Store
{
    AnimalSprites assets[kAnimalCount];
    MipSprite blushL, blushR, tongue;
    // Goes from 0 to 3 by compare-exchange, then to 1 or 2, and never back, so an animal is built
    // at most once and a failure is final.
    std::atomic<int> state[kAnimalCount] = {};
    std::atomic<int> sharedState{0};
    // One mutex for all animals: builds run one after another, which also guards the shared blush
    // and tongue sprites.
    std::mutex buildMu;
};
Store &store()
{
    static Store *s = new Store;
    return *s;
}
// Made at start-up, before any thread can ask for it.
[[maybe_unused]] Store &g_store = store();

// Packs one premultiplied float RGBA pixel. Colour is capped at alpha because a channel above its
// alpha would break the premultiplied form that blending relies on. Adding 0.5 before truncation
// rounds to nearest, so 0.5 becomes 128.
uint32_t pack(const float *p)
{
    const float a = clamp01(p[3]);
    const auto byte = [](float v) {
        return uint32_t(int(255 * v + 0.5f));
    };
    const float r = clamp01(std::min(p[0], a)), g = clamp01(std::min(p[1], a)), b = clamp01(std::min(p[2], a));
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

} // namespace

// The position in this table is the animal number used by every function here. An empty {} part
// has a null painter, which BuildSprite turns into a sprite with zero levels; the unicorn, for
// example, has a top but no nose. Ear boxes describe the unmirrored ear, and the other ear is
// derived from them.
const AnimalDef kAnimals[kAnimalCount] = {
    {L"dog",
     L"Dog",
     {DogEar, -0.66f, -0.3f, 0.32f, 0.98f},
     0.86f,
     -0.62f,
     1.05f,
     0.3f,
     0.1f,
     {DogNose, -0.26f, -0.17f, 0.26f, 0.2f},
     0,
     {},
     {},
     0,
     0,
     false,
     true,
     0.04f},
    {L"bear",
     L"Bear",
     {BearEar, -0.38f, -0.55f, 0.38f, 0.21f},
     0.8f,
     -0.8f,
     1.1f,
     0.25f,
     0.2f,
     {BearNose, -0.36f, -0.24f, 0.36f, 0.34f},
     0,
     {},
     {},
     0,
     0,
     false,
     false,
     0},
    {L"reindeer",
     L"Reindeer",
     {ReindeerEar, -0.6f, -1.2f, 0.14f, 0.2f},
     0.7f,
     -0.7f,
     1.1f,
     0.3f,
     0.15f,
     {ReindeerNose, -0.32f, -0.3f, 0.32f, 0.3f},
     0,
     {},
     {},
     0,
     0,
     false,
     false,
     0},
    {L"pig",
     L"Pig",
     {PigEar, -0.55f, -0.52f, 0.28f, 0.22f},
     0.84f,
     -0.76f,
     1.1f,
     0.35f,
     0.15f,
     {PigNose, -0.28f, -0.23f, 0.28f, 0.24f},
     0.02f,
     {},
     {},
     0,
     0,
     true,
     false,
     0.03f},
    {L"bunny",
     L"Bunny",
     {BunnyEar, -0.46f, -1.16f, 0.3f, 0.12f},
     0.46f,
     -0.82f,
     1.1f,
     0.25f,
     0.2f,
     {BunnyNose, -0.12f, -0.1f, 0.12f, 0.1f},
     -0.01f,
     kWhiskerPart(WhiskersDark),
     {},
     0,
     0,
     true,
     false,
     0.05f},
    {L"mouse",
     L"Mouse",
     {MouseEar, -0.45f, -0.66f, 0.45f, 0.22f},
     0.86f,
     -0.74f,
     1.1f,
     0.3f,
     0.15f,
     {MouseNose, -0.1f, -0.09f, 0.1f, 0.09f},
     -0.01f,
     kWhiskerPart(WhiskersDark),
     {},
     0,
     0,
     true,
     false,
     0.02f},
    {L"unicorn",
     L"Unicorn",
     {UnicornEar, -0.32f, -0.52f, 0.25f, 0.12f},
     0.74f,
     -0.78f,
     1.1f,
     0.3f,
     0.15f,
     {},
     0,
     {},
     {UnicornTop, -0.66f, -0.98f, 0.66f, 0.3f},
     -0.86f,
     0.95f,
     true,
     false,
     0.02f},
    {L"cat",
     L"Cat",
     {CatEar, -0.38f, -0.56f, 0.3f, 0.14f},
     0.8f,
     -0.76f,
     1.1f,
     0.3f,
     0.15f,
     {CatNose, -0.12f, -0.1f, 0.12f, 0.1f},
     -0.01f,
     kWhiskerPart(WhiskersDark),
     {},
     0,
     0,
     true,
     false,
     0.03f},
    {L"panda",
     L"Panda",
     {PandaEar, -0.34f, -0.51f, 0.34f, 0.19f},
     0.84f,
     -0.78f,
     1.1f,
     0.25f,
     0.2f,
     {PandaNose, -0.15f, -0.12f, 0.15f, 0.12f},
     0,
     {},
     {},
     0,
     0,
     true,
     false,
     0},
    {L"fox",
     L"Fox",
     {FoxEar, -0.38f, -0.7f, 0.32f, 0.16f},
     0.8f,
     -0.74f,
     1.1f,
     0.3f,
     0.15f,
     {FoxNose, -0.15f, -0.11f, 0.15f, 0.11f},
     0,
     kWhiskerPart(WhiskersLight),
     {},
     0,
     0,
     false,
     false,
     0.03f},
    {L"koala",
     L"Koala",
     {KoalaEar, -0.53f, -0.7f, 0.53f, 0.34f},
     0.98f,
     -0.62f,
     1.05f,
     0.3f,
     0.15f,
     {KoalaNose, -0.16f, -0.22f, 0.16f, 0.2f},
     0,
     {},
     {},
     0,
     0,
     false,
     false,
     0},
};
const PartDef kBlush{BlushPart, -0.3f, -0.19f, 0.3f, 0.19f};
const PartDef kTongue{Tongue, -0.2f, -0.06f, 0.2f, 0.5f};

// Paints one part at kSpritePx and halves it repeatedly. For kBlush, 0.6 x 0.38 units give 105.6 x
// 66.88 pixels, rounded up to 106 x 67, and the levels that follow are 53 x 34, 27 x 17, 14 x 9
// and 7 x 5.
void BuildSprite(MipSprite &s, const PartDef &def, bool mirror)
{
    s.levels = 0;
    // The comparisons are negated so that a NaN bound is rejected as well as an empty or reversed
    // box.
    if (!def.draw || !(def.x1 > def.x0) || !(def.y1 > def.y0))
        return;
    // Mirroring negates both x bounds and swaps them, so left stays below right: -0.66 to 0.32
    // becomes -0.32 to 0.66.
    const float left = mirror ? -def.x1 : def.x0, right = mirror ? -def.x0 : def.x1;
    const float wf = std::ceil((right - left) * kSpritePx), hf = std::ceil((def.y1 - def.y0) * kSpritePx);
    // Checked while still float, so the conversion to int below cannot overflow and the canvas
    // stays within 2048 pixels a side.
    if (!(wf >= 1 && wf <= 2048 && hf >= 1 && hf <= 2048))
        return;
    const int W = int(wf), H = int(hf);
    Img img(W, H, left, def.y0, kSpritePx);
    Xf xf;
    xf.flip = mirror;
    def.draw(img, xf);
    s.x0 = left;
    s.y0 = def.y0;
    // The far edges come from the rounded-up pixel size, not from def, so that one unit stays
    // exactly kSpritePx pixels and the art is not stretched.
    s.x1 = left + float(W) / kSpritePx;
    s.y1 = def.y0 + float(H) / kSpritePx;
    s.w[0] = W;
    s.h[0] = H;
    s.px[0].resize(size_t(W) * size_t(H));
    for (size_t i = 0; i < s.px[0].size(); ++i)
        s.px[0][i] = pack(&img.px[i * 4]);
    s.levels = 1;
    // Levels are averaged from the float pixels, not the packed ones, so rounding does not build
    // up from level to level. img.px is moved from here and must not be used afterwards.
    std::vector<float> cur = std::move(img.px), next;
    int w = W, h = H;
    while (w >= 9 && h >= 9 && s.levels < 6) {
        const int nw = (w + 1) / 2, nh = (h + 1) / 2;
        next.assign(size_t(nw) * size_t(nh) * 4, 0.f);
        for (int j = 0; j < nh; ++j)
            for (int i = 0; i < nw; ++i) {
                float *o = &next[(size_t(j) * size_t(nw) + size_t(i)) * 4];
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int x = 2 * i + dx, y = 2 * j + dy;
                        // With an odd size the last column or row has no partner. The missing
                        // pixels count as transparent because the sum is still divided by four, so
                        // the edge fades out.
                        if (x >= w || y >= h)
                            continue;
                        const float *p = &cur[(size_t(y) * size_t(w) + size_t(x)) * 4];
                        for (int k = 0; k < 4; ++k)
                            o[k] += p[k];
                    }
                for (int k = 0; k < 4; ++k)
                    o[k] *= 0.25f;
            }
        const int l = s.levels;
        s.w[l] = nw;
        s.h[l] = nh;
        s.px[l].resize(size_t(nw) * size_t(nh));
        for (size_t i = 0; i < s.px[l].size(); ++i)
            s.px[l][i] = pack(&next[i * 4]);
        // Raised only once the level is filled, so levels counts complete levels even if an
        // allocation throws.
        s.levels = l + 1;
        std::swap(cur, next);
        w = nw;
        h = nh;
    }
}

// The caller must already have moved state[a] from 0 to 3, and a must be in range. The lock
// outlives the try block, so the mutex is still held when either branch publishes the state.
void BuildAnimal(int a)
{
    Store &st = store();
    std::unique_lock lock(st.buildMu, std::defer_lock);
    try {
        // Locked inside the try because lock() itself can throw; the animal is then marked failed
        // instead of staying at 3 forever.
        lock.lock();
        if (st.sharedState.load(std::memory_order_relaxed) == 0) {
            BuildSprite(st.blushL, kBlush, false);
            BuildSprite(st.blushR, kBlush, true);
            BuildSprite(st.tongue, kTongue, false);
            // Set after all three shared sprites are done. If one of them throws, this stays 0 and
            // the next animal's build starts them again.
            st.sharedState.store(1, std::memory_order_release);
        }
        const AnimalDef &d = kAnimals[a];
        MipSprite *S = st.assets[a].part;
        // The slot order must match the one documented for AnimalSprites.
        BuildSprite(S[0], d.ear, false);
        BuildSprite(S[1], d.ear, true);
        BuildSprite(S[2], d.nose, false);
        BuildSprite(S[3], d.whiskers, false);
        BuildSprite(S[4], d.whiskers, true);
        BuildSprite(S[5], d.top, false);
        // Only the ear decides success, since other parts may be legitimately absent. This store
        // comes last: a thread that loads 1 with acquire also sees all the sprite data written
        // before it.
        st.state[a].store(S[0].levels >= 1 ? 1 : 2, std::memory_order_seq_cst);
    } catch (...) {
        st.state[a].store(2, std::memory_order_seq_cst);
    }
}

// Does no range check, so a must be a valid animal number. A false result means not ready yet or
// failed; AnimalState tells which.
bool EnsureAssets(int a)
{
    Store &st = store();
    const int s = st.state[a].load(std::memory_order_acquire);
    if (s == 1)
        return true;
    if (s != 0)
        return false;
    int expected = 0;
    // Exactly one caller wins the change from 0 to 3 and starts the build; the others leave with
    // false.
    if (!st.state[a].compare_exchange_strong(expected, 3))
        return false;
    try {
        std::thread([a] { BuildAnimal(a); }).detach();
        return false;
    } catch (...) {
        // No thread could be started. The state is already 3 and nobody else would finish the
        // build, so it runs here.
        BuildAnimal(a);
        return st.state[a].load(std::memory_order_acquire) == 1;
    }
}

bool BuildAnimalNow(int a)
{
    if (a < 0 || a >= kAnimalCount)
        return false;
    Store &st = store();
    int expected = 0;
    if (st.state[a].compare_exchange_strong(expected, 3))
        BuildAnimal(a);
    // The loop is needed because state 3 is set before the builder takes the mutex. This thread
    // may get the mutex first, or may have waited for another animal's build, so it checks the
    // state again each time.
    for (;;) {
        const int s = st.state[a].load(std::memory_order_acquire);
        if (s == 1 || s == 2)
            return s == 1;
        // A build thread holds the mutex for the whole build; waiting on it waits for the build.
        {
            std::lock_guard wait(st.buildMu);
        }
        std::this_thread::yield();
    }
}

int AnimalState(int a)
{
    return a >= 0 && a < kAnimalCount ? store().state[a].load(std::memory_order_acquire) : 0;
}

// The index is unchecked. The reference stays valid for the life of the process, and once the
// state is 1 nothing writes to these sprites again.
const AnimalSprites &SpritesOf(int a)
{
    return store().assets[a];
}
// The shared sprites are complete before any animal reaches state 1, so seeing that state for one
// animal is enough to read them.
const MipSprite &BlushLeft()
{
    return store().blushL;
}
const MipSprite &BlushRight()
{
    return store().blushR;
}
const MipSprite &TongueSprite()
{
    return store().tongue;
}

// Builds the part's two axes in head space, yaw turning u and pitch turning v, then roll turns
// both within their plane. The projection is orthographic: each axis is expressed through the
// head's X, Y and Z, scaled, and its depth dropped.
PlacedSprite Place(const MipSprite *s, const Head &head, float x, float y, float yaw, float pitch, float roll,
                   float alpha)
{
    float u[3] = {std::cos(yaw), 0, std::sin(yaw)};
    float v[3] = {0, std::cos(pitch), -std::sin(pitch)};
    if (roll != 0) {
        const float c = std::cos(roll), sn = std::sin(roll);
        float u2[3], v2[3];
        for (int k = 0; k < 3; ++k) {
            u2[k] = c * u[k] + sn * v[k];
            v2[k] = -sn * u[k] + c * v[k];
        }
        std::copy(u2, u2 + 3, u);
        std::copy(v2, v2 + 3, v);
    }
    PlacedSprite p;
    p.sprite = s;
    p.x = x;
    p.y = y;
    p.ux = head.scale * (u[0] * head.X[0] + u[1] * head.Y[0] + u[2] * head.Z[0]);
    p.uy = head.scale * (u[0] * head.X[1] + u[1] * head.Y[1] + u[2] * head.Z[1]);
    p.vx = head.scale * (v[0] * head.X[0] + v[1] * head.Y[0] + v[2] * head.Z[0]);
    p.vy = head.scale * (v[0] * head.X[1] + v[1] * head.Y[1] + v[2] * head.Z[1]);
    const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    // Depth component of the part's normal, near 1 when it faces the viewer and near 0 when
    // edge-on. The absolute value treats front and back alike. The fade's argument runs from 0 at
    // c = 0.08 to 1 at c = 0.35, so a part disappears before it collapses to a line.
    const float c = std::fabs(n[0] * head.X[2] + n[1] * head.Y[2] + n[2] * head.Z[2]);
    p.alpha = alpha * tandro::smoothstep((c - 0.08f) / 0.27f);
    return p;
}

// Coordinates are 16.16 fixed point. An index of -1 is allowed because its right or lower
// neighbour is still inside; neighbours outside the level count as transparent, which softens the
// sprite's border.
uint32_t Sample(const uint32_t *px, int w, int h, int x16, int y16)
{
    const int ix = x16 >> 16, iy = y16 >> 16;
    if (iy >= h || ix >= w || ix < -1 || iy < -1)
        return 0;
    const bool l = ix >= 0, r = ix + 1 < w, t = iy >= 0, b = iy + 1 < h;
    const uint32_t p00 = l && t ? px[size_t(iy) * size_t(w) + size_t(ix)] : 0;
    const uint32_t p10 = r && t ? px[size_t(iy) * size_t(w) + size_t(ix + 1)] : 0;
    const uint32_t p01 = l && b ? px[size_t(iy + 1) * size_t(w) + size_t(ix)] : 0;
    const uint32_t p11 = r && b ? px[size_t(iy + 1) * size_t(w) + size_t(ix + 1)] : 0;
    if ((p00 | p10 | p01 | p11) == 0)
        return 0;
    const uint32_t fx = uint32_t(x16 >> 8) & 255, fy = uint32_t(y16 >> 8) & 255;
    const uint32_t M = 0x00FF00FF;
    // Blends two channels at once, each with a spare byte above it. The weights sum to 256, so a
    // channel reaches at most 255 * 256 = 65280 and cannot carry into its neighbour.
    const auto lerp = [](uint32_t a, uint32_t c, uint32_t f) {
        return ((a * (256 - f) + c * f) >> 8) & 0x00FF00FF;
    };
    const uint32_t topRB = lerp(p00 & M, p10 & M, fx), topAG = lerp((p00 >> 8) & M, (p10 >> 8) & M, fx);
    const uint32_t botRB = lerp(p01 & M, p11 & M, fx), botAG = lerp((p01 >> 8) & M, (p11 >> 8) & M, fx);
    const uint32_t rb = ((topRB * (256 - fy) + botRB * fy) >> 8) & M;
    // Alpha and green are not shifted back down: after the multiplication their results already
    // sit in the high byte of each half, where the packed pixel needs them.
    const uint32_t ag = (topAG * (256 - fy) + botAG * fy) & 0xFF00FF00u;
    return rb | ag;
}

} // namespace tandro::fx::animals
