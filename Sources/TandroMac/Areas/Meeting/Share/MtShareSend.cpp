#include "MtShareSend.h"

#include "LocalVideoTrack.h"

#include <algorithm>

namespace MtShareSend {

namespace {

int tierCap(MtSendTier tier, int fpsLimit)
{
    const int cap = tier == MtSendTier::Low ? 15 : 30;
    return fpsLimit >= 1 && fpsLimit < cap ? fpsLimit : cap;
}

} // namespace

int shareFps(MtSendTier tier, bool optimize, int fpsLimit)
{
    int fps = tier == MtSendTier::Low ? (optimize ? 15 : 10) : (optimize ? 30 : 15);
    if (fpsLimit >= 1 && fpsLimit < fps)
        fps = fpsLimit;
    return std::max(1, fps);
}

tandro::room::VideoPublishOptions screenPublishOptions(int w, int h, int fps, MtSendTier tier, int fpsLimit)
{
    const qint64 pixels = qint64(w) * qint64(h);
    const bool fast = fps >= 16;
    int bitrate;
    if (pixels > 2'073'599)
        bitrate = fast ? 3'500'000 : 2'500'000;
    else if (pixels > 921'599)
        bitrate = fast ? 2'500'000 : 1'800'000;
    else
        bitrate = fast ? 1'500'000 : 1'000'000;
    tandro::room::VideoPublishOptions options;
    options.name = tandro::room::LocalVideoTrack::screenShareTrackName();
    options.simulcast = false;
    options.preferredCodec = tandro::room::VideoCodec::Vp8;
    options.screenShareEncoding = tandro::room::VideoEncoding{bitrate, std::max({1, fps, tierCap(tier, fpsLimit)})};
    return options;
}

int limited(int fps, bool limitOn, int limitValue)
{
    if (!limitOn)
        return fps;
    return std::min(fps, std::max(1, limitValue < 2 ? 1 : limitValue));
}

} // namespace MtShareSend
