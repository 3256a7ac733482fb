/*
 * Passes received media on to renderers: video is dropped while paused, and audio is scaled by its
 * volume first and also goes to the manager's far-end renderers.
 */
#include "RemoteTracks.h"

#include "AudioDeviceManager.h"

namespace tandro::room {

void RemoteVideoTrack::deliver(const VideoFrame &frame)
{
    if (frame.isNull() || !isReceiving())
        return;
    countMedia(frame.buffer->byteSize(), frame.width(), frame.height());
    std::lock_guard guard(m_lock);
    render(frame);
}

// Without a manager the track uses the shared one, so the reference is bound either way.
RemoteAudioTrack::RemoteAudioTrack(const QString &name, TrackSource source, AudioDeviceManager *manager)
    : AudioTrack(name, TrackKind::Audio, source, false)
    , m_manager(manager ? *manager : AudioDeviceManager::shared())
{
}

void RemoteAudioTrack::deliver(const AudioBuffer &buffer)
{
    // Widened before multiplying, so the product is not computed in int: 480 frames of 2 channels
    // count 3840 bytes.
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
    m_manager.renderRemote(*out);
    std::lock_guard guard(m_lock);
    render(*out);
}

} // namespace tandro::room
