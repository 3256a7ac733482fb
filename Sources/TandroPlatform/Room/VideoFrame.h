#pragma once
// Video frames as the room client passes them between capture, processors and renderers.
// A frame shares its pixels: copying a VideoFrame never copies the picture.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tandro::room {

enum class PixelFormat { Nv12, Bgra };
// The rotation a viewer applies to show the pixels upright.
enum class VideoRotation { R0 = 0, R90 = 90, R180 = 180, R270 = 270 };

class VideoBuffer
{
public:
    virtual ~VideoBuffer() = default;

    PixelFormat format() const { return m_format; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int planeCount() const { return m_format == PixelFormat::Nv12 ? 2 : 1; }
    int planeHeight(int plane) const { return plane == 0 ? m_height : (m_height + 1) / 2; }
    virtual const uint8_t *plane(int index) const = 0;
    virtual int stride(int index) const = 0;
    // Bytes the picture holds, counting strides.
    size_t byteSize() const;

protected:
    VideoBuffer(PixelFormat format, int width, int height)
        : m_format(format)
        , m_width(width)
        , m_height(height)
    {
    }

private:
    PixelFormat m_format;
    int m_width;
    int m_height;
};

// Pixels in memory of our own, for generated pictures, processors and buffer-fed tracks.
class MemoryVideoBuffer final : public VideoBuffer
{
public:
    MemoryVideoBuffer(PixelFormat format, int width, int height);

    const uint8_t *plane(int index) const override { return m_data.data() + m_offset[index]; }
    int stride(int index) const override { return m_stride[index]; }
    uint8_t *mutablePlane(int index) { return m_data.data() + m_offset[index]; }

private:
    std::vector<uint8_t> m_data;
    std::array<size_t, 2> m_offset{};
    std::array<int, 2> m_stride{};
};

// One row of Cb and one of Cr, `count` samples each, into one interleaved CbCr row (I420's
// chroma to NV12's).
void interleaveChroma(const uint8_t *cb, const uint8_t *cr, uint8_t *cbcr, int count);
// The reverse: one interleaved CbCr row into a row of Cb and one of Cr (NV12's to I420's).
void deinterleaveChroma(const uint8_t *cbcr, uint8_t *cb, uint8_t *cr, int count);

struct VideoFrame
{
    std::shared_ptr<const VideoBuffer> buffer;
    int64_t timestampNs = 0;
    VideoRotation rotation = VideoRotation::R0;

    bool isNull() const { return !buffer; }
    int width() const { return buffer ? buffer->width() : 0; }
    int height() const { return buffer ? buffer->height() : 0; }
};

} // namespace tandro::room
