#pragma once
// One of this client's published tracks, with mute and unmute.

#include "RoomError.h"
#include "TrackPublication.h"

#include <QCoroTask>

#include <memory>

namespace tandro::room {

class LocalVideoTrack;
class LocalAudioTrack;

class LocalTrackPublication : public TrackPublication
{
public:
    LocalTrackPublication(QString sid, QString name, TrackKind kind, TrackSource source)
        : TrackPublication(std::move(sid), std::move(name), kind, source)
    {
    }
    std::shared_ptr<LocalVideoTrack> videoTrack() const;
    std::shared_ptr<LocalAudioTrack> audioTrack() const;
    // Stops sending without unpublishing; the others see the muted flag.
    virtual QCoro::Task<RoomResult<void>> mute() = 0;
    virtual QCoro::Task<RoomResult<void>> unmute() = 0;
};

} // namespace tandro::room
