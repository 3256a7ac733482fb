#pragma once
// The start of a benchmark that meets on the room server of this machine: before its
// application, the load before the runs, windows offscreen, ICE kept on loopback and a fresh
// home; after it, GStreamer and the WebRTC peer warmed up as the app does when it starts; then
// the check that its room server runs.

#include "BenchLoad.h"
#include "LkPeer.h"
#include "LkTestServer.h"
#include "TestEnv.h"

#include <QByteArray>

#include <gst/gst.h>

#include <cstdio>

namespace tandro::bench {

inline void beforeOffscreenRoomApp()
{
    printLoad("before the runs");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The benchmark's room server is on this machine: ICE stays on loopback.
    qputenv("TANDRO_ICE_LOOPBACK", "1");
    TestEnv::isolateHome();
}

inline void warmUpRoomMedia()
{
    gst_init(nullptr, nullptr);
    tandro::livekit::LkPeer::warmUp();
}

// Whether the benchmark's room server runs; when not, the run's log says so.
inline bool roomServerUp(const LkTestServer &server)
{
    if (server.url().isValid())
        return true;
    std::fprintf(stderr, "tandro-room did not start\n");
    return false;
}

} // namespace tandro::bench
