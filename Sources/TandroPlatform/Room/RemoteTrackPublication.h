#pragma once
// Another participant's published track, and the requests this client may make about it. The
// checks and the kept wishes are the same in every room; a room passes them on where it can.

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

    // Video of a subscribed track only.
    virtual QCoro::Task<RoomResult<void>> setVideoEnabled(bool enabled);
    virtual QCoro::Task<RoomResult<void>> setPreferredDimensions(VideoDimensions dimensions);
    virtual QCoro::Task<RoomResult<void>> setPreferredFrameRate(int fps);

protected:
    // The wishes above changed: the room tells the server. Kept here only by default.
    virtual RoomResult<void> settingsChanged() { return {}; }

    bool m_enabled = true;
    VideoDimensions m_preferredDimensions;
    int m_preferredFps = 0;
};

} // namespace tandro::room
