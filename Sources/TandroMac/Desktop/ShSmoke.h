#pragma once
// Smoke mode (TDX_SMOKE or TDX_MULTI in the environment, any value): no hand-off to a running
// copy. With TDX_SMOKE the first usable frame of the main window (the sign-in or the signed-in
// window, not the splash) is reported on standard output with the resident memory at that
// moment, for the start-up benchmark, and so is the frame after it that shows what waited for it
// (the menu bar, the rail, the assistant); TDX_SMOKE=exit then quits.

#include <QString>

#include <functional>

class QQuickWindow;

class ShSmoke
{
public:
    static bool smoke();
    // TDX_SMOKE=exit: quit after the first usable frame (after the one that follows settle, when
    // there is a settle).
    static bool exitAfterFirstFrame();
    // TDX_SMOKE or TDX_MULTI: this start never hands off.
    static bool noHandOff();
    // Watches the window's frames: once one is shown whose content was usable when it was
    // prepared, reports it in smoke mode and runs afterwards on the main thread (once).
    // usable is read while the frame is prepared, with the main thread held. settle runs
    // before afterwards, in smoke runs that quit too; its answer is reported in smoke mode, and
    // then the next frame shown.
    static void watchFirstFrame(QQuickWindow *window, std::function<bool()> usable, std::function<void()> afterwards,
                                std::function<QString()> settle = {});
    // Resident memory of this process in KiB; 0 when unknown.
    static long residentKb();
};
