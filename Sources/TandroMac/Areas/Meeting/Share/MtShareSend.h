#pragma once
// The screen share's frame rate and publish options for the send tier and the user's limit.

#include "MtSendTier.h"
#include "RoomTypes.h"

namespace MtShareSend {

// 30 with optimize on the mid and high tiers, else 15; 15 and 10 on the low tier; lowered to
// the limit when it lies between 1 and that; at least 1.
int shareFps(MtSendTier tier, bool optimize, int fpsLimit);
// VP8, one layer, the bitrate from the pixel count and rate.
tandro::room::VideoPublishOptions screenPublishOptions(int w, int h, int fps, MtSendTier tier, int fpsLimit);
// The frame rate with the "limit frame rate" switch: its value, raised to 1 below 2.
int limited(int fps, bool limitOn, int limitValue);

} // namespace MtShareSend
