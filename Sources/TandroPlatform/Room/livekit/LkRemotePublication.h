#pragma once
// Another participant's track as a LiveKit server announces it, with this client's wishes about
// it (paused, wanted size and frame rate) sent as track settings.

#include "../RemoteTrackPublication.h"

#include <QPointer>

namespace tandro::room {

class LiveKitRoom;

class LkRemotePublication final : public RemoteTrackPublication
{
public:
    using RemoteTrackPublication::RemoteTrackPublication;

    void setRoom(LiveKitRoom *room);

    // The stream came again on a new subscription (a full rejoin): what was asked of the old one
    // (paused, a size, a frame rate) is asked again.
    void sendSettingsAgain();

    // The sender publishes two channels.
    bool stereo() const { return m_stereo; }
    void setStereo(bool stereo) { m_stereo = stereo; }

private:
    RoomResult<void> settingsChanged() override;

    QPointer<LiveKitRoom> m_room;
    bool m_stereo = false;
};

} // namespace tandro::room
