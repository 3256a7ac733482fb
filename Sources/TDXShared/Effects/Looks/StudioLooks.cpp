// The studio looks' catalogue, the per-frame renderer with its fade-in, and the thumbnails
// drawn on a template face.
#include "StudioLooks.h"

#include "LookShapes.h"
#include "SmoothStep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <numbers>

namespace tandro::fx {

namespace {

using namespace looks;

constexpr uint32_t kCard = 0xEEF1F6;

// One layer kept across frames and shared by every DrawLook call, so two calls must not overlap.
// DrawLook sets the step, size and measuring flag again before each use.
Layer &renderLayer()
{
    static Layer layer;
    return layer;
}

// Builds the face around the point (300, 250), the middle of the eye line, with lips and jaw given
// in units of about 100. The landmark numbers are those the shape painters look up.
Face makeTemplate()
{
    Face f;
    f.valid = true;
    f.leftEyeOpen = f.rightEyeOpen = 1.f;
    f.centerX = f.centerY = 300.f;
    f.eyeDistance = 0.f;
    struct P
    {
        int k;
        float x, y;
    };
    // Pairs mirrored about x = 300 (202 and 398), then four points on the midline. Points 13 and
    // 14 are set again from the inner lip table below, to the same places, so a change belongs in
    // both.
    static const P kPoints[] = {{70, 202, 225},     {300, 398, 225},    {63, 218, 215},    {293, 382, 215},
                                {105, 238, 210.5f}, {334, 362, 210.5f}, {66, 258, 212.5f}, {296, 342, 212.5f},
                                {107, 278, 217},    {336, 322, 217},    {46, 203, 231},    {276, 397, 231},
                                {53, 219, 223.5f},  {283, 381, 223.5f}, {52, 239, 220},    {282, 361, 220},
                                {65, 259, 222.5f},  {295, 341, 222.5f}, {55, 279, 228.5f}, {285, 321, 228.5f},
                                {33, 220, 250},     {263, 380, 250},    {133, 278, 252},   {362, 322, 252},
                                {1, 300, 302},      {2, 300, 314},      {13, 300, 341.5f}, {14, 300, 348}};
    for (const P &p : kPoints) {
        f.x[p.k] = p.x;
        f.y[p.k] = p.y;
    }
    // Offsets in the order of kLipsOuter, so entry 0 is mouth corner 61: x = 300 - 40 = 260, y =
    // 250 + 95 = 345. The inner tables follow kLipsInner the same way.
    static const float ou[20] = {-0.4f, -0.33f, -0.23f, -0.13f, -0.05f, 0, 0.05f,  0.13f,  0.23f,  0.33f,
                                 0.4f,  0.33f,  0.24f,  0.14f,  0.06f,  0, -0.06f, -0.14f, -0.24f, -0.33f};
    static const float ov[20] = {0.95f, 0.905f, 0.865f, 0.835f, 0.825f, 0.835f, 0.825f, 0.835f, 0.865f, 0.905f,
                                 0.95f, 0.99f,  1.035f, 1.065f, 1.077f, 1.08f,  1.077f, 1.065f, 1.035f, 0.99f};
    static const float iu[20] = {-0.37f, -0.3f, -0.2f, -0.11f, -0.04f, 0, 0.04f,  0.11f,  0.2f,  0.3f,
                                 0.37f,  0.3f,  0.2f,  0.11f,  0.04f,  0, -0.04f, -0.11f, -0.2f, -0.3f};
    static const float iv[20] = {0.95f, 0.935f, 0.925f, 0.918f, 0.915f, 0.915f, 0.915f, 0.918f, 0.925f, 0.935f,
                                 0.95f, 0.962f, 0.972f, 0.978f, 0.98f,  0.98f,  0.98f,  0.978f, 0.972f, 0.962f};
    for (int i = 0; i < 20; ++i) {
        f.x[kLipsOuter[i]] = 300.f + 100.f * ou[i];
        f.y[kLipsOuter[i]] = 250.f + 100.f * ov[i];
        f.x[kLipsInner[i]] = 300.f + 100.f * iu[i];
        f.y[kLipsInner[i]] = 250.f + 100.f * iv[i];
    }
    static const int kJaw[21] = {234, 93,  132, 58,  172, 136, 150, 149, 176, 148, 152,
                                 377, 400, 378, 379, 365, 397, 288, 361, 323, 454};
    for (int i = 0; i < 21; ++i) {
        const double a = double(i) * std::numbers::pi / 20.0, c = std::cos(a), s = std::sin(a);
        // Half a turn from one side of the face to the other: i = 0 gives (198, 252), i = 10 the
        // chin at (300, 392), i = 20 (402, 252). fabs and max keep the bases from going negative,
        // for which pow with a fractional exponent gives NaN.
        f.x[kJaw[i]] = float(300.0 + 102.0 * (c >= 0 ? -std::pow(std::fabs(c), 0.8) : std::pow(std::fabs(c), 0.8)));
        f.y[kJaw[i]] = float(250.0 + 100.0 * (1.4 * std::pow(std::max(s, 0.0), 1.15) + 0.02));
    }
    return f;
}

// Draws one part at full strength: 0 is a single brow, 1 a moustache, anything else the lips with
// the mouth filled. thumbInto calls it twice, to measure and to paint.
void ThumbDraw(int part, int index, uint32_t colour, const Face &face, Layer &layer, const Target &target)
{
    FaceFrame fr;
    // The huge picture size keeps the frame's test for landmarks far beyond the right or bottom
    // edge from refusing a face enlarged past its small buffer.
    if (!BuildFrame(face, 1048576, 1048576, fr))
        return;
    if (part == 1)
        DrawMoustache(fr, index, colour, 1.f, layer, target);
    else if (part == 0)
        DrawBrow(face, fr, index, colour, 1.f, layer, target, true);
    else
        DrawLips(face, fr, colour, 1.f, layer, target, false);
}

// Volume on a flat lip colour: darker upper lip, a seam, a highlight on the lower lip.
void ShadeLipThumb(float *rgba, int W, int H, const Face &f)
{
    // Works on premultiplied colour in the enlarged face's pixels, so it needs the same moved
    // landmarks the lips were drawn with. The lower bounds of 1 below keep the divisions finite on
    // tiny lips.
    const float half = (f.x[291] - f.x[61]) / 2.f, cx = f.x[13];
    const float top = f.y[0], bottom = f.y[17];
    const float e = (f.y[13] + f.y[14]) / 2.f, d = bottom - e;
    const float g = e + 0.42f * d, hf = std::max(0.22f * d, 1.f), b = std::max(0.05f * (bottom - top), 1.f);
    for (int r = 0; r < H; ++r) {
        const float y = float(r) + 0.5f;
        // The seam dims to 0.55 midway between points 13 and 14. The upper lip goes from 0.8 at
        // the seam to 0.92 at its top, the lower from 1.02 to 1.1 at its bottom.
        const float seam = 1.f - 0.45f * std::exp(-((y - e) / b) * ((y - e) / b));
        const float m = y < e ? 0.8f + 0.12f * tandro::smoothstep((e - y) / std::max(e - top, 1.f))
                              : 1.02f + 0.08f * tandro::smoothstep((y - e) / std::max(d, 1.f));
        for (int c = 0; c < W; ++c) {
            float *p = rgba + (size_t(r) * size_t(W) + size_t(c)) * 4;
            const float a = p[3];
            if (!(a > 0))
                continue;
            const float u = (float(c) + 0.5f - cx) / std::max(half, 1.f);
            const float shade = (1.f - 0.18f * tandro::smoothstep((std::fabs(u) - 0.55f) / 0.45f)) * m;
            // An elliptic highlight centred 42% of the way from the seam to the lower edge;
            // weighting by a lets it fade with the lip's soft edge.
            const float h =
                std::max(1.f - ((u / 0.34f) * (u / 0.34f) + ((y - g) / hf) * ((y - g) / hf)), 0.f) * 0.55f * a;
            // A channel already at full strength takes half the highlight, a dark one all of it.
            // The clamp to a keeps the colour validly premultiplied.
            for (int k = 0; k < 3; ++k)
                p[k] = std::clamp(p[k] * shade * seam + h * (1.f - 0.5f * p[k] / std::max(a, 0.0001f)), 0.f, a);
        }
    }
}

void emptyCard(int width, int height, std::vector<uint8_t> &out)
{
    canvas::ToThumb(Sprite{}, width, height, kCard, out);
}

void thumbInto(int part, int index, uint32_t colour, int width, int height, std::vector<uint8_t> &out)
{
    // Two passes: the first only measures the part's box on the template, the second paints it on
    // an enlarged face at three samples per pixel each way. The result is averaged down, cropped
    // to what shows and set on the card.
    const Face &tf = TemplateFace();
    Layer measure;
    measure.measuring = true;
    measure.targetWidth = measure.targetHeight = 1000;
    ThumbDraw(part, index, colour, tf, measure, Target{});
    const float bw = measure.box[2] - measure.box[0], bh = measure.box[3] - measure.box[1];
    // Written as a negation so that a NaN size ends here too, along with a part that drew nothing.
    if (!(bw > 0) || !(bh > 0)) {
        emptyCard(width, height, out);
        return;
    }
    // A box of 80 x 20 for a brow on a 100 x 100 thumbnail gives m = 78 and s = 3 * 0.975 * 1.22,
    // about 3.57. Then cw = 286, nx = 97 and W3 = 291.
    const float m = 0.78f * float(std::min(width, height));
    const float s = 3.f * std::min(m / bw, m / bh) * (part == 2 ? 1.04f : 1.22f);
    // The limits hold the buffer between 12 and 1200 samples a side; the 6 added leaves a small
    // margin round the drawing and W3 and H3 stay multiples of 3 for the averaging.
    const int cw = std::clamp(int(std::ceil(bw * s)), 6, 1194), ch = std::clamp(int(std::ceil(bh * s)), 6, 1194);
    const int nx = (cw + 6) / 3, ny = (ch + 6) / 3, W3 = 3 * nx, H3 = 3 * ny;
    Face moved = tf;
    // Puts the middle of the scaled box at the middle of the buffer.
    const float ox = (float(W3) - bw * s) / 2.f - measure.box[0] * s,
                oy = (float(H3) - bh * s) / 2.f - measure.box[1] * s;
    for (int k = 0; k < kFacePoints; ++k) {
        moved.x[k] = tf.x[k] * s + ox;
        moved.y[k] = tf.y[k] * s + oy;
    }
    std::vector<float> buffer(size_t(W3) * size_t(H3) * 4, 0.f);
    Layer layer;
    layer.targetWidth = W3;
    layer.targetHeight = H3;
    ThumbDraw(part, index, colour, moved, layer, Target{nullptr, buffer.data()});
    // Must run before the averaging, while the buffer still has the scale of the moved landmarks.
    if (part == 2)
        ShadeLipThumb(buffer.data(), W3, H3, moved);
    std::vector<uint8_t> small(size_t(nx) * size_t(ny) * 4);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            float sum[4] = {};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const float *p = buffer.data() + (size_t(3 * y + j) * size_t(W3) + size_t(3 * x + i)) * 4;
                    for (int k = 0; k < 4; ++k)
                        sum[k] += p[k];
                }
            uint8_t *o = small.data() + (size_t(y) * size_t(nx) + size_t(x)) * 4;
            auto to = [](float v) {
                // Nine samples of 0..1 are summed, hence the division by 9. Red and blue change
                // places below: the buffer holds RGBA, the small picture BGRA.
                return uint8_t(int(std::clamp(v * 255.f / 9.f, 0.f, 255.f) + 0.5f));
            };
            o[0] = to(sum[2]);
            o[1] = to(sum[1]);
            o[2] = to(sum[0]);
            o[3] = to(sum[3]);
        }
    int x0 = nx, y0 = ny, x1 = -1, y1 = -1;
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
            if (small[(size_t(y) * size_t(nx) + size_t(x)) * 4 + 3] >= 7) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Nothing reached that alpha, so the whole picture is kept; otherwise the crop grows by one
    // pixel a side to hold the soft edge.
    if (x1 < 0) {
        x0 = y0 = 0;
        x1 = nx - 1;
        y1 = ny - 1;
    } else {
        x0 = std::max(x0 - 1, 0);
        y0 = std::max(y0 - 1, 0);
        x1 = std::min(x1 + 1, nx - 1);
        y1 = std::min(y1 + 1, ny - 1);
    }
    Sprite sprite;
    sprite.width = x1 - x0 + 1;
    sprite.height = y1 - y0 + 1;
    sprite.pixels.resize(size_t(sprite.width) * size_t(sprite.height));
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x) {
            const uint8_t *p = small.data() + (size_t(y0 + y) * size_t(nx) + size_t(x0 + x)) * 4;
            // Blue goes in the lowest byte and alpha in the highest, whatever the machine's byte
            // order.
            sprite.pixels[size_t(y) * size_t(sprite.width) + size_t(x)] =
                uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        }
    canvas::ToThumb(sprite, width, height, kCard, out);
}

} // namespace

namespace looks {

// Adds each frame's share of a 160 ms fade and returns it eased. At 33 ms a frame the steps are
// about 0.206, so the fifth frame reaches full strength.
float FadeStep(FadeState &st, int64_t nowUs)
{
    float dt = 33.f;
    if (st.seen) {
        dt = float(double(nowUs - st.lastUs) / 1000.0);
        // A clock that ran back or a gap over 350 ms counts as a new appearance and fades in from
        // the start.
        if (dt < 0 || dt > 350)
            st.fade = 0;
    } else {
        st.fade = 0;
    }
    // The cap of 50 ms keeps one slow frame from jumping more than 0.3125. Frames under 8 ms apart
    // still add 0.05, the same as 8 / 160, so the fade can't stall.
    st.fade += dt < 8 ? 0.05f : std::min(std::max(dt, 0.f), 50.f) / 160.f;
    st.fade = std::min(st.fade, 1.f);
    st.lastUs = nowUs;
    st.seen = true;
    return tandro::smoothstep(st.fade);
}

bool DrawLook(const FxSettings &look, const Face &face, uint8_t *frame, int w, int h, float f)
{
    if (!frame || w < 16 || h < 16 || !face.valid ||
        (look.brow.index < 0 && look.moustache.index < 0 && look.lip.index < 0))
        return false;
    FaceFrame fr;
    if (!BuildFrame(face, w, h, fr) || fr.E < 14)
        return false;
    Layer &layer = renderLayer();
    // Chosen anew for each frame, since the shared layer would otherwise keep the step of an
    // earlier, larger or smaller face.
    layer.stepRequest = fr.E > 165 ? 2 : 1;
    layer.targetWidth = w;
    layer.targetHeight = h;
    layer.measuring = false;
    const Target target{frame, nullptr};
    // The lip index only switches the part on, as the lips have no styles, so it needs no upper
    // bound. A lip alpha of 0 draws nothing but still returns true.
    if (look.lip.index >= 0 && look.lip.alpha > 0)
        DrawLips(face, fr, look.lip.rgb, f * look.lip.alpha, layer, target, true);
    if (look.moustache.index >= 0 && look.moustache.index < kMoustacheCount)
        DrawMoustache(fr, look.moustache.index, look.moustache.rgb, f, layer, target);
    if (look.brow.index >= 0 && look.brow.index < kBrowCount) {
        DrawBrow(face, fr, look.brow.index, look.brow.rgb, f, layer, target, true);
        DrawBrow(face, fr, look.brow.index, look.brow.rgb, f, layer, target, false);
    }
    return true;
}

const Face &TemplateFace()
{
    // Built on the first call and kept, so the reference stays valid and later calls cost nothing.
    static const Face tf = makeTemplate();
    return tf;
}

} // namespace looks

int StudioEyebrowCount()
{
    return kBrowCount;
}

int StudioMoustacheCount()
{
    return kMoustacheCount;
}

Item StudioEyebrowItem(int index)
{
    if (index < 0 || index >= kBrowCount)
        return {};
    return {BrowAt(index).id, BrowAt(index).name, 1};
}

Item StudioMoustacheItem(int index)
{
    if (index < 0 || index >= kMoustacheCount)
        return {};
    return {MoustacheId(index), MoustacheName(index), 1};
}

void RenderStudio(const FxSettings &look, const Face &face, uint8_t *frame, int w, int h)
{
    // Repeats DrawLook's tests so the fade's clock stands still on frames that can't be drawn. A
    // face gone for more than 350 ms therefore fades in again when it returns.
    if (!frame || w < 16 || h < 16 || !face.valid ||
        (look.brow.index < 0 && look.moustache.index < 0 && look.lip.index < 0))
        return;
    FaceFrame fr;
    if (!BuildFrame(face, w, h, fr) || fr.E < 14)
        return;
    // One fade for the whole process, fed by the steady clock because a wall clock set back would
    // restart it. Changing the look doesn't restart it.
    static FadeState fade;
    const auto now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    DrawLook(look, face, frame, w, h, FadeStep(fade, int64_t(now)));
}

void StudioThumb(int part, int index, uint32_t rgb, int width, int height, std::vector<uint8_t> &out)
{
    if (width < 1 || height < 1) {
        out.clear();
        return;
    }
    // Lips (part 2) ignore the index. The bound 5 matches the six brows and six moustaches and has
    // to follow kBrowCount and kMoustacheCount.
    if (part < 0 || part > 2 || (part < 2 && (index < 0 || index > 5))) {
        emptyCard(width, height, out);
        return;
    }
    try {
        thumbInto(part, index, rgb & 0xFFFFFF, width, height, out);
    } catch (const std::bad_alloc &) {
        // Out of memory still gives the caller a buffer of the expected size, all zero bytes.
        out.assign(size_t(width) * size_t(height) * 4, 0);
    }
}

} // namespace tandro::fx
