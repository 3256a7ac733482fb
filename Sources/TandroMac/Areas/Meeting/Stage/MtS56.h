#pragma once
// The camera's capture size, frame rate, bitrate and layers for a send tier and CPU step.

#include "MtCamPlan.h"
#include "MtCamTierPlan.h"
#include "MtSendTier.h"

namespace MtS56 {

MtCamTierPlan planCamTier(MtSendTier tier, int cpuStep, bool weak);
MtCamPlan planCameraFor(int w, int h, bool hdOff, bool host, const MtCamTierPlan &tierPlan);

struct CaptureSize
{
    bool reopen = false; // the capped size is worth reopening the camera for
    int w = 0;
    int h = 0;
};
CaptureSize weakCaptureSize(int nativeW, int nativeH, int outW, int outH, int maxLines);

} // namespace MtS56
