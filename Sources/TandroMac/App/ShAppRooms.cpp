/*
 * Picks the backend anew for each room, so rooms already made keep theirs.
 */
#include "ShAppRooms.h"

#include "AudioDeviceManager.h"
#include "loopback/LoopbackHub.h"
#include "MediaDevices.h"
#include "RoomClientFactory.h"

ShAppRooms::ShAppRooms(MtRoomFactory &loopback)
    : m_loopback(loopback)
{
}

std::unique_ptr<tandro::room::RoomClient> ShAppRooms::makeRoom(const QString &url)
{
    // The match is exact and case-sensitive: "Loopback", an empty value or an unset variable all
    // give LiveKit.
    if (qEnvironmentVariable("TANDRO_ROOM") == QLatin1String("loopback"))
        return m_loopback.makeRoom(url);
    using namespace tandro::room;
    return makeRoomClient(url, RoomBackend::LiveKit,
                          {&LoopbackHub::shared, {&MediaDevices::shared, &AudioDeviceManager::shared}});
}
