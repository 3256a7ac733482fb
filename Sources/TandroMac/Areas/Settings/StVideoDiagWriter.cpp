/*
 * Feeds timed pictures into a GStreamer pipeline that encodes them and writes a fragmented MP4.
 * Opening starts the pipeline, pushes copy pictures into its source, and finishing sends end of
 * stream and waits for the muxer to close the file. Pipeline errors arrive on the bus, which is
 * drained at opening, before each push and before finishing. Once an error is noted the writer
 * stays failed.
 */
#include "StVideoDiagWriter.h"

#include "RcShared.h"
#include "VideoFrame.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <vector>

std::unique_ptr<StVideoDiagWriter> StVideoDiagWriter::open(const QString &path, bool nv12, int width, int height,
                                                           int bitsPerSecond, QString *error)
{
    RcShared::ensureGst();
    if (width < 2 || height < 2) {
        if (error)
            *error = QStringLiteral("the H.264 writer could not start");
        return nullptr;
    }
    // Fragments every half second: what reached the disk before a failure stays readable.
    const QString desc = QStringLiteral("appsrc name=src format=time is-live=false block=false max-bytes=%1 "
                                        "caps=video/x-raw,format=%2,width=%3,height=%4,framerate=0/1 "
                                        "! queue ! videoconvert ! video/x-raw,format=I420 "
                                        "! x264enc tune=zerolatency speed-preset=ultrafast bitrate=%5 key-int-max=30 "
                                        "! h264parse ! mp4mux fragment-duration=500 ! filesink name=sink sync=false")
                             .arg(width * height * 4 * 8)
                             .arg(nv12 ? QStringLiteral("NV12") : QStringLiteral("BGRA"))
                             .arg(width)
                             .arg(height)
                             .arg(std::max(1, bitsPerSecond / 1000));
    // x264enc takes its bitrate in kbit/s, so 2500000 becomes 2500, and anything below 1000 is
    // raised to 1.
    QString why;
    GstElement *pipeline = RcShared::launch(desc, &why, QStringLiteral("no pipeline"));
    if (!pipeline) {
        if (error)
            *error = QStringLiteral("the H.264 writer could not start");
        return nullptr;
    }
    std::unique_ptr<StVideoDiagWriter> w(new StVideoDiagWriter);
    w->m_pipeline = pipeline;
    w->m_nv12 = nv12;
    w->m_width = width;
    w->m_height = height;
    // This lookup returns a reference of its own, which the destructor releases beside the
    // pipeline's.
    w->m_src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    // The file sink opens its file on the way to PLAYING, so the path has to be set first.
    RcShared::setSinkFile(pipeline, path);
    // A state change may still be in progress when the call returns, so the bus is checked too. On
    // failure the destructor of w takes the pipeline down.
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE || !w->checkBus()) {
        if (error)
            *error = QStringLiteral("the file could not be created");
        return nullptr;
    }
    return w;
}

StVideoDiagWriter::~StVideoDiagWriter()
{
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_src);
    gst_object_unref(m_pipeline);
}

void StVideoDiagWriter::note(GstMessage *msg)
{
    GError *err = nullptr;
    gst_message_parse_error(msg, &err, nullptr);
    // Any error fails the file; only a lack of space or a failed write also marks the disk as
    // full.
    if (err && err->domain == GST_RESOURCE_ERROR &&
        (err->code == GST_RESOURCE_ERROR_NO_SPACE_LEFT || err->code == GST_RESOURCE_ERROR_WRITE))
        m_diskFull = true;
    g_clear_error(&err);
    m_failed = true;
}

bool StVideoDiagWriter::checkBus()
{
    GstBus *bus = gst_element_get_bus(m_pipeline);
    while (GstMessage *msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        note(msg);
        gst_message_unref(msg);
    }
    gst_object_unref(bus);
    return !m_failed;
}

bool StVideoDiagWriter::failed()
{
    return !checkBus();
}

bool StVideoDiagWriter::push(const tandro::room::VideoBuffer &pic, int64_t ptsNs)
{
    const bool nv12 = pic.format() == tandro::room::PixelFormat::Nv12;
    if (nv12 != m_nv12 || pic.width() != m_width || pic.height() != m_height)
        return false;
    // One row length serves both NV12 planes, as the half-height chroma plane interleaves two
    // values per pixel pair. 1280 x 720 packs into 921600 + 460800 bytes.
    const int rowBytes = nv12 ? m_width : m_width * 4;
    std::vector<uint8_t> packed;
    packed.reserve(size_t(rowBytes) * size_t(m_height) * 2);
    for (int p = 0; p < pic.planeCount(); ++p) {
        const uint8_t *base = pic.plane(p);
        if (!base)
            return false;
        for (int y = 0; y < pic.planeHeight(p); ++y) {
            // Stepping by the stride while copying only the row length drops the padding at row
            // ends.
            const uint8_t *row = base + size_t(y) * size_t(pic.stride(p));
            packed.insert(packed.end(), row, row + std::min(rowBytes, pic.stride(p)));
        }
    }
    return pushBytes(packed.data(), packed.size(), ptsNs);
}

bool StVideoDiagWriter::pushBytes(const uint8_t *bytes, size_t size, int64_t ptsNs)
{
    if (m_finished || !checkBus())
        return false;
    // Times count from the first picture, so the file starts at 0 whatever clock the caller uses.
    if (m_firstPts < 0)
        m_firstPts = ptsNs;
    int64_t pts = std::max<int64_t>(0, ptsNs - m_firstPts);
    // The muxer needs time to move forward.
    if (m_lastPts >= 0 && pts <= m_lastPts)
        pts = m_lastPts + 1000000;
    // With a first picture at 5 s, a second at the same time is moved to 1 ms, and a third 0.5 ms
    // after the first to 2 ms.
    m_lastPts = pts;
    GstBuffer *buf = gst_buffer_new_memdup(bytes, size);
    GST_BUFFER_PTS(buf) = GstClockTime(pts);
    // The push takes ownership of the buffer even when it fails, so it is not released here.
    if (gst_app_src_push_buffer(GST_APP_SRC(m_src), buf) != GST_FLOW_OK)
        return false;
    ++m_frames;
    return true;
}

bool StVideoDiagWriter::finish(int timeoutMs)
{
    if (m_finished)
        return !m_failed;
    // Set before the wait, so later pushes are refused and a second call returns the result
    // without waiting again.
    m_finished = true;
    if (!checkBus()) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        return false;
    }
    // The muxer completes the file only on end of stream, and the end message appears once the
    // sink has received it.
    gst_app_src_end_of_stream(GST_APP_SRC(m_src));
    GstBus *bus = gst_element_get_bus(m_pipeline);
    GstMessage *msg = gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutMs) * GST_MSECOND,
                                                 GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR)
        note(msg);
    if (msg)
        gst_message_unref(msg);
    // No message within the timeout counts as a failure, which a repeated call then reports as
    // well.
    if (!msg)
        m_failed = true;
    gst_object_unref(bus);
    // Going to NULL stops the pipeline's threads and closes the file, so it must follow the wait.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    return ok && !m_failed;
}
