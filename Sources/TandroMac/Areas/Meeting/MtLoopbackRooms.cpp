#include "MtLoopbackRooms.h"

#include "loopback/LoopbackRoom.h"

MtLoopbackRooms::MtLoopbackRooms(tandro::room::LoopbackHub &hub)
    : m_hub(hub)
{
}

std::unique_ptr<tandro::room::RoomClient> MtLoopbackRooms::makeRoom(const QString &)
{
    return std::make_unique<tandro::room::LoopbackRoom>(m_hub);
}
