#include "MeetingHubs.h"

#include "AppState.h"
#include "MtNoiseProcessor.h"
#include "MtVideoFx.h"
#include "ScShareState.h"
#include "ScSoundMic.h"
#include "SettingsStore.h"

MeetingHubs MeetingHubs::process()
{
    return {SettingsStore::shared(), AppState::shared(),     &MtNoiseProcessor::shared,
            &MtVideoFx::shared,      ScShareState::shared(), ScSoundMic::shared()};
}
