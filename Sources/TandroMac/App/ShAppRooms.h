#pragma once
// The app's room clients: the LiveKit client for the service's ws:// and wss:// addresses, the
// in-process loopback room when TANDRO_ROOM=loopback asks for it (screenshot mode, demos).

#include "MtRoomFactory.h"

class ShAppRooms final : public MtRoomFactory
{
public:
    explicit ShAppRooms(MtRoomFactory &loopback);
    std::unique_ptr<tandro::room::RoomClient> makeRoom(const QString &url) override;

private:
    MtRoomFactory &m_loopback;
};
