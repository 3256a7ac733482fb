#pragma once
// One of the local participant's tracks as the loopback room publishes it.

#include "../LocalTrackPublication.h"
#include "LoopbackRoom.h"

#include <QPointer>

namespace tandro::room {

class LoopbackLocalPublication final : public LocalTrackPublication
{
public:
    LoopbackLocalPublication(LoopbackRoom &room, QString sid, std::shared_ptr<Track> track);

private:
    void sendMuted(bool muted) override;

    QPointer<LoopbackRoom> m_room;
};

} // namespace tandro::room
