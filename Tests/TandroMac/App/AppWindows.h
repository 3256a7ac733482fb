#pragma once
// The app's meeting windows on the world's rooms (loopback, or tandro-room's), as main wires
// them, and the app opening a meeting through its route, as the home page's Join does.

#include "MeetingWorld.h"
#include "TestEnv.h"

#include "AppState.h"
#include "MtMeetingMaker.h"
#include "MtMeetingWindows.h"
#include "ShAppWiring.h"
#include "ShAreaLinks.h"
#include "ShLive.h"

#include <QQmlEngine>

#include <memory>

// The app's wiring, and `maker` and `windows` for the meetings on `world`'s rooms, their QML in
// `engine`; the app's live-meeting state started on them. `onWorldClock`: the meetings run on the
// world's clock, which the test moves by hand.
inline void openAppWindows(MeetingWorld &world, QQmlEngine &engine, std::unique_ptr<MtMeetingMaker> &maker,
                           std::unique_ptr<MtMeetingWindows> &windows, bool onWorldClock = false)
{
    ShAppWiring::install();
    maker = std::make_unique<MtMeetingMaker>(*world.rooms, ScShareHubs::process(), &world.audio, onWorldClock ? &world.clock : nullptr, nullptr,
                                             &ShAreaLinks::meetingLink());
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    windows = std::make_unique<MtMeetingWindows>(*maker, &engine);
    ShLive::shared().setWindows(windows.get());
    ShLive::shared().start();
}

// A new stand-in `world`, started, with the app's meeting windows on its loopback rooms (see
// openAppWindows); false when the world does not start.
inline bool startAppWindows(std::unique_ptr<MeetingWorld> &world, QQmlEngine &engine,
                            std::unique_ptr<MtMeetingMaker> &maker, std::unique_ptr<MtMeetingWindows> &windows)
{
    world = std::make_unique<MeetingWorld>();
    if (!world->start())
        return false;
    openAppWindows(*world, engine, maker, windows);
    return true;
}

// Opens `join` through the route; the session once its window is live and it is in the room,
// else null.
inline MeetingSession *opensInRoom(const MeetingJoin &join, int roomMs = 10000)
{
    AppState::shared().setRoute(AppRoute::meeting(join));
    if (!TestEnv::waitFor([] { return ShLive::shared().live() && MeetingSession::current(); }, 5000))
        return nullptr;
    MeetingSession *session = MeetingSession::current();
    return TestEnv::waitFor([session] { return session->inRoom() && connected(*session); }, roomMs) ? session : nullptr;
}
