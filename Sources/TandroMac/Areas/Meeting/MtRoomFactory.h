#pragma once
// Makes the room client for a media server address; the app decides which client serves which
// address, tests hand in loopback rooms on their own hub.

#include "RoomClient.h"

#include <QString>

#include <memory>

class MtRoomFactory
{
public:
    virtual ~MtRoomFactory() = default;
    virtual std::unique_ptr<tandro::room::RoomClient> makeRoom(const QString &url) = 0;
};
