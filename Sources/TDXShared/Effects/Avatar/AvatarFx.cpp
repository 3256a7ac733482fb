// The avatar effect's entry points: the per-frame path that posts the pose to a worker and
// shows its newest finished frame, the synchronous path for stills, and thumbnails.
#include "AvatarPose.h"
#include "AvatarRaster.h"
#include "AvatarSample.h"
#include "FxArt.h"
#include "FxLib.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace tandro::fx {

namespace {

using namespace avatar;

// Atomic so that it can be switched while frames are being rendered; RenderAvatar reads it on each
// call.
std::atomic<bool> gSync{false};

// The renderer state of the process. The camera thread posts jobs and reads results; the
// worker renders; results pass through a three-slot exchange on `shared`.
struct Live
{
    std::mutex mutex;
    std::condition_variable jobReady;
    SpecCopy job;
    Pose jobPose;
    int32_t jobWidth = 0, jobHeight = 0;
    uint64_t jobSeq = 0;
    bool stop = false;

    std::vector<uint8_t> results[3];
    int32_t resultWidth[3] = {}, resultHeight[3] = {};
    // Holds a slot number in its low two bits and 4 as the mark of an unread result. Reader,
    // exchange and writer own one slot each, starting at 0, 1 and 2, and only ever swap them, so
    // no slot is read and written at once. The worker finishes slot 2, stores 6 and gets 1 to
    // write next; the reader then swaps in its 0 and gets 2.
    std::atomic<int32_t> shared{1};
    int32_t readIndex = 0, writeIndex = 2;

    bool threadStarted = false, threadFailed = false;
    Smoothing smoothing;

    Frame frame;
    Helper helper;
    SpecCopy workerCopy;
    // Separate from the worker's frame and copy, so a synchronous render cannot disturb one in
    // progress.
    Frame syncFrame;
    SpecCopy syncCopy;

    std::thread worker;
    std::mutex startLock; // the worker's start against its end at exit
    bool closing = false;

    // Setting closing under startLock first settles whether a worker exists: RenderAvatar either
    // has already stored the thread or will not start one. Setting stop under the mutex keeps the
    // wake-up from falling between the worker's check and its wait.
    void close()
    {
        {
            std::lock_guard lock(startLock);
            closing = true;
        }
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        jobReady.notify_all();
        if (worker.joinable())
            worker.join();
    }
};

// Never destroyed: camera threads may still call in while the process ends. Only the worker
// is stopped and joined then.
Live *LiveState()
{
    static Live *const live = new (std::nothrow) Live;
    static const struct Closer
    {
        ~Closer()
        {
            if (live)
                live->close();
        }
    } closer;
    return live;
}

void WorkerLoop(Live *live)
{
    const bool low = tdx_fx_tier_is_low() != 0;
    std::thread helperThread;
    if (low) {
        tandro::sk::Log(L"avatar: low tier - render <= 15 fps, no helper thread");
    } else if (std::thread::hardware_concurrency() > 3) {
        // Set before the thread starts and taken back if that fails, so RenderFrame gets a null
        // helper and the worker renders alone.
        live->helper.available = true;
        try {
            helperThread = std::thread([live] { live->helper.run(); });
        } catch (...) {
            live->helper.available = false;
        }
    }
    uint64_t seen = 0;
    Pose pose;
    for (;;) {
        int w = 0, h = 0;
        {
            std::unique_lock lock(live->mutex);
            // Compares sequence numbers instead of counting jobs: poses posted during a render
            // overwrite each other and only the newest is drawn.
            live->jobReady.wait(lock, [&] { return live->stop || live->jobSeq != seen; });
            if (live->stop)
                break;
            live->workerCopy = live->job;
            pose = live->jobPose;
            w = live->jobWidth;
            h = live->jobHeight;
            seen = live->jobSeq;
        }
        if (w < 16 || h < 16 || !live->frame.ensure(w, h))
            continue;
        const int wi = live->writeIndex;
        std::vector<uint8_t> &buffer = live->results[wi];
        const size_t bytes = size_t(w) * size_t(h) * 3 / 2;
        try {
            if (buffer.size() != bytes)
                buffer.resize(bytes);
        } catch (...) {
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        RenderFrame(live->frame, live->workerCopy, pose, buffer.data(),
                    live->helper.available ? &live->helper : nullptr);
        live->resultWidth[wi] = w;
        live->resultHeight[wi] = h;
        // Publishes the slot only after its pixels and size are written; the release order makes
        // them visible to the reader. The slot that comes back may hold a result nobody read,
        // which is then overwritten.
        live->writeIndex = live->shared.exchange(wi | 4, std::memory_order_acq_rel) & 3;
        if (low) {
            const auto until = start + std::chrono::milliseconds(66);
            std::unique_lock lock(live->mutex);
            // Fills the render up to 66 ms, about 15 frames a second. New jobs do not shorten the
            // wait; stop does.
            live->jobReady.wait_until(lock, until, [&] { return live->stop; });
        }
    }
    if (helperThread.joinable()) {
        live->helper.shutdown();
        helperThread.join();
    }
}

} // namespace

void AvatarFxSetSyncForTests(bool on)
{
    gSync = on;
}

void RenderAvatar(const AvatarSpec &spec, const Face *face, uint8_t *frame, int width, int height, uint64_t timeMs)
{
    if (!frame || width < 16 || height < 16)
        return;
    Live *live = LiveState();
    if (!live)
        return;
    const int W = width & ~1, H = height & ~1;
    bool tracked = false;
    const Pose target = TargetPose(face, W, H, tracked);
    // Runs for every frame, even if the pose is not posted below, so the smoothing sees the whole
    // sequence of times.
    const Pose smoothed = SmoothPose(live->smoothing, target, tracked, W, H, timeMs);
    const Pose pose = Animate(smoothed, tracked, timeMs);

    if (gSync.load() || live->threadFailed) {
        CopySpec(spec, live->syncCopy);
        if (!live->syncFrame.ensure(W, H))
            return;
        RenderFrame(live->syncFrame, live->syncCopy, pose, frame, nullptr);
        return;
    }

    // The caller never waits for the worker: if the lock is taken, this pose is skipped and the
    // next frame posts a newer one.
    std::unique_lock lock(live->mutex, std::try_to_lock);
    if (lock.owns_lock()) {
        CopySpec(spec, live->job);
        live->jobPose = pose;
        live->jobWidth = W;
        live->jobHeight = H;
        ++live->jobSeq;
        lock.unlock();
        live->jobReady.notify_one();
    }
    if (!live->threadStarted) {
        std::lock_guard start(live->startLock);
        if (live->closing)
            return;
        live->threadStarted = true;
        try {
            live->worker = std::thread(WorkerLoop, live);
        } catch (...) {
            live->threadFailed = true;
            return;
        }
    }
    // Swaps only when a new result is marked; otherwise the last one is shown again.
    if (live->shared.load(std::memory_order_acquire) & 4)
        live->readIndex = live->shared.exchange(live->readIndex, std::memory_order_acq_rel) & 3;
    const int ri = live->readIndex;
    const size_t bytes = size_t(W) * size_t(H) * 3 / 2;
    // A result of another size, or none yet, cannot be copied into this frame, so the flat
    // background is shown until the worker catches up.
    if (live->resultWidth[ri] == W && live->resultHeight[ri] == H && live->results[ri].size() == bytes)
        std::memcpy(frame, live->results[ri].data(), bytes);
    else
        FillFlat(frame, W, H, spec.background & 0xFFFFFF);
}

// Renders at three times the size and averages 3 by 3 samples per pixel. If the scene cannot be
// allocated, out keeps its full size and stays transparent.
void AvatarThumb(const AvatarSpec &spec, int width, int height, std::vector<uint8_t> &out)
{
    if (width < 1 || height < 1) {
        out.clear();
        return;
    }
    out.assign(size_t(width) * size_t(height) * 4, 0);
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SpecCopy> copy;
    const int W3 = 3 * width, H3 = 3 * height;
    try {
        scene = std::make_unique<Scene>();
        copy = std::make_unique<SpecCopy>();
        if (!scene->ensureBins(W3, H3))
            return;
    } catch (const std::bad_alloc &) {
        return;
    }
    CopySpec(spec, *copy);
    const float m = float(std::min(W3, H3));
    Pose pose;
    pose.cx = float(W3) / 2.f;
    pose.cy = 0.4f * float(H3);
    pose.size = m / 4.f;
    pose.yaw = 0.18f;
    pose.pitch = 0.04f;
    float top = 1.f;
    for (int i = 0; i < copy->count; ++i) {
        const AvatarPart &p = copy->parts[i];
        if (p.kind == PartKind::Ear || p.kind == PartKind::Horn || p.kind == PartKind::Tuft)
            top = std::max(top, p.y + p.ry);
    }
    if (top > 1.15f) {
        // Makes room for tall ears, horns and tufts. The bunny's ears reach 1.16 + 0.54 = 1.7, so
        // the head shrinks to about 0.8 and moves down. Up to a top of about 1.31 the factor stays
        // 1 and the head only moves.
        const float o = std::min(1.15f / top + 0.12f, 1.f);
        pose.size *= o;
        pose.cy += 0.1f * (1.f - o) * m + 0.35f * (top - 1.15f) * pose.size;
    }
    scene->vignette =
        VignetteFor(spec.background & 0xFFFFFF, float(W3) / 2.f, 0.4f * float(H3), float(W3), float(H3), true);
    BuildScene(*scene, *copy, pose, W3, H3);
    const Scene &sc = *scene;
    auto byte = [](float v) {
        return uint8_t(std::clamp(std::trunc(v * 255.f + 0.5f), 0.f, 255.f));
    };
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            float sum[4] = {};
            for (int b = 0; b < 3; ++b)
                for (int a = 0; a < 3; ++a) {
                    const float x = float(3 * i + a) + 0.5f, y = float(3 * j + b) + 0.5f;
                    // Samples outside the scene's box add nothing but still count in the division
                    // by 9, which softens the edge.
                    if (x < float(sc.boxLeft) || x >= float(sc.boxRight) || y < float(sc.boxTop) ||
                        y >= float(sc.boxBottom))
                        continue;
                    SampleOut s;
                    Sample(sc, x, y, s);
                    sum[0] += clamp01(s.r);
                    sum[1] += clamp01(s.g);
                    sum[2] += clamp01(s.b);
                    sum[3] += s.alpha;
                }
            const float alpha = clamp01(sum[3] / 9.f);
            uint8_t *o = out.data() + (size_t(j) * size_t(width) + size_t(i)) * 4;
            // Blue, green, red, alpha. Capping each colour at alpha keeps the pixel valid as
            // premultiplied.
            o[0] = byte(std::min(sum[2] / 9.f, alpha));
            o[1] = byte(std::min(sum[1] / 9.f, alpha));
            o[2] = byte(std::min(sum[0] / 9.f, alpha));
            o[3] = byte(alpha);
        }
}

} // namespace tandro::fx
