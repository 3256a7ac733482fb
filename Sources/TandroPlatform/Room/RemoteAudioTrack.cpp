/*
 * Counts each received block, scales it by the playback volume and hands the same result to the
 * manager's far-end mix, its far-end renderers and the track's own renderers.
 */
#include "RemoteAudioTrack.h"

#include "AudioDeviceManager.h"

namespace tandro::room {

RemoteAudioTrack::RemoteAudioTrack(const QString &name, TrackSource source, AudioDeviceManager &manager)
    : AudioTrack(name, TrackKind::Audio, source, false)
    , m_manager(manager)
{
    m_manager.registerPlayout(this);
}

RemoteAudioTrack::~RemoteAudioTrack()
{
    // The manager was handed a raw pointer at construction, so the track withdraws it here.
    m_manager.unregisterPlayout(this);
}

bool RemoteAudioTrack::hasPlayout() const
{
    return m_manager.hasPlayout();
}

void RemoteAudioTrack::deliver(const AudioBuffer &buffer)
{
    countMedia(uint64_t(buffer.frames) * uint64_t(buffer.channels) * sizeof(float));
    const float gain = float(volume());
    const AudioBuffer *out = &buffer;
    if (gain != 1.0f) {
        // The incoming block is const, so a copy is scaled: at volume 0.5 a sample of 0.8 becomes
        // 0.4.
        m_scaled.copyFrom(buffer);
        AudioBuffer &scaled = m_scaled.buffer();
        for (int c = 0; c < scaled.channels; ++c)
            for (int i = 0; i < scaled.frames; ++i)
                scaled.channel(c)[i] *= gain;
        out = &scaled;
    }
    m_manager.playRemote(this, *out);
    m_manager.renderRemote(*out);
    std::lock_guard guard(m_lock);
    render(*out);
}

} // namespace tandro::room
