#pragma once
// One of this client's tracks as published to a LiveKit server: its send branch and mute.

#include "../LocalTrackPublication.h"
#include "LkSender.h"

#include <QPointer>

namespace tandro::room {

class LiveKitRoom;

class LkLocalPublication final : public LocalTrackPublication
{
public:
    LkLocalPublication(LiveKitRoom &room, QString sid, std::shared_ptr<Track> track, std::unique_ptr<LkSender> sender);
    ~LkLocalPublication() override;

    // Stops feeding the send branch and takes it out of the peer.
    void stopSending();
    // Simulcast: pauses or resumes a layer, by LiveKit's quality (LOW, MEDIUM, HIGH).
    void setLayerActive(int quality, bool active);

private:
    void sendMuted(bool muted) override;

    QPointer<LiveKitRoom> m_room;
    std::unique_ptr<LkSender> m_sender;
};

} // namespace tandro::room
