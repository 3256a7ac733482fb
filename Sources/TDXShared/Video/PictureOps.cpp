#include "PictureOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tandro::video {
namespace {

inline uint8_t *px(Bgra b, int x, int y)
{
    return b.data + size_t(y) * size_t(b.stride) + size_t(x) * 4;
}

inline const uint8_t *px(ConstBgra b, int x, int y)
{
    return b.data + size_t(y) * size_t(b.stride) + size_t(x) * 4;
}

// One horizontal and one vertical running-sum box pass of radius r over a packed picture.
void boxPass(uint8_t *img, int w, int h, int r, std::vector<uint8_t> &line)
{
    if (r <= 0)
        return;
    const int n = std::max(w, h);
    line.resize(size_t(n) * 4);
    const int div = 2 * r + 1;
    auto run = [&](uint8_t *base, int count, size_t step) {
        for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += base[size_t(std::clamp(i, 0, count - 1)) * step + size_t(c)];
            for (int i = 0; i < count; ++i) {
                line[size_t(i) * 4 + size_t(c)] = uint8_t((sum + div / 2) / div);
                const int add = std::min(i + r + 1, count - 1);
                const int sub = std::max(i - r, 0);
                sum += base[size_t(add) * step + size_t(c)] - base[size_t(sub) * step + size_t(c)];
            }
        }
        for (int i = 0; i < count; ++i)
            std::memcpy(base + size_t(i) * step, &line[size_t(i) * 4], 4);
    };
    for (int y = 0; y < h; ++y)
        run(img + size_t(y) * size_t(w) * 4, w, 4);
    for (int x = 0; x < w; ++x)
        run(img + size_t(x) * 4, h, size_t(w) * 4);
}

// Bilinear sample of a packed 4-byte picture at (fx, fy) in 1/256 pixel steps.
inline void sample4(const uint8_t *img, int w, int h, int stride, int fx, int fy, uint8_t *out)
{
    fx = std::clamp(fx, 0, (w - 1) * 256);
    fy = std::clamp(fy, 0, (h - 1) * 256);
    const int x0 = fx >> 8, y0 = fy >> 8;
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const int ax = fx & 255, ay = fy & 255;
    const uint8_t *a = img + size_t(y0) * size_t(stride) + size_t(x0) * 4;
    const uint8_t *b = img + size_t(y0) * size_t(stride) + size_t(x1) * 4;
    const uint8_t *c = img + size_t(y1) * size_t(stride) + size_t(x0) * 4;
    const uint8_t *d = img + size_t(y1) * size_t(stride) + size_t(x1) * 4;
    for (int k = 0; k < 4; ++k) {
        const int top = a[k] * (256 - ax) + b[k] * ax;
        const int bottom = c[k] * (256 - ax) + d[k] * ax;
        out[k] = uint8_t((top * (256 - ay) + bottom * ay + 32768) >> 16);
    }
}

} // namespace

bool turn(ConstBgra src, int ccwDegrees, Bgra dst)
{
    if (!src.valid() || !dst.valid())
        return false;
    const bool swap = ccwDegrees == 90 || ccwDegrees == 270;
    if ((ccwDegrees != 90 && ccwDegrees != 180 && ccwDegrees != 270) ||
        dst.width != (swap ? src.height : src.width) || dst.height != (swap ? src.width : src.height))
        return false;
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            int dx = 0, dy = 0;
            if (ccwDegrees == 90) {
                dx = y;
                dy = src.width - 1 - x;
            } else if (ccwDegrees == 180) {
                dx = src.width - 1 - x;
                dy = src.height - 1 - y;
            } else {
                dx = src.height - 1 - y;
                dy = x;
            }
            std::memcpy(px(dst, dx, dy), px(src, x, y), 4);
        }
    }
    return true;
}

void blurQuarter(ConstBgra src, double sigma, Bgra dst, std::vector<uint8_t> &work)
{
    if (!src.valid() || !dst.valid() || src.width != dst.width || src.height != dst.height)
        return;
    const int qw = std::max(1, src.width / 4), qh = std::max(1, src.height / 4);
    const size_t quarter = size_t(qw) * size_t(qh) * 4;
    std::vector<uint8_t> line;
    work.resize(quarter);
    for (int y = 0; y < qh; ++y) {
        for (int x = 0; x < qw; ++x) {
            int sum[4] = {0, 0, 0, 0}, n = 0;
            for (int j = 0; j < 4 && y * 4 + j < src.height; ++j)
                for (int i = 0; i < 4 && x * 4 + i < src.width; ++i, ++n) {
                    const uint8_t *p = px(src, x * 4 + i, y * 4 + j);
                    for (int k = 0; k < 4; ++k)
                        sum[k] += p[k];
                }
            for (int k = 0; k < 4; ++k)
                work[(size_t(y) * size_t(qw) + size_t(x)) * 4 + size_t(k)] = uint8_t((sum[k] + n / 2) / n);
        }
    }
    // One box of width 2r+1 has variance (r² + r) / 3; three of them approach a Gaussian of
    // sigma² = r² + r.
    const double qs = sigma / 4.0;
    const int r = std::max(0, int(std::lround((-1.0 + std::sqrt(1.0 + 4.0 * qs * qs)) / 2.0)));
    for (int pass = 0; pass < 3; ++pass)
        boxPass(work.data(), qw, qh, r, line);
    for (int y = 0; y < dst.height; ++y) {
        const int fy = ((y * 2 + 1) * 128 * qh) / dst.height - 128;
        for (int x = 0; x < dst.width; ++x) {
            const int fx = ((x * 2 + 1) * 128 * qw) / dst.width - 128;
            sample4(work.data(), qw, qh, qw * 4, fx, fy, px(dst, x, y));
        }
    }
}

void blendMatte(ConstBgra front, ConstBgra back, const uint8_t *matte, int matteStride, Bgra out)
{
    if (!front.valid() || !back.valid() || !out.valid() || !matte || matteStride < out.width ||
        front.width != out.width || back.width != out.width || front.height != out.height ||
        back.height != out.height)
        return;
    for (int y = 0; y < out.height; ++y) {
        const uint8_t *f = px(front, 0, y), *b = px(back, 0, y);
        const uint8_t *m = matte + size_t(y) * size_t(matteStride);
        uint8_t *o = px(out, 0, y);
        for (int x = 0; x < out.width; ++x) {
            const int a = m[x];
            for (int k = 0; k < 4; ++k) {
                const int v = b[4 * x + k] * 255 + (f[4 * x + k] - b[4 * x + k]) * a;
                o[4 * x + k] = uint8_t((v + 127) / 255);
            }
        }
    }
}

bool scaleMatte(const uint8_t *mask, int mw, int mh, int mstride, uint8_t *out, int w, int h)
{
    if (!mask || !out || mw <= 0 || mh <= 0 || mstride < mw || w <= 0 || h <= 0)
        return false;
    for (int y = 0; y < h; ++y) {
        const int fy = std::clamp(((y * 2 + 1) * 128 * mh) / h - 128, 0, (mh - 1) * 256);
        const int y0 = fy >> 8, y1 = std::min(y0 + 1, mh - 1), ay = fy & 255;
        for (int x = 0; x < w; ++x) {
            const int fx = std::clamp(((x * 2 + 1) * 128 * mw) / w - 128, 0, (mw - 1) * 256);
            const int x0 = fx >> 8, x1 = std::min(x0 + 1, mw - 1), ax = fx & 255;
            const uint8_t *r0 = mask + size_t(y0) * size_t(mstride), *r1 = mask + size_t(y1) * size_t(mstride);
            const int top = r0[x0] * (256 - ax) + r0[x1] * ax;
            const int bottom = r1[x0] * (256 - ax) + r1[x1] * ax;
            out[size_t(y) * size_t(w) + size_t(x)] = uint8_t((top * (256 - ay) + bottom * ay + 32768) >> 16);
        }
    }
    return true;
}

void boxBlur(Bgra img, int radius)
{
    if (!img.valid() || img.stride != 4 * img.width)
        return;
    std::vector<uint8_t> line;
    boxPass(img.data, img.width, img.height, radius, line);
}

void scaleChannels(ConstBgra src, float gain, Bgra dst)
{
    if (!src.valid() || !dst.valid() || src.width != dst.width || src.height != dst.height)
        return;
    const int g = int(std::lround(gain * 256.0f));
    for (int y = 0; y < src.height; ++y) {
        const uint8_t *s = px(src, 0, y);
        uint8_t *d = px(dst, 0, y);
        for (int x = 0; x < src.width; ++x) {
            for (int k = 0; k < 3; ++k)
                d[4 * x + k] = uint8_t(std::min(255, (s[4 * x + k] * g + 128) >> 8));
            d[4 * x + 3] = s[4 * x + 3];
        }
    }
}

void cropScale(ConstBgra src, double x, double y, double w, double h, Bgra dst)
{
    if (!src.valid() || !dst.valid() || !(w > 0) || !(h > 0))
        return;
    for (int j = 0; j < dst.height; ++j) {
        const int fy = int(std::lround((y + (j + 0.5) * h / dst.height - 0.5) * 256.0));
        for (int i = 0; i < dst.width; ++i) {
            const int fx = int(std::lround((x + (i + 0.5) * w / dst.width - 0.5) * 256.0));
            sample4(src.data, src.width, src.height, src.stride, fx, fy, px(dst, i, j));
        }
    }
}

double meanLuma(ConstBgra src)
{
    if (!src.valid())
        return -1;
    double sum = 0;
    for (int y = 0; y < src.height; ++y) {
        const uint8_t *p = px(src, 0, y);
        for (int x = 0; x < src.width; ++x)
            sum += 0.299 * p[4 * x + 2] + 0.587 * p[4 * x + 1] + 0.114 * p[4 * x];
    }
    return sum / (double(src.width) * src.height) * 219.0 / 255.0 + 16.0;
}

} // namespace tandro::video
