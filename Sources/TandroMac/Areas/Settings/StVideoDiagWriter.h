#pragma once
// One H.264 MP4 of a video diagnostic: tightly packed NV12 or BGRA pictures of one size at the
// times given, written as fragments so a file cut short by a full disk still holds what came
// before. Pushing never blocks; used from one thread at a time.

#include <QString>

#include <cstdint>
#include <memory>

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace tandro::room {
class VideoBuffer;
}

class StVideoDiagWriter
{
public:
    // Nothing when the encoder cannot start or the file not be made; `error` ends the sentence
    // that names the file.
    static std::unique_ptr<StVideoDiagWriter> open(const QString &path, bool nv12, int width, int height,
                                                   int bitsPerSecond, QString *error);
    ~StVideoDiagWriter();
    StVideoDiagWriter(const StVideoDiagWriter &) = delete;
    StVideoDiagWriter &operator=(const StVideoDiagWriter &) = delete;

    // A picture of the opened format and size; false once the file cannot take more.
    bool push(const tandro::room::VideoBuffer &picture, int64_t ptsNs);
    // A picture already packed as the format wants it.
    bool pushBytes(const uint8_t *bytes, size_t size, int64_t ptsNs);
    // Ends the file; true when it is complete on disk.
    bool finish(int timeoutMs = 10000);
    bool failed();
    // The write error of a file the disk could not take.
    bool diskFull() const { return m_diskFull; }
    int frames() const { return m_frames; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    StVideoDiagWriter() = default;
    bool checkBus();
    void note(GstMessage *msg);

    GstElement *m_pipeline = nullptr;
    GstElement *m_src = nullptr;
    bool m_nv12 = true;
    int m_width = 0;
    int m_height = 0;
    int m_frames = 0;
    int64_t m_firstPts = -1;
    int64_t m_lastPts = -1;
    bool m_failed = false;
    bool m_diskFull = false;
    bool m_finished = false;
};
