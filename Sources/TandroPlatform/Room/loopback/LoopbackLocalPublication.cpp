#include "LoopbackLocalPublication.h"

#include "../Track.h"

namespace tandro::room {

LoopbackLocalPublication::LoopbackLocalPublication(LoopbackRoom &room, QString sid, std::shared_ptr<Track> track)
    : LocalTrackPublication(std::move(sid), track->name(), track->kind(), track->source())
    , m_room(&room)
{
    track->setSid(this->sid());
    setTrack(std::move(track));
}

QCoro::Task<RoomResult<void>> LoopbackLocalPublication::mute()
{
    return setMuted(true);
}

QCoro::Task<RoomResult<void>> LoopbackLocalPublication::unmute()
{
    return setMuted(false);
}

QCoro::Task<RoomResult<void>> LoopbackLocalPublication::setMuted(bool muted)
{
    if (!m_room || m_room->connectionState() == ConnectionState::Disconnected)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    if (isMuted() == muted)
        co_return RoomResult<void>{};
    setMutedFlag(muted);
    track()->setMutedFlag(muted);
    m_room->hub().mutedChanged(m_room, sid(), muted);
    LoopbackRoom *room = m_room;
    m_room->tell([&](RoomDelegate &d) { d.trackMutedDidChange(*room, room->localParticipant(), *this, muted); });
    co_return RoomResult<void>{};
}

} // namespace tandro::room
