/*
 * Maps the performance tier to a send tier and builds the publish options for camera and
 * microphone. cameraPublishOptions and cameraLine both ask MtS56::planCameraFor, so the log agrees
 * with what is published as long as both get the same arguments.
 */
#include "MtSend.h"

#include "MtS56.h"

#include <algorithm>

namespace MtSend {

MtSendTier tierFrom(MtPerfTierKind perf)
{
    if (qEnvironmentVariable("TANDRO_SEND_TIER_OFF").startsWith(QLatin1Char('1')))
        return MtSendTier::High;
    switch (perf) {
    case MtPerfTierKind::Low:
        return MtSendTier::Low;
    case MtPerfTierKind::Mid:
        return MtSendTier::Mid;
    case MtPerfTierKind::High:
        break;
    }
    return MtSendTier::High;
}

QString tierName(MtSendTier tier)
{
    switch (tier) {
    case MtSendTier::Low:
        return QStringLiteral("low");
    case MtSendTier::Mid:
        return QStringLiteral("mid");
    case MtSendTier::High:
        break;
    }
    return QStringLiteral("high");
}

tandro::room::VideoPublishOptions cameraPublishOptions(int w, int h, bool hdOff, bool host,
                                                       const MtCamTierPlan &tierPlan)
{
    using namespace tandro::room;
    const MtCamPlan plan = MtS56::planCameraFor(w, h, hdOff, host, tierPlan);
    VideoPublishOptions o;
    o.encoding = VideoEncoding{plan.maxBitrate, int(plan.fps)};
    o.simulcast = plan.simulcast;
    // These are the two smaller layers, each with its own bitrate and frame rate; the full-size
    // picture uses `encoding` above.
    if (plan.simulcast)
        o.simulcastLayers = {{{320, 180}, {160'000, 15}}, {{640, 360}, {450'000, 20}}};
    o.preferredCodec = VideoCodec::Vp8;
    // Under pressure the encoder drops frames and keeps the picture size, so a shortage shows up
    // as a low frame rate.
    o.degradation = DegradationPreference::MaintainResolution;
    return o;
}

QString cameraLine(int w, int h, bool hdOff, bool host, const MtCamTierPlan &tierPlan, MtSendTier tier)
{
    const MtCamPlan plan = MtS56::planCameraFor(w, h, hdOff, host, tierPlan);
    QString line = QStringLiteral("camera: publish %1x%2").arg(w).arg(h);
    if (plan.simulcast) {
        const int longer = std::max(w, h);
        // The layer count follows the longer side: 1280 x 720 logs 3 layers, 852 x 480 logs 2.
        line += QStringLiteral(" VP8 simulcast (%1 layers)").arg(longer >= 960 ? 3 : longer >= 480 ? 2 : 1);
    } else {
        line += QStringLiteral(" VP8 single layer (simulcast off)");
    }
    line += QStringLiteral(", max %1 kbps @ %2 fps").arg(plan.maxBitrate / 1000).arg(int(plan.fps));
    if (host)
        line += QStringLiteral(" (host)");
    // Level 0 is the full plan and is not mentioned; the Low tier starts at level 1, so its lines
    // name the plan from the first publication.
    if (tierPlan.level >= 1)
        line += QStringLiteral("; send plan %1 level %2").arg(tierName(tier)).arg(tierPlan.level);
    return line;
}

tandro::room::AudioPublishOptions voicePublishOptions(int voiceMode, bool hiFi)
{
    tandro::room::AudioPublishOptions o;
    if (voiceMode == 1) {
        o.maxBitrate = hiFi ? 128000 : 96000;
        o.dtx = false;
        o.red = !hiFi;
    } else {
        o.maxBitrate = 32000;
        o.dtx = true;
        o.red = true;
    }
    return o;
}

} // namespace MtSend
