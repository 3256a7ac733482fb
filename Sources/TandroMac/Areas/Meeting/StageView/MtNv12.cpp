#include "MtNv12.h"

#include "PictureConvert.h"

namespace MtNv12 {

// Every picture on the stage comes through here, up to 30 times a second each: the camera
// pictures' vector conversion (the same BT.601 studio range), not a per-pixel loop.
void toBgrx(const uint8_t *y, int yStride, const uint8_t *uv, int uvStride, int width, int height, uint8_t *out,
            int outStride)
{
    tandro::video::nv12PlanesToBgra(y, yStride, uv, uvStride, width, height, out, outStride);
}

} // namespace MtNv12
