#pragma once
// A 4:2:0 YUV4MPEG2 clip for the test camera, mapped from its file and played in a loop: each
// frame is copied into the camera's NV12 buffer, with no decoding and no drawing.

#include <QFile>
#include <QString>

#include <cstdint>

namespace tandro::room {

class Y4mClip
{
public:
    // False, with the reason, when the file is no 4:2:0 clip of whole frames.
    bool open(const QString &path, QString *error);
    int width() const { return m_width; }
    int height() const { return m_height; }
    int frames() const { return m_frames; }
    // Frame `index` of the loop into an NV12 picture of the clip's size.
    void copyTo(uint64_t index, uint8_t *luma, int lumaStride, uint8_t *chroma, int chromaStride) const;

private:
    QFile m_file;
    const uchar *m_data = nullptr;
    qint64 m_first = 0;      // where the first frame's header starts
    qint64 m_frameBytes = 0; // a frame's header and its three planes
    qint64 m_headerBytes = 0;
    int m_width = 0, m_height = 0, m_frames = 0;
};

} // namespace tandro::room
