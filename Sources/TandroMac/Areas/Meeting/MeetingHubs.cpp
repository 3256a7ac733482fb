/*
 * Builds the set of app-wide objects for the running app. The settings, the account state, the
 * share flags and the shared sound are fetched during the call; the others go in as pointers to
 * their shared() functions, so nothing is asked of them until a meeting calls through the pointer.
 */
#include "MeetingHubs.h"

#include "Announcer.h"
#include "AppState.h"
#include "AudioDeviceManager.h"
#include "CcModelStore.h"
#include "HostStats.h"
#include "InputMonitor.h"
#include "MediaDevices.h"
#include "MtNoiseProcessor.h"
#include "MtSounds.h"
#include "MtVideoFx.h"
#include "Pasteboard.h"
#include "ScShareState.h"
#include "ScSoundMic.h"
#include "ScreenLock.h"
#include "SettingsStore.h"
#include "ShTray.h"
#include "WindowStates.h"
#include "Workspace.h"

MeetingHubs MeetingHubs::process()
{
    // Filled by position, so the entries must keep the order of the struct's fields.
    return {SettingsStore::shared(),
            AppState::shared(),
            &MtNoiseProcessor::shared,
            &MtVideoFx::shared,
            &HostStats::shared,
            &tandro::room::MediaDevices::shared,
            &tandro::room::AudioDeviceManager::shared,
            &MtSounds::shared,
            &Pasteboard::shared,
            &ShTray::shared,
            &WindowStates::shared,
            &InputMonitor::shared,
            &ScreenLock::shared,
            &Announcer::shared,
            &Workspace::shared,
            &CcModelStore::shared,
            ScShareState::shared(),
            ScSoundMic::shared()};
}
