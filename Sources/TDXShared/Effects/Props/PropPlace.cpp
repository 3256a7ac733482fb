/*
 * Turns face landmarks into an oriented frame measured in eye distances and draws art through it
 * onto a video frame. FacePose yields the Pose, PropLayers yields the Layers for a prop at a
 * moment, and DrawLayer projects a Layer with the Pose and hands BlendMip a map from frame pixels
 * to texels. BlendArt is the shorter way for art placed straight in frame pixels. Nothing is
 * remembered between calls. Both drawing functions draw nothing while ReadyMip returns null, so a
 * caller whose layers must appear together has to check each of them first.
 */
#include "PropPlace.h"

#include "PropArt.h"
#include "PropMip.h"

#include <algorithm>
#include <cmath>

namespace tandro::fx::props {

namespace {

// False for NaN and infinity as well as for magnitudes of 1e6 and up.
bool Sane(float v)
{
    return std::isfinite(v) && std::fabs(v) < 1e6f;
}

struct V3
{
    float x, y, z;
};

V3 Mean(const Face &f, int a, int b)
{
    return {(f.x[a] + f.x[b]) / 2, (f.y[a] + f.y[b]) / 2, (f.z[a] + f.z[b]) / 2};
}

struct Px
{
    float x, y;
};

// Parallel projection without a perspective divide: depth z moves a point by the picture part of
// the depth axis and never changes its size.
Px Project(const Pose &p, float x, float y, float z)
{
    return {p.mx + p.D * (x * p.ex + y * p.dx + z * p.nx), p.my + p.D * (x * p.ey + y * p.dy + z * p.ny)};
}

} // namespace

// Writes up to three entries to out, in drawing order, and returns how many. At t = 0 every sine
// below is zero, which gives the rest position.
int PropLayers(int prop, float t, Layer *out)
{
    if (!out || prop < 2 || prop > 11)
        return 0;
    auto flat = [](int art, float x, float y, float z, float ax, float ay, float roll, float size, bool stretch) {
        Layer l;
        l.art = art;
        l.x = x;
        l.y = y;
        l.z = z;
        l.ax = ax;
        l.ay = ay;
        l.roll = roll;
        l.size = size;
        l.stretch = stretch;
        return l;
    };
    auto wrap = [&](int art, float y, float z, float ax, float ay, float rx, float rz, float size, bool stretch) {
        Layer l = flat(art, 0, y, z, ax, ay, 0, size, stretch);
        l.mode = Wrap;
        l.rx = rx;
        l.rz = rz;
        return l;
    };
    // Hinged art takes size 1 and follows the face's length; q in DrawLayer is then 0.01 eye
    // distances per art unit.
    auto tilted = [&](int art, float y, float z, float ax, float ay, float tilt) {
        Layer l = flat(art, 0, y, z, ax, ay, 0, 1, true);
        l.mode = Tilt;
        l.tilt = tilt;
        return l;
    };
    switch (prop) {
    case 2:
        out[0] = flat(8, 0, 0.02f, -0.32f, 122, 26.8f, 0, 1, false);
        return 1;
    case 3:
        out[0] = flat(9, 0, -1.86f, 0.85f, 75, 132, 0.05f * std::sin(1.9f * t), 1, true);
        return 1;
    case 4:
        out[0] = wrap(10, -0.6f, -0.2f, 122, 31, 1.25f, 1.15f, 1, false);
        return 1;
    case 5:
        out[0] = flat(11, -0.04f, 0.95f, -0.45f, 14, 76, -0.42f, 1, false);
        return 1;
    case 6: {
        // The crown of the cap, the logo wrapped over it, then the brim.
        Layer crown = flat(12, 0, -0.52f, 0.55f, 125, 140, 0, 1.06f, true);
        crown.mode = Upright;
        out[0] = crown;
        // Same y, anchor and size as the crown, so the logo stays in register with it. Change one
        // and the other must follow.
        out[1] = wrap(19, -0.52f, -0.22f, 125, 140, 1.25f, 1.2f, 1.06f, true);
        out[2] = tilted(13, -0.62f, -0.18f, 125, 22, 0.4f);
        return 3;
    }
    case 7:
        out[0] = tilted(14, -2.22f + 0.03f * std::sin(2.2f * t), 0.85f, 118, 118, 0.42f);
        return 1;
    case 8:
        out[0] = wrap(15, 0.1f, -0.45f, 120, 8, 1.36f, 1.6f, 1.1f, false);
        return 1;
    case 9:
        out[0] = wrap(16, -1.72f, -0.1f, 95, 108, 1, 0.95f, 1, true);
        return 1;
    case 10: {
        const float size = 1 + 0.05f * std::sin(6 * t);
        // The anchors lie half an eye distance to either side of the origin, which is where the
        // eyes are. Both share one size, so they pulse together.
        out[0] = flat(17, -0.5f, 0, -0.15f, 55, 50, 0, size, false);
        out[1] = flat(17, 0.5f, 0, -0.15f, 55, 50, 0, size, false);
        return 2;
    }
    default:
        out[0] = flat(18, 0, -0.55f, 0.75f, 125, 190, 0, 1, true);
        return 1;
    }
}

// Builds three perpendicular unit axes: along the eyes, down the face, and their cross product
// into the picture. The result is assigned only on success, so a refused face leaves p as it was.
bool FacePose(const Face &f, int width, Pose &p)
{
    const V3 R = Mean(f, 33, 133), L = Mean(f, 263, 362);
    V3 e{L.x - R.x, L.y - R.y, L.z - R.z};
    const float g = std::sqrt(e.x * e.x + e.y * e.y);
    float D = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
    // Written as !(g >= 1) so that a NaN fails too; the divisions by D below rely on this.
    if (!std::isfinite(D) || D >= 1e6f || !(g >= 1))
        return false;
    // Depth claiming a yaw past 60 degrees is limited to twice the eye distance in the picture.
    if (D > 2 * g) {
        D = 2 * g;
        // Rescales the depth so the shortened axis still has length D. With g = 50 and e.z = 200,
        // D becomes 100 and e.z about 86.6, and 50² + 86.6² = 100².
        e.z = e.z * std::sqrt(3 * g * g) / (std::fabs(e.z) + 1e-6f);
    }
    if (D < 8 || D > float(width))
        return false;
    const V3 E{e.x / D, e.y / D, e.z / D};
    const V3 c{f.x[152] - f.x[10], f.y[152] - f.y[10], f.z[152] - f.z[10]};
    const float ce = c.x * E.x + c.y * E.y + c.z * E.z;
    // Subtracting the part of the face's long axis that runs along the eyes leaves a down axis
    // square to E.
    V3 u{c.x - ce * E.x, c.y - ce * E.y, c.z - ce * E.z};
    const float ul = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    // A remainder shorter than half the eye distance gives no reliable direction. The eye line
    // turned a quarter in the picture plane replaces it: E = (1, 0, 0) gives u = (0, 1, 0), down
    // in the picture.
    if (ul < D / 2 || !Sane(ul)) {
        const float el = std::sqrt(E.x * E.x + E.y * E.y);
        if (el < 1e-4f)
            return false;
        u = {-E.y / el, E.x / el, 0};
    } else {
        u = {u.x / ul, u.y / ul, u.z / ul};
    }
    const V3 n{E.y * u.z - E.z * u.y, E.z * u.x - E.x * u.z, E.x * u.y - E.y * u.x};
    // Down and depth turned about the eye line by 0.065 rad.
    const float ca = 0.99788827f, sa = 0.064954236f;
    // Rotating u and n together keeps them perpendicular. On a level frontal face the depth axis
    // gains about 0.065 downwards, so z = 0.85 at D = 100 shifts art some 5.5 pixels down.
    const V3 d{ca * u.x - sa * n.x, ca * u.y - sa * n.y, ca * u.z - sa * n.z};
    const V3 nn{sa * u.x + ca * n.x, sa * u.y + ca * n.y, sa * u.z + ca * n.z};
    const float mx = (R.x + L.x) / 2, my = (R.y + L.y) / 2;
    // Offset of landmark 2 below the eyes, in eye distances. Dividing by the squared picture
    // length of d undoes the foreshortening of a nodding head.
    const float pr = ((f.x[2] - mx) * d.x + (f.y[2] - my) * d.y) / (D * (d.x * d.x + d.y * d.y) + 1e-6f);
    // 0.6 counts as the normal length: an offset of 0.66 gives k = 1.1, and a stretched layer at y
    // = -1.86 moves to about -2.05. The clamp keeps a bad landmark from throwing art far off.
    const float k = Sane(pr) ? std::clamp(pr / 0.6f, 0.8f, 1.2f) : 1.f;
    for (float v : {E.x, E.y, E.z, d.x, d.y, d.z, nn.x, nn.y, nn.z, mx, my})
        if (!Sane(v))
            return false;
    // The down axis loses its z because projection needs just x and y; ez and nz stay for the
    // strip test in DrawLayer.
    p = {mx, my, D, k, E.x, E.y, E.z, d.x, d.y, nn.x, nn.y, nn.z};
    return true;
}

// Needs a pose accepted by FacePose, since p.D is a divisor here.
void DrawLayer(uint8_t *frame, int width, int height, const Layer &l, const Pose &p, int opacity)
{
    if (l.art < 0 || l.art >= kArtCount)
        return;
    const Mip *mip = ReadyMip(l.art);
    if (!mip)
        return;
    const ArtDef &def = kArt[l.art];
    const float q = l.size * 0.01f, o = def.scale;
    // Log2 of texels per frame pixel: art at 2 texels per unit with D = 50 and size 1 covers half
    // a pixel per unit, so 4 texels per pixel and a level of 2.
    const float lod = std::log2(std::max(o * 100 / (p.D * l.size), 1e-6f));
    const float y = l.stretch ? l.y * p.k : l.y;
    const int strips = l.mode == Wrap ? 12 : 1;
    const float cr = std::cos(l.roll), sr = std::sin(l.roll), st = std::sin(l.tilt), ct = std::cos(l.tilt);
    // Maps a point in art units to frame pixels; false means the layer has no usable direction in
    // the picture.
    auto corner = [&](float artX, float artY, Px &out) {
        const float lx = q * (artX - l.ax), ly = q * (artY - l.ay);
        switch (l.mode) {
        case Flat:
            out = Project(p, l.x + lx * cr - ly * sr, y + lx * sr + ly * cr, l.z);
            return true;
        case Tilt:
            // Points above the anchor have negative ly, so they go up by the sine and back into
            // the picture by the cosine. At tilt 0.4, ly = -0.5 gives y - 0.19 and z + 0.46.
            out = Project(p, l.x + lx, y + ly * st, l.z - ly * ct);
            return true;
        case Wrap: {
            // The sine undoes the asin, so x stays as drawn and the curve adds depth alone: rx =
            // 1.25, rz = 1.15 and lx = 0.75 give sin 0.6, cos 0.8 and z + 0.23. The clamp keeps
            // asin within its domain.
            const float phi = std::asin(std::clamp(lx / l.rx, -0.995f, 0.995f));
            out = Project(p, l.x + l.rx * std::sin(phi), y + ly, l.z + l.rz * (1 - std::cos(phi)));
            return true;
        }
        default: {
            // Upright art takes just its anchor from the 3D pose. The drawing turns with the eye
            // line in the picture and is not foreshortened.
            const float len = std::sqrt(p.ex * p.ex + p.ey * p.ey);
            if (len <= 1e-4f)
                return false;
            const float c = p.ex / len, s = p.ey / len, k = p.D * l.size * 0.01f;
            const Px at = Project(p, l.x, y, l.z);
            const float ux = artX - l.ax, uy = artY - l.ay;
            out = {at.x + k * (ux * c - uy * s), at.y + k * (ux * s + uy * c)};
            return true;
        }
        }
    };
    for (int j = 0; j < strips; ++j) {
        const float xa = def.w * float(j) / float(strips), xb = def.w * float(j + 1) / float(strips);
        if (l.mode == Wrap) {
            // A strip whose cylinder normal points away from the camera is behind the head.
            const float pm = std::asin(std::clamp(q * ((xa + xb) / 2 - l.ax) / l.rx, -0.995f, 0.995f));
            // The sine is divided by rx and the cosine by rz because the cross-section is an
            // ellipse, whose normal is not its radius.
            if ((std::sin(pm) / l.rx) * p.ez - (std::cos(pm) / l.rz) * p.nz > 0)
                continue;
        }
        // Three corners fix the affine map of a strip; the fourth follows as B + C - A.
        Px A, B, C;
        if (!corner(xa, 0, A) || !corner(xb, 0, B) || !corner(xa, def.h, C))
            continue;
        const float gax = (B.x - A.x) / (xb - xa), gay = (B.y - A.y) / (xb - xa);
        const float gbx = (C.x - A.x) / def.h, gby = (C.y - A.y) / def.h;
        const float det = gax * gby - gay * gbx;
        // A strip seen edge-on has almost no area and cannot be inverted. The negated test also
        // skips a NaN.
        if (!(std::fabs(det) > 1e-7f) || !Sane(det))
            continue;
        Aff aff;
        // Inverse of the 2x2 matrix of pixels per art unit, times texels per unit. The offsets
        // make corner A land on texel o * xa - 0.5, the half being the texel centre.
        aff.dudx = o * gby / det;
        aff.dudy = -o * gbx / det;
        aff.u0 = o * xa - 0.5f + o * (gbx * A.y - gby * A.x) / det;
        aff.dvdx = -o * gay / det;
        aff.dvdy = o * gax / det;
        aff.v0 = -0.5f + o * (gay * A.x - gax * A.y) / det;
        // Neighbouring strips get the same number at their shared seam, while the outer sides of
        // the art stay unbounded.
        const float cu0 = j == 0 ? -1e30f : xa * o - 0.5f, cu1 = j == strips - 1 ? 1e30f : xb * o - 0.5f;
        const float Dx = B.x + C.x - A.x, Dy = B.y + C.y - A.y;
        const float x0 = std::min({A.x, B.x, C.x, Dx}) - 2, x1 = std::max({A.x, B.x, C.x, Dx}) + 2;
        const float y0 = std::min({A.y, B.y, C.y, Dy}) - 2, y1 = std::max({A.y, B.y, C.y, Dy}) + 2;
        BlendMip(frame, width, height, *mip, aff, opacity, lod, cu0, cu1, x0, y0, x1, y1);
    }
}

void BlendArt(uint8_t *frame, int width, int height, int art, float ax, float ay, float px, float py, float scale,
              float opacity)
{
    if (art < 0 || art >= kArtCount || !std::isfinite(px) || !std::isfinite(py) || !(scale > 0.001f))
        return;
    const Mip *mip = ReadyMip(art);
    if (!mip)
        return;
    const ArtDef &def = kArt[art];
    const float o = def.scale, r = o / scale;
    // No rotation, so the cross terms are zero; pixel (px, py) maps to art point (ax, ay) in
    // texels, less half a texel.
    const Aff aff{ax * o - px * r - 0.5f, r, 0, ay * o - py * r - 0.5f, 0, r};
    // Same 0..256 range as DrawLayer: 0.5 becomes 128.
    const int op = opacity >= 1 ? 256 : int(std::max(opacity, 0.f) * 256 + 0.5f);
    const float x0 = px - ax * scale, y0 = py - ay * scale;
    BlendMip(frame, width, height, *mip, aff, op, std::log2(std::max(r, 1e-6f)), -1e30f, 1e30f, x0 - 2, y0 - 2,
             x0 + def.w * scale + 2, y0 + def.h * scale + 2);
}

} // namespace tandro::fx::props
