/*
 * Plays one clip through a GStreamer pipeline and keeps its newest picture for the camera. The
 * constructor only prerolls; pollBus() sees the pipeline ready, makes the first segment seek and
 * starts playback, and an end-of-segment message seeks back to zero. onSample() converts on
 * GStreamer's streaming thread and stores the result under m_lock, where frame() picks it up.
 * Pipeline state changes belong to the object's own thread, so frame() posts its resume there
 * instead of making it. Both fail() and the destructor end in stop().
 */
#include "FxVideoBg.h"

#include "GstFileDecode.h"
#include "PictureConvert.h"
#include "CameraSettings.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace {

// Milliseconds on a monotonic clock that starts at the first call. Only differences mean anything;
// setting the system time does not disturb the pause and hand-out intervals built on it.
double nowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The demuxer starts each pass's running time at the last frame's start, not its end, so the
// first frame of a pass would replace the last one at once. The probe moves every segment after
// the first to begin where the previous pass's last frame ends.
struct LoopClock
{
    // False until a segment has been stored; `segment` holds nothing usable before that.
    bool seen = false;
    // Running time at which the latest buffer ends, and so where the next pass has to begin.
    GstClockTime end = GST_CLOCK_TIME_NONE;
    GstSegment segment;
};

// Watches decoded buffers to learn where a pass ends, then rewrites the next segment event to
// start there. If the last frame starts at 9.96 s and lasts 0.04 s, `end` becomes 10 s; the next
// segment gets base 10 s, so its frame at position 0 is due at 10 s and the last frame keeps its
// full 0.04 s.
GstPadProbeReturn onData(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto *clock = static_cast<LoopClock *>(data);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer *b = GST_PAD_PROBE_INFO_BUFFER(info);
        if (clock->seen && GST_BUFFER_PTS_IS_VALID(b)) {
            const GstClockTime start = gst_segment_to_running_time(&clock->segment, GST_FORMAT_TIME, GST_BUFFER_PTS(b));
            if (GST_CLOCK_TIME_IS_VALID(start))
                clock->end = start + (GST_BUFFER_DURATION_IS_VALID(b) ? GST_BUFFER_DURATION(b) : 0);
        }
        return GST_PAD_PROBE_OK;
    }
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    // A flush restarts the running time at zero, so the segment that follows must pass unchanged,
    // like the very first one.
    if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        clock->seen = false;
        clock->end = GST_CLOCK_TIME_NONE;
    } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
        const GstSegment *in = nullptr;
        gst_event_parse_segment(event, &in);
        GstSegment seg;
        // The parsed segment is borrowed from the event, so it is copied before the event can be
        // released.
        gst_segment_copy_into(in, &seg);
        if (clock->seen && GST_CLOCK_TIME_IS_VALID(clock->end) && seg.format == GST_FORMAT_TIME) {
            seg.base = clock->end;
            GstEvent *moved = gst_event_new_segment(&seg);
            // The replacement keeps the sequence number, which ties the event to the seek that
            // caused it. The probe owns the swap: the old event is released here and the new one
            // takes its place in the probe info.
            gst_event_set_seqnum(moved, gst_event_get_seqnum(event));
            gst_event_unref(event);
            GST_PAD_PROBE_INFO_DATA(info) = moved;
        }
        // Stored after the base was moved, so running times of the coming buffers include the
        // shift and passes add up.
        clock->segment = seg;
        clock->seen = true;
    }
    return GST_PAD_PROBE_OK;
}

// A background clip needs no more than two decoding threads; the decoder's default of one per
// processor costs far more CPU in hand-overs than it saves.
void onElement(GstBin *, GstBin *, GstElement *element, gpointer)
{
    // The signal fires for each element added at any depth, demuxers and parsers included; setting
    // a property that an element lacks would raise a GLib warning.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads"))
        g_object_set(element, "max-threads", 2, nullptr);
}

} // namespace

// Goes by the name alone and does not look at the disk: "/clips/Sea.MOV" is a video, while a
// "builtin:" or "lib:" key is not, whatever it ends in.
bool FxVideoBg::isVideoPath(const QString &key)
{
    if (key.startsWith(QLatin1String("builtin:")) || key.startsWith(QLatin1String("lib:")))
        return false;
    const QString ext = QFileInfo(key).suffix().toLower();
    return ext == QLatin1String("mp4") || ext == QLatin1String("m4v") || ext == QLatin1String("mov");
}

bool FxVideoBg::enabled(const SettingsStore &settings)
{
    // The variable can only switch the feature off. A value starting with 0 does so; any other
    // value leaves the choice to the setting.
    if (qEnvironmentVariableIsSet("TANDRO_VB_VIDEO") && qEnvironmentVariable("TANDRO_VB_VIDEO").startsWith('0'))
        return false;
    return CameraSettings::read(settings).bgVideo;
}

FxVideoBg::FxVideoBg(const QString &path, bool low, std::function<void(const QString &)> onFail)
    : m_path(path)
    , m_gapMs(low ? 60 : 30)
    , m_onFail(std::move(onFail))
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    m_times.reserve(240);
    m_lastWant = nowMs();
    if (!QFileInfo(path).isFile()) {
        // Reported from the event loop, so `onFail` runs after the constructor has returned and
        // the caller holds the finished object.
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("could not be read")); });
        return;
    }
    // The decoder's own NV12 or I420 passes through untouched; the BGRA picture is made by our
    // own vector loops.
    GstCaps *caps = gst_caps_from_string("video/x-raw,format={NV12,I420}");
    const std::optional<tandro::playback::GstFileDecode> chain =
        tandro::playback::makeFileDecode("fx-video-bg", path, caps);
    gst_caps_unref(caps);
    if (!chain) {
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("could not be read")); });
        return;
    }
    m_pipeline = chain->pipeline;
    GstElement *convert = chain->convert;
    GstElement *sink = chain->sink;
    // `sync` releases pictures at their running time, which is why the loop timing matters. With
    // one buffer and `drop`, a slow conversion loses old pictures instead of holding up the
    // decoder.
    g_object_set(sink, "sync", TRUE, "max-buffers", 1, "drop", TRUE, nullptr);
    g_signal_connect(m_pipeline, "deep-element-added", G_CALLBACK(onElement), nullptr);
    GstPad *convertIn = gst_element_get_static_pad(convert, "sink");
    // The probe owns its LoopClock and deletes it when it is removed. Flush events must be asked
    // for by name, as the downstream event mask does not include them.
    gst_pad_add_probe(convertIn,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                      GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      onData, new LoopClock, [](gpointer d) { delete static_cast<LoopClock *>(d); });
    gst_object_unref(convertIn);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink *s, gpointer self) {
        return GstFlowReturn(FxVideoBg::onSample(s, self));
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);

    connect(&m_busTimer, &QTimer::timeout, this, &FxVideoBg::pollBus);
    // Bus messages are collected by this timer, so they are handled on the object's thread without
    // a GLib main loop.
    m_busTimer.start(20);
    m_idleTimer.setInterval(200);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        bool pause = false;
        {
            std::lock_guard guard(m_lock);
            // Checked every 200 ms, so the pause comes about 600 to 800 ms after the last request.
            // The flag changes under the lock, but the state change waits until the lock is
            // released, since onSample() needs it too.
            if (m_playing && nowMs() - m_lastWant > 600) {
                m_playing = false;
                pause = true;
            }
        }
        if (pause && m_pipeline)
            gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    });
    // Pausing prerolls the clip; pollBus() continues when ASYNC_DONE reports that this is
    // finished.
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
}

FxVideoBg::~FxVideoBg()
{
    stop();
}

int FxVideoBg::onSample(GstAppSink *sink, void *p)
{
    auto *self = static_cast<FxVideoBg *>(p);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_EOS;
    GstVideoInfo info;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) {
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    const int w = GST_VIDEO_INFO_WIDTH(&info), h = GST_VIDEO_INFO_HEIGHT(&info);
    // The product is formed in 64 bits so that huge dimensions cannot overflow. The limit is on
    // area, not on sides: 1920 x 1088 and 1088 x 1920 both give 2,088,960 and pass. The failure is
    // posted because this runs on the streaming thread, which stop() has to wait for.
    if (qint64(w) * h > kMaxArea || w < 1 || h < 1) {
        gst_sample_unref(sample);
        QMetaObject::invokeMethod(self, [self] { self->fail(QStringLiteral("is larger than 1920 x 1088")); });
        return GST_FLOW_ERROR;
    }
    const GstSegment *segment = gst_sample_get_segment(sample);
    const qint64 running =
        segment ? qint64(gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer))) : -1;
    GstVideoFrame frame;
    if (gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        // A picture of this size that no one holds any more is filled again: a fresh one would be
        // mapped and cleared by the system for every frame.
        QImage img;
        {
            std::lock_guard guard(self->m_lock);
            for (auto it = self->m_spares.begin(); it != self->m_spares.end(); ++it)
                if (it->isDetached() && it->width() == w && it->height() == h) {
                    img = std::move(*it);
                    self->m_spares.erase(it);
                    break;
                }
        }
        if (img.isNull())
            img = QImage(w, h, QImage::Format_RGB32);
        const auto plane = [&](int i) {
            return static_cast<const uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, i));
        };
        const auto stride = [&](int i) {
            return int(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, i));
        };
        bool made = !img.isNull();
        if (made && GST_VIDEO_FRAME_FORMAT(&frame) == GST_VIDEO_FORMAT_I420)
            tandro::video::i420ToBgra(plane(0), stride(0), plane(1), stride(1), plane(2), stride(2), w, h, img.bits(),
                                      int(img.bytesPerLine()));
        else if (made && GST_VIDEO_FRAME_FORMAT(&frame) == GST_VIDEO_FORMAT_NV12)
            tandro::video::nv12PlanesToBgra(plane(0), stride(0), plane(1), stride(1), w, h, img.bits(),
                                            int(img.bytesPerLine()));
        else
            made = false;
        gst_video_frame_unmap(&frame);
        std::lock_guard guard(self->m_lock);
        // Conversion ran without the lock, so stop() may have come in between; a late picture is
        // then dropped instead of refilling what stop() cleared.
        if (!self->m_stopped && made) {
            // The replaced picture may still be in use by the camera. It waits among at most three
            // spares until its last holder lets go; beyond three it is simply released.
            if (!self->m_last.isNull() && self->m_spares.size() < 3)
                self->m_spares.push_back(std::move(self->m_last));
            self->m_last = std::move(img);
            ++self->m_seq;
            if (self->m_times.size() == 240)
                self->m_times.erase(self->m_times.begin());
            self->m_times.push_back(running);
        }
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void FxVideoBg::loopFromStart(bool flush)
{
    // Segment seeks loop without a flush, so the running time goes on without a gap. The end is
    // given as the clip's length: the next pass then starts one frame after the last one, not on it.
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_SEGMENT | (flush ? GST_SEEK_FLAG_FLUSH : 0));
    // Without a known length the seek leaves the end open, and the pass runs to the end of the
    // stream.
    gint64 length = -1;
    if (!gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &length) || length <= 0)
        length = -1;
    gst_element_seek(m_pipeline, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, 0,
                     length > 0 ? GST_SEEK_TYPE_SET : GST_SEEK_TYPE_NONE, length);
}

void FxVideoBg::pollBus()
{
    if (!m_pipeline)
        return;
    // The bus is held by its own reference because fail() can release the pipeline inside the
    // loop, which is also why m_pipeline is tested after each message.
    GstBus *bus = gst_element_get_bus(m_pipeline);
    while (GstMessage *msg = gst_bus_pop(bus)) {
        switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_ERROR:
            if (!m_started)
                fail(QStringLiteral("could not be read"));
            break;
        case GST_MESSAGE_ASYNC_DONE:
            // The flushing seek below brings another ASYNC_DONE. Setting m_started first keeps
            // that one from starting the clip over.
            if (!m_started && GST_MESSAGE_SRC(msg) == GST_OBJECT(m_pipeline)) {
                m_started = true;
                loopFromStart(true);
                {
                    std::lock_guard guard(m_lock);
                    if (m_stopped)
                        break;
                    m_playing = true;
                    m_lastWant = nowMs();
                }
                gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
                m_idleTimer.start();
            }
            break;
        case GST_MESSAGE_SEGMENT_DONE:
            loopFromStart(false);
            break;
        default:
            break;
        }
        gst_message_unref(msg);
        if (!m_pipeline)
            break;
    }
    gst_object_unref(bus);
}

void FxVideoBg::fail(const QString &reason)
{
    // Several causes can report before the clip is down; only the first is logged and passed on.
    if (m_failed)
        return;
    m_failed = true;
    TdxLog::line(QStringLiteral("effects: the video background ") + reason + QStringLiteral(" - None"));
    stop();
    if (m_onFail)
        m_onFail(reason);
}

QImage FxVideoBg::frame()
{
    bool resume = false;
    QImage out;
    {
        std::lock_guard guard(m_lock);
        const double now = nowMs();
        m_lastWant = now;
        // Setting m_playing here, under the lock, means one resume is posted per pause, however
        // quickly further requests follow.
        if (!m_playing && m_started && !m_stopped) {
            m_playing = true;
            resume = true;
        }
        // Limits how often the picture changes: at least 30 ms apart, or 60 ms for `low`, so about
        // 33 or 16 a second. Requests in between get the same m_handed again.
        if (now - m_lastPull >= m_gapMs) {
            m_lastPull = now;
            m_handed = m_last;
        }
        out = m_handed;
    }
    if (resume)
        QMetaObject::invokeMethod(this, [this] {
            if (m_pipeline)
                gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        });
    return out;
}

quint64 FxVideoBg::frameSeq() const
{
    std::lock_guard guard(m_lock);
    return m_seq;
}

std::vector<qint64> FxVideoBg::decodedTimes() const
{
    std::lock_guard guard(m_lock);
    return m_times;
}

bool FxVideoBg::playing() const
{
    std::lock_guard guard(m_lock);
    return m_playing;
}

// May be called repeatedly. The flags and pictures go first, under the lock; the lock is then
// released, because the change to NULL waits for the streaming thread, and onSample() on that
// thread may be waiting for the lock.
void FxVideoBg::stop()
{
    {
        std::lock_guard guard(m_lock);
        m_stopped = true;
        m_playing = false;
        m_last = m_handed = QImage();
        m_spares.clear();
    }
    m_busTimer.stop();
    m_idleTimer.stop();
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
}
