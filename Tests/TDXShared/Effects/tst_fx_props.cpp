// The prop stickers: every prop on the sample face, the art cache's mip levels and NV12
// compositing, the fade on a found and a lost face, the gallery cards, and bad input.
#include "FaceState.h"
#include "FxArt.h"
#include "PictureConvert.h"
#include "Props/PropArt.h"
#include "Props/PropMip.h"
#include "Props/PropPlace.h"
#include "SampleFace.h"
#include "SampleFaceFit.h"

#include <QTest>

#include <climits>
#include <cmath>
#include <vector>

using namespace tandro::fx;
namespace pr = tandro::fx::props;

namespace {

// Both sides are even, as NV12 frames need. The bad-input rows step off this size, such as kW + 1,
// to get a frame that must be refused.
constexpr int kW = 1280, kH = 720;

// NV12 size: one luma byte a pixel, then interleaved chroma rows at half height, rounded up. 1280
// x 720 gives 921600 + 460800 = 1382400 bytes; 16 x 15 gives 240 + 16 * 8 = 368.
size_t frameBytes(int w, int h)
{
    return size_t(w) * size_t(h) + size_t(w) * size_t((h + 1) / 2);
}

// The picture, its fitted face and the measures the expected places are reckoned from. Tests hold
// it by const reference and draw on copies of nv12, so one test's drawing can't leak into the
// next.
struct Scene
{
    std::vector<uint8_t> nv12;
    Face face;
    float mx = 0, my = 0, d = 0; // eye midpoint and eye distance, from the landmarks
};

// Built on the first call and shared from then on. A failed fit leaves a default Face here without
// an error; initTestCase checks face.valid before the other tests lean on it.
const Scene &scene()
{
    static const Scene s = [] {
        Scene c;
        c.nv12.resize(frameBytes(kW, kH));
        tdx_fx_sample_face(c.nv12.data(), kW, kH);
        c.face = sampleFaceFit(kW, kH).value_or(Face{});
        const Face &f = c.face;
        // Landmarks 33 and 133 belong to one eye, 263 and 362 to the other, so the mean of the
        // four is the midpoint between the two eye centres.
        c.mx = (f.x[33] + f.x[133] + f.x[263] + f.x[362]) / 4;
        c.my = (f.y[33] + f.y[133] + f.y[263] + f.y[362]) / 4;
        // Distance between the eye centres: the mean of one pair minus the mean of the other,
        // hence the halves. It comes to about 108 px on the sample, and the face props' expected
        // rectangles are multiples of it.
        c.d =
            std::hypot((f.x[263] + f.x[362] - f.x[33] - f.x[133]) / 2, (f.y[263] + f.y[362] - f.y[33] - f.y[133]) / 2);
        return c;
    }();
    return s;
}

// The frame clock of these tests: each case starts well after the last one, so the fade restarts.
uint64_t g_clock = 50'000'000;

// Moves the clock on by 10 s, far past the 600 ms gap after which a fade restarts. It works only
// if a test writes the last time it used back to g_clock, so that the next start is later than any
// frame already drawn.
uint64_t freshStart()
{
    g_clock += 10'000;
    return g_clock;
}

// Draws a prop at full strength: the fade needs two 100 ms steps with a face to reach 1.
std::vector<uint8_t> settled(int prop, const Face *face, const std::vector<uint8_t> &base, int w, int h)
{
    std::vector<uint8_t> out;
    const uint64_t t = freshStart();
    for (int i = 0; i < 3; ++i) {
        // The base is copied afresh for each call, else the faint first draw would stay under the
        // later ones. By the fade's rules the calls reach 100/180, then 200/180 capped to 1, then
        // stay at 1, and the last picture is returned.
        out = base;
        RenderProp(prop, face, out.data(), w, h, t + 100 * uint64_t(i));
    }
    g_clock = t + 200;
    return out;
}

// Builds the art on the calling thread. Without it RenderProp may leave the frame untouched while
// the pictures are still being built, and a test of the drawing would see no change.
void buildAll()
{
    for (int a = 0; a < pr::kArtCount; ++a)
        QVERIFY(pr::BuildMipNow(a) != nullptr);
}

// What drawing did to a frame, as filled in by measure(). The bounds are inclusive pixel
// positions; if nothing changed they stay inverted (x0 = INT_MAX, x1 = -1) and the centres stay 0.
struct Stats
{
    int changed = 0;
    double cx = 0, cy = 0;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    double nearShare = 0;  // changed pixels near one of the given colours
    long lumaSum = 0;      // sum of |luma change|
    double wx = 0, wy = 0; // centre weighted by the luma change
};

// Compares two NV12 frames of the same size pixel by pixel. Position and extent come from pixels
// that changed clearly, strength from the whole luma difference, and the colour share from the
// drawn frame turned into BGRA.
Stats measure(const std::vector<uint8_t> &base, const std::vector<uint8_t> &out, int w, int h,
              const QList<uint> &colours = {}, double tolerance = 60)
{
    Stats s;
    std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
    tdx_fx_nv12_to_bgra(out.data(), w, h, bgra.data(), w * 4);
    // The chroma plane starts right after the w * h luma bytes.
    const uint8_t *cb = base.data() + size_t(w) * size_t(h), *co = out.data() + size_t(w) * size_t(h);
    int near = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // One Cb, Cr pair serves a 2 x 2 block, so the row is halved and the column rounded
            // down to even. Pixel (5, 3) reads chroma row 1, bytes 4 and 5.
            const size_t i = size_t(y) * size_t(w) + size_t(x), c = size_t(y / 2) * size_t(w) + size_t(x & ~1);
            const int dy = std::abs(int(out[i]) - int(base[i]));
            // Summed before the threshold below, so that a prop at low opacity still adds its
            // small changes. fade() takes its strength from this sum, and a cut-off here would
            // make weak frames look weaker than they are.
            s.lumaSum += dy;
            s.wx += double(dy) * x;
            s.wy += double(dy) * y;
            // A pixel counts as changed when luma or either chroma value moves by more than 6. As
            // chroma is shared, a change there can count all four pixels of its block.
            if (dy <= 6 && std::abs(int(co[c]) - int(cb[c])) <= 6 && std::abs(int(co[c + 1]) - int(cb[c + 1])) <= 6)
                continue;
            ++s.changed;
            s.cx += x;
            s.cy += y;
            s.x0 = std::min(s.x0, x);
            s.y0 = std::min(s.y0, y);
            s.x1 = std::max(s.x1, x);
            s.y1 = std::max(s.y1, y);
            const uint8_t *p = &bgra[i * 4];
            for (uint rgb : colours) {
                // The colours are 0xRRGGBB while the picture is stored B, G, R, A, so red is
                // compared with p[2] and blue with p[0].
                const double r = double(rgb >> 16 & 0xFF) - p[2], g = double(rgb >> 8 & 0xFF) - p[1],
                             b = double(rgb & 0xFF) - p[0];
                // Plain distance in RGB: 34 off in all three channels is 58.9 and within the
                // default 60, 35 off is 60.6 and too far. The break counts a pixel once even when
                // several colours are near, which keeps nearShare at 1 or less.
                if (std::sqrt(r * r + g * g + b * b) <= tolerance) {
                    ++near;
                    break;
                }
            }
        }
    // Guarded because two equal frames give a sum of 0; the weighted centre then stays at 0
    // instead of turning into NaN.
    if (s.lumaSum) {
        s.wx /= double(s.lumaSum);
        s.wy /= double(s.lumaSum);
    }
    if (s.changed) {
        s.cx /= s.changed;
        s.cy /= s.changed;
        s.nearShare = double(near) / s.changed;
    }
    return s;
}

// A face record moved, scaled or broken for the bad-input cases.
enum class FaceCase { None, Sample, NotFound, Tiny, Huge, AtEdge, NotANumber, TurnedFar };

// Works on a copy of the sample face, so the shared scene stays as it is. None and Sample both
// come back unaltered; badInput() turns None into a null pointer.
Face variant(FaceCase c)
{
    Face f = scene().face;
    const float mx = scene().mx, my = scene().my;
    // Scales about the eye midpoint, so the face stays in place and its eye distance becomes k *
    // 108 px. Depth is scaled by the same k, which keeps the head's angle: a refusal then comes
    // from the size and not from the pose.
    auto scaleAbout = [&](float k) {
        for (int i = 0; i < kFacePoints; ++i) {
            f.x[i] = mx + (f.x[i] - mx) * k;
            f.y[i] = my + (f.y[i] - my) * k;
            f.z[i] *= k;
        }
    };
    switch (c) {
    case FaceCase::NotFound:
        f.valid = false;
        break;
    case FaceCase::Tiny:
        // 0.05 * 108 leaves the eyes about 5.4 px apart.
        scaleAbout(0.05f);
        break;
    case FaceCase::Huge:
        // 15 * 108 puts the eyes about 1620 px apart, more than the 1280 px of the frame.
        scaleAbout(15.f);
        break;
    // Shifts the face sideways until the eye midpoint is at x = 6, so roughly half of it lies off
    // the frame and drawing has to clip at the left edge.
    case FaceCase::AtEdge:
        for (float &x : f.x)
            x -= mx - 6;
        break;
    case FaceCase::NotANumber:
        // A single bad coordinate among otherwise good landmarks. NaN fails ordered comparisons,
        // so a range test written as "reject if too large" would let it through.
        f.x[33] = NAN;
        break;
    // 400 px of depth against 108 px across: with eyes about level in depth beforehand, atan(400 /
    // 108) is roughly 75 degrees.
    case FaceCase::TurnedFar:
        // Depth claiming far more than 60 degrees of yaw: the eye of 263/362 well behind the other.
        f.z[263] += 400;
        f.z[362] += 400;
        break;
    default:
        break;
    }
    return f;
}

// Sums of luma change left and right of x.
std::pair<long, long> sides(const std::vector<uint8_t> &base, const std::vector<uint8_t> &out, int w, int h, float x)
{
    // Reads the luma plane alone. The column at x itself goes to the right-hand sum.
    long l = 0, r = 0;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            const size_t k = size_t(y) * size_t(w) + size_t(i);
            (float(i) < x ? l : r) += std::abs(int(out[k]) - int(base[k]));
        }
    return {l, r};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and two tests depend on it. The
// cold cards must be taken in initTestCase, and firstFramesPassThroughWhileTheArtBuilds must come
// before any slot that calls BuildMipNow or buildAll, since cached art would show at once. A slot
// named with _data supplies the rows for the slot of the same name without it.
class TestFxProps : public QObject
{
    Q_OBJECT

    std::vector<std::vector<uint8_t>> m_coldThumbs;

private slots:
    // Checks what the other tests take for granted. If this fails, Qt Test skips the rest, so a
    // sample face that was not found is reported here and not as a dozen misplaced props.
    void initTestCase()
    {
        QVERIFY(scene().face.valid);
        // The expected rectangles scale with d, so a wrong fit would move them along with the
        // props and could go unseen. This pins the eye distance itself to 106 to 110 px.
        QVERIFY(std::abs(scene().d - 108) < 2);
        // The gallery cards before any art is cached, to hold against those drawn afterwards.
        for (int p = 0; p < 12; ++p) {
            // Appended in prop order, so that thumbs() can look the card up by prop number.
            m_coldThumbs.emplace_back();
            PropThumb(p, 96, 96, m_coldThumbs.back());
        }
    }

    // The first call must leave the frame as it was. A face is given and a restarted fade already
    // has some strength on its first frame, so an untouched picture means that the art was not
    // ready.
    void firstFramesPassThroughWhileTheArtBuilds()
    {
        // The cap has three pictures; nothing shows until every one is built.
        const Scene &s = scene();
        auto pic = s.nv12;
        const uint64_t t = freshStart();
        RenderProp(6, &s.face, pic.data(), kW, kH, t);
        QCOMPARE(pic, s.nv12);
        uint64_t at = t;
        // The lambda runs at each poll until it returns true or a minute has passed. Its frame
        // clock moves 33 ms a poll whatever the real time is, so a slow build can't open a gap
        // that restarts the fade.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                pic = s.nv12;
                at += 33;
                RenderProp(6, &s.face, pic.data(), kW, kH, at);
                return pic != s.nv12;
            }(),
            60000);
        // Stores at and not t: the polls have moved the frame clock on by an unknown number of 33
        // ms steps, and the next fresh start must be later than the last of them.
        g_clock = at;
        // The cap has just shown, so its three pictures must be ready by now. Had it been drawn
        // with one of them missing, this would fail.
        for (int art : {12, 13, 19})
            QVERIFY(pr::ReadyMip(art));
    }

    // The position in this list is the prop number used throughout these tests, so a reordered
    // catalogue fails here first.
    void catalogueKeepsItsIds()
    {
        const char *ids[] = {"huh", "lights", "pixel-shades", "sprout", "rainbow",    "pizza",
                             "cap", "halo",   "mask",         "crown",  "heart-eyes", "cat-ears"};
        QCOMPARE(PropCount(), 12);
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(QString::fromWCharArray(PropItem(i).id), QString::fromLatin1(ids[i]));
            // The flag is 0 for "huh" and "lights" and 1 for the others. The same two are the
            // props that badInput() expects to be drawn without a face.
            QCOMPARE(PropItem(i).flag, i >= 2 ? 1 : 0);
        }
        // Numbers just past the end, just below 0 and at the far negative end give an item with
        // empty texts and flag 0. Qt treats a null QString and an empty one as equal, so the
        // comparison with QString() accepts both.
        for (int i : {12, -1, INT_MIN}) {
            QCOMPARE(QString::fromWCharArray(PropItem(i).id), QString());
            QCOMPARE(QString::fromWCharArray(PropItem(i).name), QString());
            QCOMPARE(PropItem(i).flag, 0);
        }
    }

    // The distances are signed: negative inside the shape, 0 on its outline, positive outside.
    // They are worked out while the rows are built; shapes() just compares the numbers.
    void shapes_data()
    {
        QTest::addColumn<double>("got");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("bubble at the oval's centre") << double(pr::BubbleSdf(150, 92)) << -76.0 << 0.01;
        QTest::newRow("bubble at the tail's tip") << double(pr::BubbleSdf(262, 208)) << 0.0 << 0.01;
        QTest::newRow("heart at its tip") << double(pr::HeartSdf(55, 93)) << 0.0 << 1e-4;
        // Compares the distance with itself held to at most 0. The two agree exactly when the
        // point is inside or on the outline, so the row asks for the sign and not for a certain
        // depth.
        QTest::newRow("heart inside") << double(std::min(pr::HeartSdf(55, 60), 0.f)) << double(pr::HeartSdf(55, 60))
                                      << 0.0;
        QTest::newRow("heart far outside") << double(pr::HeartSdf(0, 0) > 0) << 1.0 << 0.0;
        const std::vector<pr::P2> two{{0, 0}, {10, 0}};
        // Fewer than three points enclose nothing. The function answers 1e9, so far away that no
        // pixel would be covered.
        QTest::newRow("polygon of two points") << double(pr::SdPoly(two, 5, 0)) << 1e9 << 0.0;
        const std::vector<pr::P2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        // The nearest edge is y = 0, 4 units away, and the point is inside: -4.
        QTest::newRow("square inside") << double(pr::SdPoly(square, 5, 4)) << -4.0 << 1e-5;
        // Past the corner (10, 10) by 3 and 4, so the nearest point is the corner itself and the
        // distance is 5.
        QTest::newRow("square outside a corner") << double(pr::SdPoly(square, 13, 14)) << 5.0 << 1e-5;
        QTest::newRow("mask outline points") << double(pr::MaskPoly().size()) << 60.0 << 0.0;
        QTest::newRow("mask outline starts") << double(pr::MaskPoly().front().x) << 30.0 << 0.0;
        std::vector<pr::P2> line;
        // Ten steps on an empty line give the start point and ten more, 11 in all.
        pr::Cubic(line, {0, 0}, {1, 2}, {3, 2}, {4, 0}, 10);
        QTest::newRow("cubic on an empty line") << double(line.size()) << 11.0 << 0.0;
        // The second curve starts at (4, 0), where the line already ends, so ten points are added
        // and not eleven: 21. A repeated point would leave an edge of length 0 in the outline.
        pr::Cubic(line, {4, 0}, {5, 1}, {6, 1}, {7, 0}, 10);
        QTest::newRow("cubic goes on without repeating") << double(line.size()) << 21.0 << 0.0;
    }
    void shapes()
    {
        QFETCH(double, got);
        QFETCH(double, expected);
        QFETCH(double, tolerance);
        // Written as "within tolerance" so that a NaN fails. A tolerance of 0 asks for the exact
        // value.
        QVERIFY2(std::fabs(got - expected) <= tolerance, qPrintable(QString::number(got)));
    }

    void indexedPolygonMatchesThePlainOne()
    {
        // The mask's outline through its index: the same distance and sign everywhere around it.
        const pr::PolyIndex index = pr::IndexPoly(pr::MaskPoly(), 6);
        // The steps of 1.3 and 1.7 put most samples off whole coordinates, and the ranges start 20
        // units before the origin. The comparison is for equal floats: the index may skip edges
        // that can't matter, but must not alter the result.
        for (float y = -20; y < 200; y += 1.3f)
            for (float x = -20; x < 260; x += 1.7f)
                if (pr::SdPoly(index, x, y) != pr::SdPoly(pr::MaskPoly(), x, y))
                    QFAIL(qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
        const std::vector<pr::P2> tri{{0, 0}, {10, 0}, {0, 10}};
        QCOMPARE(pr::SdPoly(pr::IndexPoly(tri, 1), 2, 2), pr::SdPoly(tri, 2, 2));
        // The index keeps the plain function's answer for a polygon with too few points.
        QCOMPARE(pr::SdPoly(pr::IndexPoly({{0, 0}, {1, 1}}, 4), 0, 0), 1e9f);
    }

    void penCoverage_data()
    {
        QTest::addColumn<float>("a");
        QTest::addColumn<float>("tx");
        QTest::addColumn<int>("inside");  // first column fully covered
        QTest::addColumn<int>("outside"); // its neighbour, clear
        // The box starts at x = 10. Column 10 has its centre at 10.5, half a unit inside, and
        // column 9 at 9.5, half a unit outside.
        QTest::newRow("plain") << 1.f << 0.f << 10 << 9;
        // Here x is mapped to 120 - x. Column 109 has its centre at 109.5, which is 10.5 in the
        // drawing and inside; column 110 comes from 9.5 and is outside.
        QTest::newRow("mirrored") << -1.f << 120.f << 109 << 110;
    }
    void penCoverage()
    {
        QFETCH(float, a);
        QFETCH(float, tx);
        QFETCH(int, inside);
        QFETCH(int, outside);
        // A crisp 100 x 100 box: a pixel centre 0.5 inside is full, one 0.5 outside is clear.
        pr::Sheet sheet(120, 120);
        const pr::Pen pen = pr::MakePen(sheet, a, 0, 0, 1, tx, 0);
        auto box = [](float x, float y) {
            return pr::BoxDist(x, y, 60, 60, 50, 50, 0);
        };
        pr::Fill(pen, 10, 10, 110, 110, box, pr::Solid({1, 1, 1, 1}));
        // Row 60 crosses the middle of the box, so just its left or right edge matters. A sheet
        // pixel is four floats with alpha last, hence * 4 + 3.
        QCOMPARE(sheet.px[size_t(60 * 120 + inside) * 4 + 3], 1.f);
        QCOMPARE(sheet.px[size_t(60 * 120 + outside) * 4 + 3], 0.f);
        // Drawn twice in additive light the channels pass 1 and stay so on the sheet.
        pr::Fill(pen, 10, 10, 110, 110, box, pr::Solid({0.7f, 0.7f, 0.7f, 1}), 1, pr::Mode::Add);
        // 1 from the first fill plus 0.7 makes 1.7. The sheet does not cut this off, so whoever
        // turns it into bytes has to clamp; mipLevels() clamps it before comparing.
        QVERIFY(sheet.px[size_t(60 * 120 + 60) * 4] > 1.f);
        // A box wholly off the sheet touches nothing.
        pr::Sheet clear(40, 40);
        pr::Fill(
            pr::MakePen(clear, 1, 0, 0, 1, 0, 0), 500, 500, 600, 600,
            [](float x, float y) { return pr::Len(x - 550, y - 550) - 40; }, pr::Solid({1, 0, 0, 1}));
        // The circle itself lies within 0 to 40, but the pen shifts it by -1000 both ways. This
        // tests the clipping on the low side, where the fill above tests the high side.
        pr::Shadow(
            pr::MakePen(clear, 1, 0, 0, 1, -1000, -1000), 0, 0, 40, 40,
            [](float x, float y) { return pr::Len(x - 20, y - 20) - 10; }, 2, 2, 3, 0.5f);
        QVERIFY(std::all_of(clear.px.begin(), clear.px.end(), [](float v) { return v == 0.f; }));
    }

    void propsOnTheSampleFace_data()
    {
        QTest::addColumn<int>("prop");
        QTest::addColumn<bool>("onFace");
        // Where the art may land: on the face in eye distances from the eye midpoint (x right,
        // y down), else in fractions of the frame; the placed art rectangle from its layers.
        QTest::addColumn<QRectF>("place");
        QTest::addColumn<QList<uint>>("colours");
        // The smallest share of changed pixels that must lie near one of the listed colours. It
        // stays well under 1, since blended edges and shadows match none of them.
        QTest::addColumn<double>("minShare");
        // The sample face's length stretches by the limit, 1.2.
        QTest::newRow("huh") << 0 << false << QRectF(0.03, 0.035, 0.235, 0.235 * 215 / 300 * 16 / 9)
                             << QList<uint>{0xFFFFFF, 0xE6E9F0, 0x1E1F26} << 0.6;
        // The size follows the frame's width, and 16 / 9 turns a share of the width into one of
        // the height. The strip is 0.15 * 1280 = 192 px high, which is 0.267 of 720.
        QTest::newRow("lights") << 1 << false << QRectF(0, 0, 1, 0.15 * 16 / 9)
                                << QList<uint>{0x24452E, 0xFF2E4D, 0xFFB51F, 0x22D46B, 0x2F7BFF, 0xFF4FC3, 0xFF7A1A,
                                               0xFFC2CB, 0xFFF0B0, 0xC4FFD9, 0xC8DCFF, 0xFFD0F0, 0xFFD9B0}
                                << 0.3;
        QTest::newRow("pixel-shades") << 2 << true << QRectF(-1.22, 0.02 - 0.268, 2.44, 0.55)
                                      << QList<uint>{0x2A2A30, 0x050507, 0xFFFFFF} << 0.6;
        // Just the anchor stretches with the face, not the art: 1.86 * 1.2 = 2.232 eye distances
        // up, and the art's top 1.32 above that. The sum, 3.552, is about 384 px above the eye
        // midpoint.
        QTest::newRow("sprout") << 3 << true << QRectF(-0.75, -1.86 * 1.2 - 1.32, 1.5, 1.4)
                                << QList<uint>{0x58B947, 0x9BE275, 0x55AE3E, 0xD9F7C6} << 0.5;
        QTest::newRow("rainbow") << 4 << true << QRectF(-1.22, -0.6 - 0.31, 2.44, 0.62)
                                 << QList<uint>{0xFF7A8C, 0xFFB15E, 0xFFE15C, 0x7BE08D, 0x63B8FF, 0xA98BFF} << 0.5;
        // Turned by -0.42 rad about the tip, so the rectangle is the turned slice's bounds.
        QTest::newRow("pizza") << 5 << true << QRectF(-0.478, -0.462, 2.347, 2.145)
                               << QList<uint>{0xFFD84D, 0xF6A623, 0xE7A04E, 0xB86A24, 0xD8432C, 0x3E9E3A} << 0.5;
        QTest::newRow("cap") << 6 << true << QRectF(-1.325, -0.52 * 1.2 - 1.484, 2.65, 1.484 + 0.445)
                             << QList<uint>{0x3274F4, 0x123FA6, 0x1B4BB8, 0x2D68E6, 0x0A2463, 0xF4F7FF} << 0.5;
        QTest::newRow("halo") << 7 << true << QRectF(-1.18, -2.22 * 1.2 - 0.49, 2.36, 0.98)
                              << QList<uint>{0xFFC93C, 0xFFD860} << 0.25;
        QTest::newRow("mask") << 8 << true << QRectF(-1.32, 0.1 - 0.088, 2.64, 2.0)
                              << QList<uint>{0xBDEFEB, 0x6CCAC6, 0x3C9FA0, 0xF2F6F6} << 0.5;
        QTest::newRow("crown") << 9 << true << QRectF(-0.95, -1.72 * 1.2 - 1.08, 1.9, 1.24)
                               << QList<uint>{0xFFE27A, 0xE9A92C, 0xB97A17, 0xFFF1C2, 0xE8304E, 0x2F6BFF, 0x17B865}
                               << 0.5;
        // Two hearts, centred half an eye distance either side of the midpoint and reaching 0.58
        // outwards from there. The width is therefore 1 + 2 * 0.58 = 2.16.
        QTest::newRow("heart-eyes") << 10 << true << QRectF(-0.5 - 0.58, -0.53, 2.16, 1.1)
                                    << QList<uint>{0xFF5C7A, 0xE0123F, 0xB30D33} << 0.5;
        QTest::newRow("cat-ears") << 11 << true << QRectF(-1.25, -0.55 * 1.2 - 1.9, 2.5, 1.75)
                                  << QList<uint>{0x3A3A46, 0xFFB8CB, 0xF06E95, 0xF2669A} << 0.5;
    }
    // Draws a prop at full strength and checks four things about the changed pixels: how many
    // there are, that they stay inside the expected rectangle, where their centre lies, and their
    // colours.
    void propsOnTheSampleFace()
    {
        QFETCH(int, prop);
        QFETCH(bool, onFace);
        QFETCH(QRectF, place);
        QFETCH(QList<uint>, colours);
        QFETCH(double, minShare);
        buildAll();
        const Scene &s = scene();
        const auto out = settled(prop, &s.face, s.nv12, kW, kH);
        const Stats st = measure(s.nv12, out, kW, kH, colours);
        // The placed rectangle in frame pixels, grown for shadows, depth shift and the face's tilt axes.
        QRectF r =
            onFace ? QRectF(s.mx + place.x() * s.d, s.my + place.y() * s.d, place.width() * s.d, place.height() * s.d)
                   : QRectF(place.x() * kW, place.y() * kH, place.width() * kW, place.height() * kH);
        // About 16 px on the sample face. Props tied to the frame have neither tilt nor depth
        // shift and get 4 px.
        const double grow = onFace ? 0.15 * s.d : 4;
        r.adjust(-grow, -grow, grow, grow);
        // Some props reach over the top of the frame. Area and centre are judged against the part
        // that can be seen, or a clipped prop would look too small and too low.
        const QRectF visible = r.intersected(QRectF(0, 0, kW, kH));
        const QString info =
            QStringLiteral("changed %1 in (%2,%3)-(%4,%5), centre (%6,%7), near %8; place %9,%10 %11x%12")
                .arg(st.changed)
                .arg(st.x0)
                .arg(st.y0)
                .arg(st.x1)
                .arg(st.y1)
                .arg(st.cx, 0, 'f', 1)
                .arg(st.cy, 0, 'f', 1)
                .arg(st.nearShare, 0, 'f', 2)
                .arg(r.x(), 0, 'f', 0)
                .arg(r.y(), 0, 'f', 0)
                .arg(r.width(), 0, 'f', 0)
                .arg(r.height(), 0, 'f', 0);
        const double area = visible.width() * visible.height();
        // Broad limits, because the art doesn't fill its rectangle: under 15 % means that most of
        // it is missing.
        QVERIFY2(st.changed > 0.15 * area && st.changed < 1.05 * area, qPrintable(info));
        QVERIFY2(r.contains(QPointF(st.x0, st.y0)) && r.contains(QPointF(st.x1, st.y1)), qPrintable(info));
        // The centre must lie in the middle three fifths of the visible part both ways. This
        // catches a prop cut in half or shifted, which could still stay within the bounds.
        QVERIFY2(
            visible.adjusted(visible.width() / 5, visible.height() / 5, -visible.width() / 5, -visible.height() / 5)
                .contains(QPointF(st.cx, st.cy)),
            qPrintable(info));
        QVERIFY2(st.nearShare >= minShare, qPrintable(info));
    }

    // The expected last size shows where halving stops: the shorter side is under 8 in these rows.
    // The halo's 4 x 4 can come only from a level of 7 or 8 texels a side.
    void mipLevels_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("levels");
        QTest::addColumn<QSize>("last");
        QTest::newRow("bubble") << 0 << 7 << QSize(10, 7);
        QTest::newRow("lights strip") << 1 << 6 << QSize(40, 6);
        QTest::newRow("glow ends at 7 x 7") << 2 << 5 << QSize(7, 7);
        QTest::newRow("glasses") << 8 << 5 << QSize(31, 7);
        QTest::newRow("cap brim") << 13 << 6 << QSize(16, 7);
        QTest::newRow("halo has all eight") << 14 << 8 << QSize(4, 4);
        QTest::newRow("heart") << 17 << 6 << QSize(7, 7);
    }
    // Checks each level twice: exactly, against the level above it, and loosely, against the art
    // drawn afresh at that size. The first finds errors in the averaging, the second finds drift
    // that builds up from level to level.
    void mipLevels()
    {
        QFETCH(int, art);
        QFETCH(int, levels);
        QFETCH(QSize, last);
        const pr::Mip *m = pr::BuildMipNow(art);
        QVERIFY(m);
        QCOMPARE(m->levels, levels);
        QCOMPARE(QSize(m->w[levels - 1], m->h[levels - 1]), last);
        const pr::ArtDef &def = pr::kArt[art];
        for (int k = 0; k < levels; ++k) {
            const int w = m->w[k], h = m->h[k];
            QCOMPARE(m->px[k].size(), size_t(w) * size_t(h));
            if (k > 0) {
                // Each texel is the rounded mean of the 2 x 2 block above it; odd edges repeat their last texel.
                const int pw = m->w[k - 1], ph = m->h[k - 1];
                // Sizes round up, so a side of 7 becomes 4 and no column is dropped.
                QCOMPARE(w, (pw + 1) / 2);
                QCOMPARE(h, (ph + 1) / 2);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // With a width of 61, the last texel, x = 30, would read columns 60 and
                        // 61; the second is held to 60, so the edge column counts twice.
                        const int xs[2] = {2 * x, std::min(2 * x + 1, pw - 1)},
                                  ys[2] = {2 * y, std::min(2 * y + 1, ph - 1)};
                        // c is a bit shift, one byte of the texel at a time. The channels hold
                        // colour already multiplied by alpha, so a plain mean is right: clear
                        // texels add no colour of their own.
                        for (int c = 0; c < 32; c += 8) {
                            uint32_t sum = 0;
                            for (int j : ys)
                                for (int i : xs)
                                    sum += m->px[k - 1][size_t(j) * size_t(pw) + size_t(i)] >> c & 0xFF;
                            // Adding 2 before the division rounds to nearest, halves up: a sum of
                            // 9 gives 2 and a sum of 10 gives 3.
                            if ((m->px[k][size_t(y) * size_t(w) + size_t(x)] >> c & 0xFF) != (sum + 2) / 4)
                                QFAIL(qPrintable(QStringLiteral("level %1 texel %2,%3").arg(k).arg(x).arg(y)));
                        }
                    }
            }
            // Against the art drawn straight at this level's resolution: same coverage, close colours.
            // Levels under 16 texels a side are too coarse for a drawing to compare with.
            if (std::min(w, h) < 16)
                continue;
            // Each level has half the pixels per unit of the one before, so the drawing lands on
            // the same texels as the averaged picture.
            const float sc = def.scale / float(1 << k);
            pr::Sheet sheet(w, h);
            pr::Pen pen = pr::MakePen(sheet, sc, 0, 0, sc, 0, 0);
            def.draw(pen);
            double alphaMip = 0, alphaDirect = 0, diff = 0;
            int counted = 0;
            for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
                const uint32_t t = m->px[k][i];
                const float *p = &sheet.px[i * 4];
                // The sheet holds R, G, B, A, while a texel has blue in its lowest byte; red and
                // blue change places here to line up with the shift 8 * c.
                const double direct[4] = {p[2], p[1], p[0], p[3]};
                alphaMip += (t >> 24) / 255.0;
                alphaDirect += std::clamp(direct[3], 0.0, 1.0);
                // Texels clear in both pictures are left out. They would agree perfectly and pull
                // the mean difference down for art with much empty space around it.
                if (!t && direct[3] <= 0)
                    continue;
                ++counted;
                for (int c = 0; c < 4; ++c)
                    diff += std::fabs(double(t >> (8 * c) & 0xFF) - std::clamp(direct[c], 0.0, 1.0) * 255);
            }
            QVERIFY(counted > 0);
            // The limit is relative, with 2 texels of slack for small levels. For 1000 covered
            // texels, levels 0 and 1 may differ by 42 and the coarser ones by 122.
            QVERIFY2(std::fabs(alphaMip - alphaDirect) <= (k < 2 ? 0.04 : 0.12) * alphaDirect + 2,
                     qPrintable(QStringLiteral("level %1: alpha %2 against %3").arg(k).arg(alphaMip).arg(alphaDirect)));
            const double mean = diff / (4.0 * counted);
            QVERIFY2(mean < (k < 2 ? 6 : 12),
                     qPrintable(QStringLiteral("level %1: mean difference %2").arg(k).arg(mean)));
            // Tile marks: every tile within one tile of paint, and no other.
            QCOMPARE(m->bw[k], (w + 7) / 8);
            // Tiles are 8 x 8 texels and a part tile at the edge counts as one: 31 texels make 4
            // tiles.
            QCOMPARE(m->bh[k], (h + 7) / 8);
            for (int ty = 0; ty < m->bh[k]; ++ty)
                for (int tx = 0; tx < m->bw[k]; ++tx) {
                    bool paint = false;
                    // Searches the tile and 8 texels around it, held to the level's edges. Tile 2
                    // looks at texels 8 to 31.
                    for (int y = std::max(ty * 8 - 8, 0); y < std::min(ty * 8 + 16, h) && !paint; ++y)
                        for (int x = std::max(tx * 8 - 8, 0); x < std::min(tx * 8 + 16, w) && !paint; ++x)
                            paint = m->px[k][size_t(y) * size_t(w) + size_t(x)] != 0;
                    // Equality works both ways: a missing mark would lose part of the picture, and
                    // a needless one fails too.
                    QCOMPARE(bool(m->occ[k][size_t(ty) * size_t(m->bw[k]) + size_t(tx)]), paint);
                }
        }
    }

    void blendAgainstBgra_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<double>("texelsPerPixel");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<uint>("ground");
        QTest::newRow("on texel centres") << 17 << 1.0 << 0.0 << 1.0 << 0x4060A0u;
        QTest::newRow("between texels") << 17 << 1.0 << 0.37 << 1.0 << 0x4060A0u;
        QTest::newRow("magnified") << 16 << 0.6 << 0.21 << 1.0 << 0xE0E0E0u;
        QTest::newRow("at 40 %") << 11 << 1.0 << 0.0 << 0.4 << 0x202020u;
        // log2(2) = 1 with no remainder, so level 1 is used alone.
        QTest::newRow("level 1") << 9 << 2.0 << 0.0 << 1.0 << 0x806040u;
        // 2.8284 is close to 2 to the power 1.5, midway between levels 1 and 2, where the two are
        // mixed about evenly.
        QTest::newRow("levels 1 and 2 mixed") << 18 << 2.8284 << 0.5 << 1.0 << 0x806040u;
        QTest::newRow("additive glow") << 4 << 1.0 << 0.0 << 1.0 << 0x102030u;
    }
    // Blends one art over a flat ground with the code under test, then works out each pixel again
    // in floating point by the same rules and keeps the largest difference in luma and in chroma.
    void blendAgainstBgra()
    {
        QFETCH(int, art);
        QFETCH(double, texelsPerPixel);
        QFETCH(double, offset);
        QFETCH(double, opacity);
        QFETCH(uint, ground);
        const pr::Mip *m = pr::BuildMipNow(art);
        QVERIFY(m);
        const int w = 640, h = 480;
        std::vector<uint8_t> frame(frameBytes(w, h));
        tdx_fx_nv12_fill(frame.data(), w, h, ground);
        std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
        // The ground is read back from the frame before anything is drawn. NV12 rounds the colour,
        // so a reference that started from the asked-for value would carry an error that isn't the
        // blend's. This must stay ahead of BlendArt.
        tdx_fx_nv12_to_bgra(frame.data(), w, h, bgra.data(), w * 4);
        const pr::ArtDef &def = pr::kArt[art];
        // The scale is in frame pixels per art unit, so dividing by texelsPerPixel makes one pixel
        // span that many level 0 texels. The offset shifts the art by a part of a pixel, which
        // puts pixel centres between texels.
        const float scale = float(def.scale / texelsPerPixel), px = float(20 + offset), py = float(16 + offset);
        pr::BlendArt(frame.data(), w, h, art, 0, 0, px, py, scale, float(opacity));

        // The reference: the levels sampled in floating point, composited over BGRA, then converted.
        const double r = texelsPerPixel, lod = std::max(std::log2(r), 0.0);
        const int last = m->levels - 1, fl = int(std::floor(lod));
        int k = std::min(last, fl), k2 = k;
        // f is the part of the way to the next coarser level. At the last level it is 0, as there
        // is nothing further to mix in.
        double f = fl >= last ? 0 : lod - fl, mixW = 0;
        // Below 0.38 the finer level is used alone, from 0.62 the coarser one, with a ramp in 256
        // steps between. For 2.8284, f is just under 0.5, the ramp gives 127.98, and the floor
        // makes the weight 127 / 256.
        if (f >= 0.62 && k + 1 <= last)
            k2 = ++k;
        else if (k < last && std::floor(std::clamp((f - 0.38) / 0.24, 0.0, 1.0) * 256) > 0)
            k2 = k + 1, mixW = std::floor(std::clamp((f - 0.38) / 0.24, 0.0, 1.0) * 256) / 256;
        // Outside the level the picture is clear, so the art's border blends into the ground and
        // its edge texels are not repeated outwards.
        auto texel = [&](int level, int x, int y, int c) -> double {
            if (x < 0 || y < 0 || x >= m->w[level] || y >= m->h[level])
                return 0;
            return double(m->px[level][size_t(y) * size_t(m->w[level]) + size_t(x)] >> (8 * c) & 0xFF) / 255;
        };
        auto bilinear = [&](int level, double u0, double v0, int c) {
            // Whole coordinates are texel centres, so half a texel is added before scaling and
            // taken off after. At level 1, texels 0 and 1 of level 0 become -0.25 and 0.25, either
            // side of the centre of texel 0.
            const double s = std::ldexp(1.0, -level), u = (u0 + 0.5) * s - 0.5, v = (v0 + 0.5) * s - 0.5;
            // The floor matters left of the first texel: -0.25 must give texel -1 with a share of
            // 0.75. Plain truncation would give texel 0 with a negative share.
            const int x = int(std::floor(u)), y = int(std::floor(v));
            const double fx = u - x, fy = v - y;
            return (texel(level, x, y, c) * (1 - fx) + texel(level, x + 1, y, c) * fx) * (1 - fy) +
                   (texel(level, x, y + 1, c) * (1 - fx) + texel(level, x + 1, y + 1, c) * fx) * fy;
        };
        int worstY = 0, worstC = 0;
        for (int by = 0; by < h / 2; ++by)
            for (int bx = 0; bx < w / 2; ++bx) {
                double sumCb = 0, sumCr = 0;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) {
                        const int x = 2 * bx + i, y = 2 * by + j;
                        // Maps the pixel's centre to a level 0 texel. With r = 1 and px = 20,
                        // pixel 20 falls on texel 0; with px = 20.37 it falls at -0.37, between
                        // the clear border and texel 0.
                        const double u = (x + 0.5 - px) * r - 0.5, v = (y + 0.5 - py) * r - 0.5;
                        double s[4];
                        for (int c = 0; c < 4; ++c)
                            s[c] = opacity * (bilinear(k, u, v, c) * (1 - mixW) + bilinear(k2, u, v, c) * mixW);
                        const uint8_t *g = &bgra[(size_t(y) * size_t(w) + size_t(x)) * 4];
                        double rgb[3];
                        // Channels in s and g run B, G, R, so 2 - c picks R, G, B. The art's
                        // colour already holds its alpha and is added whole; the ground is dimmed
                        // by 1 - alpha.
                        for (int c = 0; c < 3; ++c)
                            rgb[c] = s[2 - c] + g[2 - c] / 255.0 * (1 - s[3]);
                        // BT.601 in limited range: the three weights add up to 219, so black is 16
                        // and white 235.
                        const double yRef = 16 + 65.481 * rgb[0] + 128.553 * rgb[1] + 24.966 * rgb[2];
                        // Chroma is summed over the four pixels that share the pair and divided by
                        // 4 below.
                        sumCb += 128 - 37.797 * rgb[0] - 74.203 * rgb[1] + 112 * rgb[2];
                        sumCr += 128 + 112 * rgb[0] - 93.786 * rgb[1] - 18.214 * rgb[2];
                        worstY = std::max(worstY, int(std::lround(std::fabs(frame[size_t(y) * size_t(w) + size_t(x)] -
                                                                            std::min(yRef, 255.0)))));
                    }
                const uint8_t *uv = &frame[size_t(w) * size_t(h) + size_t(by) * size_t(w) + size_t(2 * bx)];
                worstC = std::max(worstC, int(std::lround(std::fabs(uv[0] - std::clamp(sumCb / 4, 0.0, 255.0)))));
                worstC = std::max(worstC, int(std::lround(std::fabs(uv[1] - std::clamp(sumCr / 4, 0.0, 255.0)))));
            }
        QVERIFY2(worstY <= 3, qPrintable(QStringLiteral("luma off by %1").arg(worstY)));
        QVERIFY2(worstC <= 1, qPrintable(QStringLiteral("chroma off by %1").arg(worstC)));
    }

    void clipBoundsAndLevelEdges()
    {
        // One opaque white level of 16 x 16, texel centres on the pixel centres.
        pr::Mip m;
        // A level made by hand, so that the result depends on BlendMip alone. The 16 texels a side
        // make 2 x 2 tiles, and all four are marked as painted.
        m.levels = 1;
        m.w[0] = m.h[0] = 16;
        m.px[0].assign(256, 0xFFFFFFFFu);
        m.bw[0] = m.bh[0] = 2;
        m.occ[0].assign(4, 1);
        const int w = 32, h = 16;
        std::vector<uint8_t> frame(frameBytes(w, h), 16);
        // The mapping takes the centre of pixel x, x + 0.5, to texel x by its shift of -0.5. The
        // arguments 3 and 7 are the clip range in texels, and 256 is full opacity.
        pr::BlendMip(frame.data(), w, h, m, {-0.5f, 1, 0, -0.5f, 0, 1}, 256, 0, 3, 7, 0, 0, float(w), float(h));
        // Columns with u in [3, 7) are drawn: u = 3 is, u = 7 is not.
        for (int x = 0; x < w; ++x)
            QCOMPARE(int(frame[size_t(4 * w + x)]), x >= 3 && x < 7 ? 235 : 16);
        // Past the level's last texel the picture is clear.
        std::fill(frame.begin(), frame.end(), 16);
        // The clip range is opened wide, so here the end of the level alone stops the drawing, not
        // the bounds tested above.
        pr::BlendMip(frame.data(), w, h, m, {-0.5f, 1, 0, -0.5f, 0, 1}, 256, 0, -1e30f, 1e30f, 0, 0, float(w),
                     float(h));
        QCOMPARE(int(frame[size_t(4 * w + 15)]), 235);
        QCOMPARE(int(frame[size_t(4 * w + 17)]), 16);
        // Positions are in 16.16 fixed point, 65536 to a texel. Two texels before the first, one
        // past the last and just over one above the first row are all out of reach of a texel, and
        // give 0.
        QCOMPARE(pr::Bilin16(m.px[0].data(), 16, 16, -2 * 65536, 0), 0u);
        QCOMPARE(pr::Bilin16(m.px[0].data(), 16, 16, 16 * 65536, 0), 0u);
        QCOMPARE(pr::Bilin16(m.px[0].data(), 16, 16, 0, -65537), 0u);
        // Half a texel before the first: half the first texel.
        QCOMPARE(pr::Bilin16(m.px[0].data(), 16, 16, -32768, 0), 0x7F7F7F7Fu);
    }

    // A fade of -1 means that the frame must stay untouched. The rows start with a lost face at
    // step 0, so the fade is known to be empty before the first timed step.
    void fade_data()
    {
        QTest::addColumn<QList<int>>("steps");    // ms after the previous call (first: a fresh start)
        QTest::addColumn<QList<int>>("faces");    // 1: face given, 0: face lost
        QTest::addColumn<QList<int>>("props");    // the prop drawn at each step
        QTest::addColumn<QList<double>>("fades"); // expected fade after each step; -1: nothing drawn
        QTest::newRow("fades in over 180 ms")
            << QList<int>{0, 33, 33, 100, 100} << QList<int>{0, 1, 1, 1, 1} << QList<int>{9, 9, 9, 9, 9}
            << QList<double>{-1, 33 / 180.0, 66 / 180.0, 166 / 180.0, 1};
        // After full strength, 100 and 200 ms without a face leave 0.615 and 0.231. The step of 60
        // ms completes 260, and from there on nothing is drawn.
        QTest::newRow("a lost face fades out over 260 ms")
            << QList<int>{0, 100, 100, 100, 100, 100, 60, 100} << QList<int>{0, 1, 1, 1, 0, 0, 0, 0}
            << QList<int>{9, 9, 9, 9, 9, 9, 9, 9}
            << QList<double>{-1, 100 / 180.0, 1, 1, 1 - 100 / 260.0, 1 - 200 / 260.0, -1, -1};
        QTest::newRow("steps past 100 ms count as 100")
            << QList<int>{0, 100, 100, 400} << QList<int>{0, 1, 1, 0} << QList<int>{9, 9, 9, 9}
            << QList<double>{-1, 100 / 180.0, 1, 1 - 100 / 260.0};
        // A restart would show 100 / 180, as in the next row; staying at 1 proves that 600 ms is
        // still within the gap.
        QTest::newRow("a gap of 600 ms keeps the fade")
            << QList<int>{0, 100, 100, 600} << QList<int>{0, 1, 1, 1} << QList<int>{9, 9, 9, 9}
            << QList<double>{-1, 100 / 180.0, 1, 1};
        QTest::newRow("a gap of 601 ms restarts it")
            << QList<int>{0, 100, 100, 601} << QList<int>{0, 1, 1, 1} << QList<int>{9, 9, 9, 9}
            << QList<double>{-1, 100 / 180.0, 1, 100 / 180.0};
        // The restart also drops the last known place, so there is nothing to fade out from.
        QTest::newRow("a restart with the face lost draws nothing")
            << QList<int>{0, 100, 100, 601} << QList<int>{0, 1, 1, 0} << QList<int>{9, 9, 9, 9}
            << QList<double>{-1, 100 / 180.0, 1, -1};
        QTest::newRow("another prop restarts it")
            << QList<int>{0, 100, 100, 33, 33} << QList<int>{0, 1, 1, 1, 1} << QList<int>{9, 9, 9, 10, 9}
            << QList<double>{-1, 100 / 180.0, 1, 33 / 180.0, 33 / 180.0};
        // The step of -50 leaves the fade as it is but sets the clock back. The next 100 ms are
        // counted from there and reach full strength; counted from the latest time they would be
        // 50 ms and give 150 / 180.
        QTest::newRow("a clock going back neither restarts nor advances")
            << QList<int>{0, 100, -50, 100} << QList<int>{0, 1, 1, 1} << QList<int>{9, 9, 9, 9}
            << QList<double>{-1, 100 / 180.0, 100 / 180.0, 1};
    }
    // Plays a row's steps on the frame clock and compares the strength drawn at each step with
    // that of the same prop at full strength.
    void fade()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QList<int>, faces);
        QFETCH(QList<int>, props);
        QFETCH(QList<double>, fades);
        buildAll();
        const Scene &s = scene();
        Face lost = s.face;
        lost.valid = false;
        // The two props at full strength are the yardstick. They are drawn before freshStart()
        // below, because settled() moves the shared clock and leaves a fade running.
        const Stats crownFull = measure(s.nv12, settled(9, &s.face, s.nv12, kW, kH), kW, kH);
        const Stats heartFull = measure(s.nv12, settled(10, &s.face, s.nv12, kW, kH), kW, kH);
        uint64_t t = freshStart();
        for (int i = 0; i < steps.size(); ++i) {
            // Signed arithmetic, for the row whose step is -50.
            t = uint64_t(int64_t(t) + steps[i]);
            auto pic = s.nv12;
            RenderProp(props[i], faces[i] ? &s.face : &lost, pic.data(), kW, kH, t);
            const QString at = QStringLiteral("step %1").arg(i);
            if (fades[i] < 0) {
                QVERIFY2(pic == s.nv12, qPrintable(at));
                continue;
            }
            const Stats &full = props[i] == 9 ? crownFull : heartFull;
            const Stats st = measure(s.nv12, pic, kW, kH);
            // The opacity follows a smooth curve of the fade, flat at both ends: a fade of 100 /
            // 180 = 0.556 gives 0.309 * 1.889 = 0.583.
            const double f = fades[i], expected = f * f * (3 - 2 * f);
            // Blending changes the luma in proportion to the opacity, so the ratio of the two sums
            // is the strength.
            const double got = double(st.lumaSum) / double(full.lumaSum);
            QVERIFY2(std::fabs(got - expected) < 0.03,
                     qPrintable(at + QStringLiteral(": strength %1, expected %2").arg(got).arg(expected)));
            // A lost face keeps the prop at its last place.
            QVERIFY2(std::hypot(st.wx - full.wx, st.wy - full.wy) < 2, qPrintable(at));
        }
        g_clock = t;
    }

    // Uses the rainbow band, which spreads across both sides of the face, so that culling one side
    // shows up as a loss on that half.
    void strongYawDrawsTheNearSide()
    {
        buildAll();
        const Scene &s = scene();
        const Face turned = variant(FaceCase::TurnedFar);
        const auto front = settled(4, &s.face, s.nv12, kW, kH);
        const auto side = settled(4, &turned, s.nv12, kW, kH);
        const auto [fl, fr] = sides(s.nv12, front, kW, kH, s.mx);
        const auto [sl, sr] = sides(s.nv12, side, kW, kH, s.mx);
        // Frontal: both halves of the band; turned: the far side (towards the eye behind) is culled.
        QVERIFY2(std::abs(fl - fr) < (fl + fr) / 5, qPrintable(QStringLiteral("%1 / %2").arg(fl).arg(fr)));
        // The culled side need not be empty, just clearly weaker: under three quarters of the near
        // side.
        QVERIFY2(sl > 0 && sr < sl * 3 / 4, qPrintable(QStringLiteral("%1 / %2").arg(sl).arg(sr)));
        // The depth is held to twice the eye distance seen, so the band is drawn twice as tall, not four times.
        const Stats a = measure(s.nv12, front, kW, kH), b = measure(s.nv12, side, kW, kH);
        // Compares the heights of the changed areas. With the depth taken as given, the eye
        // distance would come out as hypot(108, 400), about 3.8 times the one seen, well outside
        // these limits.
        const double ratio = double(b.y1 - b.y0) / double(a.y1 - a.y0);
        QVERIFY2(ratio > 1.6 && ratio < 2.4, qPrintable(QString::number(ratio)));
    }

    // The last column says whether the frame must differ after three calls. Rows that expect no
    // drawing also prove that the call returns without harm to the frame.
    void badInput_data()
    {
        QTest::addColumn<int>("prop");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("faceCase");
        QTest::addColumn<bool>("drawn");
        const int sample = int(FaceCase::Sample);
        QTest::newRow("prop 12") << 12 << kW << kH << sample << false;
        QTest::newRow("prop -1") << -1 << kW << kH << sample << false;
        // The smallest frame that is drawn on. The rows after it take away one condition at a
        // time: 15 is too small and odd, 17 is large enough but odd, 14 is even but too small.
        QTest::newRow("16 x 16 is accepted") << 0 << 16 << 16 << sample << true;
        QTest::newRow("15 wide") << 0 << 15 << 16 << sample << false;
        QTest::newRow("17 wide") << 0 << 17 << 16 << sample << false;
        QTest::newRow("15 high") << 1 << 16 << 15 << sample << false;
        QTest::newRow("14 wide") << 0 << 14 << 16 << sample << false;
        QTest::newRow("odd frame with a face") << 9 << kW + 1 << kH << sample << false;
        QTest::newRow("no face: crown") << 9 << kW << kH << int(FaceCase::None) << false;
        QTest::newRow("no face: bubble") << 0 << kW << kH << int(FaceCase::None) << true;
        QTest::newRow("no face: lights") << 1 << kW << kH << int(FaceCase::None) << true;
        QTest::newRow("face not found") << 9 << kW << kH << int(FaceCase::NotFound) << false;
        QTest::newRow("eyes 5 px apart") << 9 << kW << kH << int(FaceCase::Tiny) << false;
        QTest::newRow("face wider than the frame") << 9 << kW << kH << int(FaceCase::Huge) << false;
        QTest::newRow("landmark not a number") << 8 << kW << kH << int(FaceCase::NotANumber) << false;
        QTest::newRow("face at the left edge: crown") << 9 << kW << kH << int(FaceCase::AtEdge) << true;
        QTest::newRow("face at the left edge: mask") << 8 << kW << kH << int(FaceCase::AtEdge) << true;
        QTest::newRow("face at the left edge: cap") << 6 << kW << kH << int(FaceCase::AtEdge) << true;
        QTest::newRow("head turned past 60 degrees") << 9 << kW << kH << int(FaceCase::TurnedFar) << true;
        // The face still has the 108 px eye distance of the large picture, more than this frame's
        // 100 px of width.
        QTest::newRow("eyes wider apart than the frame") << 7 << 100 << 90 << sample << false;
    }
    // Draws three times into a frame held between guard bytes, then checks the guards, whether the
    // picture changed, and a null frame.
    void badInput()
    {
        QFETCH(int, prop);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, faceCase);
        QFETCH(bool, drawn);
        buildAll();
        const auto fc = FaceCase(faceCase);
        const Face face = variant(fc);
        // The frame with guard bytes either side: nothing may be written past it.
        const size_t n = frameBytes(width, height), guard = 256;
        std::vector<uint8_t> buf(n + 2 * guard, 0xA5);
        // Sizes other than the sample's get a made-up picture with bytes from 60 to 156. Neither
        // black nor white, it leaves room for a change in both directions.
        std::vector<uint8_t> base(n);
        if (width == kW && height == kH)
            base = scene().nv12;
        else
            for (size_t i = 0; i < n; ++i)
                base[i] = uint8_t(60 + i % 97);
        std::copy(base.begin(), base.end(), buf.begin() + long(guard));
        const uint64_t t = freshStart();
        for (int i = 0; i < 3; ++i) {
            // The frame is renewed for each call but the guards are not, so a stray write in any
            // of the three calls is still there to be found.
            std::copy(base.begin(), base.end(), buf.begin() + long(guard));
            RenderProp(prop, fc == FaceCase::None ? nullptr : &face, buf.data() + guard, width, height,
                       t + 100 * uint64_t(i));
        }
        g_clock = t + 200;
        for (size_t i = 0; i < guard; ++i) {
            QCOMPARE(buf[i], uint8_t(0xA5));
            QCOMPARE(buf[n + guard + i], uint8_t(0xA5));
        }
        // Compares the whole frame, luma and chroma, so a refused call may not alter a single
        // byte.
        QCOMPARE(!std::equal(base.begin(), base.end(), buf.begin() + long(guard)), drawn);
        // A null frame must be refused before anything is read or written; getting past this line
        // is the whole test. Its time is 100 ms past g_clock, which the 10 s of the next fresh
        // start covers.
        RenderProp(prop, &face, nullptr, width, height, t + 300);
    }

    void thumbs_data()
    {
        QTest::addColumn<int>("prop");
        QTest::addColumn<uint>("card");
        // The lights have a dark card and the other props a light one.
        for (int p = 0; p < 12; ++p)
            QTest::newRow(qPrintable(QString::fromWCharArray(PropItem(p).id))) << p << (p == 1 ? 0x15275Cu : 0xF3F4F7u);
    }
    void thumbs()
    {
        QFETCH(int, prop);
        QFETCH(uint, card);
        // With the art cached by now, the comparison with the cold card below covers both ways of
        // making it.
        buildAll();
        const int w = 96, h = 96;
        std::vector<uint8_t> out;
        PropThumb(prop, w, h, out);
        QCOMPARE(out.size(), size_t(w * h * 4));
        // The same card whether or not the art is cached.
        QCOMPARE(out, m_coldThumbs[size_t(prop)]);
        // The four corner pixels are clear because the card's corners are rounded.
        for (const size_t at : {size_t(0), size_t(w - 1), size_t(w * (h - 1)), size_t(w * h - 1)})
            QCOMPARE(out[at * 4 + 3], uint8_t(0));
        int onCard = 0, art = 0;
        for (size_t i = 0; i < size_t(w * h); ++i) {
            const uint8_t *p = &out[i * 4];
            if (p[3] != 255)
                continue;
            const int db = std::abs(p[0] - int(card & 0xFF)), dg = std::abs(p[1] - int(card >> 8 & 0xFF)),
                      dr = std::abs(p[2] - int(card >> 16 & 0xFF));
            // Within 1 allows for rounding and counts as bare card; over 40 counts as art. Shadows
            // and soft edges fall between and count as neither, so they can't make up for missing
            // art.
            if (std::max({db, dg, dr}) <= 1)
                ++onCard;
            else if (std::max({db, dg, dr}) > 40)
                ++art;
        }
        // Of 9216 pixels, more than 921 must be bare card and more than 368 art. A blank card
        // fails the second check, and a picture that hides its card fails the first.
        QVERIFY2(onCard > w * h / 10, qPrintable(QString::number(onCard)));
        QVERIFY2(art > w * h / 25, qPrintable(QString::number(art)));
    }

    void thumbSizes()
    {
        // Filled beforehand, so that an empty result shows the call cleared the vector and did not
        // just leave it alone.
        std::vector<uint8_t> out(7, 1);
        PropThumb(3, 0, 64, out);
        QVERIFY(out.empty());
        out.assign(7, 1);
        PropThumb(12, 64, 64, out);
        QVERIFY(out.empty());
        PropThumb(-1, 64, 64, out);
        QVERIFY(out.empty());
        // The smallest card: one pixel of four bytes, with no room for a margin or rounded
        // corners.
        PropThumb(9, 1, 1, out);
        QCOMPARE(out.size(), size_t(4));
        // Wider than high, so a size worked out from one side alone would be wrong.
        PropThumb(0, 200, 60, out);
        QCOMPARE(out.size(), size_t(200 * 60 * 4));
    }
};

// Runs the tests with a QCoreApplication, so they need no display. The .moc include below is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFxProps)
#include "tst_fx_props.moc"
