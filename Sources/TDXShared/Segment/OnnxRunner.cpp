#include "OnnxRunner.h"

#include <mutex>

namespace {

// Kept as one pair under a lock, so a runner installed while the camera runs is seen whole.
struct Runner
{
    tdx_fx_onnx_runner fn = nullptr;
    void *context = nullptr;
};
std::mutex g_runnerLock;
Runner g_runner;

Runner current()
{
    std::lock_guard guard(g_runnerLock);
    return g_runner;
}

} // namespace

extern "C" void tdx_fx_onnx_set_runner(tdx_fx_onnx_runner runner, void *context)
{
    std::lock_guard guard(g_runnerLock);
    g_runner = Runner{runner, context};
}

namespace tandro {

bool onnxRun(int id, const float *input, int inputCount, float *first, int firstCount, float *second, int secondCount)
{
    const Runner r = current();
    if (!r.fn || !input || !first)
        return false;
    try {
        return r.fn(r.context, id, input, inputCount, first, firstCount, second, secondCount) != 0;
    } catch (...) {
        return false;
    }
}

} // namespace tandro
