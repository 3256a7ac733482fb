#pragma once
// The item tables of the stickers, avatars, frame overlays, studio looks and built-in
// backgrounds, with plain drawings of each: enough for the catalogue, the thumbnails and the
// live path to have something of every item to show. Renderers draw into packed NV12 in place.

#include "Avatar/AvatarDescription.h"
#include "FxEffect.h"
#include "FxFace.h"

#include <cstdint>
#include <vector>

namespace tandro::fx {

struct Item
{
    const wchar_t *id = L"";
    const wchar_t *name = L"";
    int flag = 0;
};

struct Sprite
{
    std::vector<uint32_t> pixels; // B, G, R, A premultiplied, row-major
    int32_t width = 0;
    int32_t height = 0;
};

int AnimalCount();
Item AnimalItem(int index);
int PropCount();
Item PropItem(int index);
int AvatarCount();
const AvatarSpec &AvatarAt(int index);
int FrameCount();
Item FrameItem(int index);
int StudioEyebrowCount();
int StudioMoustacheCount();
Item StudioEyebrowItem(int index);
Item StudioMoustacheItem(int index);

void RenderAnimal(int index, const Face *face, uint8_t *nv12, int width, int height, uint64_t timeMs);
void RenderProp(int index, const Face *face, uint8_t *nv12, int width, int height, uint64_t timeMs);
void RenderAvatar(const AvatarSpec &avatar, const Face *face, uint8_t *nv12, int width, int height, uint64_t timeMs);
void RenderFrame(int index, uint8_t *nv12, int width, int height, uint64_t timeMs);
// Draws the look fields of the settings: brows, moustache and lips.
void RenderStudio(const FxSettings &look, const Face &face, uint8_t *nv12, int width, int height);
void AvatarFxSetSyncForTests(bool on);

void AnimalThumb(int index, int width, int height, std::vector<uint8_t> &out);
void PropThumb(int index, int width, int height, std::vector<uint8_t> &out);
void AvatarThumb(const AvatarSpec &avatar, int width, int height, std::vector<uint8_t> &out);
void FrameThumb(int index, int width, int height, std::vector<uint8_t> &out);
void StudioThumb(int part, int index, uint32_t rgb, int width, int height, std::vector<uint8_t> &out);

namespace canvas {
// Frames the sprite on a rounded square of the colour; transparent corners are all zero.
void ToThumb(const Sprite &sprite, int width, int height, uint32_t rgb, std::vector<uint8_t> &out);
} // namespace canvas

} // namespace tandro::fx

namespace tandro::fxbg {
int builtinCount();
const wchar_t *builtinName(int index);
void builtinImage(int index, int width, int height, std::vector<uint8_t> &out);
} // namespace tandro::fxbg
