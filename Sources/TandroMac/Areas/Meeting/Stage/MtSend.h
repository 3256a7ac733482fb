#pragma once
// The send tier and what the camera is published with under a plan.

#include "MtCamTierPlan.h"
#include "MtPerfTierKind.h"
#include "MtSendTier.h"
#include "RoomTypes.h"

#include <QString>

namespace MtSend {

// High when TANDRO_SEND_TIER_OFF starts with "1", else the performance tier.
MtSendTier tierFrom(MtPerfTierKind perf);
QString tierName(MtSendTier tier); // "low", "mid", "high"

tandro::room::VideoPublishOptions cameraPublishOptions(int w, int h, bool hdOff, bool host,
                                                       const MtCamTierPlan &tierPlan);
// The log text of that publication; the tier names the plan's level.
QString cameraLine(int w, int h, bool hdOff, bool host, const MtCamTierPlan &tierPlan, MtSendTier tier);

// The microphone's publish options for a microphone mode: speech at 32 kb/s with DTX, music
// at 96 kb/s (128 kb/s hi-fi, without RED) and never silenced by DTX.
tandro::room::AudioPublishOptions voicePublishOptions(int voiceMode, bool hiFi);

} // namespace MtSend
