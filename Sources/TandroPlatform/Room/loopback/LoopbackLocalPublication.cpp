/*
 * Passes mute changes of a local track on to the loopback hub, unless the room object has already
 * been destroyed.
 */
#include "LoopbackLocalPublication.h"

namespace tandro::room {

LoopbackLocalPublication::LoopbackLocalPublication(LoopbackRoom &room, QString sid, std::shared_ptr<Track> track)
    : LocalTrackPublication(room, std::move(sid), std::move(track))
    , m_room(&room)
{
}

void LoopbackLocalPublication::sendMuted(bool muted)
{
    if (m_room)
        m_room->hub().mutedChanged(m_room, sid(), muted);
}

} // namespace tandro::room
