#pragma once
// Makes the room client for a grant's media address: a LiveKit room for ws:// and wss://, the
// in-process loopback room when asked for or when TANDRO_ROOM=loopback (tests, screenshot mode).

#include "RoomClient.h"

#include <memory>

namespace tandro::room {

enum class RoomBackend { FromAddress, Loopback, LiveKit };

std::unique_ptr<RoomClient> makeRoomClient(const QString &url, RoomBackend backend = RoomBackend::FromAddress,
                                           QObject *parent = nullptr);

} // namespace tandro::room
