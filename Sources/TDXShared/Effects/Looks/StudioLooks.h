#pragma once
// The studio looks' per-frame pieces below RenderStudio: the fade-in over frame times and the
// drawing of a look at a given strength, for the renderer and for tests that need a fixed
// strength or clock.

#include "FxArt.h"

#include <cstdint>

namespace tandro::fx::looks {

struct FadeState
{
    int64_t lastUs = 0;
    bool seen = false;
    float fade = 0;
};
// The look's strength 0..1 for a frame at nowUs (monotonic microseconds).
float FadeStep(FadeState &state, int64_t nowUs);

// Draws the parts of the look that are on at the strength; false when nothing could be drawn
// (no usable face, a face too small, a picture below 16 pixels).
bool DrawLook(const FxSettings &look, const Face &face, uint8_t *nv12, int width, int height, float strength);

// The frontal face the thumbnails are drawn on.
const Face &TemplateFace();

} // namespace tandro::fx::looks
