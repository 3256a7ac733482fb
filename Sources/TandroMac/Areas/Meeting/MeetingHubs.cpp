#include "MeetingHubs.h"

#include "Announcer.h"
#include "AppState.h"
#include "CcModelStore.h"
#include "InputMonitor.h"
#include "ScreenLock.h"
#include "WindowStates.h"
#include "AudioDeviceManager.h"
#include "MediaDevices.h"
#include "MtSounds.h"
#include "Pasteboard.h"
#include "HostStats.h"
#include "MtNoiseProcessor.h"
#include "MtVideoFx.h"
#include "ScShareState.h"
#include "ScSoundMic.h"
#include "SettingsStore.h"
#include "ShTray.h"

MeetingHubs MeetingHubs::process()
{
    return {SettingsStore::shared(), AppState::shared(), &MtNoiseProcessor::shared, &MtVideoFx::shared,
            &HostStats::shared,      &tandro::room::MediaDevices::shared,
            &tandro::room::AudioDeviceManager::shared, &MtSounds::shared, &Pasteboard::shared, &ShTray::shared,
            &WindowStates::shared, &InputMonitor::shared, &ScreenLock::shared, &Announcer::shared,
            &CcModelStore::shared,
            ScShareState::shared(), ScSoundMic::shared()};
}
