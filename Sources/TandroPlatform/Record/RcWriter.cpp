#include "RcWriter.h"
#include "RcShared.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

namespace {

using RcShared::ensureGst;
using RcShared::launch;
using RcShared::setSinkFile;

QString describe(GstMessage *msg)
{
    GError *err = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(msg, &err, &debug);
    QString text = err ? QString::fromUtf8(err->message) : QStringLiteral("unknown error");
    g_clear_error(&err);
    g_free(debug);
    return text;
}

} // namespace

RcWriter::RcWriter(const QString &path, const Settings &settings)
    : m_path(path)
    , m_settings(settings)
{
}

std::unique_ptr<RcWriter> RcWriter::start(const QString &path, const Settings &s, QString *error)
{
    ensureGst();
    std::unique_ptr<RcWriter> w(new RcWriter(path, s));
    // Pushes never block the caller (the tap feeds both streams in real time, and a blocked
    // stream would hold the lock the other needs). The moov goes out first and every fragment
    // is appended whole with its own index: nothing is reserved, and a cut-off file keeps every
    // fragment written before the cut. A normal stop adds the fragments' random-access index.
    const QString desc =
        QStringLiteral("appsrc name=v format=time is-live=false block=false max-bytes=%1 "
                       "caps=video/x-raw,format=RGBA,width=%2,height=%3,framerate=%4/1 "
                       "! queue ! videoconvert ! video/x-raw,format=I420 "
                       "! x264enc tune=zerolatency speed-preset=veryfast bitrate=%5 key-int-max=%4 "
                       "! video/x-h264,profile=high ! h264parse ! queue ! mux. "
                       "appsrc name=a format=time is-live=false block=false max-bytes=%6 "
                       "caps=audio/x-raw,format=F32LE,rate=%7,channels=1,layout=interleaved "
                       "! queue ! audioconvert ! audioresample ! avenc_aac bitrate=%8 ! aacparse ! queue ! mux. "
                       "mp4mux name=mux fragment-duration=%9 "
                       "! filesink name=sink sync=false")
            .arg(s.width * s.height * 4 * 4)
            .arg(s.width)
            .arg(s.height)
            .arg(s.fps)
            .arg(s.videoKbps)
            .arg(s.sampleRate * 4)
            .arg(s.sampleRate)
            .arg(s.audioKbps * 1000)
            .arg(s.fragmentMs);
    // The launch line fails only for an element this computer lacks: an encoder, the muxer.
    QString missing;
    GstElement *pipeline = launch(desc, &missing, QString());
    if (!pipeline) {
        if (error)
            *error = QStringLiteral("This computer has no encoder for the recording.");
        return nullptr;
    }
    w->m_pipeline = pipeline;
    w->m_video = gst_bin_get_by_name(GST_BIN(pipeline), "v");
    w->m_audio = gst_bin_get_by_name(GST_BIN(pipeline), "a");
    setSinkFile(pipeline, path);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE || !w->checkBus()) {
        if (error)
            *error = w->m_error.isEmpty() ? QStringLiteral("The recording file could not be created.") : w->m_error;
        w.reset();
        QFile::remove(path);
        return nullptr;
    }
    return w;
}

RcWriter::~RcWriter()
{
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_video);
        gst_object_unref(m_audio);
        gst_object_unref(m_pipeline);
    }
}

bool RcWriter::checkBus()
{
    GstBus *bus = gst_element_get_bus(m_pipeline);
    while (GstMessage *msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        if (m_error.isEmpty())
            m_error = describe(msg);
        gst_message_unref(msg);
    }
    gst_object_unref(bus);
    return m_error.isEmpty();
}

// The frames the encoder may have waiting: enough to ride out a hiccup, few enough that a
// starved encoder drops frames instead of holding seconds of them.
constexpr int kVideoBacklog = 4;

uint64_t RcWriter::dueSlot() const
{
    // Frames take the sound's clock, so skipped frames leave no drift between the two.
    const uint64_t fps = uint64_t(m_settings.fps);
    return m_samples ? (m_samples * fps + uint64_t(m_settings.sampleRate) / 2) / uint64_t(m_settings.sampleRate)
                     : m_frames;
}

uint64_t RcWriter::frameSlot() const
{
    std::lock_guard lock(m_lock);
    return dueSlot();
}

bool RcWriter::appendVideo(const uint8_t *rgba, size_t bytes)
{
    return appendVideo(rgba, bytes, frameSlot());
}

bool RcWriter::appendVideo(const uint8_t *rgba, size_t bytes, uint64_t taken)
{
    std::lock_guard lock(m_lock);
    if (m_stopped || !checkBus())
        return false;
    const size_t need = size_t(m_settings.width) * size_t(m_settings.height) * 4;
    if (m_paused || !rgba || bytes < need)
        return m_paused;
    // On the frame grid: each frame its own slot after the one before. Frames that come in a
    // burst (the sound held up) run at most two slots ahead of the sound; later ones are dropped.
    const uint64_t fps = uint64_t(m_settings.fps);
    const uint64_t due = dueSlot();
    uint64_t slot = std::min(taken, due);
    if (m_frames && slot <= m_lastSlot)
        slot = m_lastSlot + 1;
    if (m_frames && slot > due + 2)
        return true;
    // An encoder that has fallen behind gets no more to hold: the frame is dropped, and the file
    // stays in step with the sound.
    if (gst_app_src_get_current_level_bytes(GST_APP_SRC(m_video)) + need > need * kVideoBacklog)
        return true;
    m_lastSlot = slot;
    GstBuffer *buf = gst_buffer_new_memdup(rgba, need);
    GST_BUFFER_PTS(buf) = gst_util_uint64_scale(slot, GST_SECOND, fps);
    GST_BUFFER_DURATION(buf) = gst_util_uint64_scale(slot + 1, GST_SECOND, fps) - GST_BUFFER_PTS(buf);
    ++m_frames;
    return gst_app_src_push_buffer(GST_APP_SRC(m_video), buf) == GST_FLOW_OK;
}

int RcWriter::videoBacklog() const
{
    std::lock_guard lock(m_lock);
    const size_t frame = size_t(m_settings.width) * size_t(m_settings.height) * 4;
    return int(gst_app_src_get_current_level_bytes(GST_APP_SRC(m_video)) / frame);
}

bool RcWriter::appendAudio(const float *samples, int count)
{
    std::lock_guard lock(m_lock);
    if (m_stopped || !checkBus())
        return false;
    if (m_paused)
        return true;
    if (!samples || count <= 0)
        return false;
    GstBuffer *buf = gst_buffer_new_memdup(samples, size_t(count) * sizeof(float));
    GST_BUFFER_PTS(buf) = gst_util_uint64_scale(m_samples, GST_SECOND, uint64_t(m_settings.sampleRate));
    GST_BUFFER_DURATION(buf) = gst_util_uint64_scale(uint64_t(count), GST_SECOND, uint64_t(m_settings.sampleRate));
    m_samples += uint64_t(count);
    return gst_app_src_push_buffer(GST_APP_SRC(m_audio), buf) == GST_FLOW_OK;
}

void RcWriter::pause()
{
    std::lock_guard lock(m_lock);
    m_paused = true;
}

void RcWriter::resume()
{
    std::lock_guard lock(m_lock);
    m_paused = false;
}

bool RcWriter::stop(int timeoutMs)
{
    std::lock_guard lock(m_lock);
    if (m_stopped)
        return m_error.isEmpty();
    m_stopped = true;
    // A failed writer (a full disk) is not finished: the rewrite at the end would need room and
    // could spoil the fragments that are already whole.
    if (!checkBus()) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        return false;
    }
    gst_app_src_end_of_stream(GST_APP_SRC(m_video));
    gst_app_src_end_of_stream(GST_APP_SRC(m_audio));
    GstBus *bus = gst_element_get_bus(m_pipeline);
    GstMessage *msg = gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutMs) * GST_MSECOND,
                                                 GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    bool ok = false;
    if (!msg) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("the recording file was not finished in time");
    } else if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
        if (m_error.isEmpty())
            m_error = describe(msg);
    } else {
        ok = m_error.isEmpty();
    }
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    return ok;
}

bool RcWriter::isPaused() const
{
    std::lock_guard lock(m_lock);
    return m_paused;
}

bool RcWriter::failed() const
{
    std::lock_guard lock(m_lock);
    return !m_error.isEmpty();
}

QString RcWriter::error() const
{
    std::lock_guard lock(m_lock);
    return m_error;
}

double RcWriter::seconds() const
{
    std::lock_guard lock(m_lock);
    if (m_samples)
        return double(m_samples) / m_settings.sampleRate;
    return double(m_frames) / m_settings.fps;
}
