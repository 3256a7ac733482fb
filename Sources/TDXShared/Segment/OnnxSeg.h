#pragma once
// The ONNX person segmentation core: one process-wide state behind one lock. The loader sizes
// and times the models and declares the pipeline ready; the camera path then hands each NV12
// frame to tdx_fx_oseg_frame and gets the person alpha at the frame's size. Models run through
// the runner hook (OnnxRunner.h): 0 segmentation, 1 veto, 2 edge. No call throws.

#include <cstdint>

extern "C" {
// Bits: 1 a matte was copied to `alpha` (width x height bytes, may be null), 2 the model ran on
// this frame, 4 no matte was made (keep the previous one); 0 nothing; -1 not ready.
int32_t tdx_fx_oseg_frame(const uint8_t *nv12, int32_t width, int32_t height, int32_t background, int32_t light,
                          int32_t autoFrame, uint8_t *alpha);
// The low-resolution person mask; sizes are filled whenever a mask exists.
int32_t tdx_fx_oseg_mask8(uint8_t *dst, int32_t dstLen, int32_t *outW, int32_t *outH);
int32_t tdx_fx_oseg_is_ready(void);
void tdx_fx_oseg_reset(void);
// The last frame's effects cost outside this core, 0..1000 ms.
void tdx_fx_oseg_note_cost(double ms);
// Mean ms of one frame call.
double tdx_fx_oseg_ms(void);

void tdx_fx_oseg_begin_load(void);
// Kind 0 segmentation, 1 veto, 2 edge at width x height (64..512); ms of one run or -1.
double tdx_fx_oseg_measure(int32_t kind, int32_t width, int32_t height, const char *provider);
void tdx_fx_oseg_drop(int32_t kind);
int32_t tdx_fx_oseg_edge_fits(double segMs, double vetoMs, double edgeMs);
int32_t tdx_fx_oseg_ready(const char *name, int32_t veto, int32_t edge, const char *vetoText, const char *edgeText,
                          char *out, int32_t outSize, double ms);
int32_t tdx_fx_oseg_status(char *out, int32_t outSize);
}

namespace tandro {

// Where the core's messages go; the app sets its log (any thread).
void osegSetLog(void (*sink)(const char *text));

// Read-only views for tests and diagnostics, taken under the lock.
struct OsegView
{
    int inW = 0, inH = 0, gridX = 0, gridY = 0, gridW = 0, gridH = 0, refW = 0, refH = 0;
    bool vetoOn = false, edgeOn = false, edgeMapReady = false, hasHistory = false, lowTier = false, stable = false,
         fineOn = false;
    int frameCount = 0, governorLevel = 0;
    double costMs = 0, segMs = 0;
};
OsegView osegView();

} // namespace tandro
