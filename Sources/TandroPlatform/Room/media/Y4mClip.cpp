/*
 * Maps a whole clip into memory and serves its frames by offset arithmetic alone. Opening checks
 * the header and the marker of each frame up front, so copying a frame needs no parsing and has no
 * failure to report. The frame count is set last and doubles as the sign that a clip is usable.
 */
#include "Y4mClip.h"

#include "../VideoFrame.h"

#include <QByteArray>
#include <QList>

#include <cstring>

namespace tandro::room {

namespace {
constexpr qint64 kMaxHeader = 1024;
constexpr int kMaxSide = 8192;
} // namespace

bool Y4mClip::open(const QString &path, QString *error)
{
    const auto fail = [error](const char *why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    m_file.close();
    m_data = nullptr;
    // With the count at zero copyTo does nothing, so a failed open leaves no way to read through
    // the old mapping.
    m_frames = 0;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return fail("the clip could not be opened");
    const qint64 size = m_file.size();
    m_data = m_file.map(0, size);
    if (!m_data)
        return fail("the clip could not be read");
    // The array wraps the mapped bytes without copying them; a header line that does not end
    // within the first 1024 bytes is refused.
    const QByteArray head = QByteArray::fromRawData(reinterpret_cast<const char *>(m_data), int(std::min(size, kMaxHeader)));
    const qsizetype end = head.indexOf('\n');
    if (!head.startsWith("YUV4MPEG2 ") || end < 0)
        return fail("the file is no YUV4MPEG2 clip");
    int width = 0, height = 0;
    // For "YUV4MPEG2 W640 H360 F30:1 C420jpeg" this takes 640 and 360 and skips the rate. A header
    // without a C field passes as 4:2:0; one without W or H leaves a zero that is refused below.
    for (const QByteArray &field : head.left(end).split(' ')) {
        if (field.isEmpty())
            continue;
        bool ok = true;
        if (field.front() == 'W')
            width = field.mid(1).toInt(&ok);
        else if (field.front() == 'H')
            height = field.mid(1).toInt(&ok);
        else if (field.front() == 'C' && !field.startsWith("C420"))
            return fail("the clip is not 4:2:0");
        if (!ok)
            return fail("the clip's header is damaged");
    }
    // Both sides must be even because each chroma plane is half as wide and half as high.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width % 2 || height % 2)
        return fail("the clip's size is not usable");
    // Every frame starts with its own line; a frame's parameters, if any, are the same for all.
    m_first = end + 1;
    const QByteArray frameHead = QByteArray::fromRawData(reinterpret_cast<const char *>(m_data) + m_first,
                                                         int(std::min(size - m_first, kMaxHeader)));
    const qsizetype frameEnd = frameHead.indexOf('\n');
    if (!frameHead.startsWith("FRAME") || frameEnd < 0)
        return fail("the clip holds no frame");
    m_headerBytes = frameEnd + 1;
    // At 640x360 the planes take 345600 bytes; with a bare "FRAME" line of 6 bytes the step from
    // frame to frame is 345606.
    m_frameBytes = m_headerBytes + qint64(width) * height * 3 / 2;
    const qint64 count = (size - m_first) / m_frameBytes;
    if (count < 1)
        return fail("the clip holds no whole frame");
    // The fixed step holds only if each frame's line is as long as the first one's, so each
    // computed start is checked. An incomplete frame at the end was already dropped by the
    // division.
    for (qint64 i = 0; i < count; ++i)
        if (std::memcmp(m_data + m_first + i * m_frameBytes, "FRAME", 5) != 0)
            return fail("the clip's frames are damaged");
    m_width = width;
    m_height = height;
    m_frames = int(std::min<qint64>(count, 1 << 30));
    return true;
}

void Y4mClip::copyTo(uint64_t index, uint8_t *luma, int lumaStride, uint8_t *chroma, int chromaStride) const
{
    if (!m_frames)
        return;
    // The index wraps: in a clip of 100 frames, index 250 reads frame 50.
    const uchar *y = m_data + m_first + qint64(index % uint64_t(m_frames)) * m_frameBytes + m_headerBytes;
    const size_t w = size_t(m_width), h = size_t(m_height);
    for (size_t row = 0; row < h; ++row)
        std::memcpy(luma + row * size_t(lumaStride), y + row * w, w);
    const uchar *u = y + w * h;
    const uchar *v = u + (w / 2) * (h / 2);
    // The clip's rows are packed without padding, while the target's rows are a stride apart.
    for (size_t row = 0; row < h / 2; ++row)
        interleaveChroma(u + row * (w / 2), v + row * (w / 2), chroma + row * size_t(chromaStride), int(w / 2));
}

} // namespace tandro::room
