#pragma once
// One of this client's published tracks, with mute and unmute; the room it went out in carries
// the flag to the others.

#include "RoomError.h"
#include "TrackPublication.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>

namespace tandro::room {

class LocalVideoTrack;
class LocalAudioTrack;
class RoomClient;

class LocalTrackPublication : public TrackPublication
{
public:
    // Takes `track`, which gets the publication's sid.
    LocalTrackPublication(RoomClient &room, QString sid, std::shared_ptr<Track> track);
    ~LocalTrackPublication() override;

    std::shared_ptr<LocalVideoTrack> videoTrack() const;
    std::shared_ptr<LocalAudioTrack> audioTrack() const;
    // Stops sending without unpublishing; the others see the muted flag.
    QCoro::Task<RoomResult<void>> mute();
    QCoro::Task<RoomResult<void>> unmute();

protected:
    // The flag changed here already: the room tells the others.
    virtual void sendMuted(bool muted) = 0;

private:
    QCoro::Task<RoomResult<void>> setMuted(bool muted);

    QPointer<RoomClient> m_room;
};

} // namespace tandro::room
