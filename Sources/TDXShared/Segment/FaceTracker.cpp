#include "FaceTracker.h"

#include "FaceDetect.h"
#include "FaceMeshRun.h"
#include "FaceSmooth.h"
#include "SegBudget.h"
#include "SteadyClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace tandro {

namespace {

constexpr float kSizes[3] = {0.75f, 0.55f, 1.0f};
constexpr int kMinRoi = 24;

std::mutex g_clockLock;
// The trial time the start takes (tests); negative measures.
std::atomic<double> g_trialForTests{-1.0};
std::function<double()> g_clock;

struct Job
{
    bool tracking = false;
    // Only the predicted region's box was copied: the detector, which reads the whole frame,
    // cannot run on it, so a lost face is searched for on the next frame's full copy.
    bool partial = false;
    face::Roi predicted;
    bool hasPointsRoi = false;
    face::Roi pointsRoi;
    double time = 0;
    uint64_t generation = 0;
    int width = 0, height = 0;
};

struct Result
{
    bool ready = false, found = false;
    double time = 0;
    uint64_t generation = 0;
    face::Mesh points;
};

} // namespace

double faceClockMs()
{
    {
        std::lock_guard guard(g_clockLock);
        if (g_clock)
            return g_clock();
    }
    return tandro::steadyMs();
}

struct FaceTracker::Impl
{
    std::mutex implLock, mainLock, handLock;
    std::condition_variable work, done;
    std::atomic<bool> started{false}, ready{false}, resetRequested{false};
    std::atomic<double> ms{0};
    std::atomic<int> failures{0};
    // Set by a start, read by the worker and the camera thread.
    std::atomic<bool> lowTier{false}, detectorOn{false};
    bool workerRunning = false; // under handLock

    // Hand-off, under handLock.
    Job job;
    bool pending = false, busy = false;
    Result result;
    double meshMs = 0;
    std::vector<uint8_t> copy;

    // Tracking, under mainLock.
    int width = 0, height = 0;
    uint64_t generation = 1;
    long frames = 0;
    bool tracking = false;
    face::Mesh raw{};
    double pointsTime = -1e12;
    face::Roi remembered;
    bool rememberedValid = false;
    double lastFace = -1e12, lastGood = -1e12, lastPost = -1e12;
    face::Smoother smooth;

    // The worker's own.
    face::MeshRun mesh;
    face::Detector detector;
    int seed = 0;

    void clearTracking()
    {
        tracking = false;
        rememberedValid = false;
        lastGood = lastFace = -1e12;
        smooth.reset();
    }
    void consume();
    face::Roi nextRoi(double f);
    void loop();
    bool landmarks(const face::Nv12View &view, const face::Roi &roi, face::Mesh &out);
    bool search(const Job &j, const face::Nv12View &view, face::Mesh &out);
};

void FaceTracker::Impl::consume()
{
    std::unique_lock hand(handLock);
    if (!result.ready)
        return;
    result.ready = false;
    if (result.generation != generation)
        return;
    if (!result.found) {
        tracking = false;
        return;
    }
    raw = result.points;
    const double t = result.time;
    hand.unlock();
    smooth.ingest(raw.x, raw.y, raw.z, t);
    pointsTime = lastFace = lastGood = t;
    tracking = true;
}

face::Roi FaceTracker::Impl::nextRoi(double f)
{
    face::Roi r = face::roiFromPoints(raw.x, raw.y, smooth.roiAngle());
    const float dt = std::clamp(float((f - pointsTime) / 1000.0), 0.f, 0.1f);
    r.cx += smooth.velocity(0) * dt;
    r.cy += smooth.velocity(1) * dt;
    r.angle += smooth.velocity(3) * dt;
    // Small changes keep the region still, so the mesh sees the same crop while the head rests.
    if (rememberedValid && std::fabs(r.angle - remembered.angle) < 0.035f &&
        std::hypot(r.cx - remembered.cx, r.cy - remembered.cy) < 0.025f * remembered.size &&
        std::fabs(r.size - remembered.size) < 0.04f * remembered.size)
        return remembered;
    remembered = r;
    rememberedValid = true;
    return r;
}

bool FaceTracker::Impl::landmarks(const face::Nv12View &view, const face::Roi &roi, face::Mesh &out)
{
    const auto o = mesh.landmarks(view, roi, out);
    if (o == face::MeshRun::Failed) {
        failures.fetch_add(1);
        return false;
    }
    failures.store(0);
    return o == face::MeshRun::Found;
}

bool FaceTracker::Impl::search(const Job &j, const face::Nv12View &view, face::Mesh &out)
{
    face::Roi first;
    if (!detectorOn) {
        const float side = float(std::min(j.width, j.height));
        first = {0.5f * float(j.width), 0.45f * float(j.height), side * kSizes[seed % 3], 0};
        ++seed;
    } else {
        const face::Roi *prior = j.tracking ? &j.predicted : j.hasPointsRoi ? &j.pointsRoi : nullptr;
        if (!detector.fill(view.luma, view.lumaStride, view.chroma, view.chromaStride, j.width, j.height))
            return false;
        const auto found = detector.detect(prior);
        if (!found || found->roi.size < kMinRoi)
            return false;
        first = found->roi;
    }
    if (!landmarks(view, first, out))
        return false;
    const float angle = std::atan2(out.y[263] - out.y[33], out.x[263] - out.x[33]);
    const face::Roi refined = face::roiFromPoints(out.x, out.y, angle);
    if (refined.size < kMinRoi)
        return true;
    face::Mesh second;
    if (landmarks(view, refined, second)) {
        out = second;
        return true;
    }
    return landmarks(view, first, out);
}

void FaceTracker::Impl::loop()
{
    face::Mesh points;
    for (;;) {
        std::unique_lock hand(handLock);
        work.wait(hand, [this] { return pending; });
        const Job j = job;
        pending = false;
        busy = true;
        hand.unlock();

        const face::Nv12View view{copy.data(), j.width, copy.data() + size_t(j.width) * size_t(j.height),
                                  j.width,     j.width, j.height};
        bool found = false, timed = false;
        double took = 0;
        if (j.tracking) {
            const auto t0 = std::chrono::steady_clock::now();
            found = timed = landmarks(view, j.predicted, points);
            took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
        if (!found && !j.partial)
            found = search(j, view, points);

        hand.lock();
        result.found = found;
        if (found)
            result.points = points;
        result.time = j.time;
        result.generation = j.generation;
        result.ready = true;
        busy = false;
        if (timed)
            meshMs = meshMs <= 0 ? took : 0.9 * meshMs + 0.1 * took;
        hand.unlock();
        done.notify_all();
    }
}

FaceTracker &FaceTracker::instance()
{
    // Never destroyed: its worker waits for frames to the end of the process.
    static auto *t = new FaceTracker;
    return *t;
}

FaceTracker::FaceTracker()
    : d(std::make_unique<Impl>())
{
}

bool FaceTracker::start(bool withDetector, std::string &status)
{
    if (d->started.exchange(true)) {
        status = "already started";
        return d->ready.load();
    }
    std::lock_guard guard(d->implLock);
    d->lowTier.store(segTier() == 0);
    d->detectorOn.store(withDetector);
    // Its own buffers: a worker left from an earlier start may still be running.
    face::MeshRun warm;
    std::fill(warm.input().begin(), warm.input().end(), 0.5f);
    for (int i = 0; i < 3; ++i)
        if (!warm.runAsIs()) {
            d->failures.fetch_add(1);
            status = "off - face landmarks could not run";
            return false;
        }
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        if (!warm.runAsIs()) {
            d->failures.fetch_add(1);
            status = "off - face landmarks could not run";
            return false;
        }
    double mean = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 5;
    if (const double trial = g_trialForTests.load(); trial >= 0)
        mean = trial;
    if (d->detectorOn) {
        face::Detector probe;
        probe.detect(nullptr);
        d->detectorOn.store(probe.lastRunOk());
    }
    char text[256];
    if (mean > 40) {
        d->detectorOn.store(false);
        std::snprintf(text, sizeof text, "off - face landmarks too slow on this PC (%.1f ms)", mean);
        status = text;
        return false;
    }
    {
        std::lock_guard main(d->mainLock);
        std::lock_guard hand(d->handLock);
        d->failures.store(0);
        d->meshMs = mean + 0.8;
        d->clearTracking();
        d->result.ready = false;
        d->generation += 1;
        if (!d->workerRunning) {
            d->workerRunning = true;
            std::thread([impl = d.get()] { impl->loop(); }).detach();
        }
    }
    d->ready.store(true);
    const char *detector = d->detectorOn ? "on" : "off (centre seeding)";
    if (d->lowTier)
        std::snprintf(text, sizeof text,
                      "ready - CPU, %.1f ms per face mesh (worker thread, low tier: 1 thread, mesh <= %.0f Hz, async + "
                      "prediction), detector %s, ORT %s",
                      mean, 10.0, detector, kVersionPlaceholder);
    else
        std::snprintf(text, sizeof text, "ready - CPU, %.1f ms per face mesh (worker thread, %s), detector %s, ORT %s",
                      mean, mean + 0.8 <= 6 ? "same-frame" : "async + prediction", detector, kVersionPlaceholder);
    status = text;
    return true;
}

bool FaceTracker::track(const OnnxFrame &frame, int width, int height, fx::Face &face)
{
    face.valid = false;
    if (!frame.luma || !frame.chroma || frame.lumaStride < width || frame.chromaStride < width || width < 64 ||
        height < 64 || width % 2 || height % 2 || !d->ready.load())
        return false;
    std::lock_guard main(d->mainLock);
    const auto c0 = std::chrono::steady_clock::now();
    {
        std::lock_guard hand(d->handLock);
        if (!d->workerRunning)
            return false;
    }
    if (d->resetRequested.exchange(false) || width != d->width || height != d->height) {
        d->generation += 1;
        d->width = width;
        d->height = height;
        d->clearTracking();
        d->frames = 0;
    }
    const long n = d->frames++;
    d->consume();

    std::unique_lock hand(d->handLock);
    const double meshMs = d->meshMs;
    const double f = faceClockMs();
    bool posted = false;
    if (!d->pending && !d->busy) {
        const bool recent = d->tracking || f - d->lastFace < 2000;
        const bool post = d->lowTier ? f - d->lastPost >= (recent ? 100 : 333) : recent || n % 3 == 0;
        if (post) {
            hand.unlock();
            Job j;
            j.tracking = d->tracking;
            if (d->tracking) {
                j.predicted = d->nextRoi(f);
            } else if (d->smooth.valid()) {
                j.pointsRoi = face::roiFromPoints(d->raw.x, d->raw.y, d->smooth.roiAngle());
                j.hasPointsRoi = true;
            }
            const size_t w = size_t(width), rows = size_t(height), crows = size_t(std::max(height / 2, 1));
            d->copy.resize(w * rows + w * crows);
            // A tracked face needs only the pixels its region's sampling reads, a fraction of a
            // frame that is over a megabyte at 720p.
            size_t x0 = 0, x1 = w, y0 = 0, y1 = rows;
            if (j.tracking) {
                const face::PixelBox box = face::sampledBox(j.predicted, width, height);
                if (!box.empty()) {
                    x0 = size_t(box.x0);
                    x1 = size_t(box.x1);
                    y0 = size_t(box.y0);
                    y1 = size_t(box.y1);
                    j.partial = x0 > 0 || y0 > 0 || x1 < w || y1 < rows;
                }
            }
            for (size_t y = y0; y < y1; ++y)
                std::memcpy(d->copy.data() + y * w + x0, frame.luma + y * size_t(frame.lumaStride) + x0, x1 - x0);
            for (size_t y = y0 / 2; y < std::min(crows, (y1 + 1) / 2); ++y)
                std::memcpy(d->copy.data() + w * rows + y * w + x0, frame.chroma + y * size_t(frame.chromaStride) + x0,
                            x1 - x0);
            j.time = f;
            j.generation = d->generation;
            j.width = width;
            j.height = height;
            hand.lock();
            d->job = j;
            d->lastPost = f;
            d->pending = true;
            posted = true;
            d->work.notify_one();
        }
    }
    // A fast mesh is waited for, so the face drawn is the one of this very frame.
    if (posted && d->job.tracking && meshMs <= 6 && !d->lowTier) {
        const auto wait = std::chrono::duration<double, std::milli>(std::min(1.6 * meshMs + 1.5, 9.0));
        d->done.wait_for(hand, wait, [&] { return d->result.ready && d->result.time == f; });
        hand.unlock();
        d->consume();
    } else {
        hand.unlock();
    }
    if (d->failures.load() >= 5) {
        d->ready.store(false);
        d->clearTracking();
        return false;
    }
    if (d->smooth.valid()) {
        if (f - d->lastFace > (d->lowTier ? 400 : 260)) {
            d->smooth.invalidate();
            d->lastFace = -1e12;
        } else {
            d->smooth.output(f);
        }
    }
    const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - c0).count();
    d->ms.store(0.95 * d->ms.load() + 0.05 * took);
    if (!d->smooth.valid())
        return false;
    face = d->smooth.face();
    return face.valid;
}

bool FaceTracker::ready() const
{
    return d->ready.load();
}

void FaceTracker::requestReset()
{
    d->resetRequested.store(true);
}

double FaceTracker::ms() const
{
    return d->ms.load();
}

double FaceTracker::meshMs() const
{
    std::lock_guard hand(d->handLock);
    return d->meshMs;
}

bool FaceTracker::lowTier() const
{
    return d->lowTier;
}

void FaceTracker::setTrialTimeForTests(double ms)
{
    g_trialForTests.store(ms);
}

void FaceTracker::setClockForTests(std::function<double()> clock)
{
    std::lock_guard guard(g_clockLock);
    g_clock = std::move(clock);
}

void FaceTracker::waitIdleForTests()
{
    std::unique_lock hand(d->handLock);
    d->done.wait(hand, [this] { return !d->pending && !d->busy; });
}

void FaceTracker::unstartForTests()
{
    std::lock_guard main(d->mainLock);
    d->ready.store(false);
    d->started.store(false);
    d->failures.store(0);
    d->clearTracking();
    std::unique_lock hand(d->handLock);
    d->done.wait(hand, [this] { return !d->pending && !d->busy; });
    d->result.ready = false;
    d->meshMs = 0;
}

} // namespace tandro
