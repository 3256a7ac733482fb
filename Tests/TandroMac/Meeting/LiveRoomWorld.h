// tandro-room beside a test world's stand-in service: the service does its room work through the
// room server's API, and the meetings connect with the LiveKit room client.
#pragma once

#include "MeetingWorld.h"

#include "AudioDeviceManager.h"
#include "LkTestServer.h"
#include "loopback/LoopbackHub.h"
#include "MediaDevices.h"
#include "MediaHooks.h"
#include "RemoteAudioTrack.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RoomClientFactory.h"
#include "ServiceRoomApi.h"
#include "ServiceRoomKeys.h"
#include "ServiceRoomLink.h"
#include "TestEnv.h"

#include <atomic>
#include <memory>
#include <optional>

// Audio blocks a listener decoded of someone's microphone.
struct DecodedBlocks : tandro::room::AudioRenderer
{
    void render(const tandro::room::AudioBuffer &) override { ++count; }
    std::atomic<int> count{0};
};

// Once `listener` has the live, unmuted microphone of `identity`, counts what it decodes of it
// into `heard`; the microphone once fifty blocks came, else null.
inline std::shared_ptr<tandro::room::RemoteTrackPublication> hearMicrophone(MeetingSession &listener,
                                                                           const QString &identity,
                                                                           DecodedBlocks &heard)
{
    std::shared_ptr<tandro::room::RemoteTrackPublication> pub;
    const bool live = TestEnv::waitFor(
        [&] {
            pub = nullptr;
            for (const auto &p : listener.room()->remoteParticipants())
                if (p->identity() == identity)
                    pub = std::dynamic_pointer_cast<tandro::room::RemoteTrackPublication>(
                        p->firstPublication(tandro::room::TrackSource::Microphone));
            return pub && pub->isSubscribed() && pub->audioTrack() && !pub->isMuted();
        },
        20000);
    if (!live)
        return nullptr;
    pub->audioTrack()->addRenderer(&heard);
    if (TestEnv::waitFor([&] { return heard.count > 50; }, 20000))
        return pub;
    pub->audioTrack()->removeRenderer(&heard);
    return nullptr;
}

// `listener`'s subscription to what `identity` publishes from `source`, once its track has come;
// null when it did not in time.
inline std::shared_ptr<tandro::room::RemoteTrackPublication> subscribedTo(MeetingSession &listener,
                                                                         const QString &identity,
                                                                         tandro::room::TrackSource source)
{
    std::shared_ptr<tandro::room::RemoteTrackPublication> pub;
    const bool came = TestEnv::waitFor(
        [&] {
            for (const auto &p : listener.room()->remoteParticipants())
                if (p->identity() == identity)
                    pub = std::dynamic_pointer_cast<tandro::room::RemoteTrackPublication>(p->firstPublication(source));
            return pub && pub->isSubscribed() && (pub->audioTrack() || pub->videoTrack());
        },
        20000);
    return came ? pub : nullptr;
}

// The host lets students straight in, turning the waiting room off if it is on; then signs out,
// so that the next seat joins as a guest. False when the service did not take the switch.
inline bool openTheDoor(MeetingWorld &world, MeetingSession &host)
{
    if (ServiceMeetingJoin::settingsFor(world.shell.service(), kOpenMeeting).waitingRoom)
        host.features()->hostTools->toggleWaitingRoom();
    const bool open = TestEnv::waitFor(
        [&] { return !ServiceMeetingJoin::settingsFor(world.shell.service(), kOpenMeeting).waitingRoom; }, 10000);
    MeetingWorld::signOut();
    return open;
}

// The teacher signs in and starts the host's session of `join`; once `ready` holds for it, the
// door is opened for the students. Null when a step did not come in time.
template <class Ready>
std::unique_ptr<MeetingSession> hostWithOpenDoor(MeetingWorld &world, const MeetingJoin &join, Ready ready)
{
    if (world.signInTeacher().isEmpty())
        return nullptr;
    auto host = world.ownDevicesSession(join);
    host->start();
    if (!TestEnv::waitFor([&] { return ready(*host); }, 20000) || !openTheDoor(world, *host))
        return nullptr;
    return host;
}

struct LiveKitRooms : MtRoomFactory
{
    std::unique_ptr<tandro::room::RoomClient> makeRoom(const QString &url) override
    {
        using namespace tandro::room;
        return makeRoomClient(url, RoomBackend::LiveKit,
                              {&LoopbackHub::shared, {&MediaDevices::shared, &AudioDeviceManager::shared}});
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

// The started stand-in `world` and tandro-room beside it; the room server reads the room keys
// that the world's start writes. False when either did not start.
inline bool startWithRoomServer(MeetingWorld &world, std::optional<LiveRoomServer> &roomServer)
{
    if (!world.start())
        return false;
    roomServer.emplace();
    return roomServer->link(world);
}

// A stand-in world whose sessions join on tandro-room with the LiveKit room client.
struct LiveWorld
{
    MeetingWorld world;
    std::optional<LiveRoomServer> roomServer;
    LiveKitRooms live;

    bool start()
    {
        if (!startWithRoomServer(world, roomServer))
            return false;
        world.rooms = &live;
        return true;
    }
};
