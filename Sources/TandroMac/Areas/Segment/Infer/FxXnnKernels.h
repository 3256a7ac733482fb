#pragma once
// The kernels of its own that the XNNPACK net runs between XNNPACK's subgraphs, for the blocks
// whose passes XNNPACK makes one over the whole picture each: AVX2 and FMA (the dense layer also
// F16C), chosen by the net's builder only where the processor has them. Used by FxXnnNet alone.

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace FxXnnKernels {

using std::size_t;

inline constexpr float kUnbounded = std::numeric_limits<float>::infinity();

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// y = prelu(x + pointwise(depthwise(x))), the mesh's residual block, over a channels-last
// picture: a 3 x 3 depthwise convolution padded by one, a 1 x 1 convolution back to the same
// channels, the block's input added and a slope a channel below zero. XNNPACK makes that four
// passes over the whole picture, each larger than the core's cache at the mesh's first sizes;
// here each row of the depthwise output is made and used at once, one pass in, one out.
__attribute__((target("avx2,fma"), always_inline)) inline void
finishPixel(const float *x, float *y, size_t at, bool two, __m256 a0, __m256 a1, __m256 s0, __m256 s1)
{
    __m256 v = _mm256_add_ps(a0, _mm256_loadu_ps(x + at));
    _mm256_storeu_ps(y + at, _mm256_blendv_ps(v, _mm256_mul_ps(v, s0), v));
    if (two) {
        v = _mm256_add_ps(a1, _mm256_loadu_ps(x + at + 8));
        _mm256_storeu_ps(y + at + 8, _mm256_blendv_ps(v, _mm256_mul_ps(v, s1), v));
    }
}

// `P` pixels by sixteen output channels of a 1 x 1 convolution, the blocks' inner step: `in`
// holds the pixels' `k` input channels one after another, `w` the weights [k][stride] from the
// first of the sixteen outputs (the second eight only when `two`).
template <int P>
__attribute__((target("avx2,fma"), always_inline)) inline void pointwiseTile(const float *in, size_t k,
                                                                             const float *w, size_t stride,
                                                                             bool two, __m256 b0, __m256 b1,
                                                                             __m256 (&acc)[P][2])
{
    static_assert(P == 1 || P == 4);
    const __m256 zero = _mm256_setzero_ps();
    // The sums stay in named registers: held in the array, the compiler kept them in memory.
    __m256 a00 = b0, a01 = b1, a10 = b0, a11 = b1, a20 = b0, a21 = b1, a30 = b0, a31 = b1;
    for (size_t i = 0; i < k; ++i, w += stride) {
        const __m256 w0 = _mm256_loadu_ps(w), w1 = two ? _mm256_loadu_ps(w + 8) : zero;
        __m256 v = _mm256_broadcast_ss(in + i);
        a00 = _mm256_fmadd_ps(v, w0, a00);
        a01 = _mm256_fmadd_ps(v, w1, a01);
        if constexpr (P == 4) {
            v = _mm256_broadcast_ss(in + k + i);
            a10 = _mm256_fmadd_ps(v, w0, a10);
            a11 = _mm256_fmadd_ps(v, w1, a11);
            v = _mm256_broadcast_ss(in + 2 * k + i);
            a20 = _mm256_fmadd_ps(v, w0, a20);
            a21 = _mm256_fmadd_ps(v, w1, a21);
            v = _mm256_broadcast_ss(in + 3 * k + i);
            a30 = _mm256_fmadd_ps(v, w0, a30);
            a31 = _mm256_fmadd_ps(v, w1, a31);
        }
    }
    acc[0][0] = a00;
    acc[0][1] = a01;
    if constexpr (P == 4) {
        acc[1][0] = a10;
        acc[1][1] = a11;
        acc[2][0] = a20;
        acc[2][1] = a21;
        acc[3][0] = a30;
        acc[3][1] = a31;
    }
}

struct ResidualBlock
{
    size_t h = 0, w = 0, c = 0;
    std::vector<float> dw, dwBias; // [3][3][c], [c]
    std::vector<float> pw, pwBias; // [c in][c out], [c]
    std::vector<float> slope;      // [c]
    std::vector<float> row;        // one row of the depthwise output
    std::vector<float> zeros;      // the pad's row above and below the picture
    size_t band = 1;               // rows a pass

    __attribute__((target("avx2,fma"))) void run(const float *x, float *y)
    {
        const size_t stride = w * c;
        // A band of rows at a time, all of a small picture so that its pixels fill the tiles.
        for (size_t y0 = 0; y0 < h; y0 += band) {
            const size_t y1 = std::min(h, y0 + band), n = (y1 - y0) * w;
            for (size_t yy = y0; yy < y1; ++yy) {
                float *t = row.data() + (yy - y0) * stride;
                const float *above = yy > 0 ? x + (yy - 1) * stride : zeros.data();
                const float *below = yy + 1 < h ? x + (yy + 1) * stride : zeros.data();
                const float *rows[3] = {above, x + yy * stride, below};
                // The depthwise row, eight channels at a time with their nine weights held; the
                // first and last pixels lack a column of the window.
                for (size_t k = 0; k < c; k += 8) {
                    __m256 f[9];
                    for (int i = 0; i < 9; ++i)
                        f[i] = _mm256_loadu_ps(dw.data() + size_t(i) * c + k);
                    const __m256 b = _mm256_loadu_ps(dwBias.data() + k);
                    auto edge = [&](size_t xx) __attribute__((target("avx2,fma")))
                    {
                        __m256 acc = b;
                        for (int ky = 0; ky < 3; ++ky) {
                            const float *p = rows[ky] + xx * c + k;
                            if (xx > 0)
                                acc = _mm256_fmadd_ps(f[ky * 3], _mm256_loadu_ps(p - c), acc);
                            acc = _mm256_fmadd_ps(f[ky * 3 + 1], _mm256_loadu_ps(p), acc);
                            if (xx + 1 < w)
                                acc = _mm256_fmadd_ps(f[ky * 3 + 2], _mm256_loadu_ps(p + c), acc);
                        }
                        _mm256_storeu_ps(t + xx * c + k, acc);
                    };
                    edge(0);
                    const float *r0 = rows[0] + k, *r1 = rows[1] + k, *r2 = rows[2] + k;
                    for (size_t xx = 1; xx + 1 < w; ++xx) {
                        const size_t at = (xx - 1) * c;
                        __m256 a = _mm256_fmadd_ps(f[0], _mm256_loadu_ps(r0 + at), b);
                        __m256 a2 = _mm256_mul_ps(f[1], _mm256_loadu_ps(r0 + at + c));
                        a = _mm256_fmadd_ps(f[2], _mm256_loadu_ps(r0 + at + 2 * c), a);
                        a2 = _mm256_fmadd_ps(f[3], _mm256_loadu_ps(r1 + at), a2);
                        a = _mm256_fmadd_ps(f[4], _mm256_loadu_ps(r1 + at + c), a);
                        a2 = _mm256_fmadd_ps(f[5], _mm256_loadu_ps(r1 + at + 2 * c), a2);
                        a = _mm256_fmadd_ps(f[6], _mm256_loadu_ps(r2 + at), a);
                        a2 = _mm256_fmadd_ps(f[7], _mm256_loadu_ps(r2 + at + c), a2);
                        a = _mm256_fmadd_ps(f[8], _mm256_loadu_ps(r2 + at + 2 * c), a);
                        _mm256_storeu_ps(t + xx * c + k, _mm256_add_ps(a, a2));
                    }
                    if (w > 1)
                        edge(w - 1);
                }
            }
            // The pointwise convolution of the band, four pixels by sixteen channels at a time,
            // with the input added and the slope applied on the way out.
            const float *t = row.data();
            const float *xr = x + y0 * stride;
            float *yr = y + y0 * stride;
            for (size_t o = 0; o < c; o += 16) {
                const bool two = o + 8 < c;
                const __m256 zero = _mm256_setzero_ps();
                const __m256 b0 = _mm256_loadu_ps(pwBias.data() + o),
                             b1 = two ? _mm256_loadu_ps(pwBias.data() + o + 8) : zero;
                const __m256 s0 = _mm256_loadu_ps(slope.data() + o),
                             s1 = two ? _mm256_loadu_ps(slope.data() + o + 8) : zero;
                size_t xx = 0;
                for (; xx + 4 <= n; xx += 4) {
                    __m256 acc[4][2];
                    pointwiseTile(t + xx * c, c, pw.data() + o, c, two, b0, b1, acc);
                    for (size_t p = 0; p < 4; ++p)
                        finishPixel(xr, yr, (xx + p) * c + o, two, acc[p][0], acc[p][1], s0, s1);
                }
                for (; xx < n; ++xx) {
                    __m256 acc[1][2];
                    pointwiseTile(t + xx * c, c, pw.data() + o, c, two, b0, b1, acc);
                    finishPixel(xr, yr, xx * c + o, two, acc[0][0], acc[0][1], s0, s1);
                }
            }
        }
    }
};

// y = prelu(pointwise(depthwise(x)) + pad(maxpool(x))), where the mesh halves its picture: a
// 3 x 3 depthwise convolution with stride 2, a 1 x 1 convolution to as many channels or more, and
// beside it a 2 x 2 max pooling of the same input, padded with zero channels to the output's.
// XNNPACK makes that six passes and two tables of window pointers; here one output row at a time.
struct DownBlock
{
    size_t h = 0, w = 0, cin = 0, cout = 0, ho = 0, wo = 0, top = 0, left = 0;
    std::vector<float> dw, dwBias; // [3][3][cin], [cin]
    std::vector<float> pw, pwBias; // [cin][cout], [cout]
    std::vector<float> slope;      // [cout]
    std::vector<float> row, pool;  // one output row of the depthwise convolution and of the pooling
    std::vector<float> zeros;      // the pad's rows
    size_t band = 1;               // output rows a pass

    __attribute__((target("avx2,fma"))) void run(const float *x, float *y)
    {
        const size_t stride = w * cin;
        // A band of output rows at a time, all of a small picture so that its pixels fill the tiles.
        for (size_t y0 = 0; y0 < ho; y0 += band) {
            const size_t y1 = std::min(ho, y0 + band), n = (y1 - y0) * wo;
            for (size_t oy = y0; oy < y1; ++oy) {
                float *t = row.data() + (oy - y0) * wo * cin, *m = pool.data() + (oy - y0) * wo * cin;
                const float *rows[3];
                for (size_t ky = 0; ky < 3; ++ky) {
                    const long iy = long(2 * oy + ky) - long(top);
                    rows[ky] = iy >= 0 && iy < long(h) ? x + size_t(iy) * stride : zeros.data();
                }
                // The pixels whose window lies inside the row.
                const size_t first = std::min(wo, (left + 1) / 2);
                const size_t end = w + left >= 3 ? std::max(first, std::min(wo, (w + left - 3) / 2 + 1)) : first;
                for (size_t k = 0; k < cin; k += 8) {
                    __m256 f[9];
                    for (int i = 0; i < 9; ++i)
                        f[i] = _mm256_loadu_ps(dw.data() + size_t(i) * cin + k);
                    const __m256 b = _mm256_loadu_ps(dwBias.data() + k);
                    const float *r0 = rows[0] + k, *r1 = rows[1] + k, *r2 = rows[2] + k;
                    for (size_t ox = 0; ox < wo; ++ox) {
                        __m256 acc = b;
                        if (ox >= first && ox < end) {
                            const size_t at = (2 * ox - left) * cin;
                            __m256 a2 = _mm256_mul_ps(f[1], _mm256_loadu_ps(r0 + at + cin));
                            acc = _mm256_fmadd_ps(f[0], _mm256_loadu_ps(r0 + at), acc);
                            acc = _mm256_fmadd_ps(f[2], _mm256_loadu_ps(r0 + at + 2 * cin), acc);
                            a2 = _mm256_fmadd_ps(f[3], _mm256_loadu_ps(r1 + at), a2);
                            acc = _mm256_fmadd_ps(f[4], _mm256_loadu_ps(r1 + at + cin), acc);
                            a2 = _mm256_fmadd_ps(f[5], _mm256_loadu_ps(r1 + at + 2 * cin), a2);
                            acc = _mm256_fmadd_ps(f[6], _mm256_loadu_ps(r2 + at), acc);
                            a2 = _mm256_fmadd_ps(f[7], _mm256_loadu_ps(r2 + at + cin), a2);
                            acc = _mm256_add_ps(_mm256_fmadd_ps(f[8], _mm256_loadu_ps(r2 + at + 2 * cin), acc), a2);
                        } else {
                            const long x0 = long(2 * ox) - long(left);
                            for (int ky = 0; ky < 3; ++ky)
                                for (int kx = 0; kx < 3; ++kx) {
                                    const long ix = x0 + kx;
                                    if (ix >= 0 && ix < long(w))
                                        acc = _mm256_fmadd_ps(f[ky * 3 + kx],
                                                              _mm256_loadu_ps(rows[ky] + size_t(ix) * cin + k), acc);
                                }
                        }
                        _mm256_storeu_ps(t + ox * cin + k, acc);
                        const float *p0 = x + 2 * oy * stride + 2 * ox * cin + k, *p1 = p0 + stride;
                        const __m256 top2 = _mm256_max_ps(_mm256_loadu_ps(p0), _mm256_loadu_ps(p0 + cin));
                        const __m256 low2 = _mm256_max_ps(_mm256_loadu_ps(p1), _mm256_loadu_ps(p1 + cin));
                        _mm256_storeu_ps(m + ox * cin + k, _mm256_max_ps(top2, low2));
                    }
                }
            }
            const float *t = row.data(), *m = pool.data();
            float *yr = y + y0 * wo * cout;
            const __m256 zero = _mm256_setzero_ps();
            for (size_t o = 0; o < cout; o += 16) {
                const bool two = o + 8 < cout;
                const __m256 b0 = _mm256_loadu_ps(pwBias.data() + o),
                             b1 = two ? _mm256_loadu_ps(pwBias.data() + o + 8) : zero;
                const __m256 s0 = _mm256_loadu_ps(slope.data() + o),
                             s1 = two ? _mm256_loadu_ps(slope.data() + o + 8) : zero;
                const bool add0 = o < cin, add1 = o + 8 < cin;
                auto finish = [&](size_t px, __m256 a0, __m256 a1) __attribute__((target("avx2,fma")))
                {
                    float *to = yr + px * cout + o;
                    if (add0)
                        a0 = _mm256_add_ps(a0, _mm256_loadu_ps(m + px * cin + o));
                    _mm256_storeu_ps(to, _mm256_blendv_ps(a0, _mm256_mul_ps(a0, s0), a0));
                    if (two) {
                        if (add1)
                            a1 = _mm256_add_ps(a1, _mm256_loadu_ps(m + px * cin + o + 8));
                        _mm256_storeu_ps(to + 8, _mm256_blendv_ps(a1, _mm256_mul_ps(a1, s1), a1));
                    }
                };
                size_t ox = 0;
                for (; ox + 4 <= n; ox += 4) {
                    __m256 acc[4][2];
                    pointwiseTile(t + ox * cin, cin, pw.data() + o, cout, two, b0, b1, acc);
                    for (size_t p = 0; p < 4; ++p)
                        finish(ox + p, acc[p][0], acc[p][1]);
                }
                for (; ox < n; ++ox) {
                    __m256 acc[1][2];
                    pointwiseTile(t + ox * cin, cin, pw.data() + o, cout, two, b0, b1, acc);
                    finish(ox, acc[0][0], acc[0][1]);
                }
            }
        }
    }
};

// The first convolution, read straight from the caller's channels-first picture: XNNPACK would
// need it turned channels-last first and builds a table of pointers to every window, both larger
// than the picture's output at the mesh's size. A few rows of each channel, padded with zeros,
// are kept at a time; each output pixel is its channels' sums, four pixels by sixteen at a time,
// with the slope (or bounds) of the operator after it.
struct HeadConv
{
    size_t c = 0, h = 0, w = 0, o = 0, kh = 0, kw = 0, sh = 1, sw = 1, top = 0, left = 0, ho = 0, wo = 0;
    std::vector<float> weights;     // [c][kh][kw][o]
    std::vector<float> bias, slope; // [o]
    float lo = -kUnbounded, hi = kUnbounded;
    std::vector<float> rows; // [c][kh][padded width]
    size_t padded = 0;

    __attribute__((target("avx2,fma"))) void run(const float *x, float *y)
    {
        const __m256 vlo = _mm256_set1_ps(lo), vhi = _mm256_set1_ps(hi);
        for (size_t oy = 0; oy < ho; ++oy) {
            for (size_t k = 0; k < c; ++k)
                for (size_t ky = 0; ky < kh; ++ky) {
                    float *r = rows.data() + (k * kh + ky) * padded;
                    const long iy = long(oy * sh + ky) - long(top);
                    if (iy < 0 || iy >= long(h)) {
                        std::fill(r, r + padded, 0.0f);
                        continue;
                    }
                    std::copy(x + (k * h + size_t(iy)) * w, x + (k * h + size_t(iy) + 1) * w, r + left);
                }
            float *out = y + oy * wo * o;
            for (size_t oc = 0; oc < o; oc += 16) {
                const bool two = oc + 8 < o;
                const __m256 zero = _mm256_setzero_ps();
                const __m256 b0 = _mm256_loadu_ps(bias.data() + oc),
                             b1 = two ? _mm256_loadu_ps(bias.data() + oc + 8) : zero;
                const __m256 s0 = _mm256_loadu_ps(slope.data() + oc),
                             s1 = two ? _mm256_loadu_ps(slope.data() + oc + 8) : zero;
                auto store = [&](float *to, __m256 v, __m256 s) __attribute__((target("avx2,fma")))
                {
                    v = _mm256_blendv_ps(v, _mm256_mul_ps(v, s), v);
                    _mm256_storeu_ps(to, _mm256_min_ps(_mm256_max_ps(v, vlo), vhi));
                };
                size_t ox = 0;
                for (; ox + 4 <= wo; ox += 4) {
                    __m256 a00 = b0, a01 = b1, a10 = b0, a11 = b1, a20 = b0, a21 = b1, a30 = b0, a31 = b1;
                    const float *wt = weights.data() + oc;
                    for (size_t k = 0; k < c; ++k)
                        for (size_t ky = 0; ky < kh; ++ky) {
                            const float *r = rows.data() + (k * kh + ky) * padded + ox * sw;
                            for (size_t kx = 0; kx < kw; ++kx, wt += o) {
                                const __m256 w0 = _mm256_loadu_ps(wt), w1 = two ? _mm256_loadu_ps(wt + 8) : zero;
                                __m256 v = _mm256_broadcast_ss(r + kx);
                                a00 = _mm256_fmadd_ps(v, w0, a00);
                                a01 = _mm256_fmadd_ps(v, w1, a01);
                                v = _mm256_broadcast_ss(r + sw + kx);
                                a10 = _mm256_fmadd_ps(v, w0, a10);
                                a11 = _mm256_fmadd_ps(v, w1, a11);
                                v = _mm256_broadcast_ss(r + 2 * sw + kx);
                                a20 = _mm256_fmadd_ps(v, w0, a20);
                                a21 = _mm256_fmadd_ps(v, w1, a21);
                                v = _mm256_broadcast_ss(r + 3 * sw + kx);
                                a30 = _mm256_fmadd_ps(v, w0, a30);
                                a31 = _mm256_fmadd_ps(v, w1, a31);
                            }
                        }
                    float *to = out + ox * o + oc;
                    store(to, a00, s0);
                    store(to + o, a10, s0);
                    store(to + 2 * o, a20, s0);
                    store(to + 3 * o, a30, s0);
                    if (two) {
                        store(to + 8, a01, s1);
                        store(to + o + 8, a11, s1);
                        store(to + 2 * o + 8, a21, s1);
                        store(to + 3 * o + 8, a31, s1);
                    }
                }
                for (; ox < wo; ++ox) {
                    __m256 a0 = b0, a1 = b1;
                    const float *wt = weights.data() + oc;
                    for (size_t k = 0; k < c; ++k)
                        for (size_t ky = 0; ky < kh; ++ky) {
                            const float *r = rows.data() + (k * kh + ky) * padded + ox * sw;
                            for (size_t kx = 0; kx < kw; ++kx, wt += o) {
                                const __m256 v = _mm256_broadcast_ss(r + kx);
                                a0 = _mm256_fmadd_ps(v, _mm256_loadu_ps(wt), a0);
                                if (two)
                                    a1 = _mm256_fmadd_ps(v, _mm256_loadu_ps(wt + 8), a1);
                            }
                        }
                    float *to = out + ox * o + oc;
                    store(to, a0, s0);
                    if (two)
                        store(to + 8, a1, s1);
                }
            }
        }
    }
};

// A large matrix times one vector, its weights kept as half floats: the product reads each weight
// once, so its cost is the weights' bytes, most of the mesh's after a pause between frames.
// Half floats keep 11 bits of each weight; the sum is made in floats. Rows are packed four at a
// time, eight columns of each after another, so that the weights are one stream.
struct HalfMatVec
{
    size_t k = 0, n = 0;             // columns, rows
    std::vector<uint16_t> weights;   // [n / 4][k / 8][4][8], rows and columns padded with zeros
    std::vector<float> bias, padded; // [n], the input padded to the packed columns
    float lo = -kUnbounded, hi = kUnbounded;

    size_t columns() const { return (k + 7) / 8 * 8; }

    __attribute__((target("f16c"))) void pack(const std::vector<float> &w) // [n][k]
    {
        const size_t kp = columns(), np = (n + 3) / 4 * 4;
        weights.assign(np * kp, 0);
        for (size_t r = 0; r < n; ++r)
            for (size_t col = 0; col < k; ++col)
                weights[((r / 4) * (kp / 8) + col / 8) * 32 + (r % 4) * 8 + col % 8] = _cvtss_sh(w[r * k + col], 0);
        padded.assign(kp, 0.0f);
    }

    __attribute__((target("avx2,fma,f16c"))) void run(const float *x, float *y)
    {
        const size_t kp = columns();
        std::copy(x, x + k, padded.begin());
        const uint16_t *wp = weights.data();
        for (size_t r = 0; r < n; r += 4) {
            __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
            for (size_t col = 0; col < kp; col += 8, wp += 32) {
                const __m256 v = _mm256_loadu_ps(padded.data() + col);
                const __m128i *q = reinterpret_cast<const __m128i *>(wp);
                a0 = _mm256_fmadd_ps(_mm256_cvtph_ps(_mm_loadu_si128(q)), v, a0);
                a1 = _mm256_fmadd_ps(_mm256_cvtph_ps(_mm_loadu_si128(q + 1)), v, a1);
                a2 = _mm256_fmadd_ps(_mm256_cvtph_ps(_mm_loadu_si128(q + 2)), v, a2);
                a3 = _mm256_fmadd_ps(_mm256_cvtph_ps(_mm_loadu_si128(q + 3)), v, a3);
            }
            // The four rows' sums side by side.
            const __m256 h01 = _mm256_hadd_ps(a0, a1), h23 = _mm256_hadd_ps(a2, a3);
            const __m256 h = _mm256_hadd_ps(h01, h23);
            __m128 sum = _mm_add_ps(_mm256_castps256_ps128(h), _mm256_extractf128_ps(h, 1));
            alignas(16) float out[4];
            _mm_store_ps(out, sum);
            for (size_t i = 0; i < 4 && r + i < n; ++i)
                y[r + i] = std::clamp(out[i] + bias[r + i], lo, hi);
        }
    }
};

#pragma GCC diagnostic pop

} // namespace FxXnnKernels
