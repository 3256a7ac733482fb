#pragma once
// A track carrying microphone or far-end audio, in 10 ms blocks on media threads; renderers are
// guarded by the track's lock.

#include "MediaHooks.h"
#include "Track.h"

#include <mutex>
#include <vector>

namespace tandro::room {

class AudioTrack : public Track
{
public:
    void addRenderer(AudioRenderer *renderer);
    void removeRenderer(AudioRenderer *renderer);

protected:
    using Track::Track;
    void render(const AudioBuffer &buffer);

    mutable std::mutex m_lock;

private:
    std::vector<AudioRenderer *> m_renderers;
};

} // namespace tandro::room
