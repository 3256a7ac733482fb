#include "RemoteAudioTrack.h"

#include "AudioDeviceManager.h"
#include "MediaSource.h"

namespace tandro::room {

RemoteAudioTrack::RemoteAudioTrack(const QString &name, TrackSource source, AudioDeviceManager *manager)
    : AudioTrack(name, TrackKind::Audio, source, false)
    , m_manager(manager ? *manager : AudioDeviceManager::shared())
{
    m_manager.registerPlayout(this);
}

RemoteAudioTrack::~RemoteAudioTrack()
{
    m_manager.unregisterPlayout(this);
}

void RemoteAudioTrack::setPlayout(std::unique_ptr<AudioOutput> output)
{
    {
        std::lock_guard guard(m_playoutLock);
        std::swap(m_playout, output);
    }
    // The old speaker's pipeline stops outside the lock, so delivery skips only while swapping.
    output.reset();
}

bool RemoteAudioTrack::hasPlayout() const
{
    std::lock_guard guard(m_playoutLock);
    return m_playout != nullptr;
}

void RemoteAudioTrack::deliver(const AudioBuffer &buffer)
{
    countMedia(uint64_t(buffer.frames) * uint64_t(buffer.channels) * sizeof(float));
    const float gain = float(volume());
    const AudioBuffer *out = &buffer;
    if (gain != 1.0f) {
        m_scaled.copyFrom(buffer);
        AudioBuffer &scaled = m_scaled.buffer();
        for (int c = 0; c < scaled.channels; ++c)
            for (int i = 0; i < scaled.frames; ++i)
                scaled.channel(c)[i] *= gain;
        out = &scaled;
    }
    {
        // The main thread holds this only while it swaps the speaker: a block then goes unheard.
        std::unique_lock playout(m_playoutLock, std::try_to_lock);
        if (playout.owns_lock() && m_playout)
            m_playout->write(*out);
    }
    m_manager.renderRemote(*out);
    std::lock_guard guard(m_lock);
    render(*out);
}

} // namespace tandro::room
