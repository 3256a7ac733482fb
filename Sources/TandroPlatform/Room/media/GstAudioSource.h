#pragma once
// A microphone (or the test tone) on a GStreamer pipeline, cut into 10 ms blocks on GStreamer's
// streaming thread. A microphone's echo cancellation, gain control, noise suppression and
// high-pass filter run in webrtcdsp when the capture options ask for any of them; the echo
// canceller reads the far end from the echo reference. The test tone has no room to echo in and
// a fixed level, so it passes unprocessed.

#include "../MediaSource.h"

#include <memory>

#include <gst/gst.h>

namespace tandro::room {

class GstEchoReference;

class GstAudioSource final : public AudioSource
{
public:
    GstAudioSource(GstElement *source, bool generated, std::shared_ptr<GstEchoReference> echo = {});
    ~GstAudioSource() override;

    RoomResult<void> start(const AudioCaptureOptions &options, AudioSink *sink) override;
    void stop() override;
    void setToneLevel(double level) override;
    bool appliesProcessing() const override { return !m_generated && m_echo; }
    // White noise mixed into the generated tone, RMS as a fraction of full scale (0 = none).
    void setNoiseLevel(double rms) { m_noise = float(rms); }
    bool cancelsEcho() const override { return m_reading; }

private:
    static void onHandoff(GstElement *sink, GstBuffer *buffer, GstPad *pad, gpointer self);
    GstElement *makeProcessing(const AudioProcessingOptions &options);
    void push(const float *samples, size_t count);

    GstElement *m_source;
    bool m_generated;
    std::shared_ptr<GstEchoReference> m_echo;
    bool m_reading = false;
    GstElement *m_pipeline = nullptr;
    AudioSink *m_sink = nullptr;
    AudioBlock m_block;
    float whiteSample();
    int m_filled = 0;
    float m_noise = 0;
    uint32_t m_noiseState = 0x9e3779b9u;
};

} // namespace tandro::room
