#pragma once
// Conversions between BGRA pictures and packed NV12 (a Y plane of width x height bytes, then
// interleaved CbCr rows, BT.601 video range). No state: any thread, different buffers.

#include <cstdint>

namespace tandro::video {

// Which loops run: the widest vector loops the processor has, SSE2 alone, or the per-pixel
// loop alone. All give the same bytes; the choice exists so the tests can hold them side by side.
enum class Path { Vector, Sse2, Scalar };

// Whether `path` runs the AVX2 loops here: Vector on a processor that has them.
bool widePath(Path path);

void bgraToNv12(const uint8_t *bgra, int stride, int width, int height, uint8_t *nv12, Path path = Path::Vector);
// Odd sizes repeat the last chroma row and column, so nothing past the packed buffer is read.
void nv12ToBgra(const uint8_t *nv12, int width, int height, uint8_t *bgra, int stride, Path path = Path::Vector);
// The same from two strided planes, as a camera hands them over.
void nv12PlanesToBgra(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height,
                      uint8_t *bgra, int stride, Path path = Path::Vector);
// The same from three planes (Cb and Cr apart), as a video decoder hands them over.
void i420ToBgra(const uint8_t *y, int yStride, const uint8_t *cb, int cbStride, const uint8_t *cr, int crStride,
                int width, int height, uint8_t *bgra, int stride, Path path = Path::Vector);
void nv12Fill(uint8_t *nv12, int width, int height, uint32_t rgb);
void nv12Pack(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height, uint8_t *nv12);
void nv12Unpack(const uint8_t *nv12, int width, int height, uint8_t *y, int yStride, uint8_t *uv, int uvStride);

// Bytes of a packed NV12 picture: height / 2 chroma rows of width bytes.
inline int64_t nv12Size(int width, int height)
{
    return int64_t(width) * height + int64_t(width) * (height / 2);
}

} // namespace tandro::video

extern "C" {
void tdx_fx_bgra_to_nv12(const uint8_t *bgra, int32_t stride, int32_t width, int32_t height, uint8_t *nv12);
void tdx_fx_nv12_to_bgra(const uint8_t *nv12, int32_t width, int32_t height, uint8_t *bgra, int32_t stride);
void tdx_fx_nv12_fill(uint8_t *nv12, int32_t width, int32_t height, uint32_t rgb);
void tdx_fx_nv12_pack(const uint8_t *y, int32_t yStride, const uint8_t *uv, int32_t uvStride, int32_t width,
                      int32_t height, uint8_t *nv12);
void tdx_fx_nv12_unpack(const uint8_t *nv12, int32_t width, int32_t height, uint8_t *y, int32_t yStride, uint8_t *uv,
                        int32_t uvStride);
}
