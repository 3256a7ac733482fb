#pragma once
// The part painters of the animal stickers: each draws one part in its own part space (x right,
// y down, origin at the part's anchor) through the transform, only adding paint inside its box.

#include "StickerKit.h"

namespace tandro::fx::animals {

using Painter = void (*)(Img &, const Xf &);

// Shared small painters.
void PinkNose(Img &img, const Xf &xf, uint32_t top, uint32_t bottom, float size);
void WhiskersPart(Img &img, const Xf &xf, uint32_t colour, uint32_t halo);
void Sparkle(Img &img, const Xf &xf, float cx, float cy, float size, uint32_t colour);
void Tufts(Img &img, const Xf &xf, float x0, float y0, float x1, float y1, int count, Col col, float alpha);
void BlushPart(Img &img, const Xf &xf);
void Tongue(Img &img, const Xf &xf);

void DogEar(Img &img, const Xf &xf);
void DogNose(Img &img, const Xf &xf);
void BearEar(Img &img, const Xf &xf);
void BearNose(Img &img, const Xf &xf);
void ReindeerEar(Img &img, const Xf &xf);
void ReindeerNose(Img &img, const Xf &xf);
void PigEar(Img &img, const Xf &xf);
void PigNose(Img &img, const Xf &xf);
void BunnyEar(Img &img, const Xf &xf);
void BunnyNose(Img &img, const Xf &xf);
void WhiskersDark(Img &img, const Xf &xf);
void MouseEar(Img &img, const Xf &xf);
void MouseNose(Img &img, const Xf &xf);
void UnicornEar(Img &img, const Xf &xf);
void UnicornTop(Img &img, const Xf &xf);
void CatEar(Img &img, const Xf &xf);
void CatNose(Img &img, const Xf &xf);
void PandaEar(Img &img, const Xf &xf);
void PandaNose(Img &img, const Xf &xf);
void FoxEar(Img &img, const Xf &xf);
void FoxNose(Img &img, const Xf &xf);
void WhiskersLight(Img &img, const Xf &xf);
void KoalaEar(Img &img, const Xf &xf);
void KoalaNose(Img &img, const Xf &xf);

// One member of the glossy nose family: shadow, fill and a white highlight.
struct NoseRecipe
{
    float dy, sx0, sy0, sx1, sy1, shadowAlpha, minSoft;
    float fx0, fy0, fx1, fy1;
    uint32_t top, bottom;
    float g0, g1, bevel, rimWidth, spec;
    float hx, hy, hrx, hry, halpha;
};
template <class F> void NoseFamily(Img &img, const Xf &xf, F &&shape, const NoseRecipe &r)
{
    SoftShadow(img, xf, r.sx0, r.sy0, r.sx1, r.sy1, shape, 0, r.dy, shadowSoft(img, xf, r.minSoft), r.shadowAlpha);
    Fill(img, xf, r.fx0, r.fy0, r.fx1, r.fy1, shape, noseMat(r.top, r.bottom, r.g0, r.g1, r.bevel, r.rimWidth, r.spec));
    Blob(img, xf, r.hx, r.hy, r.hrx, r.hry, {1, 1, 1}, r.halpha, 3);
}

} // namespace tandro::fx::animals
