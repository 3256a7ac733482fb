#include "PictureConvert.h"

#include <algorithm>
#include <cstring>

// The block loops work on fixed runs of 16 pixels over plain arrays so the compiler turns
// them into vector code; the AVX2 clone is picked at run time where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define TDX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TDX_VECTOR_CLONES
#endif

namespace tandro::video {
namespace {

constexpr int kBlock = 16;

inline uint8_t clamp8(int v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

inline uint8_t lumaOf(int r, int g, int b)
{
    return uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}

inline uint8_t cbOf(int r, int g, int b)
{
    return uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
}

inline uint8_t crOf(int r, int g, int b)
{
    return uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
}

inline void pixelToBgra(int y, int cb, int cr, uint8_t *out)
{
    const int c = 298 * (y - 16) + 128;
    const int d = cb - 128;
    const int e = cr - 128;
    out[0] = clamp8((c + 516 * d) >> 8);
    out[1] = clamp8((c - 100 * d - 208 * e) >> 8);
    out[2] = clamp8((c + 409 * e) >> 8);
    out[3] = 255;
}

void lumaRowScalar(const uint8_t *bgra, uint8_t *y, int from, int to)
{
    for (int x = from; x < to; ++x)
        y[x] = lumaOf(bgra[4 * x + 2], bgra[4 * x + 1], bgra[4 * x]);
}

TDX_VECTOR_CLONES void lumaRow(const uint8_t *__restrict bgra, uint8_t *__restrict y, int width)
{
    const int blocks = width / kBlock * kBlock;
    for (int x0 = 0; x0 < blocks; x0 += kBlock) {
        const uint8_t *p = bgra + 4 * x0;
        for (int i = 0; i < kBlock; ++i)
            y[x0 + i] = uint8_t(((66 * p[4 * i + 2] + 129 * p[4 * i + 1] + 25 * p[4 * i] + 128) >> 8) + 16);
    }
    lumaRowScalar(bgra, y, blocks, width);
}

inline void chromaSample(const uint8_t *a, const uint8_t *b, int i, uint8_t *uv)
{
    const int bl = (a[8 * i] + a[8 * i + 4] + b[8 * i] + b[8 * i + 4] + 2) >> 2;
    const int gr = (a[8 * i + 1] + a[8 * i + 5] + b[8 * i + 1] + b[8 * i + 5] + 2) >> 2;
    const int rd = (a[8 * i + 2] + a[8 * i + 6] + b[8 * i + 2] + b[8 * i + 6] + 2) >> 2;
    uv[2 * i] = cbOf(rd, gr, bl);
    uv[2 * i + 1] = crOf(rd, gr, bl);
}

// One CbCr row from two BGRA rows; `samples` chroma samples.
TDX_VECTOR_CLONES void chromaRow(const uint8_t *__restrict a, const uint8_t *__restrict b, uint8_t *__restrict uv,
                                 int samples)
{
    constexpr int kSamples = kBlock / 2;
    const int blocks = samples / kSamples * kSamples;
    for (int s0 = 0; s0 < blocks; s0 += kSamples) {
        const uint8_t *pa = a + 8 * s0;
        const uint8_t *pb = b + 8 * s0;
        uint8_t *o = uv + 2 * s0;
        for (int i = 0; i < kSamples; ++i) {
            const int bl = (pa[8 * i] + pa[8 * i + 4] + pb[8 * i] + pb[8 * i + 4] + 2) >> 2;
            const int gr = (pa[8 * i + 1] + pa[8 * i + 5] + pb[8 * i + 1] + pb[8 * i + 5] + 2) >> 2;
            const int rd = (pa[8 * i + 2] + pa[8 * i + 6] + pb[8 * i + 2] + pb[8 * i + 6] + 2) >> 2;
            o[2 * i] = uint8_t(((-38 * rd - 74 * gr + 112 * bl + 128) >> 8) + 128);
            o[2 * i + 1] = uint8_t(((112 * rd - 94 * gr - 18 * bl + 128) >> 8) + 128);
        }
    }
    for (int i = blocks; i < samples; ++i)
        chromaSample(a, b, i, uv);
}

// One BGRA row; `uv` is the CbCr row, `pairs` the chroma samples it holds. A pixel past the
// last pair (odd width) takes the last pair.
void bgraRowScalar(const uint8_t *y, const uint8_t *uv, int pairs, uint8_t *out, int from, int to)
{
    for (int x = from; x < to; ++x) {
        const int i = std::min(x >> 1, pairs - 1);
        pixelToBgra(y[x], uv[2 * i], uv[2 * i + 1], out + 4 * x);
    }
}

TDX_VECTOR_CLONES void bgraRow(const uint8_t *__restrict y, const uint8_t *__restrict uv, int pairs,
                               uint8_t *__restrict out, int width)
{
    const int usable = std::min(width, 2 * pairs);
    const int blocks = usable / kBlock * kBlock;
    for (int x0 = 0; x0 < blocks; x0 += kBlock) {
        int c[kBlock], d[kBlock], e[kBlock];
        for (int i = 0; i < kBlock; ++i) {
            c[i] = 298 * (y[x0 + i] - 16) + 128;
            d[i] = uv[x0 + (i & ~1)] - 128;
            e[i] = uv[x0 + (i & ~1) + 1] - 128;
        }
        uint8_t *o = out + 4 * x0;
        for (int i = 0; i < kBlock; ++i) {
            const int bl = (c[i] + 516 * d[i]) >> 8;
            const int gr = (c[i] - 100 * d[i] - 208 * e[i]) >> 8;
            const int rd = (c[i] + 409 * e[i]) >> 8;
            o[4 * i] = uint8_t(bl < 0 ? 0 : bl > 255 ? 255 : bl);
            o[4 * i + 1] = uint8_t(gr < 0 ? 0 : gr > 255 ? 255 : gr);
            o[4 * i + 2] = uint8_t(rd < 0 ? 0 : rd > 255 ? 255 : rd);
            o[4 * i + 3] = 255;
        }
    }
    bgraRowScalar(y, uv, pairs, out, blocks, width);
}

bool usable(const void *a, const void *b, int width, int height)
{
    return a && b && width >= 2 && height >= 2;
}

} // namespace

void bgraToNv12(const uint8_t *bgra, int stride, int width, int height, uint8_t *nv12, Path path)
{
    if (!usable(bgra, nv12, width, height) || stride < 4 * width)
        return;
    uint8_t *uvPlane = nv12 + size_t(width) * size_t(height);
    for (int row = 0; row < height; ++row) {
        const uint8_t *src = bgra + size_t(row) * size_t(stride);
        uint8_t *y = nv12 + size_t(row) * size_t(width);
        if (path == Path::Vector)
            lumaRow(src, y, width);
        else
            lumaRowScalar(src, y, 0, width);
    }
    const int samples = width / 2;
    for (int k = 0; k < height / 2; ++k) {
        const uint8_t *a = bgra + size_t(2 * k) * size_t(stride);
        const uint8_t *b = a + stride;
        uint8_t *uv = uvPlane + size_t(k) * size_t(width);
        if (path == Path::Vector) {
            chromaRow(a, b, uv, samples);
        } else {
            for (int i = 0; i < samples; ++i)
                chromaSample(a, b, i, uv);
        }
    }
}

void nv12PlanesToBgra(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height,
                      uint8_t *bgra, int stride, Path path)
{
    if (!usable(y, bgra, width, height) || !uv || stride < 4 * width || yStride < width || uvStride < 2 * (width / 2))
        return;
    const int pairs = width / 2;
    const int chromaRows = height / 2;
    for (int row = 0; row < height; ++row) {
        const uint8_t *yRow = y + size_t(row) * size_t(yStride);
        const uint8_t *uvRow = uv + size_t(std::min(row / 2, chromaRows - 1)) * size_t(uvStride);
        uint8_t *out = bgra + size_t(row) * size_t(stride);
        if (path == Path::Vector)
            bgraRow(yRow, uvRow, pairs, out, width);
        else
            bgraRowScalar(yRow, uvRow, pairs, out, 0, width);
    }
}

void nv12ToBgra(const uint8_t *nv12, int width, int height, uint8_t *bgra, int stride, Path path)
{
    if (!usable(nv12, bgra, width, height))
        return;
    nv12PlanesToBgra(nv12, width, nv12 + size_t(width) * size_t(height), width, width, height, bgra, stride, path);
}

void nv12Fill(uint8_t *nv12, int width, int height, uint32_t rgb)
{
    if (!usable(nv12, nv12, width, height))
        return;
    const int r = int((rgb >> 16) & 0xff), g = int((rgb >> 8) & 0xff), b = int(rgb & 0xff);
    const size_t luma = size_t(width) * size_t(height);
    std::memset(nv12, lumaOf(r, g, b), luma);
    const uint8_t cb = cbOf(r, g, b), cr = crOf(r, g, b);
    const size_t chroma = size_t(width) * size_t(height / 2);
    for (size_t i = 0; i + 1 < chroma; i += 2) {
        nv12[luma + i] = cb;
        nv12[luma + i + 1] = cr;
    }
    if (chroma % 2)
        nv12[luma + chroma - 1] = cb;
}

void nv12Pack(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height, uint8_t *nv12)
{
    if (!usable(y, nv12, width, height) || !uv || yStride < width || uvStride < width)
        return;
    for (int row = 0; row < height; ++row)
        std::memcpy(nv12 + size_t(row) * size_t(width), y + size_t(row) * size_t(yStride), size_t(width));
    uint8_t *dst = nv12 + size_t(width) * size_t(height);
    for (int k = 0; k < height / 2; ++k)
        std::memcpy(dst + size_t(k) * size_t(width), uv + size_t(k) * size_t(uvStride), size_t(width));
}

void nv12Unpack(const uint8_t *nv12, int width, int height, uint8_t *y, int yStride, uint8_t *uv, int uvStride)
{
    if (!usable(nv12, y, width, height) || !uv || yStride < width || uvStride < width)
        return;
    for (int row = 0; row < height; ++row)
        std::memcpy(y + size_t(row) * size_t(yStride), nv12 + size_t(row) * size_t(width), size_t(width));
    const uint8_t *src = nv12 + size_t(width) * size_t(height);
    for (int k = 0; k < height / 2; ++k)
        std::memcpy(uv + size_t(k) * size_t(uvStride), src + size_t(k) * size_t(width), size_t(width));
}

} // namespace tandro::video

extern "C" {

void tdx_fx_bgra_to_nv12(const uint8_t *bgra, int32_t stride, int32_t width, int32_t height, uint8_t *nv12)
{
    tandro::video::bgraToNv12(bgra, stride, width, height, nv12);
}

void tdx_fx_nv12_to_bgra(const uint8_t *nv12, int32_t width, int32_t height, uint8_t *bgra, int32_t stride)
{
    tandro::video::nv12ToBgra(nv12, width, height, bgra, stride);
}

void tdx_fx_nv12_fill(uint8_t *nv12, int32_t width, int32_t height, uint32_t rgb)
{
    tandro::video::nv12Fill(nv12, width, height, rgb);
}

void tdx_fx_nv12_pack(const uint8_t *y, int32_t yStride, const uint8_t *uv, int32_t uvStride, int32_t width,
                      int32_t height, uint8_t *nv12)
{
    tandro::video::nv12Pack(y, yStride, uv, uvStride, width, height, nv12);
}

void tdx_fx_nv12_unpack(const uint8_t *nv12, int32_t width, int32_t height, uint8_t *y, int32_t yStride, uint8_t *uv,
                        int32_t uvStride)
{
    tandro::video::nv12Unpack(nv12, width, height, y, yStride, uv, uvStride);
}
}
