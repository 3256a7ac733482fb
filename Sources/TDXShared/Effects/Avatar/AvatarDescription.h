#pragma once
// An avatar is a description, not a picture: head parts placed on a face plane in head units
// (x across, y up, skull centred at 0, 0), a garment and a few colours. The renderer turns it
// into shaded solids and surface marks that follow the tracked head.

#include <cstdint>
#include <vector>

namespace tandro::fx {

namespace PartKind {
enum : int32_t {
    Skull,
    Ear,
    Bump,
    Nose,
    Eye,
    Pupil,
    Brow,
    Blush,
    Mouth,
    Horn,
    Tuft,
    Patch,
    Whisker,
    Tongue,
    Teeth,
    Iris
};
} // namespace PartKind

namespace GarmentKind {
enum : uint32_t { None, Shirt, Hoodie, Sweater, Tee };
} // namespace GarmentKind

struct AvatarPart
{
    int32_t kind = PartKind::Skull;
    float x = 0.f, y = 0.f;
    float rx = 0.f, ry = 0.f, rz = 0.f; // half-extents
    float roll = 0.f;
    uint32_t color = 0;
    uint8_t mirror = 0; // drawn again at (-x, y) with -roll
    uint8_t jaw = 0;    // moves with the mouth opening
    uint8_t lid = 0;    // closes with the eye on its side
    float blend = 0.f;  // smooth-union radius into the surface below
    int32_t finish = 0; // 1 matte, 2 glossy, 3 fabric, 0 the kind's default
};

struct AvatarSpec
{
    const wchar_t *id = L"";
    const wchar_t *name = L"";
    uint32_t background = 0x1A1A1A;
    std::vector<AvatarPart> parts;
    uint32_t garment = GarmentKind::None;
    uint32_t garmentColor = 0x5B8DEF;
    uint32_t trimColor = 0xFFFFFF;
    uint32_t neckColor = 0; // 0: 90 % of the skull colour
};

} // namespace tandro::fx
