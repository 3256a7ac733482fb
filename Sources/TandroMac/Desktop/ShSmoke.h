#pragma once
// Smoke mode (TDX_SMOKE or TDX_MULTI in the environment, any value): no hand-off to a running
// copy. With TDX_SMOKE the first frame of the main window is reported on standard output with
// the resident memory at that moment, for the start-up benchmark.

class QQuickWindow;

class ShSmoke
{
public:
    static bool smoke();
    // TDX_SMOKE or TDX_MULTI: this start never hands off.
    static bool noHandOff();
    static void reportFirstFrame(QQuickWindow *window);
    // Resident memory of this process in KiB; 0 when unknown.
    static long residentKb();
};
