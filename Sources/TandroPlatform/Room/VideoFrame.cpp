#include "VideoFrame.h"

namespace tandro::room {

size_t VideoBuffer::byteSize() const
{
    size_t total = 0;
    for (int p = 0; p < planeCount(); ++p)
        total += size_t(stride(p)) * size_t(planeHeight(p));
    return total;
}

MemoryVideoBuffer::MemoryVideoBuffer(PixelFormat format, int width, int height)
    : VideoBuffer(format, width, height)
{
    if (format == PixelFormat::Nv12) {
        const int evenWidth = (width + 1) & ~1;
        m_stride = {evenWidth, evenWidth};
        m_offset = {0, size_t(evenWidth) * size_t(height)};
        m_data.resize(m_offset[1] + size_t(evenWidth) * size_t((height + 1) / 2));
    } else {
        m_stride = {width * 4, 0};
        m_data.resize(size_t(width) * 4 * size_t(height));
    }
}

} // namespace tandro::room
