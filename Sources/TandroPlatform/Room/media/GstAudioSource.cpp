/*
 * Runs a microphone or a generated tone through a GStreamer pipeline that ends in interleaved
 * float samples, and passes them to an AudioSink as fixed-size blocks. start builds a new pipeline
 * each time around the source element, which outlives it. Buffers then go from fakesink through
 * onHandoff to push on the streaming thread, and push fills the one shared block and delivers it.
 * A webrtcdsp stage is added when processing applies, and it may hold a claim on the echo
 * reference that stop or a failed start has to give back.
 */
#include "GstAudioSource.h"

#include "GstEchoReference.h"
#include "GstSupport.h"

#include <algorithm>

namespace tandro::room {

// Sinking the floating reference makes this object an owner of the element, so it survives being
// put into and taken out of pipelines. A channel count of 0 becomes 1.
GstAudioSource::GstAudioSource(GstElement *source, bool generated, std::shared_ptr<GstEchoReference> echo,
                               int channels)
    : m_source(GST_ELEMENT(gst_object_ref_sink(source)))
    , m_generated(generated)
    , m_channels(std::clamp(channels, 1, AudioBuffer::kMaxChannels))
    , m_echo(std::move(echo))
{
}

GstAudioSource::~GstAudioSource()
{
    // The running pipeline calls back with a bare pointer to this object, so it has to go first.
    stop();
    gst_object_unref(m_source);
}

// Null means that start links the source straight through. On success the element is still
// floating, and m_reading may now hold a claim on the reference that the caller must release if it
// gives up.
GstElement *GstAudioSource::makeProcessing(const AudioProcessingOptions &p)
{
    const bool wanted = p.echoCancellation || p.autoGainControl || p.noiseSuppression || p.highpassFilter;
    // Without an echo reference none of the processing runs, not even gain control alone.
    if (m_generated || !m_echo || !wanted)
        return nullptr;
    GstElement *dsp = gst::make("webrtcdsp");
    // Leaving before the claim below means that a missing element cannot keep the reference taken.
    if (!dsp)
        return nullptr;
    // One canceller per reference: a second microphone at once goes without echo cancellation.
    m_reading = p.echoCancellation && m_echo->read();
    const QByteArray probe = m_echo->name().toLatin1();
    // The delay comes from the two pipelines' running times, which share a clock; the
    // delay-agnostic estimate cannot follow a far end buffered ahead of the microphone.
    g_object_set(dsp, "probe", probe.constData(), "echo-cancel", gboolean(m_reading), "gain-control",
                 gboolean(p.autoGainControl), "noise-suppression", gboolean(p.noiseSuppression), "high-pass-filter",
                 gboolean(p.highpassFilter), "delay-agnostic", FALSE, "extended-filter", TRUE, nullptr);
    return dsp;
}

RoomResult<void> GstAudioSource::start(const AudioCaptureOptions &options, AudioSink *sink)
{
    // A restart ends the earlier capture first, so the old sink hears onCaptureStopped before the
    // new one starts.
    stop();
    m_pipeline = gst_pipeline_new("tandro-microphone");
    GstElement *convert = gst::make("audioconvert");
    GstElement *resample = gst::make("audioresample");
    GstElement *filter = gst::make("capsfilter");
    GstElement *fakesink = gst::make("fakesink");
    GstElement *dsp = makeProcessing(options.processing);
    // The canceller takes 16-bit blocks at 48 kHz and hands them on converted back.
    GstElement *dspFormat = dsp ? gst::make("capsfilter") : nullptr;
    GstElement *fromDsp = dsp ? gst::make("audioconvert") : nullptr;
    if (!convert || !resample || !filter || !fakesink || (dsp && (!dspFormat || !fromDsp))) {
        // These elements are still floating and in no bin, so each is sunk and released by hand.
        // m_source is left alone, as it has not been added yet.
        for (GstElement *e : {convert, resample, filter, fakesink, dsp, dspFormat, fromDsp})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
        // With m_pipeline null, stop would return early and never drop this claim, so it is
        // dropped here.
        if (m_reading)
            m_echo->dropRead();
        m_reading = false;
        return roomError(RoomErrorKind::AudioEngine, QStringLiteral("GStreamer's audio elements are missing."));
    }
    GstCaps *caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "rate", G_TYPE_INT,
                                        AudioBuffer::kSampleRate, "channels", G_TYPE_INT, m_channels, "layout",
                                        G_TYPE_STRING, "interleaved", nullptr);
    // Bits 0 and 1 of GStreamer's channel mask stand for front left and front right.
    if (m_channels == 2)
        gst_caps_set_simple(caps, "channel-mask", GST_TYPE_BITMASK, guint64(0x3), nullptr);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // fakesink's hand-off gives the buffer itself: nothing is allocated per block on our side.
    g_object_set(fakesink, "signal-handoffs", TRUE, "sync", FALSE, nullptr);
    g_signal_connect(fakesink, "handoff", G_CALLBACK(&GstAudioSource::onHandoff), this);
    if (m_generated)
        g_object_set(m_source, "samplesperbuffer", AudioBuffer::kFrames, nullptr);
    gst_bin_add_many(GST_BIN(m_pipeline), m_source, convert, resample, filter, fakesink, nullptr);
    bool linked = false;
    if (dsp) {
        // The canceller's stage is mono whatever m_channels is. With two channels, the converter
        // after it spreads the one processed channel over both to satisfy the final filter.
        GstCaps *s16 = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT,
                                           AudioBuffer::kSampleRate, "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING,
                                           "interleaved", nullptr);
        g_object_set(dspFormat, "caps", s16, nullptr);
        gst_caps_unref(s16);
        gst_bin_add_many(GST_BIN(m_pipeline), dspFormat, dsp, fromDsp, nullptr);
        linked = gst_element_link_many(m_source, convert, resample, dspFormat, dsp, fromDsp, filter, fakesink, nullptr);
    } else {
        linked = gst_element_link_many(m_source, convert, resample, filter, fakesink, nullptr);
    }
    // m_sink is still null here, so stop releases the pipeline and any claim without reporting a
    // stop to a sink that was never told of a start.
    if (!linked) {
        stop();
        return roomError(RoomErrorKind::AudioEngine, QStringLiteral("The microphone's format is not usable."));
    }
    if (m_reading)
        GstEchoReference::shareClock(m_pipeline);
    // The streaming thread uses the fields below once the pipeline plays, so they are set first.
    // Zeroing m_filled discards a partial block left from an earlier run.
    m_filled = 0;
    m_block.buffer().channels = m_channels;
    m_sink = sink;
    // Announced before playing so that it precedes the first onAudio. If playing fails, stop sends
    // the matching onCaptureStopped.
    sink->onCaptureStarted(AudioBuffer::kSampleRate, m_channels);
    if (auto played = gst::play(m_pipeline, RoomErrorKind::DeviceNotFound); !played) {
        stop();
        return played;
    }
    return {};
}

void GstAudioSource::stop()
{
    // Makes repeated calls harmless, including those from start and the destructor.
    if (!m_pipeline)
        return;
    gst::dropKeeping(m_pipeline, m_source);
    // The canceller let go of the reference when its pipeline stopped.
    if (m_reading)
        m_echo->dropRead();
    m_reading = false;
    if (m_sink)
        m_sink->onCaptureStopped();
    m_sink = nullptr;
}

void GstAudioSource::setToneLevel(double level)
{
    // A microphone element is left untouched, since it need not have a volume property.
    if (m_generated)
        g_object_set(m_source, "volume", std::clamp(level, 0.0, 1.0), nullptr);
}

void GstAudioSource::onHandoff(GstElement *, GstBuffer *buffer, GstPad *, gpointer self)
{
    auto *source = static_cast<GstAudioSource *>(self);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    // The count covers all channels together: 480 stereo frames are 3840 bytes, which makes 960
    // floats.
    source->push(reinterpret_cast<const float *>(map.data), map.size / sizeof(float));
    gst_buffer_unmap(buffer, &map);
}

// Unit-variance noise without the heap: the sum of three uniform values in [-1, 1) from xorshift.
float GstAudioSource::whiteSample()
{
    // A uniform value in [-1, 1) has variance 1/3, so three independent ones add up to variance 1.
    float sum = 0;
    for (int k = 0; k < 3; ++k) {
        // Xorshift maps only zero to zero, so the nonzero seed keeps the state from getting stuck.
        m_noiseState ^= m_noiseState << 13;
        m_noiseState ^= m_noiseState >> 17;
        m_noiseState ^= m_noiseState << 5;
        // Dividing by 2^31 gives 0 to 2, and the subtraction centres it: 0xC0000000 becomes 1.5,
        // then 0.5.
        sum += float(m_noiseState) / 2147483648.0f - 1.0f;
    }
    return sum;
}

// Cuts whatever the device delivers into 10 ms blocks in 16-bit scale, one plane a channel.
void GstAudioSource::push(const float *samples, size_t count)
{
    // m_filled carries over between calls. With 480-frame blocks, an input of 1024 frames delivers
    // two blocks and leaves 64 frames, and the next call goes on at frame 64.
    AudioBuffer &block = m_block.buffer();
    const size_t channels = size_t(m_channels);
    size_t frames = count / channels;
    while (frames > 0) {
        const size_t take = std::min(frames, size_t(AudioBuffer::kFrames - m_filled));
        // Input is interleaved and output is planar, so frame i of channel c is read at i *
        // channels + c. Each channel draws its own noise values.
        for (size_t c = 0; c < channels; ++c) {
            float *out = block.channel(int(c)) + m_filled;
            for (size_t i = 0; i < take; ++i)
                out[i] = (samples[i * channels + c] + (m_noise > 0 ? m_noise * whiteSample() : 0.0f)) * 32768.0f;
        }
        m_filled += int(take);
        samples += take * channels;
        frames -= take;
        if (m_filled == AudioBuffer::kFrames) {
            // The block is refilled after onAudio returns, so its samples hold good only during
            // that call.
            m_filled = 0;
            if (m_sink)
                m_sink->onAudio(block);
        }
    }
}

} // namespace tandro::room
