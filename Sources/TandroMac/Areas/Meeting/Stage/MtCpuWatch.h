#pragma once
// Watches the camera encoder's samples and says when it is short of CPU for long enough.

#include "MtSendLimit.h"

struct MtCpuWatch
{
    int run = 0;           // samples in a row limited by cpu under 80 % of the plan
    int warm = 0;          // samples seen since the last reset, up to 2
    int slowRun = 0;       // samples in a row under 70 % of the plan
    bool lastSlow = false; // the last trigger came from slowRun

    // True when the camera plan should step down now.
    bool feed(bool valid, MtSendLimit limit, double fps, double planFps, double captureFps);
};
