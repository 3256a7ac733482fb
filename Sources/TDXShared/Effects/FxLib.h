#pragma once
// The effects library's plain function interface: catalogue, thumbnails, clock, log queue,
// performance tier, the live face, the face probe and the picture difference (the effects are
// drawn through FxEffect.h). Plain values and caller-owned buffers; failure only through return
// values. Every function may be called from any thread.

#include <cstdint>

extern "C" {
// Catalogue. Kinds: 0 frame, 1 prop, 2 animal, 3 avatar, 4 eyebrow, 5 moustache, 6 lip, 7 built-in background.
int32_t tdx_fx_count(int32_t kind);
const char *tdx_fx_id(int32_t kind, int32_t index);
const char *tdx_fx_name(int32_t kind, int32_t index);
int32_t tdx_fx_needs_face(int32_t kind, int32_t index);
int32_t tdx_fx_find(int32_t kind, const char *id);
// width x height x 4 bytes of premultiplied B, G, R, A; 1, or 0 with the destination untouched.
int32_t tdx_fx_thumb(int32_t kind, int32_t index, uint32_t rgb, int32_t width, int32_t height, uint8_t *dst);
uint32_t tdx_fx_avatar_background(int32_t avatar);
// Milliseconds on the steady clock since the library's first clock reading.
double tdx_fx_now_ms(void);
// Moves the oldest queued log line into the buffer; 1, or 0 when empty or the buffer is unusable.
int32_t tdx_fx_log_pop(char *dst, int32_t capacity);

// Performance tier: 0 Low, 1 Mid, 2 High.
int32_t tdx_fx_tier_decide(int32_t logicalCores, int32_t physicalCores, int32_t simd, int32_t gpu, uint64_t ramMB,
                           const char *envText, const char *settingText);
int32_t tdx_fx_tier_is_low(void);
int32_t tdx_fx_tier_source(void);

// The live face. points/counts: ten landmark regions of x, y pairs in picture pixels.
int32_t tdx_fx_face_ingest(const float *points, const int32_t *counts, int32_t width, int32_t height, float yaw,
                           float pitch, double stampMs);
void tdx_fx_face_miss(double stampMs);
void tdx_fx_face_reset(void);
double tdx_fx_face_age_ms(void);

// 27 floats: eye distance, roll, yaw, pitch, mouth, left eye, right eye, centre x, y, then
// x, y of landmarks 33, 263, 1, 152, 10, 61, 291, 21, 251.
int32_t tdx_fx_face_probe(const float *points, const int32_t *counts, int32_t width, int32_t height, float *record);
int32_t tdx_fx_diff(const uint8_t *first, const uint8_t *second, int32_t count, int32_t tolerance);
}

namespace tandro::sk {
// Queues one line for the app log (at most 64 waiting; later ones are dropped).
void Log(const wchar_t *text);
} // namespace tandro::sk
