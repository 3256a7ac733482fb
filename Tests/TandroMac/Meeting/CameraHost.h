#pragma once
// Seats of a meeting from the process's own devices, with the meeting window's behaviour, as the
// tests of the first join and of the camera layers open them.

#include "MeetingWindowBehaviour.h"
#include "MeetingWorld.h"
#include "TestEnv.h"

#include <memory>

// A seat of `world`'s open meeting: the host "Teacher" or the guest "Guest", the camera on with
// `cam`; not started.
inline std::unique_ptr<MeetingSession> ownDevicesSeat(MeetingWorld &world, bool host, bool cam)
{
    MeetingJoin join = openMeetingJoin(host ? QStringLiteral("Teacher") : QStringLiteral("Guest"), host);
    join.camOn = cam;
    return world.ownDevicesSession(join);
}

// The host's seat with its camera on, started; true once it is connected and its media set-up
// is done with the camera still on.
inline bool hostStartsWithCamera(MeetingWorld &world, std::unique_ptr<MeetingSession> &host)
{
    host = ownDevicesSeat(world, true, true);
    MeetingWindowBehaviour::install(*host);
    host->start();
    return TestEnv::waitFor(
        [&host] {
            return connected(*host) && host->features()->localMedia->camOn() && !host->features()->localMedia->busyAv();
        },
        20000);
}
