/*
 * Finds a face in camera pictures and keeps the latest result for the face effects. When the mesh
 * tracker accepts a picture, face() answers from it; otherwise it copies the picture for a
 * detector thread and returns at once with the last box found, if still fresh. loop() converts the
 * copy and detectOn() stores the box and face and passes fitted landmarks on. m_lock guards the
 * shared state, and m_busy admits one picture at a time. stop() ends the thread for good, as
 * m_quit is not cleared again.
 */
#include "FxFaceTracker.h"

#include "FaceDetect.h"
#include "FaceTracker.h"
#include "FxFaceFit.h"
#include "FxLib.h"
#include "FxOnnx.h"
#include "FxOnnxFace.h"
#include "SteadyClock.h"
#include "PictureConvert.h"
#include "TdxLog.h"

#include <QCoreApplication>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstring>

namespace {

using tandro::steadyMs;

} // namespace

FxFaceTracker &FxFaceTracker::shared()
{
    // Never destroyed: camera threads may still hand frames over while the program exits.
    static auto *t = [] {
        auto *tracker = new FxFaceTracker(FxOnnxFace::shared());
        // Its thread ends with the application object, before the program's statics go.
        qAddPostRoutine([] { shared().stop(); });
        return tracker;
    }();
    return *t;
}

void FxFaceTracker::stop()
{
    {
        std::lock_guard guard(m_lock);
        // Set under the lock, so face() cannot start a thread or queue a picture once this block
        // is left.
        m_quit = true;
    }
    m_wake.notify_all();
    // A thread cannot join itself, so a call from the detector thread skips the join. A second
    // stop() finds nothing left to join.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    std::lock_guard guard(m_lock);
    // A picture queued at quit is never taken up by loop(); clearing the flags here releases
    // anyone blocked in waitIdle().
    m_busy = m_job = false;
    m_wake.notify_all();
}

FxFaceTracker::FxFaceTracker(FxOnnxFace &mesh)
    : m_mesh(mesh)
    , m_clock(steadyMs)
{
}

FxFaceTracker::~FxFaceTracker()
{
    stop();
}

void FxFaceTracker::setClock(std::function<double()> clock)
{
    std::lock_guard guard(m_lock);
    // An empty function brings back the steady clock. Times from it are compared in milliseconds.
    m_clock = clock ? std::move(clock) : std::function<double()>(steadyMs);
}

std::optional<MtFaceBox> FxFaceTracker::face(const uint8_t *bgra, int width, int height, int stride)
{
    // The mesh tracker, when it runs, is the one source of faces.
    if (m_mesh.track(bgra, width, height, stride)) {
        tandro::fx::Face mesh;
        if (!tandro::onnxFaceCurrent(mesh) || !mesh.valid)
            return std::nullopt;
        float x0 = mesh.x[0], x1 = x0, y0 = mesh.y[0], y1 = y0;
        for (int i = 1; i < tandro::fx::kFacePoints; ++i) {
            x0 = std::min(x0, mesh.x[i]);
            x1 = std::max(x1, mesh.x[i]);
            y0 = std::min(y0, mesh.y[i]);
            y1 = std::max(y1, mesh.y[i]);
        }
        // The box spans the outermost mesh points: x from 100 to 300 gives centre 200 and width
        // 200.
        return MtFaceBox{(x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0};
    }
    std::lock_guard guard(m_lock);
    const double now = m_clock();
    const bool recent = now - m_lastFace < 2000;
    ++m_frameNo;
    // Every frame while a face was seen lately, else every third; never more than one job.
    if (bgra && width >= 64 && height >= 64 && width % 2 == 0 && height % 2 == 0 && stride >= 4 * width && !m_busy &&
        m_failures < 5 && !m_quit && (recent || m_frameNo % 3 == 1) && FxOnnx::has(FxOnnx::FaceDetector)) {
        m_bgra.resize(size_t(width) * size_t(height) * 4);
        // Rows are copied one by one to drop padding: at width 640 and stride 2688, 2560 bytes of
        // each row are kept.
        for (int y = 0; y < height; ++y)
            std::memcpy(m_bgra.data() + size_t(y) * size_t(width) * 4, bgra + size_t(y) * size_t(stride),
                        size_t(width) * 4);
        m_w = width;
        m_h = height;
        m_jobStamp = now;
        // m_job lasts until the thread picks the picture up, m_busy until its result is stored.
        // While m_busy is set, the size and buffer are not overwritten.
        m_busy = m_job = true;
        // The detector's thread starts with the first picture: the app starts with none.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { loop(); });
        m_wake.notify_all();
    }
    // This is the result of an earlier picture, since the one just queued is still to be examined.
    if (!m_face.valid || now - m_lastFace > kFreshMs)
        return std::nullopt;
    return m_box;
}

bool FxFaceTracker::current(tandro::fx::Face &out) const
{
    // Once the mesh tracker is ready its answer is final: when it has no valid face, the
    // detector's last one is not used instead.
    if (tdx_fx_oface_ready())
        return tandro::onnxFaceCurrent(out) && out.valid;
    std::lock_guard guard(m_lock);
    if (!m_face.valid || m_clock() - m_lastFace > kFreshMs)
        return false;
    out = m_face;
    return true;
}

void FxFaceTracker::waitIdle()
{
    std::unique_lock guard(m_lock);
    // Returns at once when no picture is in work. The detector thread waits on the same condition,
    // which is why wake-ups go to all waiters.
    m_wake.wait(guard, [this] { return !m_busy; });
}

int FxFaceTracker::detections() const
{
    std::lock_guard guard(m_lock);
    return m_detections;
}

bool FxFaceTracker::stopped() const
{
    std::lock_guard guard(m_lock);
    // After the fifth failure face() queues nothing more, so no later success can reset the count
    // and this stays true.
    return m_failures >= 5;
}

void FxFaceTracker::loop()
{
    std::vector<uint8_t> bgra, nv12;
    std::unique_lock guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_job || m_quit; });
        if (m_quit)
            return;
        m_job = false;
        // Swapping exchanges the buffers without copying pixels, and the swap back after detection
        // lets face() reuse the memory.
        std::swap(bgra, m_bgra);
        const int w = m_w, h = m_h;
        const double stamp = m_jobStamp;
        // Detection runs without the lock, so camera threads calling face() do not wait for it.
        guard.unlock();
        // NV12 takes one and a half bytes per pixel: 640 x 480 needs 460800 bytes.
        nv12.resize(size_t(w) * size_t(h) * 3 / 2);
        tdx_fx_bgra_to_nv12(bgra.data(), w * 4, w, h, nv12.data());
        detectOn(nv12, w, h, stamp);
        guard.lock();
        std::swap(bgra, m_bgra);
        m_busy = false;
        m_wake.notify_all();
    }
}

void FxFaceTracker::detectOn(const std::vector<uint8_t> &nv12, int width, int height, double stamp)
{
    // The thread's own detector: its buffers are reused from frame to frame.
    static thread_local tandro::face::Detector detector;
    std::optional<tandro::face::Roi> prior;
    {
        std::lock_guard guard(m_lock);
        // A fresh face narrows the search to its surroundings. The region is 1.5 times the longer
        // side, to leave room for movement: a box of 100 x 120 gives 180.
        if (m_face.valid && stamp - m_lastFace <= kFreshMs && m_w == width && m_h == height)
            prior = tandro::face::Roi{m_box.cx, m_box.cy, 1.5f * std::max(m_box.w, m_box.h), 0};
    }
    const uint8_t *luma = nv12.data(), *chroma = nv12.data() + size_t(width) * size_t(height);
    detector.fill(luma, width, chroma, width, width, height);
    auto found = detector.detect(prior ? &*prior : nullptr);
    // A face that moved beyond the prior region is searched for anew.
    if (!found && prior && detector.lastRunOk())
        found = detector.pickAgain(nullptr);
    std::lock_guard guard(m_lock);
    if (!detector.lastRunOk()) {
        // Testing for exactly 5 writes the log line once.
        if (++m_failures == 5)
            TdxLog::line(QStringLiteral("face: Vision failed five times in a row - face effects are off"));
        return;
    }
    // A run without a face is still a success and ends the row of failures. The last face is kept
    // and simply ages out.
    m_failures = 0;
    if (!found)
        return;
    const auto &d = *found;
    m_box = {d.cx, d.cy, d.w, d.h};
    tandro::fx::Face &f = m_face;
    f.valid = true;
    f.centerX = d.cx;
    f.centerY = d.cy;
    // Eyes at (100, 200) and (160, 280) are hypot(60, 80) = 100 pixels apart.
    f.eyeDistance = std::hypot(d.kx[1] - d.kx[0], d.ky[1] - d.ky[0]);
    f.roll = std::atan2(d.ky[1] - d.ky[0], d.kx[1] - d.kx[0]);
    f.seq += 1;
    // The time the picture was handed over, not the time detection ended, so a slow run does not
    // make a face look fresher.
    m_lastFace = stamp;
    ++m_detections;
    // The face effects follow the landmarks placed on the detected eyes, nose and mouth.
    const float eyes[4] = {d.kx[0], d.ky[0], d.kx[1], d.ky[1]};
    const float nose[2] = {d.kx[2], d.ky[2]};
    const float mouth[2] = {d.kx[3], d.ky[3]};
    const FxFaceFit::Fit placed = FxFaceFit::fit(eyes, nose, mouth);
    // The fit gives no points when the eyes coincide or lie in line with the mouth; the box and
    // face above are stored all the same.
    if (!placed.points.empty())
        tdx_fx_face_ingest(placed.points.data(), placed.counts.data(), width, height, placed.yaw, 0.f,
                           tdx_fx_now_ms());
}

// Works on a detector of its own and leaves the tracker's state alone. nullopt means the test
// could not run; a result with found unset means it ran and saw no face.
std::optional<FxFaceTracker::SelfTest> FxFaceTracker::selfTest(const uint8_t *nv12, size_t bytes, int width, int height,
                                                               int runs)
{
    if (!FxOnnx::has(FxOnnx::FaceDetector) || !nv12 || width < 2 || height < 2 ||
        bytes < size_t(width) * size_t(height) * 3 / 2)
        return std::nullopt;
    tandro::face::Detector detector;
    const uint8_t *chroma = nv12 + size_t(width) * size_t(height);
    std::optional<tandro::face::Detection> found;
    const int calls = std::max(runs, 1);
    const double t0 = tdx_fx_now_ms();
    for (int i = 0; i < calls; ++i) {
        if (!detector.fill(nv12, width, chroma, width, width, height))
            return std::nullopt;
        found = detector.detect(nullptr);
        if (!detector.lastRunOk())
            return std::nullopt;
    }
    SelfTest t;
    // An average over all runs, including the time to fill the detector. Zero or negative runs
    // count as one, so the division is sound.
    t.ms = (tdx_fx_now_ms() - t0) / calls;
    if (found) {
        t.found = true;
        // The roll from the picture's left eye to its right one, whichever the detector gave first.
        const int l = found->kx[0] <= found->kx[1] ? 0 : 1, r = 1 - l;
        t.eyeDistance = std::hypot(found->kx[r] - found->kx[l], found->ky[r] - found->ky[l]);
        t.roll = std::atan2(found->ky[r] - found->ky[l], found->kx[r] - found->kx[l]);
    }
    return t;
}
