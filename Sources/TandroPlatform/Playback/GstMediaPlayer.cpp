/*
 * Wraps GStreamer's playbin as a player that its owner drives by polling. Commands change the
 * pipeline's state at once, but their outcome comes back as bus messages, which poll() drains and
 * turns into status, end and error fields for the getters. Pictures take another path: a streaming
 * thread copies each one into a shared box and queues a call that delivers the newest on the main
 * thread. Apart from that box, the player's fields are touched on the main thread only and have no
 * lock.
 */
#include "MediaPlayer.h"

#include "GstFileRun.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <cmath>
#include <mutex>

namespace tandro::playback {

namespace {

void ensureGst()
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
}

// Pictures cross from GStreamer's streaming thread to the main thread through this box.
struct FrameBox
{
    std::mutex lock;
    // Guarded by the lock; a newer picture overwrites one not yet delivered.
    QImage latest;
    // True while a delivery is waiting in the event loop, so no second one is posted.
    std::atomic<bool> queued{false};
    std::function<void(const QImage &)> deliver; // main thread
    // Target of the queued calls: they run in the thread that built the box, and Qt drops those
    // still pending when it is destroyed.
    QObject context;
};

class GstPlayer final : public MediaPlayer
{
public:
    explicit GstPlayer(const PlayerOptions &options)
        : m_box(std::make_shared<FrameBox>())
    {
        ensureGst();
        m_bin = gst_element_factory_make("playbin", nullptr);
        // Without playbin the object still exists with a null m_bin, which the methods check;
        // setSource() then reports the failure.
        if (!m_bin)
            return;
        GstElement *video = gst_element_factory_make("appsink", nullptr);
        GstCaps *caps = gst_caps_from_string("video/x-raw,format=RGBA");
        // Syncing to the clock releases pictures at their presentation time. With at most 2 held
        // and dropping on, a slow reader loses old pictures instead of stalling the pipeline.
        g_object_set(video, "caps", caps, "sync", TRUE, "max-buffers", 2, "drop", TRUE, "emit-signals", TRUE, nullptr);
        gst_caps_unref(caps);
        // The callback gets a weak reference, so it doesn't keep the box alive once the player is
        // gone.
        g_signal_connect(video, "new-sample", G_CALLBACK(&GstPlayer::onSample), new std::weak_ptr<FrameBox>(m_box));
        g_object_set(m_bin, "video-sink", video, nullptr);
        if (options.silent) {
            GstElement *audio = gst_element_factory_make("fakesink", nullptr);
            // Keeps the discarded audio at normal speed, as fakesink doesn't follow the clock by
            // default.
            g_object_set(audio, "sync", TRUE, nullptr);
            g_object_set(m_bin, "audio-sink", audio, nullptr);
        }
    }

    ~GstPlayer() override
    {
        if (m_bin) {
            // Stops the streaming threads before the pipeline is released and before m_box, a
            // member, is destroyed.
            gst_element_set_state(m_bin, GST_STATE_NULL);
            gst_object_unref(m_bin);
        }
    }

    // Clears what belongs to the old item, including a waiting seek; rate, volume and mute carry
    // over to the new one.
    void setSource(const QString &uri) override
    {
        m_status = uri.isEmpty() ? ItemStatus::None : ItemStatus::Loading;
        m_error.clear();
        m_duration = NAN;
        m_position = NAN;
        m_atEnd = false;
        m_wantPlay = false;
        m_playing = false;
        m_pendingSeek = -1;
        if (!m_bin) {
            if (!uri.isEmpty()) {
                m_status = ItemStatus::Failed;
                m_error = QStringLiteral("this system has no media player (GStreamer playbin)");
            }
            return;
        }
        // playbin takes a new address only when stopped, so this comes before the uri is set.
        gst_element_set_state(m_bin, GST_STATE_NULL);
        if (uri.isEmpty())
            return;
        g_object_set(m_bin, "uri", uri.toUtf8().constData(), nullptr);
        // Pausing opens the file and decodes the first picture without starting playback; the
        // status stays Loading until poll() reads the state change.
        gst_element_set_state(m_bin, GST_STATE_PAUSED);
    }

    void play() override
    {
        if (!m_bin || m_status == ItemStatus::None || m_status == ItemStatus::Failed)
            return;
        m_wantPlay = true;
        // At the end only the wish to play is noted; the pipeline isn't started.
        if (m_atEnd)
            return;
        gst_element_set_state(m_bin, GST_STATE_PLAYING);
    }

    void pause() override
    {
        m_wantPlay = false;
        if (m_bin && m_status != ItemStatus::None)
            gst_element_set_state(m_bin, GST_STATE_PAUSED);
    }

    void seek(double seconds) override
    {
        if (!m_bin || m_status == ItemStatus::None)
            return;
        // Before the item is ready the target is kept, the latest replacing earlier ones, and
        // handle() carries it out. A negative target counts as none here, while on a ready item
        // doSeek() turns it into 0.
        if (m_status != ItemStatus::Ready) {
            m_pendingSeek = seconds;
            return;
        }
        m_atEnd = false;
        doSeek(seconds);
    }

    void setRate(double rate) override
    {
        // Zero, negative and NaN rates all fail the test and become 1.0.
        m_rate = rate > 0 ? rate : 1.0;
        // A new rate takes effect through a seek, here to the present position. Before the item is
        // ready the rate is only stored and applied by handle().
        if (m_status == ItemStatus::Ready)
            doSeek(currentPosition());
    }

    void setVolume(double volume) override
    {
        if (m_bin)
            g_object_set(m_bin, "volume", std::clamp(volume, 0.0, 1.0), nullptr);
    }

    void setMuted(bool muted) override
    {
        m_muted = muted;
        if (m_bin)
            g_object_set(m_bin, "mute", muted ? TRUE : FALSE, nullptr);
    }
    bool muted() const override { return m_muted; }

    void poll() override
    {
        if (!m_bin)
            return;
        GstBus *bus = gst_element_get_bus(m_bin);
        // Messages come before the queries below, so an item that becomes ready in this poll gets
        // its position and duration in the same one.
        while (GstMessage *msg = gst_bus_pop(bus)) {
            handle(msg);
            gst_message_unref(msg);
        }
        gst_object_unref(bus);
        if (m_status == ItemStatus::Ready) {
            const double p = currentPosition();
            // A failed query gives NaN, and the last known position is then kept.
            if (std::isfinite(p))
                m_position = p;
            gint64 d = 0;
            if (gst_element_query_duration(m_bin, GST_FORMAT_TIME, &d) && d > 0)
                m_duration = double(d) / GST_SECOND;
        }
    }

    bool hasItem() const override { return m_status != ItemStatus::None; }
    ItemStatus status() const override { return m_status; }
    QString error() const override { return m_error; }
    // The wish to play and the actual state are kept apart: wanted but not yet running, or running
    // while buffering, reads as Waiting.
    TimeControl timeControl() const override
    {
        if (!m_wantPlay || m_atEnd)
            return TimeControl::Paused;
        return m_playing && !m_buffering ? TimeControl::Playing : TimeControl::Waiting;
    }
    // Once at the end the full duration is reported if known, whatever the last query said.
    double position() const override { return m_atEnd && std::isfinite(m_duration) ? m_duration : m_position; }
    double duration() const override { return m_duration; }
    bool atEnd() const override { return m_atEnd; }

    void onFrame(std::function<void(const QImage &)> frame) override { m_box->deliver = std::move(frame); }

private:
    double currentPosition() const
    {
        gint64 p = 0;
        if (m_bin && gst_element_query_position(m_bin, GST_FORMAT_TIME, &p) && p >= 0)
            return double(p) / GST_SECOND;
        return NAN;
    }

    // Times are in nanoseconds: 12.5 seconds become 12,500,000,000. Flushing throws away queued
    // data so the jump acts at once, and the accurate flag aims for the exact time rather than a
    // nearby key frame. A NaN target ends up at 0, as std::max(0.0, NaN) returns its first
    // argument.
    void doSeek(double seconds)
    {
        const gint64 at = gint64(std::max(0.0, seconds) * GST_SECOND);
        gst_element_seek(m_bin, m_rate, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                         GST_SEEK_TYPE_SET, at, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
        // Getters show the target straight away, without waiting for the next poll.
        m_position = seconds;
    }

    void handle(GstMessage *msg)
    {
        switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_ERROR: {
            GError *err = nullptr;
            gst_message_parse_error(msg, &err, nullptr);
            m_error = QString::fromUtf8(err ? err->message : "media error");
            if (err)
                g_error_free(err);
            // A failure after the item was ready leaves it as it was: the owner sees the error
            // with the player paused and decides whether to ask again.
            if (m_status != ItemStatus::Ready)
                m_status = ItemStatus::Failed;
            m_wantPlay = false;
            m_playing = false;
            gst_element_set_state(m_bin, GST_STATE_NULL);
            break;
        }
        // m_wantPlay is left as it was; timeControl() answers Paused because of m_atEnd.
        case GST_MESSAGE_EOS:
            m_atEnd = true;
            m_playing = false;
            gst_element_set_state(m_bin, GST_STATE_PAUSED);
            break;
        case GST_MESSAGE_BUFFERING: {
            gint percent = 100;
            gst_message_parse_buffering(msg, &percent);
            m_buffering = percent < 100;
            break;
        }
        case GST_MESSAGE_STATE_CHANGED: {
            // Every element inside playbin posts its own state changes; only those of playbin
            // itself describe the player.
            if (GST_MESSAGE_SRC(msg) != GST_OBJECT(m_bin))
                break;
            GstState old, now, pending;
            gst_message_parse_state_changed(msg, &old, &now, &pending);
            m_playing = now == GST_STATE_PLAYING;
            // States are ordered, so playing counts as well as paused. The Loading test makes this
            // happen once per item.
            if (now >= GST_STATE_PAUSED && m_status == ItemStatus::Loading) {
                m_status = ItemStatus::Ready;
                if (m_pendingSeek >= 0) {
                    doSeek(m_pendingSeek);
                    m_pendingSeek = -1;
                } else if (m_rate != 1.0) {
                    doSeek(0);
                }
            }
            break;
        }
        default:
            break;
        }
    }

    // Runs on a streaming thread, so it touches the box and never the player.
    static GstFlowReturn onSample(GstElement *sink, gpointer data)
    {
        auto weak = static_cast<std::weak_ptr<FrameBox> *>(data);
        GstSample *sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
        if (!sample)
            return GST_FLOW_OK;
        std::shared_ptr<FrameBox> box = weak->lock();
        GstCaps *caps = gst_sample_get_caps(sample);
        GstStructure *s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
        int w = 0, h = 0;
        GstMapInfo map;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        if (box && s && gst_structure_get_int(s, "width", &w) && gst_structure_get_int(s, "height", &h) && buffer &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // Bytes per row come from the buffer size: 640x360 RGBA is 921,600 bytes, and 921,600
            // / 360 = 2,560. The max guards against dividing by zero.
            const int stride = int(map.size / std::max(1, h));
            QImage image(map.data, w, h, stride, QImage::Format_RGBA8888);
            {
                std::lock_guard guard(box->lock);
                // Copied while mapped, because the image above only borrows the buffer's memory.
                box->latest = image.copy();
            }
            gst_buffer_unmap(buffer, &map);
            if (!box->queued.exchange(true)) {
                QMetaObject::invokeMethod(
                    &box->context,
                    [weakBox = std::weak_ptr<FrameBox>(box)] {
                        std::shared_ptr<FrameBox> b = weakBox.lock();
                        if (!b)
                            return;
                        // Cleared before the picture is read: one stored after the read then posts
                        // its own delivery. The other order could leave the last picture
                        // undelivered.
                        b->queued = false;
                        QImage latest;
                        {
                            std::lock_guard guard(b->lock);
                            latest = b->latest;
                        }
                        if (b->deliver)
                            b->deliver(latest);
                    },
                    Qt::QueuedConnection);
            }
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    std::shared_ptr<FrameBox> m_box;
    GstElement *m_bin = nullptr;
    ItemStatus m_status = ItemStatus::None;
    QString m_error;
    double m_position = NAN;
    double m_duration = NAN;
    double m_rate = 1.0;
    double m_pendingSeek = -1;
    bool m_wantPlay = false;
    bool m_playing = false;
    bool m_buffering = false;
    bool m_atEnd = false;
    bool m_muted = false;
};

} // namespace

std::unique_ptr<MediaPlayer> makeGstPlayer(const PlayerOptions &options)
{
    return std::make_unique<GstPlayer>(options);
}

// The two queues give picture and sound their own threads, so the muxer, which needs both, isn't
// starved by one. For 2 seconds that is 50 frames and 96,000 / 1,024 = 93 audio buffers, rounded
// down, so the tone ends slightly before the picture.
bool writeTestClip(const QString &path, int seconds, int width, int height, QString *error)
{
    ensureGst();
    const int frames = seconds * 25;
    const QString description =
        QStringLiteral(
            "videotestsrc num-buffers=%1 pattern=ball ! video/x-raw,width=%2,height=%3,framerate=25/1 ! "
            "x264enc speed-preset=ultrafast tune=zerolatency key-int-max=25 ! h264parse ! queue ! mux. "
            "audiotestsrc num-buffers=%4 samplesperbuffer=1024 ! audio/x-raw,rate=48000,channels=1 ! "
            "audioconvert ! avenc_aac ! aacparse ! queue ! mux. mp4mux name=mux faststart=true ! filesink name=out")
            .arg(frames)
            .arg(width)
            .arg(height)
            .arg(seconds * 48000 / 1024);
    return runToFile(description, path.toUtf8(), error);
}

} // namespace tandro::playback
