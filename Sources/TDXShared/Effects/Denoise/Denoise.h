#pragma once
// The camera picture denoiser and the background denoiser, over packed NV12 frames. Each keeps
// one process-wide state behind its own lock; every function may be called from any thread.

#include <cstdint>

extern "C" {
// Noise sigma of an 8-bit luma plane, or -1 when it cannot be estimated (null, a side below 64,
// a stride below the width, too few usable blocks). Leaves the filter's state alone.
float tdx_fx_noise_sigma(const uint8_t *luma, int32_t width, int32_t height, int32_t stride);
// Filters the frame in place over time; 1 when it changed it, 0 when not (first frame after a
// reset or a size change, too little noise, or a null frame, a side below 64 or odd).
int32_t tdx_fx_cam_denoise(uint8_t *nv12, int32_t width, int32_t height);
// The same from a packed `source` the camera still owns into `nv12`: 1 when `nv12` holds the
// filtered frame, 0 when it was not written.
int32_t tdx_fx_cam_denoise_from(const uint8_t *source, uint8_t *nv12, int32_t width, int32_t height);
// Forgets the history; the noise estimates stay.
void tdx_fx_cam_denoise_reset(void);

// Smooths the still background with its history; `matte` (width x height, 255 = person) or
// null. 1 when the filter ran (changed or not), 0 when switched off or refused (sides below 64
// or not a multiple of 4, the Low tier, TANDRO_BGDENOISE starting with "0", over its budget).
int32_t tdx_fx_bg_denoise(uint8_t *nv12, int32_t width, int32_t height, const uint8_t *matte, float sigma);
void tdx_fx_bg_denoise_enable(int32_t on);
void tdx_fx_bg_denoise_reset(void);

}
