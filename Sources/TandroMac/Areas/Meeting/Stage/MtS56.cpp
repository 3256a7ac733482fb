/*
 * Turns a send tier and the CPU steps taken into a camera plan, then into bitrate, frame rate and
 * layers. planCamTier's result feeds planCameraFor, while weakCaptureSize finds the smaller
 * capture size for a weak machine.
 */
#include "MtS56.h"

#include <QtGlobal>

#include <algorithm>

namespace MtS56 {

MtCamTierPlan planCamTier(MtSendTier tier, int cpuStep, bool weak)
{
    const int step = std::max(0, cpuStep);
    switch (tier) {
    case MtSendTier::High:
        return {false, 30, 0, false, false, 0};
    case MtSendTier::Mid:
        // A weak Mid machine starts at 24 fps and keeps the 480-line cap at every step; from step
        // 2 it also drops to a single layer.
        if (weak)
            return {false, step == 0 ? 24.0 : 15.0, std::min(step, 2) + 1, true, step >= 2, 480};
        if (step == 0)
            return {false, 30, 0, false, false, 0};
        return {true, step == 1 ? 24.0 : 15.0, step == 1 ? 1 : 2, false, false, 0};
    case MtSendTier::Low:
        break;
    }
    return {true, step == 0 ? 24.0 : 15.0, step == 0 ? 1 : 2, false, false, 0};
}

MtCamPlan planCameraFor(int w, int h, bool hdOff, bool host, const MtCamTierPlan &tierPlan)
{
    // Widened before multiplying so that large sizes cannot overflow int.
    const qint64 pixels = qint64(w) * h;
    const double fps = std::min(tierPlan.fps, 30.0);
    if (hdOff || tierPlan.reduced)
        return {false, pixels > 230'400 ? 800'000 : 750'000, fps};
    int bitrate = 700'000;
    if (pixels >= 2'073'600)
        bitrate = host ? 3'500'000 : 2'500'000;
    else if (pixels >= 921'600)
        bitrate = host ? 2'500'000 : 1'700'000;
    else if (pixels >= 518'400)
        bitrate = 1'500'000;
    else if (pixels >= 307'200)
        bitrate = 1'000'000;
    return {std::max(w, h) >= 480 && !tierPlan.singleLayer, bitrate, fps};
}

CaptureSize weakCaptureSize(int nativeW, int nativeH, int outW, int outH, int maxLines)
{
    if (outW < 1 || outH < 1)
        return {false, outW, outH};
    qint64 w = (nativeW > 0 && nativeH > 0) ? nativeW : outW;
    qint64 h = (nativeW > 0 && nativeH > 0) ? nativeH : outH;
    const qint64 shorter = std::min(w, h);
    if (maxLines >= 1 && shorter > maxLines) {
        w = w * maxLines / shorter;
        h = h * maxLines / shorter;
    }
    // Sides are made even after scaling: 1280 x 720 capped to 480 lines gives 853 x 480, then 852
    // x 480.
    w -= w % 2;
    h -= h % 2;
    if (w < 2 || h < 2)
        return {false, outW, outH};
    // Reopening pays only when the capped size has under 90 % of the output's pixels; integers
    // keep the test exact.
    if (w * h * 10 < qint64(outW) * outH * 9)
        return {true, int(w), int(h)};
    return {false, outW, outH};
}

} // namespace MtS56
