/*
 * Binds the process-wide services into one struct of references, which owns none of them; both
 * overloads share a single list.
 */
#include "ScShareHubs.h"

#include "ScFlyout.h"
#include "ScShareState.h"
#include "ScSoundMic.h"

#include "Announcer.h"
#include "AudioDeviceManager.h"
#include "InkSurface.h"
#include "InputMonitor.h"
#include "Pasteboard.h"
#include "ScreenCapture.h"
#include "SettingsStore.h"
#include "WindowStates.h"
#include "Workspace.h"

ScShareHubs ScShareHubs::process()
{
    return process(ScreenCapture::shared());
}

// The result refers to `capture` without owning it, so the backend must outlive every copy.
ScShareHubs ScShareHubs::process(ScreenCapture &capture)
{
    // Filled by position, so the order must follow the struct's fields; `audio` takes the
    // function's address, uncalled, and no devices are made here.
    return ScShareHubs{ScShareState::shared(), SettingsStore::shared(), capture,
                       ScSoundMic::shared(), ScFlyout::shared(), &tandro::room::AudioDeviceManager::shared,
                       InkSurface::shared(), WindowStates::shared(), Workspace::shared(),
                       Pasteboard::shared(), InputMonitor::shared(), Announcer::shared()};
}
