#pragma once
// The prop art cache: each art entry drawn once, on a thread of its own, into a chain of
// premultiplied BGRA levels with 8 x 8 tile occupancy, and the compositor that lays a level
// (or a blend of two) through an affine map onto an NV12 frame. Built mips never change and
// are kept for the life of the process; reading them needs no lock.

#include <cstdint>
#include <vector>

namespace tandro::fx::props {

struct Mip
{
    int levels = 0;
    int w[8] = {}, h[8] = {};
    std::vector<uint32_t> px[8]; // A << 24 | R << 16 | G << 8 | B, premultiplied
    int bw[8] = {}, bh[8] = {};  // 8 x 8 tiles across and down
    std::vector<uint8_t> occ[8]; // 1 where the tile or a neighbour holds paint
};

// Frame position (pixel centres) to level-0 texel coordinates (texel centres on integers):
// u = u0 + dudx X + dudy Y, v = v0 + dvdx X + dvdy Y.
struct Aff
{
    float u0, dudx, dudy, v0, dvdx, dvdy;
};

// The built mip of an art entry, or null after making sure its build has been started.
const Mip *ReadyMip(int art);
// Draws an art entry into a mip on the calling thread; false when it could not be built.
bool BuildMip(int art, Mip &out);
// Builds and publishes an entry now unless it is built already: for tools that must not wait on a thread.
const Mip *BuildMipNow(int art);

// opacity 0..256; lod is log2 of level-0 texels per frame pixel; u outside [clipU0, clipU1) is
// transparent (beyond +-30000 means unbounded); (x0, y0)-(x1, y1) holds everything drawn.
void BlendMip(uint8_t *frame, int width, int height, const Mip &mip, const Aff &aff, int opacity, float lod,
              float clipU0, float clipU1, float x0, float y0, float x1, float y1);

// Bilinear sample of a packed level at 16.16 texel coordinates; outside texels are clear.
uint32_t Bilin16(const uint32_t *px, int w, int h, int32_t u, int32_t v);

} // namespace tandro::fx::props
