#pragma once
// Renders one NV12 avatar frame: a cached vignette background plane, and over it the scene
// sampled on 8-pixel block corners, refined where corners disagree, converted to NV12 band by
// band. A frame may be shared with one helper thread; Helper is used from two threads and
// guards its job fields with its mutex.

#include "AvatarScene.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tandro::fx::avatar {

struct FrameJob;

// One sample at a block corner or split point.
struct Corner
{
    float c[3] = {};
    uint32_t id = 0;
    float depth = 0.f;
};

struct Frame
{
    int32_t width = 0, height = 0;
    int32_t gridWidth = 0, gridHeight = 0;
    std::vector<float> gridColor;
    std::vector<uint32_t> gridId;
    std::vector<float> gridDepth;
    std::vector<float> rows; // two 8-row buffers: the caller's, then the helper's
    // Per row buffer, the points sampled in its current band (9 rows), valid where stamped.
    int32_t pointColumns = 0;
    std::vector<Corner> points;
    std::vector<uint32_t> pointStamps;
    uint32_t pointStamp[2] = {};
    std::vector<uint8_t> backgroundPlane;
    int32_t backgroundColor = -1;
    std::unique_ptr<Scene> scene;

    bool ensure(int width, int height);
};

struct Helper
{
    std::mutex mutex;
    std::condition_variable posted, finished;
    FrameJob *job = nullptr;
    int kind = 0; // 1 corner grid, 2 bands
    int from = 0, to = 0;
    float *scratch = nullptr;
    uint64_t postCount = 0, doneCount = 0;
    std::atomic<bool> available{false};
    bool stop = false;

    void post(FrameJob *job, int kind, int from, int to, float *scratch);
    void wait();
    // The helper thread's body: serves posted jobs until stopped or a job fails.
    void run();
    void shutdown();
};

void RenderFrame(Frame &frame, const SpecCopy &spec, const Pose &pose, uint8_t *out, Helper *helper);
// The avatar's flat background colour, shown until a rendered frame of the size is ready.
void FillFlat(uint8_t *nv12, int width, int height, uint32_t rgb);

} // namespace tandro::fx::avatar
