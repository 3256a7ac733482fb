#pragma once
// The app's own meeting windows on tandro-room, for the tests of two seats: the stand-in world,
// the room server and the meeting maker and windows as main wires them. The teacher opens the
// meeting through the app's route; whatever meeting is still open is left when the fixture ends.

#include "LiveRoomWorld.h"
#include "TestEnv.h"

#include "AppState.h"
#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "ShAppRooms.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "TdxViewEngine.h"

#include <QQmlEngine>

#include <memory>
#include <optional>

// The app's loopback rooms are for screenshot mode; these runs never ask for them.
struct NoLoopback : MtRoomFactory
{
    std::unique_ptr<tandro::room::RoomClient> makeRoom(const QString &) override { return nullptr; }
};

// The stand-in service and tandro-room, the sessions' rooms made by the app's own factory, and
// the teacher signed in.
struct AppRoomsWorld
{
    MeetingWorld world;
    std::optional<LiveRoomServer> roomServer;
    NoLoopback loopback;
    std::optional<ShAppRooms> rooms;

    bool start()
    {
        if (!startWithRoomServer(world, roomServer))
            return false;
        rooms.emplace(loopback);
        world.rooms = &*rooms;
        return !world.signInTeacher().isEmpty();
    }
};

class AppMeeting : public LiveWorld
{
public:
    AppMeeting() = default;
    AppMeeting(const AppMeeting &) = delete;
    AppMeeting &operator=(const AppMeeting &) = delete;
    ~AppMeeting() { close(); }

    // The app's wiring and meeting windows. `audio`: the seats' device manager; the app's own
    // over the machine's devices when null, as main has it.
    void openWindows(tandro::room::AudioDeviceManager *audio = nullptr)
    {
        ShAppWiring::install();
        // The app's one view engine, as main hands its own to the wiring.
        m_maker = std::make_unique<MtMeetingMaker>(live, ScShareHubs::process(), audio, nullptr, nullptr, &ShAreaLinks::meetingLink());
        m_windows = std::make_unique<MtMeetingWindows>(*m_maker, TdxViewEngine::engine());
        ShLive::shared().setWindows(m_windows.get());
        ShLive::shared().start();
    }

    // The open meeting as its host, "Teacher" unless named otherwise.
    static MeetingJoin hostJoin(const QString &name = QStringLiteral("Teacher"))
    {
        MeetingJoin join;
        join.id = MeetingId::parse(kOpenMeeting);
        join.title = QStringLiteral("Test class");
        join.displayName = name;
        join.asHost = true;
        return join;
    }

    // The teacher signs in and the app opens `join`; the session once the meeting's window is
    // live (`live` false: once the session exists, as with the pre-join card), else null.
    MeetingSession *teacherOpens(const MeetingJoin &join, bool live = true)
    {
        if (world.signInTeacher().isEmpty())
            return nullptr;
        return opens(join, live);
    }

    // The app opens `join` for whoever is signed in.
    static MeetingSession *opens(const MeetingJoin &join, bool live = true)
    {
        AppState::shared().setRoute(AppRoute::meeting(join));
        if (!TestEnv::waitFor([live] { return (!live || ShLive::shared().live()) && MeetingSession::current(); }, 5000))
            return nullptr;
        return MeetingSession::current();
    }

    // `name` joins the open meeting as a guest from a seat of the test's own, nobody signed in;
    // true once that seat is in the room and connected.
    bool guestJoins(std::unique_ptr<MeetingSession> &seat, const QString &name)
    {
        MeetingWorld::signOut();
        seat = world.session(kOpenMeeting, false, {}, name);
        seat->start();
        return TestEnv::waitFor([&seat] { return seat->inRoom() && connected(*seat); }, 20000);
    }

    // Leaves the open meeting, if any, and goes home; true once the meeting's window is gone.
    static bool leave()
    {
        const auto gone = [] {
            return !ShLive::shared().live() && !MeetingSession::current();
        };
        bool left = true;
        if (MeetingSession *open = MeetingSession::current()) {
            open->leaveMeeting();
            left = TestEnv::waitFor(gone, 10000);
        }
        AppState::shared().setRoute(AppRoute::home());
        return TestEnv::waitFor(gone, 10000) && left;
    }

    // Leaves and takes the windows down before the room server and the service go.
    void close()
    {
        if (!m_windows)
            return;
        leave();
        ShLive::shared().setWindows(nullptr);
        m_windows.reset();
        m_maker.reset();
    }

private:
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
};
