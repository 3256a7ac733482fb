#pragma once
// Rooms on an in-process loopback hub, whatever the address.

#include "MtRoomFactory.h"
#include "RoomDevices.h"

namespace tandro::room {
class LoopbackHub;
} // namespace tandro::room

class MtLoopbackRooms : public MtRoomFactory
{
public:
    MtLoopbackRooms(tandro::room::LoopbackHub &hub, tandro::room::RoomDevices devices);
    MtLoopbackRooms(tandro::room::LoopbackHub &hub, tandro::room::MediaDevices &devices,
                    tandro::room::AudioDeviceManager &audio);
    std::unique_ptr<tandro::room::RoomClient> makeRoom(const QString &url) override;

    // Lets the hub accept tokens signed with the pair in a {"key":…,"secret":…} file; false when
    // the file cannot be read.
    static bool loadKeys(tandro::room::LoopbackHub &hub, const QString &path);

private:
    tandro::room::LoopbackHub &m_hub;
    tandro::room::RoomDevices m_devices;
};
