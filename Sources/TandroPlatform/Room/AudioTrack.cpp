/*
 * Keeps a track's list of renderers and passes them each audio block, with changes to the list and
 * rendering serialised by the track's lock.
 */
#include "AudioTrack.h"

#include <algorithm>

namespace tandro::room {

void AudioTrack::addRenderer(AudioRenderer *renderer)
{
    // Not recursive: a renderer must not add or remove renderers from inside its own render call.
    std::lock_guard guard(m_lock);
    if (std::find(m_renderers.begin(), m_renderers.end(), renderer) == m_renderers.end())
        m_renderers.push_back(renderer);
}

void AudioTrack::removeRenderer(AudioRenderer *renderer)
{
    // Waits for a block being rendered, so the renderer gets no further calls from this track once
    // this returns.
    std::lock_guard guard(m_lock);
    std::erase(m_renderers, renderer);
}

// Called with m_lock held.
void AudioTrack::render(const AudioBuffer &buffer)
{
    for (AudioRenderer *r : m_renderers)
        r->render(buffer);
}

} // namespace tandro::room
