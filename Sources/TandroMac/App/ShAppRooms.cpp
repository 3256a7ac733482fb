#include "ShAppRooms.h"

#include "RoomClientFactory.h"

ShAppRooms::ShAppRooms(MtRoomFactory &loopback)
    : m_loopback(loopback)
{
}

std::unique_ptr<tandro::room::RoomClient> ShAppRooms::makeRoom(const QString &url)
{
    if (qEnvironmentVariable("TANDRO_ROOM") == QLatin1String("loopback"))
        return m_loopback.makeRoom(url);
    return tandro::room::makeRoomClient(url, tandro::room::RoomBackend::LiveKit);
}
