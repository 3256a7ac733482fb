#pragma once
// The camera processor's composition on BGRA pictures (4 bytes a pixel, rows `stride` apart):
// turning, a quarter-size background blur, blending through a person matte, channel gains and
// the zoom crop. All fixed point; no state, any thread.

#include "PictureConvert.h"

#include <cstdint>
#include <vector>

namespace tandro::video {

struct Bgra
{
    uint8_t *data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool valid() const { return data && width > 0 && height > 0 && stride >= 4 * width; }
};

struct ConstBgra
{
    const uint8_t *data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    ConstBgra() = default;
    ConstBgra(const uint8_t *d, int w, int h, int s)
        : data(d)
        , width(w)
        , height(h)
        , stride(s)
    {
    }
    ConstBgra(const Bgra &b)
        : data(b.data)
        , width(b.width)
        , height(b.height)
        , stride(b.stride)
    {
    }
    bool valid() const { return data && width > 0 && height > 0 && stride >= 4 * width; }
};

// Turns `src` counter-clockwise by 90, 180 or 270 degrees into `dst`, whose sides must be
// swapped for 90 and 270; false (nothing written) when the sizes or the angle do not fit.
bool turn(ConstBgra src, int ccwDegrees, Bgra dst);

// A blur of sigma `sigma` (full-size pixels) computed at a quarter of the size: three box
// passes on the quarter picture, scaled back up. `work` is reused between calls.
void blurQuarter(ConstBgra src, double sigma, Bgra dst, std::vector<uint8_t> &work, Path path = Path::Vector);

// The same blur shown outside the person, in place: blendMatte(pic, blurQuarter(pic), matte)
// without the whole blurred picture ever being kept.
void blurBehind(Bgra pic, double sigma, const uint8_t *matte, int matteStride, std::vector<uint8_t> &work,
                Path path = Path::Vector);

// out = back + (front − back) × matte / 255 per pixel; the matte has one byte a pixel at the
// picture's size, `matteStride` apart.
void blendMatte(ConstBgra front, ConstBgra back, const uint8_t *matte, int matteStride, Bgra out,
                Path path = Path::Vector);

// Scales a matte of its own size to the picture's (bilinear); false when either is empty.
bool scaleMatte(const uint8_t *mask, int mw, int mh, int mstride, uint8_t *out, int w, int h, Path path = Path::Vector);

// A box blur of the given radius, in place; the picture must be packed (stride = 4 × width).
void boxBlur(Bgra img, int radius, Path path = Path::Vector);
// The same from `src` into the packed `dst` of its size.
void boxBlur(ConstBgra src, Bgra dst, int radius, Path path = Path::Vector);

// img = img + (over − img) × w / 255 per pixel, w looked up from the pixel's own BT.601 Cb and Cr
// in `weights` (256 × 256 bytes, Cb major).
void blendByChroma(Bgra img, ConstBgra over, const uint8_t *weights, Path path = Path::Vector);

// A box blur of radius r of one picture plane (`bytes` bytes a row, `step` interleaved channels)
// blended into it by a weight per two bytes (255 all blur): weight rows `weightStride` apart,
// one for `rowsPerBlock` plane rows, and rows whose `blockHasSkin` byte is 0 left as they are.
// `sums` and `column` are reused between calls.
void blendPlaneBlur(uint8_t *plane, int stride, int bytes, int rows, int step, int r, const uint8_t *weights,
                    int weightStride, int rowsPerBlock, const uint8_t *blockHasSkin, std::vector<uint16_t> &sums,
                    std::vector<uint32_t> &column, Path path = Path::Vector);

// The Cb and Cr bounds holding every weight above 0 of a 256 × 256 table (Cb major); empty
// (lo > hi) for a table of zeros.
struct ChromaSpan
{
    int cbLo = 255, cbHi = 0, crLo = 255, crHi = 0;
};
ChromaSpan chromaSpan(const uint8_t *weights);

// out[x] = weights[Cb × 256 + Cr] of the x-th interleaved Cb, Cr pair of `uv`; whether any is
// above 0. Pairs outside `span` (the table's) get 0 without being looked up.
bool pairWeights(const uint8_t *uv, int pairs, const uint8_t *weights, ChromaSpan span, uint8_t *out,
                 Path path = Path::Vector);

// The low-light lift of NV12 planes (even sides) into others: each luma byte through `luma`;
// each Cb and Cr moved from 128 by `gain` (in 1/256) at its 2 × 2 block's rounded mean luma
// and kept within 16..240.
void liftNv12(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int w, int h, const uint8_t *luma,
              const uint16_t *gain, uint8_t *outY, int outYStride, uint8_t *outUv, int outUvStride,
              Path path = Path::Vector);

// The sum of a plane's bytes, w a row, rows `stride` apart.
uint64_t planeSum(const uint8_t *plane, int stride, int w, int h, Path path = Path::Vector);

// Red, green and blue times `gain` (alpha kept), clamped.
void scaleChannels(ConstBgra src, float gain, Bgra dst);

// The window (x, y, size) in pixels of `src` scaled to fill `dst` (bilinear).
void cropScale(ConstBgra src, double x, double y, double w, double h, Bgra dst);

// Mean BT.601 luma in video range (16..235) over the whole picture; -1 when empty.
double meanLuma(ConstBgra src);

} // namespace tandro::video
