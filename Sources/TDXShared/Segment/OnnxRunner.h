#pragma once
// The one hook through which the segmentation and face cores run their models: the app
// installs a runner that executes a model by id on raw float buffers. Any thread.

#include <cstdint>

extern "C" {
// Model ids: 0 person segmentation, 1 veto, 2 edge, 3 face mesh, 4 face detector.
// Returns nonzero on success; `second` may be null (then `secondCount` is 0).
typedef int32_t (*tdx_fx_onnx_runner)(void *context, int32_t id, const float *input, int32_t inputCount, float *first,
                                      int32_t firstCount, float *second, int32_t secondCount);
void tdx_fx_onnx_set_runner(tdx_fx_onnx_runner runner, void *context);
}

namespace tandro {

// False when no runner is installed, a buffer is null, or the runner fails or throws.
bool onnxRun(int id, const float *input, int inputCount, float *first, int firstCount, float *second = nullptr,
             int secondCount = 0);

} // namespace tandro
