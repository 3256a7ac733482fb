// The 24 avatars: twelve animals, each in its own garment and in a hoodie. Built once, on
// first use, and read-only afterwards from any thread.
#include "FxArt.h"

#include <algorithm>
#include <iterator>

namespace tandro::fx {

namespace {

using namespace PartKind;

// What changes between two rows of the same animal. The strings are held as bare pointers, here
// and in the AvatarSpec made from them, so they must outlive the table; the literals in kRows do.
struct Wear
{
    const wchar_t *id;
    const wchar_t *name;
    uint32_t garment;
    uint32_t garmentColor;
    uint32_t trimColor;
};

// Bits for the flags argument of add. They combine with |, so a part that is both mirrored and
// moved by the mouth would pass 3.
constexpr uint8_t kMirror = 1, kJaw = 2;

using Parts = std::vector<AvatarPart>;

// Every part of every avatar goes through here. The arguments are positional and mostly floats, so
// a swapped pair still compiles: the order is position, half-extents, roll, colour, flags, blend,
// finish. The lid field is not set and keeps its default of 0. push_back may throw; Build catches
// it.
void add(Parts &v, int32_t kind, float x, float y, float rx, float ry, float rz, float roll, uint32_t color,
         uint8_t flags, float blend, int32_t finish)
{
    AvatarPart p;
    p.kind = kind;
    p.x = x;
    p.y = y;
    p.rx = rx;
    p.ry = ry;
    p.rz = rz;
    p.roll = roll;
    p.color = color;
    p.mirror = flags & kMirror ? 1 : 0;
    p.jaw = flags & kJaw ? 1 : 0;
    p.blend = blend;
    p.finish = finish;
    v.push_back(p);
}

// Adds the one Skull part and, when cheek is above 0, a mirrored pair of bumps in the same colour
// that blend into it. They sit at half the skull's width: a width of 1 and a cheek of 0.9 give x =
// ±0.5 and half-extents 0.306 by 0.252. A cheek of 0 adds no bumps.
void AddSkull(Parts &v, uint32_t color, float width, float cheek)
{
    add(v, Skull, 0.f, 0.f, width, 0.92f, 0.9f, 0.f, color, 0, 0.f, 0);
    if (cheek > 0.f)
        add(v, Bump, 0.5f * width, -0.36f, 0.34f * cheek, 0.28f * cheek, 0.14f, 0.3f, color, kMirror, 0.22f, 1);
}

void AddCheeks(Parts &v, float x, float y, uint32_t color, float scale)
{
    add(v, Blush, x, y, 0.12f * scale, 0.08f * scale, 0.04f, 0.f, color, kMirror, 0.f, 0);
}

// Stacks eye, iris and pupil as three mirrored parts, each smaller than the one before. The factor
// s scales sizes and the small offsets but not x and y, so a larger eye grows around its place.
// With s = 1.05 the half-widths are 0.1575 for the eye, 0.130 for the iris and 0.042 for a slit
// pupil. The offsets pull iris and pupil slightly down and towards the nose, on both sides because
// of the mirroring.
void AddEyes(Parts &v, float x, float y, float s, uint32_t eye, uint32_t iris, bool slit)
{
    add(v, Eye, x, y, 0.15f * s, 0.168f * s, 0.075f, 0.f, eye, kMirror, 0.f, 2);
    add(v, Iris, x - 0.006f * s, y - 0.006f * s, 0.124f * s, 0.14f * s, 0.06f, 0.f, iris, kMirror, 0.f, 2);
    if (slit)
        add(v, Pupil, x - 0.006f * s, y - 0.006f * s, 0.04f * s, 0.116f * s, 0.06f, 0.f, 0x1C1719, kMirror, 0.f, 2);
    else
        add(v, Pupil, x - 0.008f * s, y - 0.01f * s, 0.078f * s, 0.088f * s, 0.06f, 0.f, 0x1C1719, kMirror, 0.f, 2);
}

// The first part is the line of the closed mouth and carries no jaw flag; the opening, teeth and
// tongue do. Only widths scale with w. For y = -0.42 the opening is centred at -0.46 and reaches
// from -0.625 to -0.295, which holds the teeth at -0.35 near its upper edge and the tongue at
// -0.56 near its lower one.
void AddMouth(Parts &v, float y, float w)
{
    add(v, Mouth, 0.f, y, 0.075f * w, 0.016f, 0.03f, 0.f, 0x3A2228, 0, 0.f, 0);
    add(v, Mouth, 0.f, y - 0.04f, 0.15f * w, 0.165f, 0.05f, 0.f, 0x5A1E2A, kJaw, 0.f, 0);
    add(v, Teeth, 0.f, y + 0.07f, 0.1f * w, 0.034f, 0.05f, 0.f, 0xFBF8F2, kJaw, 0.f, 0);
    add(v, Tongue, 0.f, y - 0.14f, 0.105f * w, 0.075f, 0.05f, 0.f, 0xEE7D8E, kJaw, 0.f, 0);
}

// Fills in what does not depend on the face. A neck of 0 would select the fallback derived from
// the skull colour, so the builders pass an explicit colour.
AvatarSpec begin(const Wear &w, uint32_t neck)
{
    AvatarSpec s;
    s.id = w.id;
    s.name = w.name;
    s.garment = w.garment;
    s.garmentColor = w.garmentColor;
    s.trimColor = w.trimColor;
    s.background = 0xE3E3E6;
    s.neckColor = neck;
    // Room for the longest list below: the lion's, with 23 entries. A mirrored part is one entry,
    // not two.
    s.parts.reserve(40);
    return s;
}

AvatarSpec Cat(const Wear &w)
{
    AvatarSpec s = begin(w, 0xD08E52);
    Parts &v = s.parts;
    // The ear and the pink patch inside it share their roll and nearly their centre, so they have
    // to be moved or tilted together.
    add(v, Ear, 0.6f, 0.8f, 0.25f, 0.36f, 0.14f, -0.4f, 0xE9A35E, kMirror, 0.14f, 1);
    add(v, Patch, 0.59f, 0.8f, 0.13f, 0.23f, 0.06f, -0.4f, 0xF2A9B4, kMirror, 0.f, 0);
    AddSkull(v, 0xE9A35E, 1.f, 0.9f);
    // Parts on the centre line pass no mirror flag: at x = 0 the mirrored copy would land on the
    // part itself. The stripes to its sides are mirrored.
    add(v, Patch, 0.f, 0.7f, 0.045f, 0.16f, 0.04f, 0.f, 0xC27A3C, 0, 0.f, 0);
    add(v, Patch, 0.15f, 0.66f, 0.035f, 0.13f, 0.04f, -0.22f, 0xC27A3C, kMirror, 0.f, 0);
    add(v, Patch, 0.88f, 0.06f, 0.11f, 0.03f, 0.04f, 0.18f, 0xC27A3C, kMirror, 0.f, 0);
    add(v, Patch, 0.86f, -0.1f, 0.1f, 0.028f, 0.04f, -0.05f, 0xC27A3C, kMirror, 0.f, 0);
    add(v, Bump, 0.f, -0.42f, 0.26f, 0.17f, 0.18f, 0.f, 0xFBEFE2, 0, 0.12f, 1);
    // The two halves of the muzzle. At x = ±0.12 with a half-width of 0.18 they overlap across the
    // middle and blend into one shape with the chin bump before them.
    add(v, Bump, 0.12f, -0.29f, 0.18f, 0.145f, 0.2f, 0.f, 0xFBEFE2, kMirror, 0.13f, 1);
    AddCheeks(v, 0.56f, -0.16f, 0xF39A9A, 0.9f);
    AddEyes(v, 0.42f, 0.05f, 1.05f, 0x3E5A1E, 0x9CCB52, true);
    add(v, Nose, 0.f, -0.17f, 0.072f, 0.05f, 0.07f, 0.f, 0xE58A98, 0, 0.f, 2);
    add(v, Whisker, 0.4f, -0.25f, 0.19f, 0.008f, 0.02f, 0.1f, 0xFFFFFF, kMirror, 0.f, 0);
    add(v, Whisker, 0.41f, -0.33f, 0.19f, 0.008f, 0.02f, -0.06f, 0xFFFFFF, kMirror, 0.f, 0);
    AddMouth(v, -0.39f, 0.8f);
    return s;
}

AvatarSpec Dog(const Wear &w)
{
    // The pale neck continues the muzzle's tones. Left at 0, the neck would be a darker shade of
    // the tan skull instead.
    AvatarSpec s = begin(w, 0xE9DCCB);
    Parts &v = s.parts;
    AddSkull(v, 0xD9994E, 1.f, 0.f);
    add(v, Patch, 0.f, 0.4f, 0.12f, 0.42f, 0.05f, 0.f, 0xFAF4EC, 0, 0.f, 0);
    // Hanging ears: centred at only 0.1 and 0.54 in half-height, they reach from about -0.44 to
    // 0.64 before the tilt, beside the face rather than above it.
    add(v, Ear, 0.86f, 0.1f, 0.24f, 0.54f, 0.16f, 0.2f, 0x8A5530, kMirror, 0.12f, 1);
    add(v, Bump, 0.f, -0.33f, 0.44f, 0.3f, 0.28f, 0.f, 0xFAF4EC, 0, 0.16f, 1);
    add(v, Bump, 0.f, -0.55f, 0.22f, 0.11f, 0.14f, 0.f, 0xFAF4EC, 0, 0.1f, 1);
    add(v, Brow, 0.4f, 0.3f, 0.1f, 0.028f, 0.03f, 0.08f, 0xA86A34, kMirror, 0.f, 0);
    AddCheeks(v, 0.58f, -0.2f, 0xF2A090, 0.85f);
    AddEyes(v, 0.41f, 0.06f, 1.05f, 0x120C0C, 0x4A2A16, false);
    add(v, Nose, 0.f, -0.17f, 0.14f, 0.09f, 0.11f, 0.f, 0x2A1E1E, 0, 0.04f, 2);
    AddMouth(v, -0.42f, 1.05f);
    return s;
}

AvatarSpec Fox(const Wear &w)
{
    AvatarSpec s = begin(w, 0xF2E8DC);
    Parts &v = s.parts;
    add(v, Ear, 0.6f, 0.86f, 0.3f, 0.48f, 0.15f, -0.3f, 0xEC7A32, kMirror, 0.14f, 1);
    // The dark tip lies 0.24 above the ear's centre and 0.07 further out, which follows the ear's
    // tilt: 0.24 times tan 0.3 is about 0.07. A different roll needs a different offset.
    add(v, Patch, 0.67f, 1.1f, 0.14f, 0.17f, 0.07f, -0.3f, 0x3A2018, kMirror, 0.f, 0);
    add(v, Patch, 0.59f, 0.84f, 0.15f, 0.29f, 0.07f, -0.3f, 0xFBF3EA, kMirror, 0.f, 0);
    AddSkull(v, 0xEC7A32, 1.f, 0.f);
    add(v, Bump, 0.46f, -0.4f, 0.4f, 0.26f, 0.16f, 0.5f, 0xFBF3EA, kMirror, 0.2f, 1);
    add(v, Bump, 0.f, -0.33f, 0.28f, 0.25f, 0.36f, 0.f, 0xFBF3EA, 0, 0.16f, 1);
    add(v, Patch, 0.4f, 0.3f, 0.1f, 0.045f, 0.04f, 0.12f, 0xFBF3EA, kMirror, 0.f, 0);
    AddCheeks(v, 0.62f, -0.16f, 0xF59A8C, 0.8f);
    AddEyes(v, 0.41f, 0.04f, 1.f, 0x5A2A10, 0xD4842E, true);
    add(v, Nose, 0.f, -0.2f, 0.1f, 0.07f, 0.1f, 0.f, 0x1E1616, 0, 0.04f, 2);
    AddMouth(v, -0.44f, 0.85f);
    return s;
}

AvatarSpec Panda(const Wear &w)
{
    AvatarSpec s = begin(w, 0x34313A);
    Parts &v = s.parts;
    add(v, Ear, 0.68f, 0.74f, 0.27f, 0.25f, 0.16f, 0.f, 0x2A272B, kMirror, 0.14f, 1);
    AddSkull(v, 0xF6F5F2, 1.02f, 0.85f);
    // The dark patch surrounds the eye that AddEyes places at nearly the same point, 0.4 across.
    // Its half-extents of 0.26 by 0.33 leave a wide rim around the eye's 0.147 by 0.165; move the
    // two together.
    add(v, Patch, 0.4f, 0.04f, 0.26f, 0.33f, 0.05f, -0.55f, 0x2A272B, kMirror, 0.f, 0);
    add(v, Bump, 0.f, -0.33f, 0.34f, 0.25f, 0.24f, 0.f, 0xFFFFFF, 0, 0.16f, 1);
    AddCheeks(v, 0.64f, -0.26f, 0xF4A8B0, 0.85f);
    AddEyes(v, 0.4f, 0.05f, 0.98f, 0x120C0C, 0x3A2218, false);
    add(v, Nose, 0.f, -0.19f, 0.12f, 0.075f, 0.1f, 0.f, 0x2A272B, 0, 0.04f, 2);
    AddMouth(v, -0.4f, 0.9f);
    return s;
}

AvatarSpec Bunny(const Wear &w)
{
    AvatarSpec s = begin(w, 0xC6C2C9);
    Parts &v = s.parts;
    add(v, Ear, 0.4f, 1.16f, 0.22f, 0.54f, 0.16f, -0.16f, 0xDAD4DB, kMirror, 0.13f, 1);
    add(v, Patch, 0.39f, 1.18f, 0.11f, 0.4f, 0.07f, -0.16f, 0xF2A0B6, kMirror, 0.f, 0);
    AddSkull(v, 0xDAD4DB, 0.97f, 0.9f);
    add(v, Patch, 0.47f, -0.02f, 0.21f, 0.23f, 0.05f, 0.f, 0xF3F0F3, kMirror, 0.f, 0);
    add(v, Bump, 0.095f, -0.28f, 0.15f, 0.125f, 0.18f, 0.f, 0xF3F0F3, kMirror, 0.13f, 1);
    AddCheeks(v, 0.6f, -0.28f, 0xF59AB0, 1.05f);
    // One dark Eye part without iris or pupil, which is why AddEyes is not used here.
    add(v, Eye, 0.46f, 0.02f, 0.15f, 0.172f, 0.08f, 0.f, 0x141018, kMirror, 0.f, 2);
    add(v, Nose, 0.f, -0.17f, 0.068f, 0.048f, 0.07f, 0.f, 0xF08AA2, 0, 0.03f, 2);
    AddMouth(v, -0.36f, 0.75f);
    // Front teeth without the jaw flag, unlike the Teeth part from AddMouth, so they do not depend
    // on the mouth opening. At x = ±0.03 with a half-width of 0.028 a gap of 0.004 stays between
    // them.
    add(v, Teeth, 0.03f, -0.42f, 0.028f, 0.046f, 0.05f, 0.f, 0xFBF8F2, kMirror, 0.f, 0);
    return s;
}

AvatarSpec Bear(const Wear &w)
{
    AvatarSpec s = begin(w, 0x84522E);
    Parts &v = s.parts;
    add(v, Ear, 0.68f, 0.74f, 0.25f, 0.24f, 0.16f, 0.f, 0x9A6236, kMirror, 0.16f, 1);
    add(v, Patch, 0.67f, 0.73f, 0.13f, 0.12f, 0.07f, 0.f, 0xD7A577, kMirror, 0.f, 0);
    AddSkull(v, 0x9A6236, 1.02f, 0.9f);
    add(v, Bump, 0.f, -0.33f, 0.4f, 0.29f, 0.28f, 0.f, 0xE8C9A2, 0, 0.16f, 1);
    add(v, Brow, 0.4f, 0.3f, 0.1f, 0.03f, 0.03f, 0.08f, 0x6E4222, kMirror, 0.f, 0);
    AddCheeks(v, 0.6f, -0.2f, 0xE89080, 0.85f);
    AddEyes(v, 0.4f, 0.07f, 0.98f, 0x120C0C, 0x3A2218, false);
    add(v, Nose, 0.f, -0.18f, 0.13f, 0.09f, 0.11f, 0.f, 0x2E1C14, 0, 0.04f, 2);
    AddMouth(v, -0.43f, 1.f);
    return s;
}

AvatarSpec Koala(const Wear &w)
{
    AvatarSpec s = begin(w, 0x8A8F98);
    Parts &v = s.parts;
    add(v, Ear, 0.86f, 0.5f, 0.4f, 0.38f, 0.16f, 0.f, 0x9DA2AB, kMirror, 0.16f, 1);
    // The pale inner ear is a second Ear with its own depth and blend, not a flat Patch as on the
    // cat or the bear.
    add(v, Ear, 0.84f, 0.48f, 0.27f, 0.25f, 0.12f, 0.f, 0xF1EEF0, kMirror, 0.1f, 1);
    AddSkull(v, 0x9DA2AB, 1.f, 0.85f);
    add(v, Bump, 0.f, -0.46f, 0.34f, 0.19f, 0.16f, 0.f, 0xDCDDE2, 0, 0.14f, 1);
    AddCheeks(v, 0.6f, -0.22f, 0xF0A0AC, 0.85f);
    AddEyes(v, 0.42f, 0.09f, 0.9f, 0x120C0C, 0x2E2428, false);
    add(v, Nose, 0.f, -0.12f, 0.16f, 0.23f, 0.16f, 0.f, 0x34313A, 0, 0.06f, 2);
    AddMouth(v, -0.46f, 0.8f);
    return s;
}

AvatarSpec Owl(const Wear &w)
{
    AvatarSpec s = begin(w, 0x74503A);
    Parts &v = s.parts;
    add(v, Ear, 0.62f, 0.86f, 0.16f, 0.3f, 0.14f, -0.55f, 0x8E6040, kMirror, 0.14f, 1);
    AddSkull(v, 0x8E6040, 1.f, 0.f);
    // Two discs wide enough to meet: their inner edges lie at 0.38 - 0.4 = -0.02, just past the
    // centre line. They frame the eyes added below, whose scale of 1.22 gives a half-width of
    // 0.183.
    add(v, Bump, 0.38f, 0.04f, 0.4f, 0.42f, 0.12f, 0.f, 0xF0DCC0, kMirror, 0.14f, 1);
    add(v, Patch, 0.18f, -0.64f, 0.06f, 0.045f, 0.05f, 0.f, 0xC4935F, kMirror, 0.f, 0);
    add(v, Patch, 0.f, -0.74f, 0.06f, 0.045f, 0.05f, 0.f, 0xC4935F, 0, 0.f, 0);
    add(v, Brow, 0.36f, 0.44f, 0.2f, 0.05f, 0.05f, 0.04f, 0x6A4428, kMirror, 0.f, 0);
    AddEyes(v, 0.4f, 0.04f, 1.22f, 0x6A3A08, 0xF2A61C, false);
    AddCheeks(v, 0.66f, -0.26f, 0xF09A8C, 0.8f);
    add(v, Nose, 0.f, -0.16f, 0.085f, 0.15f, 0.14f, 0.f, 0xE89422, 0, 0.05f, 2);
    AddMouth(v, -0.36f, 0.6f);
    return s;
}

AvatarSpec Lion(const Wear &w)
{
    AvatarSpec s = begin(w, 0xD9A458);
    Parts &v = s.parts;
    // The mane is one large backing shape without blend, then a ring of tufts in two alternating
    // colours running from the crown down both sides to the chin.
    add(v, Tuft, 0.f, -0.02f, 1.3f, 1.24f, 0.4f, 0.f, 0xB0602C, 0, 0.f, 0);
    add(v, Tuft, 0.f, 1.1f, 0.34f, 0.26f, 0.3f, 0.f, 0xC8763A, 0, 0.22f, 1);
    add(v, Tuft, 0.48f, 1.f, 0.3f, 0.24f, 0.3f, -0.45f, 0xB0602C, kMirror, 0.22f, 1);
    add(v, Tuft, 0.88f, 0.7f, 0.34f, 0.26f, 0.3f, -0.95f, 0xC8763A, kMirror, 0.22f, 1);
    add(v, Tuft, 1.1f, 0.18f, 0.32f, 0.25f, 0.3f, -1.45f, 0xB0602C, kMirror, 0.22f, 1);
    // The roll jumps from -1.45 to 1.1 but the ring turns on steadily: less half a turn, 1.1 is
    // -2.04 and the next tuft's 0.6 is -2.54, which continues -0.45, -0.95, -1.45.
    add(v, Tuft, 1.02f, -0.4f, 0.34f, 0.26f, 0.3f, 1.1f, 0xC8763A, kMirror, 0.22f, 1);
    add(v, Tuft, 0.62f, -0.92f, 0.32f, 0.26f, 0.3f, 0.6f, 0xB0602C, kMirror, 0.22f, 1);
    add(v, Tuft, 0.f, -1.12f, 0.3f, 0.3f, 0.3f, 0.f, 0xC8763A, 0, 0.22f, 1);
    add(v, Ear, 0.66f, 0.76f, 0.23f, 0.21f, 0.18f, 0.f, 0xF0BC68, kMirror, 0.12f, 1);
    add(v, Patch, 0.65f, 0.76f, 0.11f, 0.1f, 0.07f, 0.f, 0xD98E48, kMirror, 0.f, 0);
    AddSkull(v, 0xF0BC68, 0.92f, 0.85f);
    add(v, Bump, 0.f, -0.33f, 0.38f, 0.27f, 0.28f, 0.f, 0xFCEBD0, 0, 0.16f, 1);
    add(v, Brow, 0.36f, 0.3f, 0.1f, 0.03f, 0.03f, 0.08f, 0xB06A30, kMirror, 0.f, 0);
    AddCheeks(v, 0.54f, -0.16f, 0xF29A80, 0.85f);
    AddEyes(v, 0.37f, 0.07f, 0.96f, 0x3A2008, 0xB07022, false);
    add(v, Nose, 0.f, -0.17f, 0.12f, 0.08f, 0.11f, 0.f, 0x7A3A22, 0, 0.04f, 2);
    AddMouth(v, -0.42f, 1.f);
    return s;
}

AvatarSpec Penguin(const Wear &w)
{
    AvatarSpec s = begin(w, 0x2C3240);
    Parts &v = s.parts;
    AddSkull(v, 0x2C3240, 1.f, 0.f);
    add(v, Patch, 0.3f, -0.02f, 0.4f, 0.52f, 0.06f, 0.25f, 0xFBFBFB, kMirror, 0.f, 0);
    add(v, Patch, 0.f, -0.42f, 0.56f, 0.42f, 0.06f, 0.f, 0xFBFBFB, 0, 0.f, 0);
    AddCheeks(v, 0.56f, -0.26f, 0xF6A0B0, 0.9f);
    AddEyes(v, 0.35f, 0.1f, 1.f, 0x120C0C, 0x2A2430, false);
    add(v, Bump, 0.f, -0.17f, 0.17f, 0.075f, 0.16f, 0.f, 0xF7A13A, 0, 0.05f, 2);
    // The bill replaces AddMouth, so there are no teeth. This lower edge stays in place, while the
    // opening and tongue after it carry the jaw flag. Their depths of 0.15 to 0.16 go with the
    // beak's 0.16, where AddMouth uses 0.05 or less.
    add(v, Mouth, 0.f, -0.25f, 0.12f, 0.035f, 0.16f, 0.f, 0xE08A24, 0, 0.f, 0);
    add(v, Mouth, 0.f, -0.3f, 0.13f, 0.1f, 0.15f, 0.f, 0x5A1E2A, kJaw, 0.f, 0);
    add(v, Tongue, 0.f, -0.36f, 0.08f, 0.05f, 0.16f, 0.f, 0xEE7D8E, kJaw, 0.f, 0);
    return s;
}

AvatarSpec Monkey(const Wear &w)
{
    AvatarSpec s = begin(w, 0x6A4026);
    Parts &v = s.parts;
    add(v, Ear, 0.98f, 0.02f, 0.26f, 0.27f, 0.16f, 0.f, 0x7E4C2C, kMirror, 0.12f, 1);
    add(v, Patch, 0.98f, 0.02f, 0.15f, 0.16f, 0.07f, 0.f, 0xE6B08A, kMirror, 0.f, 0);
    AddSkull(v, 0x7E4C2C, 0.96f, 0.f);
    add(v, Bump, 0.28f, 0.08f, 0.32f, 0.34f, 0.1f, 0.f, 0xF0CCA8, kMirror, 0.12f, 1);
    add(v, Bump, 0.f, -0.32f, 0.5f, 0.32f, 0.28f, 0.f, 0xF0CCA8, 0, 0.16f, 1);
    // A single tilted tuft of hair; with the mirror flag a second one would lean the other way.
    add(v, Tuft, 0.f, 0.86f, 0.1f, 0.18f, 0.12f, 0.3f, 0x7E4C2C, 0, 0.1f, 1);
    AddCheeks(v, 0.52f, -0.22f, 0xEE9A86, 0.8f);
    AddEyes(v, 0.3f, 0.08f, 1.f, 0x120C0C, 0x4A2810, false);
    // Nostrils: the mirrored pair at ±0.045 with a half-width of 0.03 leaves a gap of 0.03 in the
    // middle.
    add(v, Nose, 0.045f, -0.18f, 0.03f, 0.025f, 0.08f, 0.f, 0x6B3E22, kMirror, 0.f, 0);
    AddMouth(v, -0.4f, 1.25f);
    return s;
}

AvatarSpec Unicorn(const Wear &w)
{
    AvatarSpec s = begin(w, 0xEDE3EC);
    Parts &v = s.parts;
    add(v, Ear, 0.56f, 0.82f, 0.17f, 0.3f, 0.14f, -0.3f, 0xFBF6FA, kMirror, 0.12f, 1);
    add(v, Patch, 0.55f, 0.82f, 0.08f, 0.19f, 0.07f, -0.3f, 0xF8BED6, kMirror, 0.f, 0);
    AddSkull(v, 0xFBF6FA, 1.f, 0.f);
    // Three overlapping tufts form a forelock that sweeps from left to right. They are placed one
    // by one, unmirrored, so that each keeps its own colour and tilt.
    add(v, Tuft, -0.36f, 0.7f, 0.38f, 0.26f, 0.26f, 0.5f, 0xF79CC6, 0, 0.16f, 1);
    add(v, Tuft, -0.06f, 0.84f, 0.3f, 0.22f, 0.28f, 0.2f, 0x9CCFF6, 0, 0.16f, 1);
    add(v, Tuft, 0.26f, 0.8f, 0.26f, 0.2f, 0.26f, -0.25f, 0xB2E8C2, 0, 0.16f, 1);
    add(v, Horn, 0.f, 1.f, 0.11f, 0.32f, 0.2f, 0.f, 0xF6CC58, 0, 0.06f, 2);
    // The two bands of the horn. The upper one is narrower, 0.075 against 0.1, and both have to
    // move with the horn.
    add(v, Patch, 0.f, 0.96f, 0.1f, 0.022f, 0.06f, 0.15f, 0xE2A630, 0, 0.f, 0);
    add(v, Patch, 0.f, 1.08f, 0.075f, 0.018f, 0.06f, 0.15f, 0xE2A630, 0, 0.f, 0);
    add(v, Bump, 0.f, -0.4f, 0.36f, 0.3f, 0.28f, 0.f, 0xFCE2EC, 0, 0.16f, 1);
    AddCheeks(v, 0.58f, -0.18f, 0xF790B8, 0.9f);
    AddEyes(v, 0.4f, 0.05f, 1.02f, 0x3A2470, 0x8E66D8, false);
    add(v, Brow, 0.5f, 0.2f, 0.06f, 0.016f, 0.04f, -0.6f, 0x1C1719, kMirror, 0.f, 0);
    add(v, Patch, 0.085f, -0.32f, 0.035f, 0.024f, 0.06f, 0.f, 0xE29CB8, kMirror, 0.f, 0);
    AddMouth(v, -0.46f, 0.9f);
    return s;
}

using Builder = AvatarSpec (*)(const Wear &);

struct Row
{
    Wear wear;
    Builder build;
};

// The position of a row is the index AvatarAt takes, so inserting a row shifts every later avatar.
// Each animal has two neighbouring rows with one garment colour; the hoodie row comes second and
// uses the trim 0xF4F4F4.
const Row kRows[] = {
    {{L"cat", L"Cat Shirt", GarmentKind::Shirt, 0x4FB3BF, 0xE9F6F8}, Cat},
    {{L"cat-hoodie", L"Cat Hoodie", GarmentKind::Hoodie, 0x4FB3BF, 0xF4F4F4}, Cat},
    {{L"dog", L"Dog Tee", GarmentKind::Tee, 0x5FB89A, 0xFFFFFF}, Dog},
    {{L"dog-hoodie", L"Dog Hoodie", GarmentKind::Hoodie, 0x5FB89A, 0xF4F4F4}, Dog},
    {{L"fox", L"Fox Sweater", GarmentKind::Sweater, 0xC8393B, 0xF2E6D8}, Fox},
    {{L"fox-hoodie", L"Fox Hoodie", GarmentKind::Hoodie, 0xC8393B, 0xF4F4F4}, Fox},
    {{L"panda", L"Panda Shirt", GarmentKind::Shirt, 0x4E8A3A, 0xE6F0DE}, Panda},
    {{L"panda-hoodie", L"Panda Hoodie", GarmentKind::Hoodie, 0x4E8A3A, 0xF4F4F4}, Panda},
    {{L"bunny", L"Bunny Shirt", GarmentKind::Shirt, 0xEE8AA4, 0xFBE6EC}, Bunny},
    {{L"bunny-hoodie", L"Bunny Hoodie", GarmentKind::Hoodie, 0xEE8AA4, 0xF4F4F4}, Bunny},
    {{L"bear", L"Bear Sweater", GarmentKind::Sweater, 0x3D7DB0, 0xE8EEF4}, Bear},
    {{L"bear-hoodie", L"Bear Hoodie", GarmentKind::Hoodie, 0x3D7DB0, 0xF4F4F4}, Bear},
    {{L"koala", L"Koala Tee", GarmentKind::Tee, 0xE7B53C, 0xFFFFFF}, Koala},
    {{L"koala-hoodie", L"Koala Hoodie", GarmentKind::Hoodie, 0xE7B53C, 0xF4F4F4}, Koala},
    {{L"owl", L"Owl Sweater", GarmentKind::Sweater, 0x2F6B5E, 0xF0E4C8}, Owl},
    {{L"owl-hoodie", L"Owl Hoodie", GarmentKind::Hoodie, 0x2F6B5E, 0xF4F4F4}, Owl},
    {{L"lion", L"Lion Shirt", GarmentKind::Shirt, 0x6C4BA8, 0xECE6F6}, Lion},
    {{L"lion-hoodie", L"Lion Hoodie", GarmentKind::Hoodie, 0x6C4BA8, 0xF4F4F4}, Lion},
    {{L"penguin", L"Penguin Sweater", GarmentKind::Sweater, 0xE0563C, 0xFFFFFF}, Penguin},
    {{L"penguin-hoodie", L"Penguin Hoodie", GarmentKind::Hoodie, 0xE0563C, 0xF4F4F4}, Penguin},
    {{L"monkey", L"Monkey Tee", GarmentKind::Tee, 0xF0C419, 0x3A3A3A}, Monkey},
    {{L"monkey-hoodie", L"Monkey Hoodie", GarmentKind::Hoodie, 0xF0C419, 0xF4F4F4}, Monkey},
    {{L"unicorn", L"Unicorn Shirt", GarmentKind::Shirt, 0x9C7FE0, 0xF2ECFC}, Unicorn},
    {{L"unicorn-hoodie", L"Unicorn Hoodie", GarmentKind::Hoodie, 0x9C7FE0, 0xF4F4F4}, Unicorn},
};

// All or nothing: if an allocation or a builder throws, the result is an empty table, not a
// shortened one. As table() runs this once, an empty result stays for the life of the process.
std::vector<AvatarSpec> Build()
{
    std::vector<AvatarSpec> table;
    try {
        table.reserve(std::size(kRows));
        for (const Row &r : kRows)
            table.push_back(r.build(r.wear));
    } catch (...) {
        table.clear();
    }
    return table;
}

const std::vector<AvatarSpec> &table()
{
    // Never destroyed: camera threads may still draw an avatar while the program exits.
    static const std::vector<AvatarSpec> &t = *new std::vector<AvatarSpec>(Build());
    return t;
}

} // namespace

int AvatarCount()
{
    return int(table().size());
}

// Never fails on a bad index: with 24 rows, -1 gives the first avatar and 99 the last. The
// reference stays valid for the whole run, as the table is not changed after it is built.
const AvatarSpec &AvatarAt(int index)
{
    static const AvatarSpec empty{};
    const auto &t = table();
    // Has to come before the clamp, whose upper bound would be -1 and so below its lower bound of
    // 0.
    if (t.empty())
        return empty;
    return t[size_t(std::clamp(index, 0, int(t.size()) - 1))];
}

} // namespace tandro::fx
