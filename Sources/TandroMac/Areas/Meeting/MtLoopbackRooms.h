#pragma once
// Rooms on an in-process loopback hub, whatever the address.

#include "MtRoomFactory.h"

namespace tandro::room {
class AudioDeviceManager;
class LoopbackHub;
class MediaDevices;
} // namespace tandro::room

class MtLoopbackRooms : public MtRoomFactory
{
public:
    // Without devices each room uses the system's.
    explicit MtLoopbackRooms(tandro::room::LoopbackHub &hub, tandro::room::MediaDevices *devices = nullptr,
                             tandro::room::AudioDeviceManager *audio = nullptr);
    std::unique_ptr<tandro::room::RoomClient> makeRoom(const QString &url) override;

    // Lets the hub accept tokens signed with the pair in a {"key":…,"secret":…} file; false when
    // the file cannot be read.
    static bool loadKeys(tandro::room::LoopbackHub &hub, const QString &path);

private:
    tandro::room::LoopbackHub &m_hub;
    tandro::room::MediaDevices *m_devices;
    tandro::room::AudioDeviceManager *m_audio;
};
