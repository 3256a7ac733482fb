#include "tdx_rc_media.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct Frame
{
    uint8_t *px;
    int32_t w, h, stride;
};

tdx_rc_rect rect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return tdx_rc_rect{x, y, w, h};
}

bool has(const tdx_rc_image &im)
{
    return im.rgba && im.width > 0 && im.height > 0 && im.stride >= im.width * 4;
}

// Source-over of one colour with a coverage in 0..255.
void blend(uint8_t *d, uint32_t rgb, uint32_t alpha)
{
    const uint32_t c[3] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
    for (int i = 0; i < 3; ++i)
        d[i] = uint8_t((c[i] * alpha + d[i] * (255 - alpha) + 127) / 255);
    d[3] = 255;
}

// A rectangle, optionally with rounded corners, clipped to the frame.
void fill(Frame &f, tdx_rc_rect r, uint32_t rgb, uint32_t alpha, int32_t radius = 0)
{
    const int32_t x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int32_t x1 = std::min(r.x + r.w, f.w), y1 = std::min(r.y + r.h, f.h);
    if (alpha == 255 && radius <= 0) {
        const uint8_t px[4] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
        for (int32_t y = y0; y < y1; ++y) {
            uint8_t *d = f.px + size_t(y) * size_t(f.stride) + size_t(x0) * 4;
            for (int32_t x = x0; x < x1; ++x, d += 4)
                std::copy(px, px + 4, d);
        }
        return;
    }
    const double rad = radius > 0.5 ? radius : 0;
    for (int32_t y = y0; y < y1; ++y) {
        uint8_t *row = f.px + size_t(y) * size_t(f.stride);
        for (int32_t x = x0; x < x1; ++x) {
            uint32_t a = alpha;
            if (rad > 0) {
                const double px = x + 0.5, py = y + 0.5;
                const double cx = std::clamp(px, r.x + rad, r.x + r.w - rad);
                const double cy = std::clamp(py, r.y + rad, r.y + r.h - rad);
                const double d = std::hypot(px - cx, py - cy) - rad;
                if (d >= 0.5)
                    continue;
                if (d > -0.5)
                    a = uint32_t(alpha * (0.5 - d));
            }
            blend(row + x * 4, rgb, a);
        }
    }
}

constexpr uint32_t kOpaque = 0xFF000000u; // alpha of a little-endian RGBA word

uint32_t load(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Blends two RGBA words with weight w of 256 on the second, two channels per multiply.
uint32_t lerp(uint32_t p, uint32_t q, uint32_t w)
{
    const uint32_t rb = ((p & 0x00FF00FFu) * (256 - w) + (q & 0x00FF00FFu) * w) >> 8;
    const uint32_t ga = ((p >> 8 & 0x00FF00FFu) * (256 - w) + (q >> 8 & 0x00FF00FFu) * w) >> 8;
    return (rb & 0x00FF00FFu) | ((ga & 0x00FF00FFu) << 8);
}

// The image scaled (fit or cover), centred in r and cut to it; bilinear sampling.
void place(Frame &f, const tdx_rc_image &im, tdx_rc_rect r, bool cover)
{
    if (!has(im) || r.w < 1 || r.h < 1)
        return;
    const double sx = double(r.w) / im.width, sy = double(r.h) / im.height;
    const double s = cover ? std::max(sx, sy) : std::min(sx, sy);
    const double cx = r.x + r.w * 0.5, cy = r.y + r.h * 0.5;
    const double ox = cx - im.width * s * 0.5, oy = cy - im.height * s * 0.5;
    const int32_t x0 = std::max({r.x, int32_t(std::floor(ox)), 0});
    const int32_t y0 = std::max({r.y, int32_t(std::floor(oy)), 0});
    const int32_t x1 = std::min({r.x + r.w, int32_t(std::ceil(ox + im.width * s)), f.w});
    const int32_t y1 = std::min({r.y + r.h, int32_t(std::ceil(oy + im.height * s)), f.h});
    // Unscaled on whole pixels (a frame-sized board, a camera converted to its box): a copy.
    if (std::abs(s - 1.0) < 1e-9 && ox == std::floor(ox) && oy == std::floor(oy)) {
        for (int32_t y = y0; y < y1; ++y) {
            const auto *src = im.rgba + size_t(y - int32_t(oy)) * size_t(im.stride) + size_t(x0 - int32_t(ox)) * 4;
            auto *d = reinterpret_cast<uint32_t *>(f.px + size_t(y) * size_t(f.stride)) + x0;
            for (int32_t x = 0; x < x1 - x0; ++x)
                d[x] = load(src + size_t(x) * 4) | kOpaque;
        }
        return;
    }
    // Source columns and weights once per call; the rows then blend in integers.
    std::vector<int32_t> cu0(size_t(std::max(x1 - x0, 0))), cu1(cu0.size());
    std::vector<uint32_t> cfu(cu0.size());
    for (int32_t x = x0; x < x1; ++x) {
        const double u = std::clamp((x + 0.5 - ox) / s - 0.5, 0.0, double(im.width - 1));
        const size_t i = size_t(x - x0);
        cu0[i] = int32_t(u) * 4;
        cu1[i] = std::min(int32_t(u) + 1, im.width - 1) * 4;
        cfu[i] = uint32_t((u - int32_t(u)) * 256);
    }
    // Each output row: the two source rows blended vertically over the columns in use (a
    // straight run the compiler vectorises), then sampled horizontally.
    const int32_t first = cu0.empty() ? 0 : cu0.front() / 4, last = cu0.empty() ? 0 : cu1.back() / 4;
    std::vector<uint8_t> mid(size_t(im.width) * 4);
    for (int32_t y = y0; y < y1; ++y) {
        const double v = std::clamp((y + 0.5 - oy) / s - 0.5, 0.0, double(im.height - 1));
        const int32_t v0 = int32_t(v), v1 = std::min(v0 + 1, im.height - 1);
        const uint32_t fv = uint32_t((v - v0) * 256);
        const uint8_t *a = im.rgba + size_t(v0) * size_t(im.stride), *b = im.rgba + size_t(v1) * size_t(im.stride);
        for (size_t k = size_t(first) * 4; k < size_t(last + 1) * 4; ++k)
            mid[k] = uint8_t((a[k] * (256 - fv) + b[k] * fv) >> 8);
        auto *d = reinterpret_cast<uint32_t *>(f.px + size_t(y) * size_t(f.stride)) + x0;
        for (size_t i = 0; i < cu0.size(); ++i)
            d[i] = lerp(load(&mid[size_t(cu0[i])]), load(&mid[size_t(cu1[i])]), cfu[i]) | kOpaque;
    }
}

// White text pixels (their alpha is the coverage) with their top-left corner at (x, y).
void text(Frame &f, const tdx_rc_image &im, int32_t x, int32_t y, int32_t maxW)
{
    if (!has(im))
        return;
    const int32_t tw = std::min(im.width, maxW);
    for (int32_t j = 0; j < im.height; ++j) {
        if (y + j < 0 || y + j >= f.h)
            continue;
        const uint8_t *s = im.rgba + size_t(j) * size_t(im.stride);
        uint8_t *row = f.px + size_t(y + j) * size_t(f.stride);
        for (int32_t i = 0; i < tw; ++i)
            if (x + i >= 0 && x + i < f.w && s[i * 4 + 3])
                blend(row + (x + i) * 4, 0xFFFFFF, s[i * 4 + 3]);
    }
}

void nameLabel(Frame &f, const tdx_rc_image &name, tdx_rc_rect area, int32_t p, int32_t g)
{
    if (!has(name))
        return;
    const int32_t padX = std::max(p / 2, 4), padY = std::max(p / 4, 2);
    const int32_t tw = std::min(name.width, tdx_rc_label_max_width(area.w, p));
    const tdx_rc_rect box =
        rect(area.x + g, area.y + area.h - g - (2 * padY + name.height), 2 * padX + tw, 2 * padY + name.height);
    fill(f, box, 0x232323, 230, std::max(p / 3, 3));
    text(f, name, box.x + padX, box.y + padY, tw);
}

void person(Frame &f, const tdx_rc_scene &s, const tdx_rc_layout &l)
{
    if (has(s.camera)) {
        place(f, s.camera, l.speaker, true);
    } else {
        fill(f, l.speaker, 0x1A1A1A, 255);
        fill(f, l.card, s.avatarColor, 255, l.cardRadius);
        if (has(s.initials))
            text(f, s.initials, l.card.x + (l.card.w - std::min(s.initials.width, l.card.w)) / 2,
                 l.card.y + (l.card.h - s.initials.height) / 2, l.card.w);
    }
    nameLabel(f, s.name, l.speaker, l.labelPx, l.labelMargin);
}

} // namespace

extern "C" {

int32_t tdx_rc_resample(const float *in, int32_t n, int32_t rate, float *out, int32_t cap)
{
    if (!in || n <= 0 || !out || cap <= 0)
        return 0;
    if (rate <= 0 || std::abs(rate - 48000) <= 1) {
        const int32_t m = std::min(n, cap);
        std::copy(in, in + m, out);
        return m;
    }
    const int32_t m = std::min(int32_t(int64_t(n) * 48000 / rate), cap);
    for (int32_t i = 0; i < m; ++i) {
        const double p = double(rate) * i / 48000.0;
        const int32_t i0 = std::min(int32_t(p), n - 1), i1 = std::min(i0 + 1, n - 1);
        out[i] = float(in[i0] + (in[i1] - in[i0]) * (p - i0));
    }
    return m;
}

void tdx_rc_mix(const float *mic, int32_t micCount, const float *far, int32_t farCount, int16_t *out, int32_t count)
{
    if (!out)
        return;
    for (int32_t i = 0; i < count; ++i) {
        float v = 0;
        if (mic && i < micCount)
            v += mic[i];
        if (far && i < farCount)
            v += far[i];
        const double s = v < 1 ? std::max(double(v), -1.0) * 32767.0 : 32767.0;
        out[i] = int16_t(std::clamp(std::lround(s), -32768L, 32767L));
    }
}

tdx_rc_rect tdx_rc_fit_box(int32_t iw, int32_t ih, tdx_rc_rect box)
{
    if (iw <= 0 || ih <= 0 || box.w <= 0 || box.h <= 0)
        return rect(box.x, box.y, 0, 0);
    int64_t w = box.w, h = int64_t(box.w) * ih / iw;
    if (h > box.h) {
        h = box.h;
        w = int64_t(box.h) * iw / ih;
    }
    w = std::max<int64_t>(w, 1);
    h = std::max<int64_t>(h, 1);
    return rect(box.x + int32_t((box.w - w) / 2), box.y + int32_t((box.h - h) / 2), int32_t(w), int32_t(h));
}

int32_t tdx_rc_label_max_width(int32_t areaW, int32_t px)
{
    return std::max(areaW / 2 - 2 * std::max(px / 2, 4), 16);
}

void tdx_rc_layout_of(int32_t W, int32_t H, const tdx_rc_scene *scene, tdx_rc_layout *out)
{
    if (!out)
        return;
    *out = tdx_rc_layout{};
    if (!scene)
        return;
    if (has(scene->share)) {
        out->share = tdx_rc_fit_box(scene->share.width, scene->share.height, rect(0, 0, W, H));
        if (scene->speakerPresent) {
            const int32_t tw = W * 19 / 100, th = int32_t(std::floor(tw * 9 * 0.0625)), m = W / 100;
            out->speaker = rect(W - tw - m, m, tw, th);
            out->border = rect(out->speaker.x - 1, out->speaker.y - 1, tw + 2, th + 2);
            out->labelPx = std::max(H / 52, 10);
            out->labelMargin = std::max(H / 180, 3);
        }
    } else if (scene->speakerPresent) {
        out->speaker = rect(0, 0, W, H);
        out->labelPx = std::max(int32_t(std::floor(H * 0.03125)), 12);
        out->labelMargin = std::max(H / 45, 6);
    }
    if (scene->speakerPresent && !has(scene->camera)) {
        const tdx_rc_rect a = out->speaker;
        const int32_t s = std::max(std::min(a.h, a.w) * 28 / 100, 24);
        out->card = rect(a.x + (a.w - s) / 2, a.y + (a.h - s) / 2, s, s);
        out->cardRadius = std::max(s / 8, 4);
        out->initialsPx = s * 40 / 100;
    }
}

int tdx_rc_compose(const tdx_rc_scene *scene, uint8_t *frame, int32_t w, int32_t h, int32_t stride)
{
    if (!scene || !frame || w <= 0 || h <= 0 || stride < w * 4)
        return -1;
    Frame f{frame, w, h, stride};
    tdx_rc_layout l;
    tdx_rc_layout_of(w, h, scene, &l);
    if (has(scene->share)) {
        // Black only where the fitted share leaves bars.
        const tdx_rc_rect b = l.share;
        fill(f, rect(0, 0, w, b.y), 0x000000, 255);
        fill(f, rect(0, b.y + b.h, w, h - b.y - b.h), 0x000000, 255);
        fill(f, rect(0, b.y, b.x, b.h), 0x000000, 255);
        fill(f, rect(b.x + b.w, b.y, w - b.x - b.w, b.h), 0x000000, 255);
        place(f, scene->share, l.share, false);
        if (scene->speakerPresent)
            tdx_rc_compose_speaker(scene, frame, w, h, stride);
    } else {
        fill(f, rect(0, 0, w, h), 0x1A1A1A, 255);
        if (scene->speakerPresent)
            person(f, *scene, l);
    }
    return 0;
}

int tdx_rc_compose_speaker(const tdx_rc_scene *scene, uint8_t *frame, int32_t w, int32_t h, int32_t stride)
{
    if (!scene || !frame || w <= 0 || h <= 0 || stride < w * 4 || !has(scene->share) || !scene->speakerPresent)
        return -1;
    Frame f{frame, w, h, stride};
    tdx_rc_layout l;
    tdx_rc_layout_of(w, h, scene, &l);
    // The border is opaque and everything of the speaker lies inside it.
    fill(f, l.border, 0x3A3A3A, 255);
    person(f, *scene, l);
    return 0;
}

} // extern "C"
