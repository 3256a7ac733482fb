#pragma once
// A still cartoon head and shoulders on a light background, and its 98 landmark points in
// the ten regions the face tracker hands over: the picture the effects gallery and self-test
// draw on instead of a camera. Same size, same result; any thread.

#include <cstdint>

extern "C" {
// Draws into a packed NV12 picture; 1, or 0 with nothing written for a null buffer, an odd
// size, a side below 64 or above 4096, or no memory.
int32_t tdx_fx_sample_face(uint8_t *nv12, int32_t width, int32_t height);
// 98 points as x, y pairs and the ten region sizes; 98, or 0 for a null pointer or a side below 64.
int32_t tdx_fx_sample_landmarks(int32_t width, int32_t height, float *points, int32_t *regionCounts);
}
