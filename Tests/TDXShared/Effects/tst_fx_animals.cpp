// The animal stickers: catalogue, sprites and their half-size levels, the bilinear fetch, the
// placement on the head, the blend into NV12, every animal drawn on the sample face, the fade,
// the thumbnails and the frames and faces that must be drawn safely or not at all.
#include "Animals/AnimalSprites.h"
#include "FaceState.h"
#include "FxArt.h"
#include "FxLib.h"
#include "SampleFace.h"

#include <QTest>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace tandro::fx;
using namespace tandro::fx::animals;

namespace {

// The even sides keep the NV12 arithmetic exact: 640 x 360 brightness bytes, then 180 rows of
// interleaved Cb and Cr, 345600 bytes together.
constexpr int kW = 640, kH = 360;

// Channels on a 0 to 255 scale. rgbAt does not clamp, so values a little below 0 or above 255 can
// turn up here.
struct Rgb
{
    double r, g, b;
};

// Undoes limited-range BT.601. Y 16 with neutral chroma gives black, and Y 235 gives 1.164 * 219,
// about 255, in the three channels.
Rgb rgbAt(const std::vector<uint8_t> &nv12, int w, int h, int x, int y)
{
    const double Y = nv12[size_t(y) * size_t(w) + size_t(x)] - 16.0;
    // Four pixels share one Cb, Cr pair, so the row is halved and the column rounded down to even:
    // pixel (5, 3) reads chroma row 1, Cb at byte 4 and Cr at byte 5.
    const uint8_t *c = nv12.data() + size_t(w) * size_t(h) + size_t(y / 2) * size_t(w) + size_t(x & ~1);
    const double cb = c[0] - 128.0, cr = c[1] - 128.0;
    return {1.164 * Y + 1.596 * cr, 1.164 * Y - 0.392 * cb - 0.813 * cr, 1.164 * Y + 2.017 * cb};
}

// Straight-line distance in RGB to a colour packed as 0xRRGGBB. The tests accept 50 or 60 as near,
// which leaves room for shading and for the chroma shared between pixels.
double distance(const Rgb &a, uint32_t c)
{
    return std::sqrt(std::pow(a.r - double(c >> 16 & 255), 2) + std::pow(a.g - double(c >> 8 & 255), 2) +
                     std::pow(a.b - double(c & 255), 2));
}

// The sample face and the face record its landmarks give.
struct SampleScene
{
    // The picture before anything is drawn. Tests render into copies and compare against this one,
    // so it has to stay unchanged.
    std::vector<uint8_t> nv12;
    Face face;
    // The box starts inside out, so the first landmark sets both ends of each axis.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f; // the landmarks' box
};

// Built on the first call and shared by the tests after that, which is why it is handed out as
// const. Whether a face was found is not checked here; onTheSampleFace verifies face.valid.
const SampleScene &scene()
{
    static const SampleScene s = [] {
        SampleScene out;
        out.nv12.resize(size_t(kW) * kH * 3 / 2);
        tdx_fx_sample_face(out.nv12.data(), kW, kH);
        std::vector<float> pts(256);
        std::vector<int32_t> counts(10);
        // n counts points, not floats: pts holds x, y pairs, so point i is at 2 * i and 2 * i + 1.
        const int n = tdx_fx_sample_landmarks(kW, kH, pts.data(), counts.data());
        for (int i = 0; i < n; ++i) {
            out.x0 = std::min(out.x0, pts[2 * i]);
            out.x1 = std::max(out.x1, pts[2 * i]);
            out.y0 = std::min(out.y0, pts[2 * i + 1]);
            out.y1 = std::max(out.y1, pts[2 * i + 1]);
        }
        out.face = stillFace(pts.data(), counts.data(), kW, kH);
        return out;
    }();
    return s;
}

// A face from the canonical model points: centre, eye distance in pixels, turned by yaw.
Face modelFace(float cx, float cy, float eyes, float yaw)
{
    Face f;
    f.valid = true;
    int n = 0;
    const CanonPoint *c = canon(&n);
    // k is the number of pixels to a model unit: eyes = 60 gives about 9.52.
    const float k = eyes / 6.3023f, cs = std::cos(yaw), sn = std::sin(yaw);
    for (int i = 0; i < n; ++i) {
        // A turn about the vertical axis, so heights are untouched. At yaw 0 X and Z are the
        // model's own x and z; at a quarter turn X becomes z and Z becomes -x.
        const float X = cs * c[i].x + sn * c[i].z, Z = -sn * c[i].x + cs * c[i].z;
        f.x[c[i].landmark] = cx + k * X;
        // Model y grows upwards and picture y downwards, hence the minus. The model height 2.6246
        // is the one that lands on cy.
        f.y[c[i].landmark] = cy - k * (c[i].y - 2.6246f);
        // The sign is flipped, so a point with a greater turned Z gets a smaller z in the face.
        f.z[c[i].landmark] = -k * Z;
    }
    // This stays the full distance even when yaw brings the projected eyes closer together, so the
    // size of the parts does not depend on the turn.
    f.eyeDistance = eyes;
    return f;
}

// Draws until the stored placement is at full opacity, then once more onto `pic` at `ms`.
void renderSettled(int index, const Face *face, std::vector<uint8_t> &pic, int w, int h, uint64_t ms)
{
    // The warm-up frames go to a copy. Drawn into `pic` they would blend the animal over itself
    // several times.
    std::vector<uint8_t> scratch = pic;
    // Six frames at 100 ms steps, from ms - 600 to ms - 100, are more than the 120 ms fade-in
    // needs. `ms` must be at least 600, or the unsigned subtraction wraps and the loop does not
    // run.
    for (uint64_t t = ms - 600; t < ms; t += 100)
        RenderAnimal(index, face, scratch.data(), w, h, t);
    RenderAnimal(index, face, pic.data(), w, h, ms);
}

// Forgets any placement from before: the face gone for longer than the fade.
void fadeOut(int index, uint64_t ms)
{
    // A small throwaway frame is enough, because what matters is the state RenderAnimal keeps for
    // this index between calls, not the picture.
    std::vector<uint8_t> pic(64 * 64 * 3 / 2, 16);
    // One step counts for at most 250 ms, so a single late call could not finish the 300 ms fade.
    // Even if the first call counts for nothing, the three after it add 750 ms.
    for (int i = 0; i < 4; ++i)
        RenderAnimal(index, nullptr, pic.data(), 64, 64, ms + uint64_t(i) * 250);
}

// A stand-alone painter for the size tests: it ignores the transform and fills the whole canvas,
// so the sprite's size depends on its box alone. The colours stay below the alpha of 0.8, as
// premultiplied pixels need.
void fillRect(Img &img, const Xf &)
{
    for (size_t i = 0; i < img.px.size(); i += 4) {
        img.px[i] = 0.2f;
        img.px[i + 1] = 0.6f;
        img.px[i + 2] = 0.4f;
        img.px[i + 3] = 0.8f;
    }
}

// k counts bytes from the lowest: for 0xFF8040C0, k = 0 gives 0xC0 and k = 3 gives the alpha,
// 0xFF.
int channel(uint32_t p, int k)
{
    return int(p >> (8 * k) & 255);
}

} // namespace

// RenderAnimal remembers placement, opacity and time per animal from one call to the next, so
// tests and data rows could affect each other. Tests that draw on a face therefore build the
// sprites with BuildAnimalNow, clear the old placement with fadeOut, then warm up to full opacity
// before the frame they measure. Keep that order in new tests. The sprite, sampling and placement
// tests work on their own data and need no such warm-up.
class TestFxAnimals : public QObject
{
    Q_OBJECT

private slots:
    void catalogue()
    {
        QCOMPARE(AnimalCount(), 11);
        // The order matters as much as the names: the other tests pick animals by these indices,
        // such as 0 for the dog, 4 for the bunny and 9 for the fox.
        const char *ids[11] = {"dog",     "bear", "reindeer", "pig", "bunny", "mouse",
                               "unicorn", "cat",  "panda",    "fox", "koala"};
        for (int i = 0; i < 11; ++i) {
            const Item it = AnimalItem(i);
            QCOMPARE(QString::fromWCharArray(it.id), QString::fromLatin1(ids[i]));
            QVERIFY(it.flag != 0);
        }
        QCOMPARE(QString::fromWCharArray(AnimalItem(0).name), QStringLiteral("Dog"));
        // One past the end and one before the start must both give an empty item. A null and an
        // empty QString compare equal, so the checks below accept either.
        for (int bad : {11, -1}) {
            const Item it = AnimalItem(bad);
            QCOMPARE(QString::fromWCharArray(it.id), QString());
            QCOMPARE(QString::fromWCharArray(it.name), QString());
            QCOMPARE(it.flag, 0);
        }
    }

    void polyDistance_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("distance");
        // The distance is signed, negative inside: the centre of the unit square is 0.5 from the
        // nearest edge, so -0.5.
        QTest::newRow("square's centre") << 4 << 0.5f << 0.5f << -0.5f;
        QTest::newRow("half outside an edge") << 4 << 1.5f << 0.5f << 0.5f;
        // Beyond a corner the distance runs to the corner itself: from (2, 2) to (1, 1) is the
        // square root of 2, not the 1 that either edge's line would give.
        QTest::newRow("off a corner") << 4 << 2.f << 2.f << std::sqrt(2.f);
        QTest::newRow("on an edge") << 4 << 0.f << 0.25f << 0.f;
        // Fewer than three points enclose nothing, and the answer is a huge distance, so such an
        // outline counts as far away from everywhere.
        QTest::newRow("two points are no outline") << 2 << 0.5f << 0.5f << 1e9f;
    }
    void polyDistance()
    {
        QFETCH(int, points);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, distance);
        Poly square;
        const float xs[4] = {0, 1, 1, 0}, ys[4] = {0, 0, 1, 1};
        for (int i = 0; i < points; ++i) {
            square.x[i] = xs[i];
            square.y[i] = ys[i];
        }
        square.n = points;
        QVERIFY2(std::fabs(square.Sd(x, y) - distance) < 1e-5f, qPrintable(QString::number(square.Sd(x, y))));
    }

    void splineSamples_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("stored");
        QTest::newRow("10 points") << 10 << 120;
        // Twelve samples come from each control point, so 14 points would give 168; the outline
        // holds 160 and the rest is dropped.
        QTest::newRow("14 points, cut at 160") << 14 << 160;
        QTest::newRow("none") << 0 << 0;
    }
    void splineSamples()
    {
        QFETCH(int, points);
        QFETCH(int, stored);
        std::vector<float> pts;
        for (int i = 0; i < points; ++i) {
            // The control points lie evenly on the unit circle, which makes the expected bounds
            // easy to state.
            const float a = 2 * std::numbers::pi_v<float> * float(i) / float(points);
            pts.push_back(std::cos(a));
            pts.push_back(std::sin(a));
        }
        const Poly p = Spline(pts.data(), points);
        QCOMPARE(p.n, stored);
        if (stored == 0) {
            // With no samples the box stays inside out, minimum above maximum, so it reads as
            // empty.
            QCOMPARE(p.minX, 1e9f);
            QCOMPARE(p.maxX, -1e9f);
            return;
        }
        // A curve through the control points: each twelfth sample is one of them.
        for (int i = 0; i * 12 < stored; ++i) {
            QVERIFY(std::fabs(p.x[i * 12] - pts[size_t(2 * i)]) < 1e-5f);
            QVERIFY(std::fabs(p.y[i * 12] - pts[size_t(2 * i + 1)]) < 1e-5f);
        }
        // A curve through points can swing slightly outside them, so the unit circle's box is
        // allowed 0.1 more on each side.
        QVERIFY(p.minX >= -1.1f && p.maxX <= 1.1f && p.minY >= -1.1f && p.maxY <= 1.1f);
    }

    // The kit's passes on one-pixel canvases placed where the answer is known.
    void kitPasses()
    {
        // A blob cut off at 1.4 radii, its alpha halved by the ramp at q = 1.71.
        Img at171(1, 1, std::sqrt(1.71f) - 0.5f, -0.5f, 1);
        // The canvas is one pixel whose centre lies half a unit in from its corner, at x =
        // sqrt(1.71), y = 0. With radii of 1 that makes the squared distance q exactly 1.71.
        Blob(at171, Xf{}, 0, 0, 1, 1, {1, 1, 1}, 1, 0);
        QVERIFY(std::fabs(at171.px[3] - 0.5f) < 1e-4f);
        Img outside(1, 1, 1.4f - 0.5f + 0.001f, -0.5f, 1);
        // Here the pixel centre is at x = 1.401, just past the cut-off, so the alpha must be
        // exactly zero and not merely small.
        Blob(outside, Xf{}, 0, 0, 1, 1, {1, 1, 1}, 1, 0);
        QCOMPARE(outside.px[3], 0.f);
        // A box left of the canvas is empty and paints nothing.
        Img canvas(8, 8, 0, 0, 8);
        QVERIFY(BoxOf(canvas, Xf{}, -3, 0, -2, 1, 1).empty());
        // A flat fill is lit as colour x 1.0088 plus its highlight.
        Fill(
            canvas, Xf{}, -1, -1, 2, 2, [](float x, float y) { return circleSd(x, y, 0.5f, 0.5f, 2); },
            stroke(0x808080, 0.1f, 0, 1));
        // The circle of radius 2 covers the whole canvas, so the pixel read is far from the edge
        // and gets the flat colour. 0.56 + 0.68 * 0.66 is the 1.0088, which turns 128 / 255 into
        // about 0.506 before the highlight of strength 0.1 is added.
        const float expected = 128.f / 255 * (0.56f + 0.68f * 0.66f) + 0.1f * std::pow(Light::Hz, 18.f);
        QVERIFY2(std::fabs(canvas.px[(4 * 8 + 4) * 4] - expected) < 1e-4f,
                 qPrintable(QString::number(canvas.px[(4 * 8 + 4) * 4])));
        QCOMPARE(canvas.px[(4 * 8 + 4) * 4 + 3], 1.f);
        // A mirrored transform puts local x 0.3 at canvas x -0.3.
        Img line(20, 1, -1, -0.05f, 10);
        // Twenty pixels cover x from -1 to 1, so pixel i has its centre at -0.95 + i / 10: pixel 7
        // is at -0.25 and pixel 12 at 0.25. Without the mirroring the blob would land on pixel
        // 12's side.
        Blob(line, Xf{0, 0, 1, 0, true}, 0.3f, 0, 0.05f, 0.05f, {1, 1, 1}, 1, 0);
        QVERIFY(line.px[size_t(7) * 4 + 3] > 0.5f); // the pixel at -0.25
        QCOMPARE(line.px[size_t(12) * 4 + 3], 0.f); // and none at +0.25
    }

    void spriteSizes_data()
    {
        QTest::addColumn<int>("animal"); // -1: the test part below
        // Parts 0 and 1 are the ears, 2 the nose, 3 and 4 the whiskers and 5 the top, as the row
        // names here and in mipLevels show.
        QTest::addColumn<int>("part");
        QTest::addColumn<float>("width"); // part units, for the test part
        QTest::addColumn<float>("height");
        QTest::addColumn<QList<int>>("sizes"); // w, h of every level
        // Each level halves the one before, rounding up: 173 becomes 87, then 44, 22, 11 and 6.
        // Halving ends once the smaller side is 8 or less, here at 6 x 8.
        QTest::newRow("dog ear") << 0 << 0 << 0.f << 0.f << QList<int>{173, 226, 87, 113, 44, 57, 22, 29, 11, 15, 6, 8};
        QTest::newRow("dog ear mirrored")
            << 0 << 1 << 0.f << 0.f << QList<int>{173, 226, 87, 113, 44, 57, 22, 29, 11, 15, 6, 8};
        QTest::newRow("koala ear") << 10 << 0 << 0.f << 0.f
                                   << QList<int>{187, 184, 94, 92, 47, 46, 24, 23, 12, 12, 6, 6};
        QTest::newRow("unicorn has no nose") << 6 << 2 << 0.f << 0.f << QList<int>{};
        QTest::newRow("bear has no whiskers") << 1 << 3 << 0.f << 0.f << QList<int>{};
        // Sprites have 176 pixels to a unit. A box 7.5 by 39.5 pixels is rounded up to 8 x 40, and
        // its short side of 8 already ends the halving.
        QTest::newRow("8 x 40 keeps one level") << -1 << 0 << 7.5f / 176 << 39.5f / 176 << QList<int>{8, 40};
        QTest::newRow("9 x 9 gets one more") << -1 << 0 << 8.5f / 176 << 8.5f / 176 << QList<int>{9, 9, 5, 5};
        // 12 units * 176 is 2112 pixels. A refused sprite has no levels, the same result as an
        // empty box or a part the animal lacks.
        QTest::newRow("2112 pixels wide is refused") << -1 << 0 << 12.f << 0.1f << QList<int>{};
        QTest::newRow("an empty box is nothing") << -1 << 0 << 0.f << 0.1f << QList<int>{};
    }
    void spriteSizes()
    {
        QFETCH(int, animal);
        QFETCH(int, part);
        QFETCH(float, width);
        QFETCH(float, height);
        QFETCH(QList<int>, sizes);
        MipSprite own;
        const MipSprite *s = &own;
        if (animal >= 0) {
            // The sprites must be built before SpritesOf is read.
            QVERIFY(BuildAnimalNow(animal));
            s = &SpritesOf(animal).part[part];
        } else {
            BuildSprite(own, {fillRect, -width / 2, 0, width / 2, height}, false);
        }
        // The list holds two numbers per level, so an empty list stands for no levels and the loop
        // below does not run.
        QCOMPARE(s->levels, int(sizes.size() / 2));
        for (int l = 0; l < s->levels; ++l) {
            QCOMPARE(s->w[l], sizes[2 * l]);
            QCOMPARE(s->h[l], sizes[2 * l + 1]);
            QCOMPARE(s->px[l].size(), size_t(s->w[l]) * size_t(s->h[l]));
        }
        if (animal == 0 && part == 1) {
            // The mirrored dog ear covers x from -0.32 to 0.66, moved out to whole pixels.
            QCOMPARE(s->x0, -0.32f);
            // The width of 0.98 units is 172.48 pixels, rounded up to 173. x0 stays put and x1
            // takes up the extra, which is less than one pixel.
            QVERIFY(s->x1 >= 0.66f && s->x1 < 0.66f + 1.f / 176);
        }
    }

    // Each half-size level is the average of the full-size drawing over its blocks.
    void mipLevels_data()
    {
        QTest::addColumn<int>("animal");
        QTest::addColumn<int>("part");
        QTest::newRow("dog ear") << 0 << 0;
        QTest::newRow("reindeer ear") << 2 << 0;
        QTest::newRow("bunny whiskers mirrored") << 4 << 4;
        QTest::newRow("unicorn top") << 6 << 5;
        QTest::newRow("fox nose") << 9 << 2;
    }
    void mipLevels()
    {
        QFETCH(int, animal);
        QFETCH(int, part);
        QVERIFY(BuildAnimalNow(animal));
        const MipSprite &s = SpritesOf(animal).part[part];
        // With fewer levels the comparison below would prove little, as level 0 is compared with
        // itself.
        QVERIFY(s.levels >= 3);
        const std::vector<uint32_t> &full = s.px[0];
        long opaque = 0;
        for (uint32_t p : full)
            opaque += (p >> 24) > 200 ? 1 : 0;
        // At least a twentieth of the pixels must be nearly opaque; an empty sprite would pass the
        // averaging check without testing anything.
        QVERIFY2(opaque > long(full.size() / 20), "the part is mostly empty");
        for (int l = 0; l < s.levels; ++l) {
            // The side of the block one pixel of this level stands for: 1, 2, 4 and so on in
            // full-size pixels.
            const int f = 1 << l;
            double worst = 0;
            for (int j = 0; j < s.h[l]; ++j)
                for (int i = 0; i < s.w[l]; ++i) {
                    // Pixels are premultiplied, so a colour channel above the alpha would be
                    // impossible and would come out too bright when blended.
                    const uint32_t p = s.px[l][size_t(j) * size_t(s.w[l]) + size_t(i)];
                    for (int k = 0; k < 3; ++k)
                        QVERIFY2(channel(p, k) <= channel(p, 3), "a colour above its alpha");
                    for (int k = 0; k < 4; ++k) {
                        double sum = 0;
                        for (int y = j * f; y < (j + 1) * f; ++y)
                            for (int x = i * f; x < (i + 1) * f; ++x)
                                if (x < s.w[0] && y < s.h[0])
                                    sum += channel(full[size_t(y) * size_t(s.w[0]) + size_t(x)], k);
                        // Pixels past the sprite's edge add nothing to the sum, yet it is still
                        // divided by the full block. In the dog ear, 173 wide, the last column of
                        // level 1 covers columns 172 and 173; the missing one counts as
                        // transparent.
                        worst = std::max(worst, std::fabs(sum / double(f * f) - channel(p, k)));
                    }
                }
            // Levels come from the unrounded drawing, so only rounding separates them.
            QVERIFY2(worst <= 1.0, qPrintable(QStringLiteral("level %1 off by %2").arg(l).arg(worst)));
        }
    }

    void sample_data()
    {
        // Positions are 16.16 fixed point: 65536 is one pixel and 32768 half of one.
        QTest::addColumn<int>("x16");
        QTest::addColumn<int>("y16");
        QTest::addColumn<uint>("expected");
        const uint px = 0xFF8040C0;
        QTest::newRow("on the pixel") << 0 << 0 << px;
        QTest::newRow("one to the left") << -65536 << 0 << 0u;
        // Outside the image counts as transparent, so half the weight falls on nothing. The
        // channels are halved and cut, not rounded: 0xFF gives 0x7F, 0x80 gives 0x40.
        QTest::newRow("half to the left") << -32768 << 0 << 0x7F402060u;
        QTest::newRow("half above") << 0 << -32768 << 0x7F402060u;
        QTest::newRow("two to the left") << -131072 << 0 << 0u;
        QTest::newRow("right of it") << 65536 << 0 << 0u;
    }
    void sample()
    {
        QFETCH(int, x16);
        QFETCH(int, y16);
        QFETCH(uint, expected);
        const uint32_t one = 0xFF8040C0;
        QCOMPARE(Sample(&one, 1, 1, x16, y16), uint32_t(expected));
    }

    void sampleBetweenPixels()
    {
        const uint32_t two[2] = {0xFF000000, 0xFFFFFFFF};
        // A quarter of the way: a quarter of the second pixel's channels.
        QCOMPARE(Sample(two, 2, 1, 16384, 0), 0xFF3F3F3Fu);
        // Exactly on the last pixel, the neighbour outside has no weight and must not darken the
        // result.
        QCOMPARE(Sample(two, 2, 1, 65536, 0), 0xFFFFFFFFu);
    }

    void place_data()
    {
        QTest::addColumn<float>("yaw");
        QTest::addColumn<float>("pitch");
        QTest::addColumn<float>("roll");
        // (ux, uy) is how far the picture position moves for one sprite unit across, and (vx, vy)
        // for one unit down, in frame pixels.
        QTest::addColumn<float>("ux");
        QTest::addColumn<float>("uy");
        QTest::addColumn<float>("vx");
        QTest::addColumn<float>("vy");
        QTest::addColumn<float>("alpha");
        const float pi = std::numbers::pi_v<float>;
        QTest::newRow("flat on") << 0.f << 0.f << 0.f << 100.f << 0.f << 0.f << 100.f << 0.7f;
        // Turning about the vertical axis shortens the across vector by cos(yaw), down to nothing
        // at a quarter turn, and leaves the down vector at 100.
        QTest::newRow("edge on") << pi / 2 << 0.f << 0.f << 0.f << 0.f << 0.f << 100.f << 0.f;
        // A roll turns both vectors together: across now points down the frame and down points to
        // the left. The part still faces the viewer, so it keeps its opacity.
        QTest::newRow("rolled a quarter") << 0.f << 0.f << pi / 2 << 0.f << 100.f << -100.f << 0.f << 0.7f;
        // Seen at 0.35 the part is fully there, at 0.08 gone.
        QTest::newRow("facing 0.35") << std::acos(0.35f) << 0.f << 0.f << 35.f << 0.f << 0.f << 100.f << 0.7f;
        QTest::newRow("facing 0.08") << std::acos(0.08f) << 0.f << 0.f << 8.f << 0.f << 0.f << 100.f << 0.f;
    }
    void place()
    {
        QFETCH(float, yaw);
        QFETCH(float, pitch);
        QFETCH(float, roll);
        QFETCH(float, ux);
        QFETCH(float, uy);
        QFETCH(float, vx);
        QFETCH(float, vy);
        QFETCH(float, alpha);
        // The head's axes match the frame's and its scale is 100 pixels per unit, so the expected
        // vectors are plain sines and cosines times 100.
        const Head head{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 100, 1};
        MipSprite s;
        const PlacedSprite p = Place(&s, head, 5, 6, yaw, pitch, roll, 0.7f);
        QCOMPARE(p.sprite, &s);
        QCOMPARE(p.x, 5.f);
        QCOMPARE(p.y, 6.f);
        // The tolerance is needed because the cosine of a float quarter turn is not exactly zero.
        QVERIFY(std::fabs(p.ux - ux) < 1e-3f);
        QVERIFY(std::fabs(p.uy - uy) < 1e-3f);
        QVERIFY(std::fabs(p.vx - vx) < 1e-3f);
        QVERIFY(std::fabs(p.vy - vy) < 1e-3f);
        QVERIFY2(std::fabs(p.alpha - alpha) < 1e-4f, qPrintable(QString::number(p.alpha)));
    }

    // A sprite of one colour blended into a grey frame against the same colour composed in RGB.
    void blendAgainstReference_data()
    {
        QTest::addColumn<uint>("pixel"); // premultiplied A, R, G, B
        QTest::addColumn<float>("opacity");
        QTest::addColumn<uint>("background");
        QTest::newRow("opaque red on grey") << 0xFFFF0000u << 1.f << 0x808080u;
        QTest::newRow("opaque white on black") << 0xFFFFFFFFu << 1.f << 0x000000u;
        QTest::newRow("half white on black") << 0x80808080u << 1.f << 0x000000u;
        QTest::newRow("opaque blue at half opacity") << 0xFF0000FFu << 0.5f << 0xC0C0C0u;
        QTest::newRow("dark brown on white") << 0xFF3A2418u << 1.f << 0xFFFFFFu;
    }
    void blendAgainstReference()
    {
        QFETCH(uint, pixel);
        QFETCH(float, opacity);
        QFETCH(uint, background);
        const int w = 64, h = 64;
        // Limited-range BT.601 on channels from 0 to 1: white gives Y = 16 + 219 = 235 and both
        // chroma values 128.
        const auto yuv = [](double r, double g, double b, double out[3]) {
            out[0] = 16 + (65.481 * r + 128.553 * g + 24.966 * b);
            out[1] = 128 + (-37.797 * r - 74.203 * g + 112 * b);
            out[2] = 128 + (112 * r - 93.786 * g - 18.214 * b);
        };
        double bg[3];
        yuv((background >> 16 & 255) / 255.0, (background >> 8 & 255) / 255.0, (background & 255) / 255.0, bg);
        std::vector<uint8_t> pic(size_t(w) * h * 3 / 2);
        std::fill(pic.begin(), pic.begin() + w * h, uint8_t(std::lround(bg[0])));
        for (size_t i = size_t(w) * h; i < pic.size(); i += 2) {
            pic[i] = uint8_t(std::lround(bg[1]));
            pic[i + 1] = uint8_t(std::lround(bg[2]));
        }
        MipSprite s;
        s.x0 = 0;
        s.y0 = 0;
        // 32 / 176 units is 32 pixels at the sprite's resolution, so the box agrees with w, h and
        // the pixels filled in below.
        s.x1 = s.y1 = 32.f / 176;
        s.levels = 1;
        s.w[0] = s.h[0] = 32;
        s.px[0].assign(32 * 32, pixel);
        // One sprite pixel to a frame pixel, from (16, 16).
        DrawPlaced({&s, 16, 16, 176, 0, 0, 176, 1}, opacity, pic.data(), w, h);
        // Sprite pixels are premultiplied, so opacity scales colour and alpha alike. Opaque blue
        // at half opacity over 0xC0 gives a = 0.5, blue 0.5 + 0.753 * 0.5 = 0.876 and red 0.376.
        const double a = (pixel >> 24) / 255.0 * opacity;
        double ref[3];
        const double back[3] = {(background >> 16 & 255) / 255.0, (background >> 8 & 255) / 255.0,
                                (background & 255) / 255.0};
        double rgb[3];
        for (int k = 0; k < 3; ++k)
            rgb[k] = (pixel >> (16 - 8 * k) & 255) / 255.0 * opacity + back[k] * (1 - a);
        yuv(rgb[0], rgb[1], rgb[2], ref);
        // The sprite covers 16 to 48 on both axes; the middle keeps clear of its soft or shared
        // edge pixels. x is even, so it is also the byte offset of Cb in the chroma row.
        const int x = 32, y = 32;
        // Two steps of slack cover the rounding of the background to bytes and of the blend
        // itself.
        QVERIFY2(std::abs(pic[size_t(y) * w + x] - ref[0]) <= 2,
                 qPrintable(QStringLiteral("Y %1 against %2").arg(pic[size_t(y) * w + x]).arg(ref[0])));
        const uint8_t *c = pic.data() + size_t(w) * h + size_t(y / 2) * w + size_t(x);
        QVERIFY2(std::abs(c[0] - ref[1]) <= 2 && std::abs(c[1] - ref[2]) <= 2,
                 qPrintable(QStringLiteral("Cb %1 Cr %2 against %3 %4").arg(c[0]).arg(c[1]).arg(ref[1]).arg(ref[2])));
        // Outside the sprite the frame keeps its grey.
        QCOMPARE(int(pic[size_t(4) * w + 4]), int(std::lround(bg[0])));
        QCOMPARE(int(pic[size_t(60) * w + 60]), int(std::lround(bg[0])));
    }

    // Every animal on the sample face: how much it draws, in colours near its own, where it should be.
    void onTheSampleFace_data()
    {
        QTest::addColumn<int>("animal");
        QTest::addColumn<uint>("earColour");  // a colour of the parts above the forehead
        QTest::addColumn<uint>("noseColour"); // of the nose at the nose tip; 0: no nose
        QTest::newRow("dog") << 0 << 0x9E6B44u << 0x2A2424u;
        QTest::newRow("bear") << 1 << 0x845434u << 0x3A2418u;
        QTest::newRow("reindeer") << 2 << 0x9E6B3Eu << 0xD02A34u;
        QTest::newRow("pig") << 3 << 0xF6B0C0u << 0xF6AFC0u;
        QTest::newRow("bunny") << 4 << 0xF4F4F8u << 0xF48CA8u;
        QTest::newRow("mouse") << 5 << 0xA29AA4u << 0xF2809Eu;
        QTest::newRow("unicorn") << 6 << 0xF8F6FAu << 0u;
        QTest::newRow("cat") << 7 << 0x8D8994u << 0xF488A2u;
        QTest::newRow("panda") << 8 << 0x303036u << 0x26262Au;
        QTest::newRow("fox") << 9 << 0xEE7D32u << 0x242020u;
        QTest::newRow("koala") << 10 << 0x8F8F99u << 0x322D30u;
    }
    void onTheSampleFace()
    {
        QFETCH(int, animal);
        QFETCH(uint, earColour);
        QFETCH(uint, noseColour);
        const SampleScene &sc = scene();
        QVERIFY(sc.face.valid);
        QVERIFY(BuildAnimalNow(animal));
        fadeOut(animal, 10000);
        std::vector<uint8_t> pic = sc.nv12;
        renderSettled(animal, &sc.face, pic, kW, kH, 20000);
        const Face &f = sc.face;
        const float eyes = f.eyeDistance;
        long drawn = 0, above = 0, nearEar = 0, left = 0, right = 0, nose = 0, nearNose = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t i = size_t(y) * kW + size_t(x);
                // Changes of 6 or less in brightness are left out, so faint edges do not count as
                // drawn.
                if (std::abs(int(pic[i]) - int(sc.nv12[i])) <= 6)
                    continue;
                ++drawn;
                const Rgb c = rgbAt(pic, kW, kH, x, y);
                // Picture y grows downwards, so this is the area more than 0.3 eye distances above
                // landmark 10, where ears, horns and the like belong.
                if (y < f.y[10] - 0.3f * eyes) {
                    ++above;
                    nearEar += distance(c, earColour) < 60 ? 1 : 0;
                    left += x < f.x[10] ? 1 : 0;
                    right += x > f.x[10] ? 1 : 0;
                }
                // A disc of a tenth of the eye distance around landmark 1, the nose tip.
                if (std::hypot(x - f.x[1], y - f.y[1]) < 0.1f * eyes) {
                    ++nose;
                    nearNose += distance(c, noseColour) < 60 ? 1 : 0;
                }
            }
        const QString stats = QStringLiteral("drawn %1, above %2 (%3 near, %4 left, %5 right), nose %6 (%7 near)")
                                  .arg(drawn)
                                  .arg(above)
                                  .arg(nearEar)
                                  .arg(left)
                                  .arg(right)
                                  .arg(nose)
                                  .arg(nearNose);
        // The parts cover a good share of an eye distance squared, and stay near the head.
        QVERIFY2(drawn > long(0.4f * eyes * eyes), qPrintable(stats));
        // The limits grow with the face: for eyes 60 pixels apart this asks for more than 720
        // pixels.
        QVERIFY2(above > long(0.2f * eyes * eyes), qPrintable(stats));
        QVERIFY2(nearEar > above / 8, qPrintable(stats));
        // As much on either side of the forehead.
        QVERIFY2(left > above / 4 && right > above / 4, qPrintable(stats));
        // The difference must stay under a third of the sum, which means neither side may have
        // twice as many pixels as the other: 100 against 50 fails.
        QVERIFY2(std::abs(left - right) < (left + right) / 3, qPrintable(stats));
        if (noseColour) {
            // The disc has an area of about 0.031 eye distances squared, so roughly a third of it
            // must be drawn, and over a quarter of that near the nose's colour.
            QVERIFY2(nose > long(0.01f * eyes * eyes) && nearNose > nose / 4, qPrintable(stats));
        }
        // Nothing far off the face box.
        const float wide = sc.x1 - sc.x0;
        // Here the smallest change counts, unlike above. There is no limit upwards, since ears and
        // horns rise well above the face; looking at every other row and column is enough to find
        // a stray part.
        for (int y = 0; y < kH; y += 2)
            for (int x = 0; x < kW; x += 2) {
                const size_t i = size_t(y) * kW + size_t(x);
                if (pic[i] != sc.nv12[i])
                    QVERIFY2(x > sc.x0 - wide && x < sc.x1 + wide && y < sc.y1 + 0.2f * wide,
                             qPrintable(QStringLiteral("drawn at %1, %2").arg(x).arg(y)));
            }
    }

    // Without a face the parts stay where they were and fade out over 300 ms; a face that comes
    // back fades in over 120 ms. Steps are (ms after a fully shown frame, face or not).
    void fade_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<double>("opacity"); // of the last step, against the fully shown frame
        // Opacity follows 3x² - 2x³ of the time left: after 150 of 300 ms x is 0.5 and so is the
        // result.
        QTest::newRow("lost for 150 ms") << QList<int>{150, 0} << 0.5;
        QTest::newRow("lost for 300 ms") << QList<int>{150, 0, 300, 0} << 0.0;
        // After 250 of 300 ms x is 1/6, which gives 0.0741. Had the whole 400 ms counted, nothing
        // would be left.
        QTest::newRow("a step over 250 ms counts as 250") << QList<int>{400, 0} << 0.0741;
        QTest::newRow("time going back counts as none") << QList<int>{-100, 0} << 1.0;
        // No time has passed since the fade ended, yet the returning face already shows faintly
        // instead of staying hidden for a frame.
        QTest::newRow("back at once after it was gone") << QList<int>{150, 0, 300, 0, 300, 1} << 0.0397;
        QTest::newRow("back 60 ms after it was gone") << QList<int>{150, 0, 300, 0, 360, 1} << 0.5;
    }
    void fade()
    {
        QFETCH(QList<int>, steps);
        QFETCH(double, opacity);
        const SampleScene &sc = scene();
        QVERIFY(BuildAnimalNow(0));
        fadeOut(0, 30000);
        const uint64_t t = 40000;
        std::vector<uint8_t> full = sc.nv12;
        renderSettled(0, &sc.face, full, kW, kH, t);
        // Sums the brightness changes against the bare picture. Blending scales each change by the
        // opacity, so the ratio of two sums gives the opacity without knowing the sprite's
        // colours.
        const auto change = [&](const std::vector<uint8_t> &pic) {
            long sum = 0;
            for (int i = 0; i < kW * kH; ++i)
                sum += std::abs(int(pic[size_t(i)]) - int(sc.nv12[size_t(i)]));
            return sum;
        };
        std::vector<uint8_t> pic;
        for (qsizetype i = 0; i < steps.size(); i += 2) {
            // A fresh picture for each step, so what is measured is the last step's drawing, while
            // RenderAnimal's fade state carries on through the steps.
            pic = sc.nv12;
            RenderAnimal(0, steps[i + 1] ? &sc.face : nullptr, pic.data(), kW, kH, uint64_t(int64_t(t) + steps[i]));
        }
        // The fully shown frame is the divisor, so renderSettled has to have drawn something.
        const double ratio = double(change(pic)) / double(change(full));
        // Fully faded means not one brightness value differs, so no tolerance here; the other rows
        // allow 0.02 plus a tenth of the expected opacity.
        if (opacity == 0)
            QCOMPARE(ratio, 0.0);
        else
            QVERIFY2(std::fabs(ratio - opacity) < 0.02 + 0.1 * opacity, qPrintable(QString::number(ratio)));
    }

    // A mouth opened wide shows the dog's tongue; a closed one does not.
    void tongueWithTheMouthOpen()
    {
        QVERIFY(BuildAnimalNow(0));
        Face f = modelFace(320, 160, 60, 0);
        // Changes mouthOpen alone and leaves the landmarks where they are, so any difference comes
        // from that value. Counts the changed pixels in a strip 12 wide and 24 high below landmark
        // 14, about 288 in all.
        const auto below = [&](float mouth) {
            f.mouthOpen = mouth;
            std::vector<uint8_t> pic(size_t(kW) * kH * 3 / 2, 128), before = pic;
            // This runs before both measurements, so the second does not start from the first
            // one's placement. Its last call, at 50750, is later than the first warm-up frame at
            // 50400; time going back counts as none, and the remaining frames still complete the
            // fade-in.
            fadeOut(0, 50000);
            renderSettled(0, &f, pic, kW, kH, 51000);
            long n = 0;
            for (int y = int(f.y[14]); y < int(f.y[14] + 0.4f * 60); ++y)
                for (int x = int(f.x[14] - 6); x < int(f.x[14] + 6); ++x)
                    n += pic[size_t(y) * kW + size_t(x)] != before[size_t(y) * kW + size_t(x)] ? 1 : 0;
            return n;
        };
        // A ratio of 0.38 still counts as closed, so the tongue must leave the strip untouched.
        QCOMPARE(below(0.38f), 0L);
        QVERIFY(below(0.6f) > 100);
    }

    // A part seen nearly edge-on is hidden: the dog's nose on a turned head; the ears still show.
    void edgeOnPartsHide_data()
    {
        QTest::addColumn<float>("yaw");
        QTest::addColumn<bool>("nose");
        QTest::newRow("frontal") << 0.f << true;
        // The nose faces the camera by cos(yaw): fully shown from 0.35, gone below 0.08.
        QTest::newRow("facing 0.4") << std::acos(0.4f) << true;
        QTest::newRow("facing 0.07") << std::acos(0.07f) << false;
    }
    void edgeOnPartsHide()
    {
        QFETCH(float, yaw);
        QFETCH(bool, nose);
        QVERIFY(BuildAnimalNow(0));
        const Face f = modelFace(320, 180, 60, yaw);
        std::vector<uint8_t> pic(size_t(kW) * kH * 3 / 2, 128);
        const std::vector<uint8_t> before = pic;
        fadeOut(0, 70000);
        renderSettled(0, &f, pic, kW, kH, 71000);
        long atNose = 0, elsewhere = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t i = size_t(y) * kW + size_t(x);
                if (pic[i] == before[i])
                    continue;
                (std::hypot(x - f.x[1], y - f.y[1]) < 0.12f * 60 ? atNose : elsewhere) += 1;
            }
        // Up to 8 changed pixels near the nose tip still count as hidden, in case other parts
        // brush the disc of 7.2 pixels.
        QCOMPARE(atNose > 8, nose);
        // Without this a renderer that drew nothing at all would pass the hidden-nose row.
        QVERIFY2(elsewhere > 500, qPrintable(QString::number(elsewhere)));
    }

    // Frames and faces the renderer must survive: drawn or not, never past the buffer.
    void badInput_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("face"); // 0 none, 1 not valid, 2 model face
        QTest::addColumn<float>("cx");
        QTest::addColumn<float>("cy");
        QTest::addColumn<float>("eyes");
        QTest::addColumn<float>("yaw");
        QTest::addColumn<int>("drawn"); // 1 drawn, 0 untouched
        QTest::newRow("no face") << 640 << 360 << 0 << 0.f << 0.f << 0.f << 0.f << 0;
        QTest::newRow("face not valid") << 640 << 360 << 1 << 320.f << 180.f << 60.f << 0.f << 0;
        QTest::newRow("frontal") << 640 << 360 << 2 << 320.f << 180.f << 60.f << 0.f << 1;
        // Much of the animal falls outside, so drawing must be clipped to the frame and still
        // happen for the rest.
        QTest::newRow("at the left edge") << 640 << 360 << 2 << 4.f << 180.f << 60.f << 0.f << 1;
        QTest::newRow("past the bottom right") << 640 << 360 << 2 << 660.f << 380.f << 60.f << 0.f << 1;
        // The nose alone covers the frame.
        QTest::newRow("larger than the frame") << 320 << 180 << 2 << 160.f << -800.f << 1500.f << 0.f << 1;
        QTest::newRow("eye distance above 4000") << 320 << 180 << 2 << 160.f << 90.f << 4200.f << 0.f << 0;
        QTest::newRow("eyes 3 pixels apart") << 640 << 360 << 2 << 320.f << 180.f << 3.f << 0.f << 0;
        QTest::newRow("odd size") << 641 << 361 << 2 << 630.f << 350.f << 60.f << 0.f << 1;
        // In an odd width the last column has no partner: its Cb would be byte 640 of the chroma
        // row, and the Cr after it already belongs to the next row, or lies past the buffer on the
        // last one.
        QTest::newRow("odd size, face in the last column") << 641 << 361 << 2 << 640.5f << 200.f << 60.f << 0.f << 1;
        QTest::newRow("15 wide") << 15 << 64 << 2 << 8.f << 32.f << 10.f << 0.f << 0;
        // At a quarter turn the nose is edge-on and hidden, but other parts still have to show.
        QTest::newRow("turned to profile") << 640 << 360 << 2 << 320.f << 180.f << 60.f << 1.5708f << 1;
        // A NaN centre spreads to the x of each landmark modelFace sets, while valid stays true,
        // so the renderer must notice the bad numbers itself.
        QTest::newRow("not finite") << 640 << 360 << 2 << NAN << 180.f << 60.f << 0.f << 0;
    }
    void badInput()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, face);
        QFETCH(float, cx);
        QFETCH(float, cy);
        QFETCH(float, eyes);
        QFETCH(float, yaw);
        QFETCH(int, drawn);
        for (int a : {0, 4, 9})
            QVERIFY(BuildAnimalNow(a));
        Face f = modelFace(cx, cy, eyes, yaw);
        // Kind 1 passes a complete face marked as not valid, and kind 0 passes a null pointer
        // further down, so both ways of having no face are covered.
        f.valid = face == 2;
        // The frame sits between guard bytes; its chroma plane has height / 2 rows.
        const size_t guard = 4096, n = size_t(width) * size_t(height) + size_t(width) * size_t(height / 2);
        for (int a : {0, 4, 9}) {
            // Three stretches: 4096 guard bytes, the frame filled with 100, and 4096 guard bytes
            // again. For 641 x 361 the frame is 231401 + 641 * 180 = 346781 bytes, exact to the
            // byte so that an overrun by one shows.
            std::vector<uint8_t> buf(guard, 0xA5);
            buf.resize(guard + n, 100);
            buf.resize(guard + n + guard, 0xA5);
            const std::vector<uint8_t> before = buf;
            fadeOut(a, 60000);
            // The warm-up draws on a copy of the same size, so the guarded buffer receives one
            // frame at full opacity and nothing before it.
            std::vector<uint8_t> warm(buf.begin() + guard, buf.begin() + guard + n);
            for (uint64_t t = 60400; t < 61000; t += 100)
                RenderAnimal(a, face ? &f : nullptr, warm.data(), width, height, t);
            RenderAnimal(a, face ? &f : nullptr, buf.data() + guard, width, height, 61000);
            for (size_t i = 0; i < guard; ++i) {
                QCOMPARE(buf[i], uint8_t(0xA5));
                QCOMPARE(buf[guard + n + i], uint8_t(0xA5));
            }
            // The guard bytes have just been checked, so a difference can lie in the frame alone.
            // Rows marked 0 must leave it untouched to the last byte.
            QCOMPARE(buf != before, drawn == 1);
        }
    }

    void thumbs_data()
    {
        QTest::addColumn<int>("animal");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<uint>("partColour"); // a colour of its parts that the thumbnail shows
        QTest::newRow("dog") << 0 << 96 << 96 << 0x9E6B44u;
        QTest::newRow("bear, wide") << 1 << 160 << 90 << 0x845434u;
        QTest::newRow("unicorn") << 6 << 128 << 128 << 0xF6D080u;
        QTest::newRow("fox, tall") << 9 << 96 << 160 << 0xEE7D32u;
        QTest::newRow("koala, tiny") << 10 << 24 << 24 << 0x8F8F99u;
        // An index past the last animal must still give a full-sized picture with the background,
        // not an empty one.
        QTest::newRow("past the end") << 11 << 96 << 96 << 0u;
    }
    void thumbs()
    {
        QFETCH(int, animal);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(uint, partColour);
        std::vector<uint8_t> out;
        AnimalThumb(animal, width, height, out);
        QCOMPARE(out.size(), size_t(width) * size_t(height) * 4);
        // Byte 3 is the alpha of the top left pixel.
        QCOMPARE(out[3], uint8_t(0)); // the rounded corner
        long near = 0, dark = 0;
        for (size_t i = 0; i < out.size(); i += 4) {
            // The thumbnail is premultiplied too, with bytes in the order blue, green, red, alpha.
            QVERIFY(out[i] <= out[i + 3] && out[i + 1] <= out[i + 3] && out[i + 2] <= out[i + 3]);
            // Half-transparent pixels are skipped because their premultiplied colours are darker
            // than they would look, and would be miscounted as dark.
            if (out[i + 3] < 255)
                continue;
            const Rgb c{double(out[i + 2]), double(out[i + 1]), double(out[i])};
            near += partColour && distance(c, partColour) < 50 ? 1 : 0;
            dark += c.r + c.g + c.b < 200 ? 1 : 0;
        }
        // The limits are shares of the area: a 96 x 96 thumbnail needs more than 23 matching
        // pixels, a 24 x 24 one more than 1.
        const long area = long(width) * height;
        if (!partColour) {
            // The background square alone: light everywhere.
            QCOMPARE(dark, 0L);
            return;
        }
        QVERIFY2(near > area / 400, qPrintable(QString::number(near)));
        // The eyes at least are dark, once they are bigger than a pixel or two.
        if (std::min(width, height) >= 48)
            QVERIFY2(dark > area / 400, qPrintable(QString::number(dark)));
        // Starts with 8 bytes in it, so the check proves that a zero width clears the caller's
        // vector and does not just leave it alone.
        std::vector<uint8_t> empty(8, 1);
        AnimalThumb(animal, 0, height, empty);
        QVERIFY(empty.empty());
    }
};

// The guiless main runs without a display. The moc file has to be included after it because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestFxAnimals)
#include "tst_fx_animals.moc"
