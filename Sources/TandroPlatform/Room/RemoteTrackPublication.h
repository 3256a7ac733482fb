#pragma once
// Another participant's published track, and the requests this client may make about it.

#include "RoomError.h"
#include "TrackPublication.h"

#include <QCoroTask>

#include <memory>

namespace tandro::room {

class RemoteVideoTrack;
class RemoteAudioTrack;

class RemoteTrackPublication : public TrackPublication
{
public:
    RemoteTrackPublication(QString sid, QString name, TrackKind kind, TrackSource source)
        : TrackPublication(std::move(sid), std::move(name), kind, source)
    {
    }

    bool isSubscribed() const { return track() != nullptr; }
    bool isEnabled() const { return m_enabled; }
    VideoDimensions preferredDimensions() const { return m_preferredDimensions; }
    int preferredFrameRate() const { return m_preferredFps; }
    std::shared_ptr<RemoteVideoTrack> videoTrack() const;
    std::shared_ptr<RemoteAudioTrack> audioTrack() const;

    virtual QCoro::Task<RoomResult<void>> setVideoEnabled(bool enabled) = 0;
    virtual QCoro::Task<RoomResult<void>> setPreferredDimensions(VideoDimensions dimensions) = 0;
    virtual QCoro::Task<RoomResult<void>> setPreferredFrameRate(int fps) = 0;

protected:
    bool m_enabled = true;
    VideoDimensions m_preferredDimensions;
    int m_preferredFps = 0;
};

} // namespace tandro::room
