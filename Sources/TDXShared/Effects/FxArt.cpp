/*
 * Fits a sprite inside a rounded card, blends it over the card colour and writes premultiplied B,
 * G, R, A bytes, softening the card's edge by how much of each pixel it covers.
 */
#include "FxArt.h"

#include <algorithm>
#include <cmath>

namespace tandro::fx {

void canvas::ToThumb(const Sprite &sprite, int W, int H, uint32_t colour, std::vector<uint8_t> &out)
{
    if (W < 1 || H < 1) {
        out.clear();
        return;
    }
    out.assign(size_t(W) * size_t(H) * 4, 0);
    const double r = 0.16 * std::min(W, H);
    const double bg[3] = {double(colour & 0xFF), double(colour >> 8 & 0xFF), double(colour >> 16 & 0xFF)};
    const int sw = sprite.width, sh = sprite.height;
    // A sprite with no size or too few pixels is left out, and the plain card is still drawn.
    const bool placed = sw > 0 && sh > 0 && sprite.pixels.size() >= size_t(sw) * size_t(sh);
    double s = 1, ox = 0, oy = 0;
    if (placed) {
        // One scale for both axes keeps the proportions: a 200 x 100 sprite on a 100 x 100 card
        // gets 0.39 and covers 78 x 39 pixels from (11, 30.5).
        s = std::min(0.78 * H / sh, 0.78 * W / sw);
        ox = (W - s * sw) / 2;
        oy = (H - s * sh) / 2;
    }
    auto lane = [&](int x, int y, int k) -> double {
        // Texels outside the sprite read as transparent, so bilinear sampling fades its border.
        if (x < 0 || y < 0 || x >= sw || y >= sh)
            return 0;
        return double(sprite.pixels[size_t(y) * size_t(sw) + size_t(x)] >> (8 * k) & 0xFF);
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double qx = std::fabs(x + 0.5 - W / 2.0) - (W / 2.0 - 0.5 - r);
            const double qy = std::fabs(y + 0.5 - H / 2.0) - (H / 2.0 - 0.5 - r);
            // Signed distance to the rounded edge, negative inside. On a 100 x 100 card the middle
            // pixel of the left side gets 0, so half coverage, and the corner pixel about 6.6, so
            // none.
            const double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
            const double cov = std::clamp(0.5 - d, 0.0, 1.0);
            if (cov <= 0)
                continue;
            double px[4] = {bg[0], bg[1], bg[2], 255};
            if (placed) {
                const double u = (x + 0.5 - ox) / s - 0.5, v = (y + 0.5 - oy) / s - 0.5;
                if (u > -1 && v > -1 && u < sw && v < sh) {
                    const int u0 = int(std::floor(u)), v0 = int(std::floor(v));
                    const double fu = u - u0, fv = v - v0;
                    double sm[4];
                    for (int k = 0; k < 4; ++k)
                        sm[k] = (lane(u0, v0, k) * (1 - fu) + lane(u0 + 1, v0, k) * fu) * (1 - fv) +
                                (lane(u0, v0 + 1, k) * (1 - fu) + lane(u0 + 1, v0 + 1, k) * fu) * fv;
                    // The sprite's colours already carry their alpha, so only the card is scaled
                    // down here.
                    for (int k = 0; k < 3; ++k)
                        px[k] = px[k] * (1 - sm[3] / 255.0) + sm[k];
                }
            }
            uint8_t *o = out.data() + (size_t(y) * size_t(W) + size_t(x)) * 4;
            for (int k = 0; k < 4; ++k)
                o[k] = uint8_t(std::clamp(std::trunc(px[k] * cov + 0.5), 0.0, 255.0));
        }
}

} // namespace tandro::fx
