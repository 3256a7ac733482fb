#pragma once
// The segmentation's time budgets and limits, the firm pass over person probabilities, and the
// environment switches that shape them. Plain functions; any thread.

#include <cstdint>

extern "C" {
// 0 the ms a segmentation model may take, 1 with the veto model, 2 with the edge model too,
// 3 the ms above which an accelerated model is tried on the CPU, 4 CPU threads per model,
// 5 and 6 the smallest and largest model input side; 0 for any other index.
double tdx_fx_oseg_budget(int32_t index);
// TANDRO_EDGE_BUDGET_MS when it is a number from 5 to 100 (read once), else 36 on the top
// tier and 12 otherwise.
double tdx_fx_edge_budget_ms(void);
int32_t tdx_fx_edge_fits(double general, double edge);
int32_t tdx_fx_edge_too_slow(double general, double edge);
// Whether a frame's aspect is within 12 % of the edge model's 512 x 288.
int32_t tdx_fx_edge_aspect_ok(int32_t width, int32_t height);
}

namespace tandro {

// The effects tier the budgets use: 0 Low, 1 Mid, 2 High; Mid until the tier is decided.
void segSetTier(int tier);
int segTier();
// The firm pass: p becomes clamp((p - 0.2) * 3.3333333, 0, 1), NaN becomes 0.
void segFirm(float *probs, int count);
// TANDRO_VB_FIRM: the firm pass is on unless the variable is exactly "0" (read once).
bool segFirmOn();
// TANDRO_VB_STAB: the stable path is off when the variable begins with '0' (read once).
bool segStableOn();

} // namespace tandro
