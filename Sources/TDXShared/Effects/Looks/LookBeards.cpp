// Moustaches and beards: one or two bands laid out from the face frame, filled softly, with a
// shadow on the upper lip and hundreds of hairs, or a dotted fill for stubble.
#include "LookShapes.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tandro::fx::looks {

namespace {

// Draws one facial hair style into a layer and blends it onto the target. DrawMoustache has the
// Build functions lay out one or two bands from the face frame, opens the layer over their bounds
// with Begin, fills the bands, adds the lip shadow and hairs, and ends with Flush; that order
// matters, since everything between works on the opened layer. Sizes are fractions of fr.E or
// fr.H, so the result scales with the face. Hair placement is keyed by a fixed seed and not by
// time, so the same hairs return on each call.
constexpr int kN = 24;
constexpr float kPi = std::numbers::pi_v<float>;

const wchar_t *const kIds[kMoustacheCount] = {L"chevron", L"handlebar", L"pencil", L"goatee", L"beard", L"stubble"};
const wchar_t *const kNames[kMoustacheCount] = {L"Chevron", L"Handlebar",  L"Pencil",
                                                L"Goatee",  L"Full beard", L"Stubble"};

// A band between two edges. Points with the same index face each other, and index i stands for t =
// i / 23 along the band. The number 23 is written out as kN - 1 in the functions below, so a new
// kN needs those changed too.
struct Strip
{
    V2 upper[kN], lower[kN];
};

// length is a fraction of fr.H and width of fr.E; fan and jitter are degrees; maxLength is a
// multiple of the band's local width, bend a share of the hair's own length. A zero in flow,
// downPull, edgeDensity or endDensity switches that effect off. The tables below fill the fields
// by position.
struct HairParams
{
    int count;
    float fan, length, width, maxLength, flow, downPull, alpha, edgeDensity, endDensity, jitter, bend;
};

const HairParams kChevron{520, 120, 0.095f, 0.0105f, 0.8f, 0, 0, 0.62f, 0.45f, 0.6f, 26, 0.5f};
const HairParams kHandlebar{460, 40, 0.1f, 0.01f, 2.5f, 0.85f, 0, 0.78f, 0, 0.3f, 16, 0.25f};
const HairParams kPencil{200, 60, 0.045f, 0.0085f, 1.4f, 0.75f, 0, 0.75f, 0, 0.5f, 14, 0.2f};
const HairParams kGoateeChin{520, 30, 0.085f, 0.0105f, 0.7f, 0, 0.35f, 0.6f, 0.25f, 0.6f, 32, 0.55f};
const HairParams kGoateeMoustache{420, 120, 0.09f, 0.0105f, 0.8f, 0, 0, 0.62f, 0.45f, 0.6f, 26, 0.5f};
const HairParams kBeard{880, 0, 0.09f, 0.0115f, 0.6f, 0, 0.55f, 0.7f, 0.5f, 0, 36, 0.7f};
const HairParams kBeardMoustache{420, 120, 0.09f, 0.0105f, 0.8f, 0, 0, 0.62f, 0.45f, 0.5f, 26, 0.5f};

void BuildChevron(const FaceFrame &fr, float reach, float drop, float extend, float endDrop, Strip &s)
{
    for (int i = 0; i < kN; ++i) {
        const float t = float(i) / 23.f, e = 2.f * std::fabs(t - 0.5f);
        const V2 P = Curve(fr.upperLip, 11, -extend + t * (1.f + 2.f * extend));
        const V2 lower = P + fr.down * (fr.H * (drop + e * e * e * endDrop));
        const float height = std::clamp((dot(lower - fr.noseBase, fr.down) - 0.02f * fr.H) * reach, 0.f, 0.42f * fr.H);
        s.lower[i] = lower;
        // The height falls to zero at both ends, which closes the band. At t = 1 the float sine of
        // kPi is slightly negative, and pow would turn that into NaN without the max.
        s.upper[i] = lower - fr.down * (height * std::pow(std::max(std::sin(kPi * t), 0.f), 0.45f));
    }
}

void BuildBeard(const FaceFrame &fr, float base, float chin, float inset, Strip &s)
{
    const float E = fr.E;
    const V2 L0 = fr.jaw[0] + unit(fr.centre - fr.jaw[0], V2{1, 0}) * (inset * E);
    const V2 R0 = fr.jaw[20] + unit(fr.centre - fr.jaw[20], V2{1, 0}) * (inset * E);
    const V2 o = fr.down * (0.045f * E);
    for (int i = 0; i < kN; ++i) {
        const float t = float(i) / 23.f;
        const V2 J = Curve(fr.jaw, 21, t);
        const float sn = std::sin(kPi * t);
        s.lower[i] = J + unit(J - fr.centre, fr.down) * (E * (base + chin * sn * sn));
        // The upper edge comes in three parts: from the inset jaw end to the lip corner, along the
        // lower lip, and back out on the other side. The targets lie half a lip segment beyond the
        // corners, matching the -0.05 and 1.05 at which the middle part starts and ends. The sine
        // term is zero at both ends of a side part, so it does not disturb the joins.
        if (t <= 0.3f) {
            const float u = t / 0.3f;
            const V2 target = fr.lowerLip[0] + (fr.lowerLip[0] - fr.lowerLip[1]) * 0.5f + o;
            s.upper[i] = L0 + (target - L0) * tandro::smoothstep(u) + fr.down * (0.05f * E * std::sin(kPi * u));
        } else if (t >= 0.7f) {
            const float u = (1.f - t) / 0.3f;
            const V2 target = fr.lowerLip[10] + (fr.lowerLip[10] - fr.lowerLip[9]) * 0.5f + o;
            s.upper[i] = R0 + (target - R0) * tandro::smoothstep(u) + fr.down * (0.05f * E * std::sin(kPi * u));
        } else {
            s.upper[i] = Curve(fr.lowerLip, 11, (t - 0.3f) * 1.1f / 0.4f - 0.05f) + o;
        }
    }
}

void BuildHandlebar(const FaceFrame &fr, Strip &s)
{
    const float lift = 0.02f * fr.H + 0.3f * std::max(0.05f * fr.E, dot(fr.upperLip[5] - fr.noseBase, fr.down));
    V2 S[kN];
    for (int i = 0; i < kN; ++i) {
        const float u = 1.52f * float(i) / 23.f - 0.26f;
        if (u >= 0 && u <= 1) {
            S[i] = Curve(fr.upperLip, 11, u) - fr.down * lift;
        } else {
            // Beyond the lip corners w runs from 0 to 1. The outward step slows down while the
            // upward step speeds up, which makes the curl; at w = 1 the tip is 0.385 of halfMouth
            // further out and 0.24 of fr.H higher.
            const float w = u < 0 ? -u / 0.26f : (u - 1.f) / 0.26f;
            const float k = u < 0 ? -1.f : 1.f;
            const V2 m = Curve(fr.upperLip, 11, u < 0 ? 0.f : 1.f);
            S[i] = m - fr.down * lift + fr.axis * (k * 0.55f * fr.halfMouth * (w - 0.3f * w * w * w)) -
                   fr.down * (0.24f * fr.H * std::pow(w, 2.2f));
        }
    }
    // Needs the whole spine first, because each tangent is taken from the points on both sides.
    for (int i = 0; i < kN; ++i) {
        const V2 tg = unit(S[std::min(i + 1, 23)] - S[std::max(i - 1, 0)], fr.axis);
        V2 nu{tg.y, -tg.x};
        // Turns the normal upwards, so that upper really is the upper edge wherever the spine
        // bends.
        if (dot(nu, fr.down) > 0)
            nu = nu * -1.f;
        const float hw =
            0.5f * fr.H * (0.014f + 0.13f * (1.f - tandro::smoothstep((2.f * std::fabs(float(i) / 23.f - 0.5f) - 0.1f) / 0.9f)));
        s.upper[i] = S[i] + nu * hw;
        s.lower[i] = S[i] - nu * hw;
    }
}

void BuildPencil(const FaceFrame &fr, Strip &s)
{
    for (int i = 0; i < kN; ++i) {
        const float o = float(i) / 23.f;
        const V2 P = Curve(fr.upperLip, 11, 0.03f + 0.94f * o);
        const V2 lower = P - fr.down * (0.014f * fr.H);
        // The exponential thins the line under the nose. The samples nearest the middle, at 0.478
        // and 0.522, keep about 0.55 of their thickness.
        const float thick = 0.042f * fr.H * std::pow(std::max(std::sin(kPi * o), 0.f), 0.35f) *
                            (1.f - 0.6f * std::exp(-((o - 0.5f) / 0.04f) * ((o - 0.5f) / 0.04f)));
        s.lower[i] = lower;
        s.upper[i] = lower - fr.down * thick;
    }
}

void BuildChin(const FaceFrame &fr, Strip &s)
{
    const V2 *chin = fr.jaw + 8;
    for (int i = 0; i < kN; ++i) {
        const float o = float(i) / 23.f;
        const V2 up = Curve(fr.lowerLip, 11, 1.08f * o - 0.04f) + fr.down * (0.03f * fr.H);
        const V2 from = up + fr.down * (0.02f * fr.H);
        const V2 to = Curve(chin, 5, o) + fr.down * (0.04f * fr.H);
        s.upper[i] = up;
        // At the ends the lower edge is just 0.02 of fr.H below the upper one, and in the middle
        // it reaches past the chin, giving a rounded patch.
        s.lower[i] = from + (to - from) * std::pow(std::max(std::sin(kPi * o), 0.f), 0.6f);
    }
}

// Walks through numbered candidates and keeps some of them until n hairs are accepted or 3 *
// hp.count have been tried. n shrinks with the face: E = 60 and a count of 520 give 367.
// Acceptance does not depend on face size, so a smaller face gets the first hairs of the same
// sequence and not a new pattern.
void StripHairs(Layer &layer, const FaceFrame &fr, const Strip &s, uint32_t seed, const HairParams &hp)
{
    const float E = fr.E, H = fr.H;
    const int n = int(std::clamp(E / 85.f, 0.45f, 1.f) * float(hp.count));
    if (hp.count < 1 || n < 1)
        return;
    const float wr = std::max(hp.width * E, 0.7f);
    const uint32_t key = seed * 0x9E3779B1u;
    const float phase = float(seed & 7u);
    auto mid = [&](float t) {
        const float x = std::clamp(t, 0.f, 1.f) * 23.f;
        const int k = std::clamp(int(x), 0, 22);
        const float f = x - float(k);
        const V2 u = s.upper[k] + (s.upper[k + 1] - s.upper[k]) * f, l = s.lower[k] + (s.lower[k + 1] - s.lower[k]) * f;
        return (u + l) * 0.5f;
    };
    int accepted = 0;
    for (uint32_t j = 0; accepted < n && j < uint32_t(3 * hp.count); ++j) {
        const Candidate cd = Sample(key, j, 0.03f);
        const float t = cd.t, v = cd.v;
        const float dt =
            hp.endDensity > 0 ? 1.f + hp.endDensity * (std::sqrt(std::max(std::sin(kPi * t), 0.f)) - 1.f) : 1.f;
        const float dv = hp.edgeDensity > 0 ? 0.25f + 0.75f * tandro::smoothstep(v / hp.edgeDensity) : 1.f;
        if (Hash(cd.state, salt::kAccept) > dt * dv)
            continue;
        // Counted before the width test below, so a hair dropped where the band is under half a
        // pixel wide is not replaced by another elsewhere.
        ++accepted;
        // Values of v below about 0.107 turn negative and root the hair slightly above the band.
        // Those hairs are shorter and paler, which softens the upper edge.
        const float vp = hp.edgeDensity > 0 ? 1.12f * v - 0.12f : v;
        const bool top = vp < 0;
        const int k = std::clamp(int(23.f * t), 0, 22);
        const float f = 23.f * t - float(k);
        const V2 U = s.upper[k] + (s.upper[k + 1] - s.upper[k]) * f;
        const V2 Lo = s.lower[k] + (s.lower[k + 1] - s.lower[k]) * f;
        const V2 d = Lo - U;
        const float Ls = len(d);
        if (!(Ls >= 0.5f))
            continue;
        V2 dir = d * (1.f / Ls);
        if (hp.downPull > 0)
            dir = unit(dir * (1.f - hp.downPull) + fr.down * hp.downPull, dir);
        if (hp.flow > 0) {
            V2 tg = unit(mid(std::min(t + 0.01f, 1.f)) - mid(std::max(t - 0.01f, 0.f)), fr.axis);
            // Flips the tangent on one half, so hairs on both sides flow away from the middle.
            if (t < 0.5f)
                tg = tg * -1.f;
            const float kf = hp.flow * (0.35f + 0.65f * tandro::smoothstep(4.f * std::fabs(t - 0.5f)));
            dir = unit(dir + (tg - dir) * kf, dir);
        }
        const float a = ((Hash(cd.state, salt::kAngle) - 0.5f) * hp.jitter - hp.fan * (t - 0.5f)) * kPi / 180.f;
        const float ca = std::cos(a), sa = std::sin(a);
        const V2 rd{dir.x * ca - dir.y * sa, dir.x * sa + dir.y * ca};
        float hl = hp.length * H * (0.7f + 0.6f * Hash(cd.state, salt::kLength)) * (top ? 0.55f : 1.f);
        hl = std::min(hl, Ls * hp.maxLength);
        // Comes after the cap on purpose: where the band is very narrow, the minimum length wins.
        hl = std::max(hl, 0.015f * E);
        // Moves the root up by most of the share of the band that the hair spans, so that tips do
        // not hang far below the lower edge. A hair spanning 0.6 of the width gives c = 0.49, so
        // with vp = 1 it starts at 0.49 and ends near 1.09.
        const float c = std::clamp(1.f - 0.85f * hl * std::fabs(dot(rd, d)) / (Ls * Ls), 0.f, 1.f);
        const V2 P = U + d * (top ? vp : vp * c);
        const float vpos = std::max(vp, 0.f);
        const float tone =
            (Hash(cd.state, salt::kLight) < 0.06f ? 1.35f : 0.78f + 0.36f * Hash(cd.state, salt::kTone)) *
            (1.06f - 0.16f * vpos) * (0.88f + 0.24f * std::sin(5.f * vp + 37.f * t + phase));
        const V2 ctrl = P + rd * (hl / 2.f) + V2{-rd.y, rd.x} * ((Hash(cd.state, salt::kBend) - 0.5f) * hp.bend * hl);
        const V2 tip = P + rd * hl;
        const float rw = wr * (0.8f + 0.4f * Hash(cd.state, salt::kWidth));
        const float ha = hp.alpha * (0.55f + 0.45f * Hash(cd.state, salt::kAlpha)) * (top ? 0.5f : 1.f);
        Stroke(layer, P, ctrl, tip, rw, 0.2f * wr, ha, tone);
    }
}

// Runs along the upper edge and back along the lower one, so the ring does not cross itself. out
// needs room for 2 * kN points.
void outline(const Strip &s, V2 *out)
{
    for (int i = 0; i < kN; ++i) {
        out[i] = s.upper[i];
        out[kN + i] = s.lower[kN - 1 - i];
    }
}

} // namespace

const wchar_t *MoustacheId(int style)
{
    return style >= 0 && style < kMoustacheCount ? kIds[style] : L"";
}

const wchar_t *MoustacheName(int style)
{
    return style >= 0 && style < kMoustacheCount ? kNames[style] : L"";
}

void DrawMoustache(const FaceFrame &fr, int style, uint32_t colour, float alpha, Layer &layer, const Target &target)
{
    if (style < 0 || style >= kMoustacheCount)
        return;
    const float E = fr.E, H = fr.H;
    const int f1 = std::clamp(int(std::lround(0.025f * E)), 1, 12);
    Strip bands[2];
    int count = 1;
    int feather = f1;
    float value = 0, shadowRy = 0, shadowValue = 0;
    switch (style) {
    case 0:
        BuildChevron(fr, 0.95f, 0.012f, 0.06f, 0.05f, bands[0]);
        value = 0.7f, shadowRy = 0.035f * H, shadowValue = 0.9f;
        break;
    case 1:
        BuildHandlebar(fr, bands[0]);
        value = 0.66f, shadowRy = 0.03f * H, shadowValue = 0.7f;
        break;
    case 2:
        BuildPencil(fr, bands[0]);
        // The thin line takes half the usual feather; the test keeps the halving from giving 0
        // when f1 is 1.
        feather = std::lround(0.025f * E) > 1 ? std::min(f1 / 2, 6) : 1;
        value = 0.65f;
        break;
    case 3:
        BuildChevron(fr, 0.8f, 0.01f, 0.04f, 0.13f, bands[0]);
        BuildChin(fr, bands[1]);
        count = 2;
        value = 0.68f, shadowRy = 0.03f * H, shadowValue = 0.8f;
        break;
    case 4:
        BuildChevron(fr, 1.f, 0.015f, 0.08f, 0.12f, bands[0]);
        BuildBeard(fr, 0.04f, 0.1f, 0.16f, bands[1]);
        count = 2;
        feather = std::clamp(int(std::lround(0.06f * E)), 1, 16);
        value = 0.64f, shadowRy = 0.03f * H, shadowValue = 0.6f;
        break;
    default:
        BuildChevron(fr, 0.92f, 0.f, 0.06f, 0.1f, bands[0]);
        BuildBeard(fr, 0.01f, 0.03f, 0.14f, bands[1]);
        count = 2;
        feather = std::clamp(int(std::lround(0.06f * E)), 1, 20);
        value = 1.f;
        break;
    }
    float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
    for (int b = 0; b < count; ++b)
        for (int i = 0; i < kN; ++i)
            for (const V2 &p : {bands[b].upper[i], bands[b].lower[i]}) {
                bx0 = std::min(bx0, p.x);
                by0 = std::min(by0, p.y);
                bx1 = std::max(bx1, p.x);
                by1 = std::max(by1, p.y);
            }
    // Leaves room for the feather, the shadow and hairs that reach outside the bands.
    const float grow = 0.16f * H + 3.f;
    if (!Begin(layer, bx0 - grow, by0 - grow, bx1 + grow, by1 + grow))
        return;
    // The polygons point into these rings, so the rings must stay alive until PolyFill has run.
    V2 rings[2][2 * kN];
    Poly polys[2];
    for (int b = 0; b < count; ++b) {
        outline(bands[b], rings[b]);
        polys[b] = Poly{rings[b], 2 * kN, nullptr, 0};
    }
    PolyFill(layer, polys, count, feather, value);
    // The two end points are left out because the sine makes their shadow vanish. Pencil and
    // stubble keep shadowRy at 0 and get no shadow.
    if (shadowRy > 0)
        for (int i = 1; i <= 22; ++i)
            Blob(layer, layer.shadow, bands[0].lower[i] + fr.down * (0.02f * H), fr.axis, 1.3f * shadowRy, shadowRy,
                 shadowValue * std::sqrt(std::max(std::sin(kPi * float(i) / 23.f), 0.f)), shadowRy);
    Paint paint{colour, alpha, 1.f, 0.85f, 0.22f, 0};
    switch (style) {
    case 0:
        StripHairs(layer, fr, bands[0], 193, kChevron);
        break;
    case 1:
        StripHairs(layer, fr, bands[0], 194, kHandlebar);
        break;
    case 2:
        StripHairs(layer, fr, bands[0], 195, kPencil);
        break;
    case 3:
        StripHairs(layer, fr, bands[1], 196, kGoateeChin);
        StripHairs(layer, fr, bands[0], 197, kGoateeMoustache);
        break;
    case 4:
        StripHairs(layer, fr, bands[1], 198, kBeard);
        StripHairs(layer, fr, bands[0], 199, kBeardMoustache);
        break;
    default:
        // Stubble draws no hairs. It fills in the dot spacing and face axes on the layer and asks
        // Flush for another paint mode with the last field of Paint.
        layer.centre = fr.upperLip[5];
        layer.axis = fr.axis;
        layer.down = fr.down;
        layer.dotSpacing = std::max(0.014f * E, 1.3f);
        paint = Paint{colour, alpha, 0.62f, 0.35f, 0.f, 1};
        break;
    }
    Flush(layer, target, paint);
}

} // namespace tandro::fx::looks
