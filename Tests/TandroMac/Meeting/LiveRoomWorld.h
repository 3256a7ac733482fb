// tandro-room beside a test world's stand-in service: the service does its room work through the
// room server's API, and the meetings connect with the LiveKit room client.
#pragma once

#include "MeetingWorld.h"

#include "LkTestServer.h"
#include "RoomClientFactory.h"
#include "ServiceRoomApi.h"
#include "ServiceRoomKeys.h"
#include "ServiceRoomLink.h"

#include <memory>
#include <optional>

struct LiveKitRooms : MtRoomFactory
{
    std::unique_ptr<tandro::room::RoomClient> makeRoom(const QString &url) override
    {
        return tandro::room::makeRoomClient(url, tandro::room::RoomBackend::LiveKit);
    }
};

struct LiveRoomServer
{
    // The server shares the service's room keys through their file. `offerOne`: it offers one
    // peer connection per seat as well (the app asks for two either way).
    explicit LiveRoomServer(bool offerOne = false)
        : server(QStringList{QStringLiteral("--keys-file"), TdxPaths::appSupport() + QStringLiteral("/room-keys.json")} +
                 (offerOne ? QStringList{} : QStringList{QStringLiteral("--no-v1")}))
    {
    }
    // Links the started world's service to this server; false when the service has no room keys.
    bool link(MeetingWorld &world)
    {
        const auto keys = ServiceRoomKeys::ensure(world.shell.service().db());
        if (!keys)
            return false;
        api.emplace(server.url(), *keys);
        ServiceMeetingJoin::setRoomLink(world.shell.service(), ServiceRoomLink::make(server.url().toString(), &*api));
        return true;
    }

    LkTestServer server;
    std::optional<ServiceRoomApi> api;
};
