// Eyebrows (a soft band along the brow line and a few hundred hairs) and the lip colour.
#include "LookShapes.h"
#include "SmoothStep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tandro::fx::looks {

namespace {

// Draws eyebrows and lip colour from face landmarks, each into a layer opened with Begin and
// blended onto the target by Flush. DrawBrow turns five landmark pairs into a centre line, samples
// it at 24 places with tangent, normal and width, lays soft blobs along it and scatters hairs over
// it. The table below holds the settings for each brow shape, mostly as fractions of the face
// measures fr.E and fr.H. DrawLips fills a smoothed ring through the lip landmarks, with or
// without a hole for the mouth.
const BrowShape kBrows[kBrowCount] = {{L"natural", L"Natural", 0.1f, 0.118f, 0.05f, 0.4f, -0.02f, 1.02f, 0, 0, 0, 260,
                                       0.072f, 0.0095f, 0.25f, 0.5f, 0.8f, 0},
                                      {L"thick", L"Thick", 0.16f, 0.18f, 0.08f, 0.42f, -0.05f, 1.05f, 0, 0, 0.012f, 380,
                                       0.08f, 0.0105f, 0.3f, 0.62f, 0.82f, 0},
                                      {L"arched", L"Arched", 0.09f, 0.105f, 0.038f, 0.58f, 0, 1.06f, 0.07f, 0, 0.004f,
                                       250, 0.066f, 0.0095f, 0.2f, 0.56f, 0.82f, 0},
                                      {L"straight", L"Straight", 0.112f, 0.122f, 0.07f, 0.45f, -0.03f, 1.03f, 0, 0.88f,
                                       0.004f, 280, 0.07f, 0.0095f, 0.2f, 0.56f, 0.8f, 0},
                                      {L"thin", L"Thin", 0.048f, 0.055f, 0.024f, 0.42f, 0.03f, 1.0f, 0.022f, 0, 0.014f,
                                       130, 0.048f, 0.0085f, 0.15f, 0.62f, 0.8f, 0},
                                      {L"bushy", L"Bushy", 0.155f, 0.185f, 0.12f, 0.45f, -0.07f, 1.07f, 0, 0, 0.014f,
                                       380, 0.1f, 0.01f, 1.0f, 0.5f, 0.78f, 0}};

// Upper and lower landmark of each brow from its inner end to its outer end.
const int kSideA[5][2] = {{107, 55}, {66, 65}, {105, 52}, {63, 53}, {70, 46}};
// The pairs must keep the same order as in kSideA, because the first row becomes t = 0, where the
// brow gets its upright hairs.
const int kSideB[5][2] = {{336, 285}, {296, 295}, {334, 282}, {293, 283}, {300, 276}};

constexpr int kSamples = 24;
constexpr float kPi = std::numbers::pi_v<float>;

// Rejects NaN, infinities and positions far outside a picture, so that one bad lower landmark does
// not bend the brow.
bool inRange(float v)
{
    return std::isfinite(v) && v > -1048576.f && v < 2097152.f;
}

V2 lerp(V2 a, V2 b, float f)
{
    return a + (b - a) * f;
}

} // namespace

// Clamps a bad index to the nearest shape, whereas DrawBrow draws nothing for one.
const BrowShape &BrowAt(int shape)
{
    return kBrows[std::clamp(shape, 0, kBrowCount - 1)];
}

void DrawBrow(const Face &face, const FaceFrame &fr, int shape, uint32_t colour, float alpha, Layer &layer,
              const Target &target, bool sideA)
{
    if (shape < 0 || shape >= kBrowCount)
        return;
    const BrowShape &s = kBrows[shape];
    const float E = fr.E, H = fr.H;
    const int(*pairs)[2] = sideA ? kSideA : kSideB;
    const int c0 = sideA ? 33 : 263, c1 = sideA ? 133 : 362;
    const V2 e = (V2{face.x[c0], face.y[c0]} + V2{face.x[c1], face.y[c1]}) * 0.5f;

    V2 P[5];
    for (int k = 0; k < 5; ++k) {
        const V2 u{face.x[pairs[k][0]], face.y[pairs[k][0]]};
        const int lo = pairs[k][1];
        V2 l = inRange(face.x[lo]) && inRange(face.y[lo]) ? V2{face.x[lo], face.y[lo]} : u;
        V2 d = l - u;
        const float dl = len(d);
        // A gap between the landmarks that is tiny, huge or NaN is replaced by a step of 0.1 E
        // towards the eye; the negated test is what catches NaN. With E = 100, gaps from just over
        // 2 to just under 35 are accepted, and the fallback is 10.
        if (!(dl > 0.02f * E && dl < 0.35f * E))
            d = unit(e - u, V2{0, 1}) * (0.1f * E);
        P[k] = u + d * 0.66f;
    }
    // Compares the measured brow length with 0.69 E. When the head turns and the brow looks
    // shorter, K shortens the hairs along the brow by the same share, within limits.
    const float K = std::clamp(
        (len(P[1] - P[0]) + len(P[2] - P[1]) + len(P[3] - P[2]) + len(P[4] - P[3])) / (0.69f * E), 0.35f, 1.35f);
    const V2 g = unit(P[4] - P[0], V2{1, 0});
    V2 gn{g.y, -g.x};
    if (dot(gn, (P[0] + P[4]) * 0.5f - e) < 0)
        gn = gn * -1.f;

    V2 C[kSamples], T[kSamples], N[kSamples];
    float W[kSamples], Wmax = 0;
    for (int i = 0; i < kSamples; ++i) {
        const float t = s.start + (s.end - s.start) * float(i) / 23.f;
        V2 p = Curve(P, 5, t);
        V2 tg = unit(Curve(P, 5, t + 0.02f) - Curve(P, 5, t - 0.02f), V2{1, 0});
        V2 n{tg.y, -tg.x};
        if (dot(n, p - e) < 0)
            n = n * -1.f;
        // Pulls position and directions towards the straight line from P[0] to P[4]. This comes
        // before the arch, which would otherwise be flattened as well.
        if (s.straightness > 0) {
            n = unit(n + (gn - n) * s.straightness, gn);
            tg = unit(tg + (g - tg) * s.straightness, g);
            p = p + ((P[0] + (P[4] - P[0]) * t) - p) * s.straightness;
        }
        if (s.arch != 0) {
            // Rises to 1 at t = 0.62 and falls back to 0 at t = 1; both halves give 1 at 0.62, so
            // the arch has no step.
            const float a = t < 0.62f ? std::sin(t * (kPi / 2) / 0.62f) : std::cos((t - 0.62f) * (kPi / 2) / 0.38f);
            p = p + n * (s.arch * H * a);
        }
        C[i] = p + n * (s.lift * H);
        T[i] = tg;
        N[i] = n;
        const float w =
            t < s.peakAt
                ? s.headWidth + (s.peakWidth - s.headWidth) * tandro::smoothstep((t - s.start) / std::max(s.peakAt - s.start, 0.01f))
                : s.peakWidth + (s.tailWidth - s.peakWidth) * tandro::smoothstep((t - s.peakAt) / std::max(s.end - s.peakAt, 0.01f));
        // The inner end starts at 0.62 of its width and fills out quickly, while the outer end
        // narrows to 0.18.
        const float head = 0.62f + 0.38f * std::sqrt(tandro::smoothstep((t - s.start) / 0.08f));
        const float tail = 1.f - 0.82f * tandro::smoothstep((t - (s.end - 0.16f)) / 0.16f);
        W[i] = H * w * head * tail;
        Wmax = std::max(Wmax, W[i]);
    }

    const float pad = 1.3f * s.hairLength * H + 2.f;
    float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
    for (int i = 0; i < kSamples; ++i) {
        const float r = pad + W[i] / 2;
        bx0 = std::min(bx0, C[i].x - r);
        by0 = std::min(by0, C[i].y - r);
        bx1 = std::max(bx1, C[i].x + r);
        by1 = std::max(by1, C[i].y + r);
    }
    if (!Begin(layer, bx0, by0, bx1, by1))
        return;

    for (int j = 0; j < kSamples - 1; ++j) {
        const float st = (float(j) + 0.5f) / 23.f;
        const V2 centre = (C[j] + C[j + 1]) * 0.5f;
        const V2 ax = unit((T[j] + T[j + 1]) * 0.5f, T[j]);
        const float half = (W[j] + W[j + 1]) / 4.f;
        // Each blob is longer than its segment, so neighbours overlap without gaps, and slightly
        // narrower than the band, so that hairs form the visible edge.
        const float rx = std::max(1.1f * len(C[j + 1] - C[j]), 0.9f * half), ry = std::max(0.82f * half, 0.3f);
        const float soft = std::max(0.022f * E, 0.8f);
        const float value = s.fillStrength * (0.3f + 0.7f * tandro::smoothstep(st / 0.26f)) * (1.f - 0.25f * tandro::smoothstep((st - 0.8f) / 0.2f));
        Blob(layer, layer.fill, centre, ax, rx, ry, value, soft);
    }

    const int n = int(std::clamp(E / 85.f, 0.45f, 1.f) * float(s.hairs));
    if (n >= 1) {
        const float w0base = std::max(s.hairWidth * E, 0.7f), baseLen = s.hairLength * H;
        const float widthRef = std::max(s.peakWidth * H, 0.001f), aspect = H / E;
        // Shape and side both enter the key, so the two brows do not show the same hairs mirrored.
        const uint32_t key = (uint32_t(shape) * 131u + (sideA ? 0u : 977u)) * 0x9E3779B1u + 0xD62847EAu;
        int left = n;
        for (uint32_t j = 0; left > 0 && j < 2400; ++j) {
            const Candidate cd = Sample(key, j, 0.04f);
            // This t runs from 0 to 1 over the samples, unlike the curve parameter t in the loop
            // above, which runs from s.start to s.end.
            const float t = cd.t, v = cd.v;
            const int k = std::clamp(int(23.f * t), 0, 22);
            const float f = 23.f * t - float(k);
            const float Wt = W[k] + (W[k + 1] - W[k]) * f;
            // Accepts hairs in proportion to the local width, which keeps their density even.
            // Where the brow is half as wide as Wmax, about 54 percent pass. Rejected candidates
            // use up tries, and 2400 tries end the loop.
            if (Wmax * Hash(cd.state, salt::kAccept) > 1.08f * Wt)
                continue;
            --left;
            const V2 Ct = lerp(C[k], C[k + 1], f);
            const V2 Nt = unit(lerp(N[k], N[k + 1], f), N[k]);
            const V2 Tt = unit(lerp(T[k], T[k + 1], f), T[k]);
            const float off = (v - 0.5f) * (s.spread > 0.5f ? 1.18f : 0.96f);
            const float head = 1.f - tandro::smoothstep((t - 0.04f) / 0.18f), tail = tandro::smoothstep((t - 0.62f) / 0.38f);
            // Degrees from the brow's direction, positive away from the eye. Low hairs lean up at
            // 26 and high ones down at -14, so they meet in the middle. Near the inner end the
            // angle moves to about 72, nearly upright; at the outer end it is drawn towards -5, so
            // 26 becomes 26 - 31 * 0.75 = 2.75.
            const float b = 26.f - 40.f * tandro::smoothstep((off + 0.25f) / 0.55f);
            float a = b + (72.f + 18.f * off - b) * head;
            a = a + (-5.f - a) * 0.75f * tail;
            a = a + (Hash(cd.state, salt::kAngle) - 0.5f) * (20.f + 30.f * s.spread);
            const float ar = a * kPi / 180.f;
            const float hl = (0.75f + 0.5f * Hash(cd.state, salt::kLength)) * baseLen * (1.f - 0.25f * head) *
                             std::clamp(1.2f * Wt / widthRef, 0.55f, 1.f);
            const V2 hv = Tt * (hl * std::cos(ar) * K) + Nt * (hl * std::sin(ar) * aspect);
            const V2 base = Ct + Nt * (Wt * off);
            // Starts the hair 0.45 of its length before the chosen point, so that it lies roughly
            // centred there and the band stays evenly covered.
            const V2 root = base - hv * 0.45f;
            const V2 ctrl =
                root + hv * 0.5f + Nt * (((Hash(cd.state, salt::kBend) - 0.5f) * 0.25f - 0.08f) * hl * aspect);
            const V2 tip = root + hv;
            const float rw = w0base * (0.85f + 0.3f * Hash(cd.state, salt::kWidth));
            const float tone = Hash(cd.state, salt::kLight) < 0.07f ? 1.3f + 0.2f * Hash(cd.state, salt::kTone)
                                                                    : 0.8f + 0.35f * Hash(cd.state, salt::kTone);
            const float ha = s.hairAlpha * (0.55f + 0.45f * Hash(cd.state, salt::kAlpha)) *
                             (0.55f + 0.45f * (1.f - head)) * (1.f - 0.35f * tandro::smoothstep((std::fabs(off) - 0.32f) / 0.2f));
            Stroke(layer, root, ctrl, tip, rw, 0.22f * w0base, ha, tone);
        }
    }
    Flush(layer, target, Paint{colour, alpha, 1.f, 0.85f, 0.f, 0});
}

// Turns 20 landmarks per ring into 60 smoothed points. With hole set, the area inside the inner
// ring stays unpainted; otherwise the colour covers it too.
void DrawLips(const Face &face, const FaceFrame &fr, uint32_t colour, float alpha, Layer &layer, const Target &target,
              bool hole)
{
    V2 outerPts[20], innerPts[20], outer[60], inner[60];
    for (int i = 0; i < 20; ++i) {
        outerPts[i] = {face.x[kLipsOuter[i]], face.y[kLipsOuter[i]]};
        innerPts[i] = {face.x[kLipsInner[i]], face.y[kLipsInner[i]]};
    }
    ClosedCurve(outerPts, 20, 3, outer);
    ClosedCurve(innerPts, 20, 3, inner);
    const Poly poly{outer, 60, hole ? inner : nullptr, hole ? 60 : 0};
    float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
    for (const V2 &p : outer) {
        bx0 = std::min(bx0, p.x);
        by0 = std::min(by0, p.y);
        bx1 = std::max(bx1, p.x);
        by1 = std::max(by1, p.y);
    }
    // Leaves room for the feather outside the outer ring; the bounds do not need the inner ring,
    // which lies within the lips.
    const float grow = 0.03f * fr.E + 4.f;
    if (!Begin(layer, bx0 - grow, by0 - grow, bx1 + grow, by1 + grow))
        return;
    PolyFill(layer, &poly, 1, std::clamp(int(std::lround(0.014f * fr.E)), 1, 8), 1.f);
    layer.centre = (V2{face.x[13], face.y[13]} + V2{face.x[14], face.y[14]}) * 0.5f;
    layer.axis = fr.axis;
    layer.down = fr.down;
    // The lower limit of 1 avoids a division by zero on a tiny face.
    layer.lipScale = 1.f / std::max(0.03f * fr.E, 1.f);
    Flush(layer, target, Paint{colour, std::clamp(alpha, 0.f, 1.f), 1.f, 1.f, 0.f, 2});
}

} // namespace tandro::fx::looks
