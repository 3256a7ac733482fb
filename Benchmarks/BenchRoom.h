#pragma once
// The start of a benchmark that meets on the room server of this machine: before its
// application, the load before the runs, windows offscreen, ICE kept on loopback and a fresh
// home; after it, GStreamer and the WebRTC peer warmed up as the app does when it starts.

#include "BenchLoad.h"
#include "LkPeer.h"
#include "TestEnv.h"

#include <QByteArray>

#include <gst/gst.h>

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

} // namespace tandro::bench
