/*
 * Two counters run side by side: three Cpu-limited samples in a row, or two far below the plan,
 * ask for a step down and start both again.
 */
#include "MtCpuWatch.h"

bool MtCpuWatch::feed(bool valid, MtSendLimit limit, double fps, double planFps, double captureFps)
{
    // The first two samples are dropped, valid or not.
    if (warm < 2) {
        ++warm;
        return false;
    }
    if (!valid)
        return false;
    // With a plan of 30, 20 fps is not far when the camera itself captures 22: the encoder then
    // keeps up with its input.
    const bool far = fps < 0.7 * planFps && (captureFps <= 0 || fps < 0.7 * captureFps);
    const bool sending = fps > 0 && planFps > 0;
    if (limit == MtSendLimit::Cpu && sending && fps < 0.8 * planFps) {
        ++run;
        if (!far) {
            slowRun = 0;
            if (run < 3)
                return false;
            lastSlow = false;
            run = slowRun = 0;
            return true;
        }
    } else {
        run = 0;
        if (!((limit == MtSendLimit::None || limit == MtSendLimit::Cpu) && sending && far)) {
            slowRun = 0;
            return false;
        }
    }
    ++slowRun;
    // Reached when two samples at 70 to 80 % are followed by a far one.
    if (run > 2) {
        lastSlow = false;
        run = slowRun = 0;
        return true;
    }
    if (slowRun >= 2) {
        lastSlow = true;
        run = slowRun = 0;
        return true;
    }
    return false;
}
