/*
 * Stands in for cameras, microphones and speakers so that a test decides when media moves.
 * FakeMediaDevices opens sources from its public lists and keeps a bare pointer to the latest of
 * each kind, through which the test pushes frames or tone blocks into the sink given to start().
 * Sources clear that pointer when destroyed, so the devices object must outlive the sources it
 * made. Speakers write their counts back into the devices object.
 */
#pragma once
// Media devices for tests: lists a test sets, and capture sources the test drives by hand
// (push a frame, push blocks of a tone), so media paths run without a clock or hardware.

#include "../MediaDevices.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace tandro::room {

class FakeMediaDevices;

class FakeVideoSource final : public VideoSource
{
public:
    explicit FakeVideoSource(FakeMediaDevices &devices, QString id)
        : m_devices(&devices)
        , m_id(std::move(id))
    {
    }
    ~FakeVideoSource() override;

    // Keeps the sink as a bare pointer until stop(), so the sink must live that long. The options
    // matter too: pushFrame takes its picture size from them.
    RoomResult<void> start(const CameraCaptureOptions &options, VideoSink *sink) override
    {
        m_options = options;
        m_sink = sink;
        return {};
    }
    void stop() override { m_sink = nullptr; }

    bool running() const { return m_sink != nullptr; }
    QString id() const { return m_id; }
    CameraCaptureOptions options() const { return m_options; }
    // A frame of the capture size with every luma byte set to `luma`.
    static VideoFrame makeFrame(int width, int height, uint8_t luma, int64_t timestampNs)
    {
        auto buffer = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, width, height);
        std::fill_n(buffer->mutablePlane(0), size_t(buffer->stride(0)) * size_t(height), luma);
        // A chroma value of 128 is neutral, so the picture is a plain grey of the given luma.
        std::fill_n(buffer->mutablePlane(1), size_t(buffer->stride(1)) * size_t((height + 1) / 2), uint8_t(128));
        return {buffer, timestampNs, VideoRotation::R0};
    }
    void push(const VideoFrame &frame)
    {
        // Frames pushed before start() or after stop() are dropped.
        if (m_sink)
            m_sink->onFrame(frame);
    }
    void pushFrame(uint8_t luma, int64_t timestampNs)
    {
        push(makeFrame(m_options.dimensions.width, m_options.dimensions.height, luma, timestampNs));
    }

private:
    friend class FakeMediaDevices;
    FakeMediaDevices *m_devices;
    QString m_id;
    CameraCaptureOptions m_options;
    VideoSink *m_sink = nullptr;
};

class FakeAudioSource final : public AudioSource
{
public:
    explicit FakeAudioSource(FakeMediaDevices &devices, QString id)
        : m_devices(&devices)
        , m_id(std::move(id))
    {
    }
    ~FakeAudioSource() override;

    RoomResult<void> start(const AudioCaptureOptions &, AudioSink *sink) override
    {
        m_sink = sink;
        // The sink hears of the start before start() returns, and is told of one channel. It must
        // not be null.
        sink->onCaptureStarted(AudioBuffer::kSampleRate, 1);
        return {};
    }
    void stop() override
    {
        // The sink hears of the stop once: a second stop(), or the destructor after one, finds no
        // sink.
        if (m_sink)
            m_sink->onCaptureStopped();
        m_sink = nullptr;
    }
    void setToneLevel(double level) override { m_level = level; }

    bool running() const { return m_sink != nullptr; }
    QString id() const { return m_id; }
    // Pushes 10 ms blocks of a 440 Hz tone at the set level (linear, 0 to 1 of full scale).
    void pushBlocks(int count)
    {
        AudioBuffer &block = m_block.buffer();
        // The sink is looked at again before each block, as onAudio may stop this source in the
        // middle of a run.
        for (int b = 0; b < count && m_sink; ++b) {
            // The phase runs on from block to block and across calls, so the tone has no jumps.
            // Samples are floats on the 16-bit scale: the default level of 0.3 peaks near 9830.
            for (int i = 0; i < block.frames; ++i, ++m_phase)
                block.channel(0)[i] =
                    float(m_level * 32767.0 * std::sin(2.0 * std::numbers::pi * 440.0 * double(m_phase) / 48000.0));
            m_sink->onAudio(block);
        }
    }

private:
    friend class FakeMediaDevices;
    FakeMediaDevices *m_devices;
    QString m_id;
    AudioSink *m_sink = nullptr;
    AudioBlock m_block;
    double m_level = 0.3;
    uint64_t m_phase = 0;
};

// A speaker that counts what it is given, for devices that have one.
class FakeAudioOutput final : public AudioOutput
{
public:
    // Holds references to the counters of the devices object, which must therefore outlive this
    // output.
    FakeAudioOutput(std::atomic<int> &blocks, std::atomic<float> &peak)
        : m_blocks(blocks)
        , m_peak(peak)
    {
    }
    RoomResult<void> start() override { return {}; }
    void write(const AudioBuffer &block) override
    {
        float peak = m_peak.load();
        // Negative samples count by their size, so -9830 raises the peak to 9830. Channel 0 alone
        // is measured.
        for (int i = 0; i < block.frames; ++i)
            peak = std::max(peak, std::abs(block.channel(0)[i]));
        m_peak.store(peak);
        ++m_blocks;
    }
    void stop() override {}

private:
    std::atomic<int> &m_blocks;
    std::atomic<float> &m_peak;
};

class FakeMediaDevices final : public MediaDevices
{
public:
    std::vector<AudioDevice> inputs{{QStringLiteral("mic-1"), QStringLiteral("Desk Microphone")}};
    std::vector<AudioDevice> outputs{{QStringLiteral("spk-1"), QStringLiteral("Desk Speakers")}};
    std::vector<CameraDevice> cameraList{{QStringLiteral("cam-1"), QStringLiteral("Desk Camera")}};
    // Set to make opening a camera or microphone fail with that error.
    std::optional<RoomErrorKind> cameraFailure;
    std::optional<RoomErrorKind> microphoneFailure;
    // Devices that are listed but fail to open, as a busy or broken one does.
    QStringList brokenIds;

    FakeVideoSource *camera = nullptr;     // the last camera opened, while it exists
    FakeAudioSource *microphone = nullptr; // the last microphone opened, while it exists

    std::vector<AudioDevice> audioInputs() const override { return inputs; }
    std::vector<AudioDevice> audioOutputs() const override { return outputs; }
    std::vector<CameraDevice> cameras() const override { return cameraList; }
    QString defaultAudioInputId() const override { return inputs.empty() ? QString() : inputs.front().deviceId; }
    QString defaultAudioOutputId() const override { return outputs.empty() ? QString() : outputs.front().deviceId; }

    RoomResult<std::unique_ptr<VideoSource>> createCamera(const QString &uniqueId) override
    {
        // This failure comes before any look at the id, so it also applies to an empty or unlisted
        // one.
        if (cameraFailure)
            return roomError(*cameraFailure);
        // An empty id means the first listed camera. With no cameras listed it stays empty and
        // ends as DeviceNotFound below, unless the test marked the empty id as broken.
        const QString id = uniqueId.isEmpty() && !cameraList.empty() ? cameraList.front().uniqueId : uniqueId;
        // Checked before the list, so a broken id gives the busy error even if it is not listed.
        if (brokenIds.contains(id))
            return roomError(RoomErrorKind::CaptureFormatNotFound, QStringLiteral("The camera is busy."));
        if (std::none_of(cameraList.begin(), cameraList.end(), [&](const auto &c) { return c.uniqueId == id; }))
            return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("No camera was found."));
        auto source = std::make_unique<FakeVideoSource>(*this, id);
        // Ownership goes to the caller. Opening another camera moves this pointer to the newer one
        // while the older may still run.
        camera = source.get();
        return source;
    }
    RoomResult<std::unique_ptr<AudioSource>> createMicrophone(const QString &deviceId) override
    {
        if (microphoneFailure)
            return roomError(*microphoneFailure);
        if (brokenIds.contains(deviceId))
            return roomError(RoomErrorKind::AudioEngine, QStringLiteral("The microphone is busy."));
        // Unlike createCamera, an empty id is not turned into the first device: it has to match a
        // listed one.
        if (std::none_of(inputs.begin(), inputs.end(), [&](const auto &d) { return d.deviceId == deviceId; }))
            return roomError(RoomErrorKind::DeviceNotFound, QStringLiteral("No microphone was found."));
        auto source = std::make_unique<FakeAudioSource>(*this, deviceId);
        microphone = source.get();
        return source;
    }
    // Without playback unless a test asks for it: the speakers then count blocks and the peak.
    bool playback = false;
    std::atomic<int> playedBlocks{0};
    std::atomic<float> playedPeak{0};
    QStringList speakersOpened;
    RoomResult<std::unique_ptr<AudioOutput>> createSpeaker(const QString &id) override
    {
        if (!playback)
            return roomError(RoomErrorKind::SoundPlayer, QStringLiteral("No playback in tests."));
        // Records the id as asked for, without checking it against the outputs list; refused
        // openings are not recorded.
        speakersOpened.append(id);
        return std::make_unique<FakeAudioOutput>(playedBlocks, playedPeak);
    }
    void changeDevices() { emit devicesChanged(); }
};

// Defined down here because it needs the complete FakeMediaDevices.
inline FakeVideoSource::~FakeVideoSource()
{
    // A newer camera may have taken the pointer, and destroying the older one must not clear it.
    if (m_devices->camera == this)
        m_devices->camera = nullptr;
}

inline FakeAudioSource::~FakeAudioSource()
{
    // A source destroyed while running still tells its sink that capture stopped, so the sink must
    // be alive here.
    stop();
    if (m_devices->microphone == this)
        m_devices->microphone = nullptr;
}

} // namespace tandro::room
