#pragma once
// What the effects tests put in and read back: a person mask of their own in place of the
// segmentation, and the mean colour and detail of a block of the newest received frame.

#include "MtMaskSource.h"

#include "VideoFrame.h"
#include "MediaHooks.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

// A mask of its own for each frame, a quarter of its size: the cells `person` picks are the
// person, the rest background.
class DrawnPerson : public MtMaskSource
{
public:
    bool sameFrame() const override { return true; }
    std::optional<MtPersonMask> run(const uint8_t *, int w, int h, int) override
    {
        MtPersonMask m;
        m.width = w / 4;
        m.height = h / 4;
        m.bytes.assign(size_t(m.width) * size_t(m.height), 0);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                if (person(x, y, m.width, m.height))
                    m.bytes[size_t(y) * size_t(m.width) + size_t(x)] = 255;
        return m;
    }

protected:
    virtual bool person(int x, int y, int w, int h) const = 0;
};

// The person: a box in the middle third of the frame, from a fifth of the way down.
class BoxPerson final : public DrawnPerson
{
protected:
    bool person(int x, int y, int w, int h) const override { return y >= h / 5 && x >= w / 3 && x < 2 * w / 3; }
};

// Mean Y, Cb, Cr of a block of the newest received frame, in fractions of the frame.
class BlockProbe final : public tandro::room::VideoRenderer
{
public:
    void renderFrame(const tandro::room::VideoFrame &frame) override
    {
        if (frame.isNull() || frame.buffer->format() != tandro::room::PixelFormat::Nv12)
            return;
        std::lock_guard guard(m_lock);
        m_last = frame;
        ++m_frames;
    }
    struct Yuv
    {
        double y = 0, cb = 0, cr = 0;
    };
    Yuv mean(double x0, double y0, double x1, double y1) const
    {
        std::lock_guard guard(m_lock);
        if (m_last.isNull())
            return {};
        return meanOf(*m_last.buffer, x0, y0, x1, y1);
    }
    // The same of any NV12 picture.
    static Yuv meanOf(const tandro::room::VideoBuffer &b, double x0, double y0, double x1, double y1)
    {
        Yuv out;
        long n = 0;
        for (int y = int(y0 * b.height()) & ~1; y < int(y1 * b.height()); y += 2)
            for (int x = int(x0 * b.width()) & ~1; x < int(x1 * b.width()); x += 2, ++n) {
                out.y += b.plane(0)[size_t(y) * size_t(b.stride(0)) + size_t(x)];
                const uint8_t *c = b.plane(1) + size_t(y / 2) * size_t(b.stride(1)) + size_t(x);
                out.cb += c[0];
                out.cr += c[1];
            }
        n = std::max(1L, n);
        return {out.y / double(n), out.cb / double(n), out.cr / double(n)};
    }
    // The newest frame's luma as a grey picture.
    QImage luma() const
    {
        std::lock_guard guard(m_lock);
        if (m_last.isNull())
            return {};
        const tandro::room::VideoBuffer &b = *m_last.buffer;
        QImage img(b.width(), b.height(), QImage::Format_Grayscale8);
        for (int y = 0; y < b.height(); ++y)
            std::memcpy(img.scanLine(y), b.plane(0) + size_t(y) * size_t(b.stride(0)), size_t(b.width()));
        return img;
    }
    // Standard deviation of the luma in the block: how much detail is left there.
    double detail(double x0, double y0, double x1, double y1) const
    {
        std::lock_guard guard(m_lock);
        if (m_last.isNull())
            return 0;
        const tandro::room::VideoBuffer &b = *m_last.buffer;
        double sum = 0, sq = 0;
        long n = 0;
        for (int y = int(y0 * b.height()); y < int(y1 * b.height()); ++y)
            for (int x = int(x0 * b.width()); x < int(x1 * b.width()); ++x, ++n) {
                const double v = b.plane(0)[size_t(y) * size_t(b.stride(0)) + size_t(x)];
                sum += v;
                sq += v * v;
            }
        n = std::max(1L, n);
        return std::sqrt(std::max(0.0, sq / double(n) - (sum / double(n)) * (sum / double(n))));
    }
    int frames() const
    {
        std::lock_guard guard(m_lock);
        return m_frames;
    }

private:
    mutable std::mutex m_lock;
    tandro::room::VideoFrame m_last;
    int m_frames = 0;
};

inline QString yuvText(const BlockProbe::Yuv &v)
{
    return QStringLiteral("Y %1 Cb %2 Cr %3").arg(v.y).arg(v.cb).arg(v.cr);
}
