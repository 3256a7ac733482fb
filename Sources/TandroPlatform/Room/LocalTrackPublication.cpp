/*
 * Ties a local track to the room it went out in and keeps the muted flag the same on both track
 * and publication. Muting and unmuting share setMuted, which changes the flags, has the subclass
 * send the new state and then tells the delegates. The room is held through a QPointer, which
 * turns null when the room is destroyed, so a publication that outlives it fails with
 * InvalidState.
 */
#include "LocalTrackPublication.h"

#include "LocalAudioTrack.h"
#include "LocalVideoTrack.h"
#include "RoomClient.h"

namespace tandro::room {

LocalTrackPublication::LocalTrackPublication(RoomClient &room, QString sid, std::shared_ptr<Track> track)
    : TrackPublication(std::move(sid), track->name(), track->kind(), track->source())
    , m_room(&room)
{
    // The parameter `sid` was moved into the base class, so the value is read back through this->.
    track->setSid(this->sid());
    setTrack(std::move(track));
}

LocalTrackPublication::~LocalTrackPublication() = default;

std::shared_ptr<LocalVideoTrack> LocalTrackPublication::videoTrack() const
{
    return std::dynamic_pointer_cast<LocalVideoTrack>(track());
}

std::shared_ptr<LocalAudioTrack> LocalTrackPublication::audioTrack() const
{
    return std::dynamic_pointer_cast<LocalAudioTrack>(track());
}

QCoro::Task<RoomResult<void>> LocalTrackPublication::mute()
{
    return setMuted(true);
}

QCoro::Task<RoomResult<void>> LocalTrackPublication::unmute()
{
    return setMuted(false);
}

QCoro::Task<RoomResult<void>> LocalTrackPublication::setMuted(bool muted)
{
    if (!m_room || m_room->connectionState() == ConnectionState::Disconnected)
        co_return roomError(RoomErrorKind::InvalidState, QStringLiteral("The room is not connected."));
    // Repeating the current state succeeds without sending or announcing anything.
    if (isMuted() == muted)
        co_return RoomResult<void>{};
    // The track stops feeding its sender at once; the others learn it from the room.
    setMutedFlag(muted);
    track()->setMutedFlag(muted);
    sendMuted(muted);
    RoomClient *room = m_room;
    room->tellDelegates([&](RoomDelegate &d) { d.trackMutedDidChange(*room, room->localParticipant(), *this, muted); });
    co_return RoomResult<void>{};
}

} // namespace tandro::room
