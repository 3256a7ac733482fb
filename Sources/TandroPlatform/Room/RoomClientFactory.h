#pragma once
// Makes the room client for a grant's media address: a LiveKit room for ws:// and wss://, the
// in-process loopback room when asked for or when TANDRO_ROOM=loopback (tests, screenshot mode).

#include "RoomClient.h"
#include "RoomDevices.h"

#include <memory>

namespace tandro::room {

class LoopbackHub;

enum class RoomBackend { FromAddress, Loopback, LiveKit };

// What the rooms reach; the loopback hub only when a loopback room is made.
struct RoomClientHubs
{
    std::function<LoopbackHub &()> loopback;
    RoomDevices devices;
};

std::unique_ptr<RoomClient> makeRoomClient(const QString &url, RoomBackend backend, const RoomClientHubs &hubs,
                                           QObject *parent = nullptr);

} // namespace tandro::room
