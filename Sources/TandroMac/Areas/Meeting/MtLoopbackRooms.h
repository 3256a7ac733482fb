#pragma once
// Rooms on an in-process loopback hub, whatever the address.

#include "MtRoomFactory.h"

namespace tandro::room {
class LoopbackHub;
}

class MtLoopbackRooms : public MtRoomFactory
{
public:
    explicit MtLoopbackRooms(tandro::room::LoopbackHub &hub);
    std::unique_ptr<tandro::room::RoomClient> makeRoom(const QString &url) override;

private:
    tandro::room::LoopbackHub &m_hub;
};
