/*
 * Decides how the camera is captured and published, and lowers that plan when the encoder runs
 * short of CPU. The tier, m_cpuStep and the weak check give plan(), from which capture size, frame
 * rate and publish options are worked out anew at each call. sendStatsTick feeds outbound
 * statistics to m_watch; when it reports a lasting shortage, camStepDown raises m_cpuStep and
 * republish restarts the camera under the new plan. The host's busyAv flag keeps ticks and further
 * restarts out while that runs.
 */
#include "MtSendPlan.h"

#include "CameraSettings.h"
#include "MtS56.h"
#include "MtSend.h"
#include "MtTileLayers.h"
#include "SettingsStore.h"
#include "TdxLog.h"

namespace {

// The encoders of our media stack name no limit of their own; a machine this busy counts as
// the encoder being short of CPU.
constexpr double kBusyMachine = 0.85;

MtSendLimit limitOf(const QString &reason)
{
    if (reason == QLatin1String("cpu"))
        return MtSendLimit::Cpu;
    if (reason == QLatin1String("bandwidth"))
        return MtSendLimit::Bandwidth;
    if (reason == QLatin1String("other"))
        return MtSendLimit::Other;
    return MtSendLimit::None;
}

} // namespace

MtSendPlan::MtSendPlan(MtSendPlanHost &host, MtPerfTierKind perfTier, int physicalCores, const SettingsStore &settings,
                       HostStats &stats, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_settings(settings)
    , m_tier(MtSend::tierFrom(perfTier))
    , m_physicalCores(physicalCores)
    , m_load(stats)
{
}

// Must match the steps planCamTier tells apart: Low goes from 24 to 15 fps, Mid from 30 through 24
// to 15, and High has none.
int MtSendPlan::steps() const
{
    return m_tier == MtSendTier::Low ? 1 : m_tier == MtSendTier::Mid ? 2 : 0;
}

// An unknown physical core count (0) does not count as weak.
bool MtSendPlan::camWeakNow() const
{
    return !qEnvironmentVariable("TANDRO_WEAK_OFF").startsWith(QLatin1Char('1')) && m_tier == MtSendTier::Mid &&
           (m_physicalCores == 1 || m_physicalCores == 2);
}

bool MtSendPlan::hdOff() const
{
    return !CameraSettings::read(m_settings).hd;
}

MtCamTierPlan MtSendPlan::plan() const
{
    return MtS56::planCamTier(m_tier, m_cpuStep, camWeakNow());
}

tandro::room::VideoDimensions MtSendPlan::captureSize() const
{
    const MtCamTierPlan p = plan();
    // Tested before the weak case, so a user who turned HD off gets 640 x 360 on a weak machine
    // too.
    if (hdOff() || p.reduced)
        return {640, 360};
    if (p.weak) {
        // The native size is passed as unknown, so the cap works on 1280 x 720 and yields 852 x
        // 480.
        const auto capped = MtS56::weakCaptureSize(0, 0, 1280, 720, p.maxLines);
        if (capped.reopen)
            return {capped.w, capped.h};
    }
    return {1280, 720};
}

int MtSendPlan::captureFps() const
{
    return int(plan().fps);
}

tandro::room::VideoPublishOptions MtSendPlan::cameraPublishOptionsNow() const
{
    const auto size = captureSize();
    return MtSend::cameraPublishOptions(size.width, size.height, hdOff(), m_host.isHost(), plan());
}

void MtSendPlan::logSendPlan()
{
    // The summary is written once, while the camera line below it is written at each call.
    if (!m_sendPlanLogged) {
        m_sendPlanLogged = true;
        QString line =
            QStringLiteral("video: dynacast off, adaptive stream off, per-tile layers ") +
            (MtTileLayers::s54Off(m_settings) ? QStringLiteral("off (TANDRO_S54_OFF)") : QStringLiteral("on")) +
            QStringLiteral("; send plan ") + MtSend::tierName(m_tier);
        if (m_tier == MtSendTier::High)
            line += QStringLiteral(" (today's: camera 720p simulcast 30 fps, share 15/30 fps, no CPU step-down)");
        else
            line += QStringLiteral(" (share %1 fps, CPU step-down on, steps taken %2)")
                        .arg(m_tier == MtSendTier::Low ? QStringLiteral("10/15") : QStringLiteral("15/30"))
                        .arg(m_cpuStep);
        TdxLog::line(line);
    }
    const auto size = captureSize();
    TdxLog::line(MtSend::cameraLine(size.width, size.height, hdOff(), m_host.isHost(), plan(), m_tier));
}

// Starts the watch afresh and lets the "nothing lower" line appear again; m_cpuStep keeps its
// value, so steps already taken stay in force.
void MtSendPlan::resetWatch()
{
    m_watch.run = 0;
    m_watch.warm = 0;
    m_watch.slowRun = 0;
    m_cpuNothingLowerLogged = false;
}

void MtSendPlan::sendStatsTick()
{
    if (!m_host.inRoom() || m_host.clock() % 5 != 0 || !m_host.camOn() || m_host.busyAv() || m_tier == MtSendTier::High)
        return;
    const auto stats = m_host.cameraStatistics();
    if (!stats)
        return;
    const tandro::room::OutboundRtpStats *top = nullptr;
    bool bandwidth = false;
    // Finds the active stream with the most pixels, the top layer, whose frame rate and limit are
    // judged. A bandwidth limit is noted from any stream, even a smaller one.
    for (const auto &s : stats->outboundRtp) {
        bandwidth = bandwidth || s.qualityLimitationReason == QLatin1String("bandwidth");
        const quint64 pixels = quint64(s.frameWidth) * s.frameHeight;
        if (s.active && pixels > 0 && (!top || pixels >= quint64(top->frameWidth) * top->frameHeight))
            top = &s;
    }
    const double fps = top ? top->framesPerSecond : 0;
    MtSendLimit limit = top ? limitOf(top->qualityLimitationReason) : MtSendLimit::None;
    // A bandwidth shortage seen on any layer must be set before the load check below, which would
    // otherwise blame the CPU on a busy machine.
    if ((limit == MtSendLimit::None || limit == MtSendLimit::Other) && bandwidth)
        limit = MtSendLimit::Bandwidth;
    const std::optional<double> load = m_load.sample();
    if (limit == MtSendLimit::None && load && *load >= kBusyMachine)
        limit = MtSendLimit::Cpu;
    // The target is the current plan's rate, so after a step to 15 fps the stream is measured
    // against 15, not 30.
    const double planFps = std::min(plan().fps, 30.0);
    if (!m_watch.feed(top != nullptr, limit, fps, planFps, 0))
        return;
    if (m_cpuStep < steps()) {
        TdxLog::line(QStringLiteral("video: CPU step-down - the top layer ran at %1 of %2 fps for %3 s (limit %4)")
                         .arg(fps, 0, 'f', 1)
                         .arg(int(planFps))
                         .arg(m_watch.lastSlow ? 10 : 15)
                         .arg(limit == MtSendLimit::Cpu ? QStringLiteral("cpu") : QStringLiteral("none")));
        camStepDown();
    } else if (!m_cpuNothingLowerLogged) {
        m_cpuNothingLowerLogged = true;
        TdxLog::line(QStringLiteral(
            "video: the encoder is still short of CPU on the lowest send plan - nothing lower to step to"));
    }
}

void MtSendPlan::camStepDown()
{
    if (m_cpuStep >= steps())
        return;
    // The step is raised before the restart because publishing reads plan() again; the counters
    // restart so the new plan is judged on its own frames.
    ++m_cpuStep;
    m_watch.run = 0;
    m_watch.warm = 0;
    m_watch.slowRun = 0;
    TdxLog::line(QStringLiteral("video: the camera steps down to %1 fps (send plan %2, step %3 of %4)")
                     .arg(int(plan().fps))
                     .arg(MtSend::tierName(m_tier))
                     .arg(m_cpuStep)
                     .arg(steps()));
    if (m_host.camOn() && !m_host.busyAv() && m_host.inRoom()) {
        // Set before the coroutine starts, so nothing else that checks the flag touches the camera
        // meanwhile; republish clears it at its end.
        m_host.setBusyAv(true);
        republish(QPointer<MtSendPlan>(this));
    }
}

// Takes a QPointer by value because this object may be destroyed during either wait; `self` is
// checked after each one before it is used again.
QCoro::Task<> MtSendPlan::republish(QPointer<MtSendPlan> self)
{
    co_await self->m_host.unpublishCamera();
    if (!self)
        co_return;
    const auto result = co_await self->m_host.publishCamera();
    if (!self)
        co_return;
    MtSendPlanHost &host = self->m_host;
    if (!result) {
        // After a failed start the camera flag is set from what the host reports, not left on; the
        // busy flag is cleared and the tiles rebuilt either way.
        host.setCamOn(host.cameraEnabled());
        TdxLog::line(QStringLiteral("video: the camera could not start again after the step-down - ") +
                     result.error().message);
    }
    host.setBusyAv(false);
    host.rebuildTiles();
}
