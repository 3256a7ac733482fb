/*
 * Takes frames from a camera track, runs them through a frame processor and hands the result to
 * the view's sink with the turn baked into it. renderFrame() copies the callbacks under m_lock and
 * calls them with the lock free, so a callback may call the setters or place(). place() uses the
 * turn of the last processed frame, which tells the view how to lay the picture out.
 */
#include "FxPreviewTap.h"
#include "MtShared.h"

#include "MtVideoFx.h"

#include "LocalVideoTrack.h"

#include <chrono>

namespace {

using MtShared::steadyMs;

} // namespace

FxPreviewTap::FxPreviewTap(MtVideoFx &fx, std::function<double()> clockMs)
    : m_fx(fx)
    , m_clock(clockMs ? std::move(clockMs) : std::function<double()>(steadyMs))
{
}

FxPreviewTap::~FxPreviewTap()
{
    detach();
}

void FxPreviewTap::attach(tandro::room::LocalVideoTrack &track)
{
    {
        std::lock_guard guard(m_lock);
        if (m_track == &track)
            return;
    }
    // detach() takes m_lock itself, and the mutex is not recursive, so the check above has
    // released it.
    detach();
    track.addRenderer(this);
    std::lock_guard guard(m_lock);
    m_track = &track;
}

void FxPreviewTap::detach()
{
    tandro::room::LocalVideoTrack *track = nullptr;
    {
        std::lock_guard guard(m_lock);
        // Clearing the pointer first makes a second call harmless. removeRenderer() runs with
        // m_lock free because a frame still in renderFrame() needs the lock to finish.
        track = std::exchange(m_track, nullptr);
    }
    // Once removeRenderer returns no frame reaches this tap any more.
    if (track)
        track->removeRenderer(this);
}

void FxPreviewTap::setSink(Sink sink)
{
    std::lock_guard guard(m_lock);
    m_sink = std::move(sink);
}

void FxPreviewTap::setMirrored(bool mirrored)
{
    std::lock_guard guard(m_lock);
    m_mirrored = mirrored;
}

void FxPreviewTap::setWatch(Watch watch)
{
    std::lock_guard guard(m_lock);
    m_watch = std::move(watch);
}

void FxPreviewTap::setBackgroundAllowed(std::function<bool()> allowed)
{
    std::lock_guard guard(m_lock);
    m_allowBackground = std::move(allowed);
}

int FxPreviewTap::bakedShown() const
{
    std::lock_guard guard(m_lock);
    return m_baked;
}

void FxPreviewTap::renderFrame(const tandro::room::VideoFrame &frame)
{
    Sink sink;
    Watch watch;
    std::function<bool()> allowed;
    bool sync = false;
    {
        std::lock_guard guard(m_lock);
        if (!m_sink || frame.isNull())
            return;
        sink = m_sink;
        watch = m_watch;
        allowed = m_allowBackground;
        const double now = m_clock();
        // With a frame every 40 ms this reads the settings on every eighth frame, 320 ms apart.
        if (now - m_lastSync > 300) {
            m_lastSync = now;
            sync = true;
        }
    }
    if (sync)
        m_fx.sync(allowed ? allowed() : true);
    tandro::room::VideoFrame input = frame;
    // The camera's own rotation is cleared, so the only turn left for the view to undo is the one
    // turnedNow() reports.
    input.rotation = tandro::room::VideoRotation::R0;
    const auto processed = m_fx.process(input);
    const bool ok = processed && !processed->isNull();
    // A frame that could not be processed is shown as it came, and then nothing is baked in.
    const int baked = ok ? m_fx.turnedNow() : 0;
    {
        std::lock_guard guard(m_lock);
        m_baked = baked;
    }
    const tandro::room::VideoFrame &shown = ok ? *processed : input;
    sink(shown, baked);
    if (watch)
        watch(frame, shown);
}

FxPreviewTap::Placement FxPreviewTap::place(const QRectF &host) const
{
    std::lock_guard guard(m_lock);
    return placement(m_baked, m_mirrored, host);
}

FxPreviewTap::Placement FxPreviewTap::placement(int baked, bool mirrored, const QRectF &host)
{
    Placement p;
    const bool swap = baked == 90 || baked == 270;
    // Bounds are given before the turn: with 90 baked in, a 640 × 360 host gets 360 × 640, which
    // fills the host once turned by -90 about its centre.
    p.bounds = swap ? QSizeF(host.height(), host.width()) : host.size();
    p.centre = host.center();
    p.rotationDeg = baked == 0 ? 0 : -double(baked);
    p.flip = mirrored;
    return p;
}
