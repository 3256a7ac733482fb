#include "MtFrameSink.h"

#include "MtNv12.h"
#include "VideoFrame.h"

#include <algorithm>
#include <cmath>
#include <memory>

using tandro::room::PixelFormat;
using tandro::room::VideoBuffer;

namespace {

void releaseBuffer(void *held)
{
    delete static_cast<std::shared_ptr<const VideoBuffer> *>(held);
}

} // namespace

MtFrameSink::MtFrameSink(std::function<void()> arrived)
    : m_arrived(std::move(arrived))
{
}

void MtFrameSink::setShown(QSize box, bool fill, bool onCpu)
{
    const quint64 w = quint64(std::clamp(box.width(), 0, 0xffff)), h = quint64(std::clamp(box.height(), 0, 0xffff));
    m_shown.store(w | (h << 16) | (quint64(fill) << 32) | (quint64(onCpu) << 33), std::memory_order_relaxed);
}

MtFrameSink::Cut MtFrameSink::cut(QSize frame, QSize box, bool fill, bool onCpu)
{
    const Cut whole{QRect(QPoint(0, 0), frame), frame};
    if (box.width() < 1 || box.height() < 1 || frame.width() < 2 || frame.height() < 2)
        return whole;
    const double sx = double(box.width()) / frame.width(), sy = double(box.height()) / frame.height();
    const double scale = fill ? std::max(sx, sy) : std::min(sx, sy);
    // Down to half, a graphics device's linear filter still reads every pixel, and converting
    // the whole frame costs less than shrinking it first. Drawn on the CPU, a picture already at
    // its drawn size is copied rather than filtered, and the window's copy of it is smaller.
    if (scale > 1 || (!onCpu && scale > 0.5) || (scale == 1 && !fill))
        return whole;
    if (onCpu && fill) {
        // The box's shape out of the frame's middle; within a fiftieth of the box's size, the box
        // itself, so that no pixel is resampled.
        const QSize picture = box.expandedTo(QSize(2, 2));
        QSize region = picture;
        if (scale < 0.98) {
            if (double(frame.width()) * box.height() > double(box.width()) * frame.height())
                region = QSize(int(std::lround(double(frame.height()) * box.width() / box.height())), frame.height());
            else
                region = QSize(frame.width(), int(std::lround(double(frame.width()) * box.height() / box.width())));
            region = region.boundedTo(frame).expandedTo(picture);
        }
        const QPoint at(((frame.width() - region.width()) / 2) & ~1, ((frame.height() - region.height()) / 2) & ~1);
        return Cut{QRect(at, region), picture};
    }
    // Rounded up, so a filled box is covered to its edges.
    const QSize out(int(std::ceil(frame.width() * scale - 1e-6)), int(std::ceil(frame.height() * scale - 1e-6)));
    return Cut{whole.region, out.expandedTo(QSize(2, 2)).boundedTo(frame)};
}

void MtFrameSink::renderFrame(const tandro::room::VideoFrame &frame)
{
    if (frame.isNull() || frame.width() < 1 || frame.height() < 1)
        return;
    const std::shared_ptr<const VideoBuffer> &buffer = frame.buffer;
    const bool mirror = m_mirror.load(std::memory_order_relaxed);
    QImage picture;
    QSize shows(buffer->width(), buffer->height());
    if (buffer->format() == PixelFormat::Bgra && !mirror) {
        // Shares the frame's pixels; the picture keeps the buffer alive as long as it is used.
        picture = QImage(buffer->plane(0), buffer->width(), buffer->height(), buffer->stride(0), QImage::Format_RGB32,
                         releaseBuffer, new std::shared_ptr<const VideoBuffer>(buffer));
    } else {
        const quint64 shown = m_shown.load(std::memory_order_relaxed);
        const QSize frameSize(buffer->width(), buffer->height());
        const Cut part = buffer->format() == PixelFormat::Nv12
                             ? cut(frameSize, QSize(int(shown & 0xffff), int((shown >> 16) & 0xffff)), (shown >> 32) & 1,
                                   (shown >> 33) & 1)
                             : Cut{QRect(QPoint(0, 0), frameSize), frameSize};
        const QSize size = part.picture;
        shows = part.region.size();
        QImage &target = m_scratch[m_next];
        m_next = (m_next + 1) % 3;
        if (target.size() != size)
            target = QImage(size, QImage::Format_RGB32);
        // bits() copies first should the render thread still hold this picture.
        uchar *out = target.bits();
        const int outStride = int(target.bytesPerLine());
        const int width = part.region.width(), height = part.region.height();
        const uint8_t *luma = buffer->plane(0), *chroma = nullptr;
        if (buffer->format() == PixelFormat::Nv12) {
            luma += size_t(part.region.y()) * size_t(buffer->stride(0)) + size_t(part.region.x());
            chroma = buffer->plane(1) + size_t(part.region.y() / 2) * size_t(buffer->stride(1)) + size_t(part.region.x());
        }
        if (buffer->format() == PixelFormat::Bgra) {
            for (int row = 0; row < buffer->height(); ++row) {
                const auto *in =
                    reinterpret_cast<const uint32_t *>(buffer->plane(0) + size_t(row) * size_t(buffer->stride(0)));
                std::reverse_copy(in, in + width, reinterpret_cast<uint32_t *>(out + size_t(row) * size_t(outStride)));
            }
        } else if (size != part.region.size()) {
            MtNv12::toBgrxScaled(luma, buffer->stride(0), chroma, buffer->stride(1), width, height, out, outStride,
                                 size.width(), size.height(), mirror);
        } else if (!mirror) {
            MtNv12::toBgrx(luma, buffer->stride(0), chroma, buffer->stride(1), width, height, out, outStride);
        } else {
            // Two rows (one chroma row) at a time into a scratch pair still in cache, then laid
            // out mirrored: the picture is written once.
            m_rows.resize(size_t(width) * 2);
            for (int row = 0; row < height; row += 2) {
                const int rows = std::min(2, height - row);
                MtNv12::toBgrx(luma + size_t(row) * size_t(buffer->stride(0)), buffer->stride(0),
                               chroma + size_t(row / 2) * size_t(buffer->stride(1)), buffer->stride(1), width, rows,
                               reinterpret_cast<uint8_t *>(m_rows.data()), width * 4);
                for (int k = 0; k < rows; ++k) {
                    const uint32_t *in = m_rows.data() + size_t(k) * size_t(width);
                    std::reverse_copy(in, in + width,
                                      reinterpret_cast<uint32_t *>(out + size_t(row + k) * size_t(outStride)));
                }
            }
        }
        picture = target;
    }
    {
        std::lock_guard guard(m_lock);
        m_latest = std::move(picture);
        m_latestFrame = QSize(buffer->width(), buffer->height());
        m_latestShows = shows;
        ++m_serial;
    }
    m_received.fetch_add(1, std::memory_order_relaxed);
    if (m_arrived)
        m_arrived();
}

bool MtFrameSink::takeNewer(quint64 &seen, QImage &picture, QSize *frame, QSize *shows) const
{
    std::lock_guard guard(m_lock);
    if (m_serial == seen || m_latest.isNull())
        return false;
    seen = m_serial;
    picture = m_latest;
    if (frame)
        *frame = m_latestFrame;
    if (shows)
        *shows = m_latestShows;
    return true;
}
