/*
 * Runs a local sound, either a microphone opened through the device manager or a source handed in,
 * and passes its blocks on. Starting opens the source and, for a microphone with no fixed device,
 * registers it to follow the chosen input. Each block is processed, measured and rendered, then
 * sent to the sinks unless the track is muted. m_started records the wish to capture and m_source
 * whether something is open, so a track can be started yet silent.
 */
#include "LocalAudioTrack.h"

#include "AudioDeviceManager.h"
#include "MediaDevices.h"

#include <algorithm>

namespace tandro::room {

LocalAudioTrack::LocalAudioTrack(const QString &name, const AudioCaptureOptions &options, AudioDeviceManager &manager,
                                 TrackSource kind)
    : AudioTrack(name, TrackKind::Audio, kind, true)
    , m_manager(manager)
    , m_options(options)
{
}

std::shared_ptr<LocalAudioTrack> LocalAudioTrack::create(const QString &name, const AudioCaptureOptions &options,
                                                         AudioDeviceManager &manager)
{
    return std::shared_ptr<LocalAudioTrack>(new LocalAudioTrack(name, options, manager));
}

std::shared_ptr<LocalAudioTrack> LocalAudioTrack::createFromSource(const QString &name, TrackSource kind,
                                                                   std::unique_ptr<AudioSource> feed,
                                                                   AudioDeviceManager &manager)
{
    auto track = std::shared_ptr<LocalAudioTrack>(new LocalAudioTrack(name, {}, manager, kind));
    track->m_feed = std::move(feed);
    return track;
}

LocalAudioTrack::~LocalAudioTrack()
{
    // Unregistered first, so the manager no longer holds a pointer to a track that is going away.
    m_manager.unregisterInput(this);
    if (m_source)
        m_source->stop();
}

RoomResult<void> LocalAudioTrack::open()
{
    if (m_feed) {
        // m_feed is given up only once it has started, so after a failure the same source can be
        // tried again. After a success it is spent, and a later start ends in the error below.
        if (auto started = m_feed->start(m_options, this); !started)
            return std::unexpected(started.error());
        m_source = std::move(m_feed);
        return {};
    }
    if (!isMicrophone())
        return roomError(RoomErrorKind::InvalidParameter, QStringLiteral("This sound cannot be started again."));
    // An empty id in the options means the manager's current input, looked up afresh at each
    // opening.
    const QString id = m_options.deviceId.isEmpty() ? m_manager.inputDevice().deviceId : m_options.deviceId;
    auto source = m_manager.devices().createMicrophone(id);
    if (!source)
        return std::unexpected(source.error());
    // A negative level means none was set. A level set while nothing was open is applied here,
    // before the first block.
    if (m_toneLevel >= 0)
        (*source)->setToneLevel(m_toneLevel);
    if (auto started = (*source)->start(m_options, this); !started)
        return std::unexpected(started.error());
    m_source = std::move(*source);
    // Remembers the device really opened, so that followInput can tell whether the chosen input
    // has changed.
    m_openedId = id;
    // The canceller lines the far end up with the microphone from the far end's first block on:
    // one that already plays starts again with it.
    if (m_source->cancelsEcho())
        m_manager.restartPlayout();
    return {};
}

QCoro::Task<RoomResult<void>> LocalAudioTrack::start()
{
    if (m_source)
        co_return RoomResult<void>{};
    if (auto opened = open(); !opened)
        co_return opened;
    // Set only after a successful opening, so a failed start leaves nothing for followInput to
    // retry.
    m_started = true;
    // A track with a device of its own stays on it and does not follow the chosen input.
    if (m_options.deviceId.isEmpty() && isMicrophone())
        m_manager.registerInput(this);
    co_return RoomResult<void>{};
}

QCoro::Task<RoomResult<void>> LocalAudioTrack::stop()
{
    // Leaves the followers before closing, so a change of devices does not reopen a stopped
    // microphone.
    m_manager.unregisterInput(this);
    m_started = false;
    if (m_source) {
        m_source->stop();
        m_source.reset();
    }
    co_return RoomResult<void>{};
}

void LocalAudioTrack::followInput()
{
    // One left silent by a device that would not open tries again with each change of devices.
    if (!m_started || (m_source && m_manager.inputDevice().deviceId == m_openedId))
        return;
    // The old source is closed before the new one opens, and m_source is empty if that fails,
    // which is what lets the next change retry.
    if (m_source) {
        m_source->stop();
        m_source.reset();
    }
    // A new input that will not open leaves the track silent rather than on the old device.
    (void)open();
}

QCoro::Task<RoomResult<void>> LocalAudioTrack::setProcessingOptions(AudioProcessingOptions options)
{
    const bool changed = !(options == m_options.processing);
    // Kept even when nothing reopens now, so the next opening uses the new switches.
    m_options.processing = options;
    // The capture chain is built for its switches: a running microphone that processes opens
    // again with the new ones, staying published; one a failed opening left silent tries again.
    if (changed && m_started && isMicrophone() && (!m_source || m_source->appliesProcessing())) {
        if (m_source) {
            m_source->stop();
            m_source.reset();
        }
        // The error goes to the caller, but m_started stays true: the track is silent and can be
        // opened again later.
        if (auto opened = open(); !opened)
            co_return opened;
    }
    co_return RoomResult<void>{};
}

void LocalAudioTrack::setToneLevel(double level)
{
    // Kept for sources opened later, as each reopening creates a new one.
    m_toneLevel = level;
    if (m_source)
        m_source->setToneLevel(level);
}

void LocalAudioTrack::addSink(AudioRenderer *sink)
{
    std::lock_guard guard(m_lock);
    if (std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end())
        m_sinks.push_back(sink);
}

void LocalAudioTrack::removeSink(AudioRenderer *sink)
{
    std::lock_guard guard(m_lock);
    std::erase(m_sinks, sink);
}

void LocalAudioTrack::onCaptureStarted(int sampleRate, int channels)
{
    if (isMicrophone())
        m_manager.captureStarted(sampleRate, channels);
}

void LocalAudioTrack::onAudio(AudioBuffer &block)
{
    // The hook and the microphone volume apply to microphones only; sound from other sources
    // passes unchanged. The volume comes after the hook, so the hook sees the full level.
    if (isMicrophone()) {
        m_manager.processCapture(block);
        if (const float volume = m_manager.microphoneVolume(); volume != 1.0f)
            for (int c = 0; c < block.channels; ++c)
                for (int i = 0; i < block.frames; ++i)
                    block.channel(c)[i] *= volume;
    }
    // Runs after the hook and the volume, so the level and all listeners get the cleaned samples.
    sanitizeAudio(block);
    // Measured before the mute check, so the level keeps moving while the track is muted.
    m_levelDb.store(tandro::room::audioLevelDbfs(block), std::memory_order_relaxed);
    if (isMicrophone())
        m_manager.renderLocal(block);
    // Held through rendering and sending: removing a sink waits for the block under way, and a
    // renderer or sink must not change these lists from its render call.
    std::lock_guard guard(m_lock);
    render(block);
    // Muting holds back only the media count and the sinks; local renderers have already had the
    // block.
    if (isMuted())
        return;
    // Counts raw float samples: 480 frames in 2 channels add 3840 bytes.
    countMedia(uint64_t(block.frames) * uint64_t(block.channels) * sizeof(float));
    for (AudioRenderer *sink : m_sinks)
        sink->render(block);
}

void LocalAudioTrack::onCaptureStopped()
{
    if (isMicrophone())
        m_manager.captureStopped();
}

} // namespace tandro::room
