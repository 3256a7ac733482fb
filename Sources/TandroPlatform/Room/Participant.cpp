/*
 * Looks up and changes a participant's list of publications by walking it in the order they were
 * added. A lookup without a match gives null, not an error.
 */
#include "Participant.h"

#include "LocalVideoTrack.h"

namespace tandro::room {

std::shared_ptr<TrackPublication> Participant::publication(const QString &sid) const
{
    for (const auto &p : m_publications)
        if (p->sid() == sid)
            return p;
    return nullptr;
}

// If two publications share a source, the one added first wins.
std::shared_ptr<TrackPublication> Participant::firstPublication(TrackSource source) const
{
    for (const auto &p : m_publications)
        if (p->source() == source)
            return p;
    return nullptr;
}

void Participant::addPublication(std::shared_ptr<TrackPublication> publication)
{
    m_publications.push_back(std::move(publication));
}

std::shared_ptr<TrackPublication> Participant::removePublication(const QString &sid)
{
    for (auto it = m_publications.begin(); it != m_publications.end(); ++it) {
        if ((*it)->sid() == sid) {
            // This copy keeps the publication alive after erase drops the list's own reference.
            // The iterator is invalid from then on, so the loop must end here.
            auto found = *it;
            m_publications.erase(it);
            return found;
        }
    }
    return nullptr;
}

std::shared_ptr<LocalVideoTrack> LocalParticipant::firstCameraVideoTrack() const
{
    const auto pub = firstCameraPublication();
    return pub ? std::dynamic_pointer_cast<LocalVideoTrack>(pub->track()) : nullptr;
}

} // namespace tandro::room
