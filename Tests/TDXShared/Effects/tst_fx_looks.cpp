// Studio looks and built-in backgrounds: every eyebrow, lip, moustache and background drawn
// onto the sample face picture and measured, their thumbnails, the fade-in, and bad input.
#include "FxArt.h"
#include "FxLib.h"
#include "LookKit.h"
#include "LookShapes.h"
#include "SampleFace.h"
#include "SampleFaceFit.h"
#include "StudioLooks.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace tandro::fx;

namespace {

// The size of the shared sample picture. Pixel counts such as minPixels are set for this size and
// would have to change with it.
constexpr int kW = 640, kH = 360;

// Half the height is rounded down, so an odd height loses its last chroma row: 639 by 359 gives
// 229401 + 639 * 179 = 343782 bytes.
size_t nv12Size(int w, int h)
{
    return size_t(w) * size_t(h) + size_t(w) * size_t(h / 2);
}

// The sample picture and the face the library builds from its landmarks.
struct Sample
{
    std::vector<uint8_t> picture;
    Face face;
};

// Built once, on the first call, and shared from then on. It is handed out as const, so a test
// copies the picture before drawing on it.
const Sample &sample()
{
    static const Sample s = [] {
        Sample out;
        out.picture.assign(nv12Size(kW, kH), 0);
        tdx_fx_sample_face(out.picture.data(), kW, kH);
        // If no face can be fitted, a default Face takes its place; initTestCase() checks its
        // valid flag before any other test relies on it.
        out.face = sampleFaceFit(kW, kH).value_or(Face{});
        return out;
    }();
    return s;
}

// What one drawing did to a picture. The sums gathered in compare() become means at its end.
struct Change
{
    int count = 0;
    // Starts inside out, so the first changed pixel sets all four sides. If nothing changed it
    // stays that way, with x0 greater than x1.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    double cx = 0, cy = 0;
    double dY = 0;           // mean luma change of the changed pixels
    double cb = 0, cr = 0;   // mean chroma after, over changed chroma samples
    double cb0 = 0, cr0 = 0; // the same before
    int below = 0, left = 0; // changed pixels below the given line, left of the given column
};

// Measures luma and chroma separately. Both pictures must have the same length and hold at least w
// * h luma bytes. With the default line and column nothing counts as below or left, as no row
// exceeds 1e9 and no column is less than 0.
Change compare(const std::vector<uint8_t> &before, const std::vector<uint8_t> &after, int w, int h, float lineY = 1e9f,
               float columnX = 0)
{
    Change c;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            const int d = int(after[i]) - int(before[i]);
            // A luma step of 1 is taken for rounding and left out; from 2 on, the pixel counts.
            if (std::abs(d) < 2)
                continue;
            ++c.count;
            c.x0 = std::min(c.x0, x);
            c.y0 = std::min(c.y0, y);
            c.x1 = std::max(c.x1, x);
            c.y1 = std::max(c.y1, y);
            c.cx += x;
            c.cy += y;
            c.dY += d;
            c.below += y > lineY ? 1 : 0;
            c.left += x < columnX ? 1 : 0;
        }
    // Leaves the means at 0 when nothing changed, instead of dividing by zero.
    if (c.count) {
        c.cx /= c.count;
        c.cy /= c.count;
        c.dY /= c.count;
    }
    int n = 0;
    const size_t uv = size_t(w) * size_t(h);
    // Chroma comes in pairs, Cb then Cr, behind the luma plane. The bound keeps a last lone byte
    // from being read as half a pair. Unlike luma, a change of 1 in either byte is enough here, so
    // the chroma means cover a slightly wider area.
    for (size_t i = uv; i + 1 < before.size(); i += 2) {
        if (before[i] == after[i] && before[i + 1] == after[i + 1])
            continue;
        ++n;
        c.cb += after[i];
        c.cr += after[i + 1];
        c.cb0 += before[i];
        c.cr0 += before[i + 1];
    }
    if (n) {
        c.cb /= n;
        c.cr /= n;
        c.cb0 /= n;
        c.cr0 /= n;
    }
    return c;
}

// RGB to video-range chroma. In both rows the factors add up to 0, so any grey lands on 128. For
// 0xB0303C, that is 176, 48, 60, it gives a Cb of about 114 and a Cr of about 183.
void chromaOf(uint32_t rgb, double &cb, double &cr)
{
    const double r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    cb = 128 - 0.148 * r - 0.291 * g + 0.439 * b;
    cr = 128 + 0.439 * r - 0.368 * g - 0.071 * b;
}

// The box the face's own outline and brows span, with room above the brows for their hairs.
void faceBox(const Face &f, float &x0, float &y0, float &x1, float &y1)
{
    // Face mesh points along the outline of the face, followed by those of the two brows. They are
    // indices into the arrays of Face.
    static const int keys[] = {234, 93,  132, 58,  172, 136, 150, 149, 176, 148, 152, 377, 400, 378, 379, 365,
                               397, 288, 361, 323, 454, 70,  63,  105, 66,  107, 300, 293, 334, 296, 336};
    x0 = y0 = 1e9f;
    x1 = y1 = -1e9f;
    for (int k : keys) {
        x0 = std::min(x0, f.x[k]);
        y0 = std::min(y0, f.y[k]);
        x1 = std::max(x1, f.x[k]);
        y1 = std::max(y1, f.y[k]);
    }
    // The margins grow with the face: at an eye distance of 100 pixels the box gains 25 at the
    // sides and below, and 40 above.
    const float e = f.eyeDistance;
    x0 -= 0.25f * e;
    x1 += 0.25f * e;
    y0 -= 0.4f * e;
    y1 += 0.25f * e;
}

// Sets one part and leaves the others at their defaults. The index is not used for lips, and
// lipAlpha is not used for brows and moustaches.
FxSettings lookWith(int part, int index, uint32_t rgb, float lipAlpha)
{
    FxSettings l;
    if (part == 0)
        l.brow = {index, rgb};
    else if (part == 1)
        l.moustache = {index, rgb};
    else
        l.lip = {0, rgb, lipAlpha};
    return l;
}

} // namespace

// The tests follow one pattern: copy the shared sample picture, draw on the copy, then measure the
// difference with compare() or check it byte for byte. Repeating a drawing and asking for equal
// bytes shows that it does not depend on earlier calls. The kit tests work below that level, on a
// looks::Layer: Begin() sets up its grid, the painters fill its planes, and Flush() blends them
// into a picture.
class TestFxLooks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips the remaining tests if it fails, so they need not check
    // the shared face again. The eye distance also has to be large enough for pixel counts to mean
    // something.
    void initTestCase()
    {
        QVERIFY(sample().face.valid);
        QVERIFY(sample().face.eyeDistance > 40);
    }

    void catalogue_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        const char *brows[][2] = {{"natural", "Natural"},   {"thick", "Thick"}, {"arched", "Arched"},
                                  {"straight", "Straight"}, {"thin", "Thin"},   {"bushy", "Bushy"}};
        const char *mousts[][2] = {{"chevron", "Chevron"}, {"handlebar", "Handlebar"}, {"pencil", "Pencil"},
                                   {"goatee", "Goatee"},   {"beard", "Full beard"},    {"stubble", "Stubble"}};
        for (int i = 0; i < 6; ++i) {
            QTest::addRow("brow %d", i) << 0 << i << brows[i][0] << brows[i][1];
            QTest::addRow("moustache %d", i) << 1 << i << mousts[i][0] << mousts[i][1];
        }
        QTest::newRow("brow past the end") << 0 << 6 << ""
                                           << "";
        QTest::newRow("moustache before the start") << 1 << -1 << ""
                                                    << "";
    }
    void catalogue()
    {
        QFETCH(int, part);
        QFETCH(int, index);
        QFETCH(QString, id);
        QFETCH(QString, name);
        // Both tables hold six entries, so index 6 is the first one past the end.
        QCOMPARE(part == 0 ? StudioEyebrowCount() : StudioMoustacheCount(), 6);
        const Item item = part == 0 ? StudioEyebrowItem(index) : StudioMoustacheItem(index);
        QCOMPARE(QString::fromWCharArray(item.id), id);
        QCOMPARE(QString::fromWCharArray(item.name), name);
        // The flag tells a real entry, 1, from the empty item returned for an index outside the
        // table.
        QCOMPARE(item.flag, id.isEmpty() ? 0 : 1);
    }

    void templateFrame()
    {
        looks::FaceFrame fr;
        // The target is far larger than any template coordinate, so its edges play no part in
        // whether the frame can be built.
        QVERIFY(looks::BuildFrame(looks::TemplateFace(), 1048576, 1048576, fr));
        QVERIFY(std::abs(fr.E - 102) < 0.01f);
        QVERIFY(std::abs(fr.H - 102) < 0.01f);
        QVERIFY(std::abs(fr.halfMouth - 40) < 0.01f);
        // The template face looks straight ahead: its across axis runs along x and its down axis
        // along y, apart from float rounding.
        QVERIFY(std::abs(fr.axis.x - 1) < 1e-5f && std::abs(fr.down.y - 1) < 1e-5f);
        QCOMPARE(fr.noseBase.y, 314.f);
        QVERIFY(std::abs(looks::TemplateFace().y[152] - 392) < 0.01f);
    }

    // Each part on the sample face at full strength: where it lands and what colour it brings.
    void looksOnTheSampleFace_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("index");
        QTest::addColumn<uint>("rgb");
        QTest::addColumn<float>("lipAlpha");
        QTest::addColumn<int>("minPixels");
        // The last column is the least number of luma pixels that must change. Moustache 2, the
        // pencil, is so thin that it is asked for 40 where the others need 150.
        for (int i = 0; i < 6; ++i)
            QTest::addRow("brow %d dark", i) << 0 << i << 0x2B1D14u << 0.f << 120;
        QTest::newRow("brow natural blond") << 0 << 0 << 0xE0C890u << 0.f << 120;
        for (int i = 0; i < 6; ++i)
            QTest::addRow("moustache %d dark", i) << 1 << i << 0x3A2616u << 0.f << (i == 2 ? 40 : 150);
        QTest::newRow("full beard grey") << 1 << 4 << 0xB8B8B8u << 0.f << 150;
        QTest::newRow("lips red") << 2 << 0 << 0xB0303Cu << 0.8f << 150;
        QTest::newRow("lips plum, opacity above one") << 2 << 0 << 0x6A2050u << 3.f << 150;
        QTest::newRow("lips pink, faint") << 2 << 0 << 0xE07090u << 0.3f << 80;
    }
    void looksOnTheSampleFace()
    {
        QFETCH(int, part);
        QFETCH(int, index);
        QFETCH(uint, rgb);
        QFETCH(float, lipAlpha);
        QFETCH(int, minPixels);
        const Face &f = sample().face;
        std::vector<uint8_t> frame = sample().picture;
        // The opacity is limited here, before the library sees it: the row with 3 draws at 1.
        FxSettings look = lookWith(part, index, rgb, std::clamp(lipAlpha, 0.f, 1.f));
        QVERIFY(looks::DrawLook(look, f, frame.data(), kW, kH, 1.f));
        // The eye line is the mean height of four eye corners, and the middle lies halfway between
        // the outer two. Where a part may land is judged against these and not against fixed
        // pixels.
        const float eyeY = (f.y[33] + f.y[133] + f.y[263] + f.y[362]) / 4, midX = (f.x[33] + f.x[263]) / 2;
        const float lipLow = f.y[17];
        // The line for counting pixels below depends on the part: the eyes for the brows, mesh
        // point 17 at the lower lip for the rest.
        const Change c = compare(sample().picture, frame, kW, kH, part == 0 ? eyeY : lipLow, midX);
        QVERIFY2(c.count >= minPixels, qPrintable(QString::number(c.count)));

        // Nothing outside the face.
        float x0, y0, x1, y1;
        faceBox(f, x0, y0, x1, y1);
        // Checks the outermost changed pixels, so a single stray pixel beyond the box fails the
        // row.
        QVERIFY2(c.x0 >= x0 && c.x1 <= x1 && c.y0 >= y0 && c.y1 <= y1,
                 qPrintable(QStringLiteral("%1,%2..%3,%4 in %5,%6..%7,%8")
                                .arg(c.x0)
                                .arg(c.y0)
                                .arg(c.x1)
                                .arg(c.y1)
                                .arg(x0)
                                .arg(y0)
                                .arg(x1)
                                .arg(y1)));
        // Where the mesh puts the part.
        const float e = f.eyeDistance;
        if (part == 0) {
            // Fewer than one changed pixel in twenty may lie below the eye line.
            QVERIFY2(c.below < c.count / 20, qPrintable(QString::number(c.below)));
            // Each side must hold between a third and two thirds of the pixels, which fails if
            // just one of the brows is drawn.
            QVERIFY(c.left > c.count / 3 && c.left < 2 * c.count / 3);
            QVERIFY(c.cy < eyeY && c.cy > eyeY - 0.6f * e);
        } else if (part == 1) {
            QVERIFY(std::abs(c.cx - midX) < 0.15f * e);
            // The centre of the change has to lie between the nose at point 1 and the chin at
            // point 152.
            QVERIFY(c.cy > f.y[1] && c.cy < f.y[152]);
            // Goatee, full beard and stubble, 3 to 5, reach below the lower lip with more than a
            // fifth of their pixels. The first three stay above it but for less than a tenth. A
            // new moustache put into the table has to fit this split.
            if (index >= 3)
                QVERIFY2(c.below > c.count / 5, qPrintable(QString::number(c.below)));
            else
                QVERIFY2(c.below < c.count / 10, qPrintable(QString::number(c.below)));
        } else {
            float lx0 = 1e9f, ly0 = 1e9f, lx1 = -1e9f, ly1 = -1e9f;
            for (int k : looks::kLipsOuter) {
                lx0 = std::min(lx0, f.x[k]);
                ly0 = std::min(ly0, f.y[k]);
                lx1 = std::max(lx1, f.x[k]);
                ly1 = std::max(ly1, f.y[k]);
            }
            // Room for soft edges: at an eye distance of 100 pixels the margin is 3 + 4 = 7.
            const float m = 0.03f * e + 4;
            QVERIFY(c.x0 >= lx0 - m && c.x1 <= lx1 + m && c.y0 >= ly0 - m && c.y1 <= ly1 + m);
            QVERIFY(std::abs(c.cx - midX) < 0.1f * e);
        }
        // The colour: chroma moves towards it, luma towards its brightness.
        double cb, cr;
        chromaOf(rgb, cb, cr);
        // Distances in the Cb and Cr plane from the wanted colour, using the mean of the same
        // samples before and after drawing.
        const double before = std::hypot(c.cb0 - cb, c.cr0 - cr), after = std::hypot(c.cb - cb, c.cr - cr);
        QVERIFY2(after < before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        const double r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
        // The colour's luma in video range, from 16 for black to about 235 for white. The dark
        // brow 0x2B1D14 comes to about 44 and must darken the skin; the blond 0xE0C890 comes to
        // about 189 and must lighten it. Between 60 and 170 the direction depends on the skin, so
        // nothing is asked, as for the red lips at about 91.
        const double yc = 16 + 0.257 * r + 0.504 * g + 0.098 * b;
        if (yc < 60)
            QVERIFY2(c.dY < 0, qPrintable(QString::number(c.dY)));
        else if (yc > 170)
            QVERIFY2(c.dY > 0, qPrintable(QString::number(c.dY)));

        // The same face gives the same hairs on every frame.
        std::vector<uint8_t> again = sample().picture;
        QVERIFY(looks::DrawLook(look, f, again.data(), kW, kH, 1.f));
        QCOMPARE(again, frame);
        // A weaker strength draws less.
        if (part < 2) {
            std::vector<uint8_t> faint = sample().picture;
            QVERIFY(looks::DrawLook(look, f, faint.data(), kW, kH, 0.3f));
            double full = 0, weak = 0;
            for (size_t i = 0; i < size_t(kW) * kH; ++i) {
                full += std::abs(int(frame[i]) - int(sample().picture[i]));
                weak += std::abs(int(faint[i]) - int(sample().picture[i]));
            }
            QVERIFY(weak < 0.6 * full);
        }
    }

    void renderStudioDrawsThroughTheFade()
    {
        std::vector<uint8_t> frame = sample().picture;
        FxSettings look = lookWith(1, 0, 0x3A2616, 0);
        // A single call is the start of a fade, so the test asks for some change and not for a
        // given strength.
        RenderStudio(look, sample().face, frame.data(), kW, kH);
        QVERIFY(frame != sample().picture);
        // With every part off the picture stays.
        std::vector<uint8_t> untouched = sample().picture;
        RenderStudio(FxSettings{}, sample().face, untouched.data(), kW, kH);
        QCOMPARE(untouched, sample().picture);
    }

    // The expected strength is p * p * (3 - 2 * p), where p grows by the time step over 160 ms.
    // The first call counts as 33 ms: 33 / 160 gives 0.206 and a strength of about 0.11.
    void fade_data()
    {
        QTest::addColumn<QList<int>>("gapsMs"); // between calls; the first call has none
        QTest::addColumn<float>("strength");    // of the last call
        QTest::newRow("first frame") << QList<int>{} << float(0.206 * 0.206 * (3 - 2 * 0.206));
        // Five steps of 33 ms make 165, past the 160 needed, so the fade is complete. The next row
        // stops at 132 / 160 = 0.825.
        QTest::newRow("five frames at 30 a second") << QList<int>{33, 33, 33, 33} << 1.f;
        QTest::newRow("four frames at 30 a second") << QList<int>{33, 33, 33} << float(0.825 * 0.825 * (3 - 2 * 0.825));
        // A gap of 2 ms is counted as 8: (33 + 8) / 160 = 0.2563.
        QTest::newRow("fast calls add a little") << QList<int>{2} << float(0.2563 * 0.2563 * (3 - 2 * 0.2563));
        // The gap is cut to 50 ms but does not restart the fade: (33 + 50) / 160 = 0.5188.
        QTest::newRow("a long frame counts as 50 ms") << QList<int>{300} << float(0.5188 * 0.5188 * (3 - 2 * 0.5188));
        // After 400 ms the earlier progress is dropped, and the gap itself counts as 50 ms: 50 /
        // 160 = 0.3125.
        QTest::newRow("lost for 400 ms starts again")
            << QList<int>{33, 33, 33, 33, 33, 400} << float(0.3125 * 0.3125 * (3 - 2 * 0.3125));
        // A negative gap also drops the progress and then counts as the smallest step: 8 / 160 =
        // 0.05.
        QTest::newRow("a clock that runs back starts again")
            << QList<int>{33, 33, 33, 33, -5} << float(0.05 * 0.05 * (3 - 2 * 0.05));
    }
    void fade()
    {
        QFETCH(QList<int>, gapsMs);
        QFETCH(float, strength);
        // Each row has a state of its own, so no progress carries over from the row before. The
        // clock is in microseconds, hence the factor of 1000 on the gaps.
        looks::FadeState st;
        int64_t t = 5'000'000;
        float s = looks::FadeStep(st, t);
        for (int g : gapsMs) {
            t += int64_t(g) * 1000;
            s = looks::FadeStep(st, t);
        }
        // The tolerance covers the rounded progress values in the table, such as 0.206 for
        // 0.20625.
        QVERIFY2(std::abs(s - strength) < 0.004f, qPrintable(QStringLiteral("%1 vs %2").arg(s).arg(strength)));
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("draws");
        QTest::newRow("face lost") << "lost" << kW << kH << false;
        QTest::newRow("landmark not a number") << "nan" << kW << kH << false;
        QTest::newRow("landmark at twice the width") << "far" << kW << kH << false;
        // This row and the next lie on either side of the smallest face that is drawn, measured
        // between the eyes.
        QTest::newRow("eyes 13 pixels apart") << "e13" << kW << kH << false;
        QTest::newRow("eyes 14 pixels apart") << "e14" << kW << kH << true;
        QTest::newRow("mouth too narrow") << "narrow" << kW << kH << false;
        // Brow points that are not a number are bearable, unlike the mouth corner in the "nan"
        // row: the look is still drawn.
        QTest::newRow("brow lows missing") << "nolows" << kW << kH << true;
        QTest::newRow("head turned past the limits") << "turned" << kW << kH << true;
        QTest::newRow("upside down") << "flipped" << kW << kH << true;
        QTest::newRow("half out of the picture") << "edge" << kW << kH << true;
        QTest::newRow("big face, coarse cells") << "big" << kW << kH << true;
        QTest::newRow("odd frame size") << "same" << kW - 1 << kH - 1 << true;
        QTest::newRow("frame of 15 pixels") << "same" << 15 << 15 << false;
        QTest::newRow("frame of 16 pixels, face far off") << "same" << 16 << 16 << false;
    }
    void badInput()
    {
        QFETCH(QString, what);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, draws);
        Face f = sample().face;
        const float cx = f.x[1], cy = f.y[1];
        // Scales the face about the nose at point 1 and then shifts it. The stored eye distance is
        // scaled along with the points so that the two still agree.
        auto scale = [&](float s, float dx, float dy) {
            for (int k = 0; k < kFacePoints; ++k) {
                f.x[k] = cx + (f.x[k] - cx) * s + dx;
                f.y[k] = cy + (f.y[k] - cy) * s + dy;
            }
            f.eyeDistance *= s;
        };
        // The distance between the middles of the two eyes, taken from the points themselves: each
        // middle is the mean of two corners, so the differences are halved.
        const float e0 =
            std::hypot((f.x[263] + f.x[362] - f.x[33] - f.x[133]) / 2, (f.y[263] + f.y[362] - f.y[33] - f.y[133]) / 2);
        // Each word spoils one thing, and "same" matches no branch. For e13 and e14 the stored eye
        // distance is also set to 0, so the size has to be found from the points. The extra 0.05
        // keeps e14 clear of the limit after rounding. The "edge" row moves the nose to column 4,
        // which leaves about half the face outside.
        if (what == "lost")
            f.valid = false;
        else if (what == "nan")
            f.x[61] = NAN;
        else if (what == "far")
            f.x[454] = 2.f * float(width);
        else if (what == "e13" || what == "e14")
            scale((what == "e13" ? 13.f : 14.05f) / e0, 0, 0), f.eyeDistance = 0;
        else if (what == "narrow")
            f.x[291] = f.x[61] + 0.1f, f.y[291] = f.y[61];
        else if (what == "nolows")
            for (int k : {55, 65, 52, 53, 46})
                f.x[k] = NAN;
        else if (what == "turned")
            f.yaw = 3.f, f.pitch = -2.f, f.roll = 7.f;
        else if (what == "flipped")
            for (int k = 0; k < kFacePoints; ++k)
                f.y[k] = 2 * cy - f.y[k];
        else if (what == "edge")
            scale(1.f, -cx + 4.f, 0);
        else if (what == "big")
            scale(3.4f, 0, 0);
        // The buffer is exactly as long as the picture, with guard bytes behind it.
        const size_t n = nv12Size(width, height);
        // The 64 bytes behind the picture keep the value 0x5A unless something writes past the
        // end.
        std::vector<uint8_t> frame(n + 64, 0x5A);
        for (size_t i = 0; i < n; ++i)
            frame[i] = uint8_t(60 + (i * 7) % 120);
        const std::vector<uint8_t> before = frame;
        FxSettings look;
        look.brow = {1, 0x2B1D14};
        look.moustache = {4, 0x3A2616};
        look.lip = {0, 0xB0303C, 1.f};
        const bool drew = looks::DrawLook(look, f, frame.data(), width, height, 1.f);
        // Goes through the fading entry point with the same face and buffer. It returns nothing,
        // so the checks on the bytes below cover it as well.
        RenderStudio(look, f, frame.data(), width, height);
        QCOMPARE(drew, draws);
        for (size_t i = n; i < frame.size(); ++i)
            QCOMPARE(frame[i], uint8_t(0x5A));
        if (!draws)
            QCOMPARE(frame, before);
        else
            QVERIFY(frame != before);
        if (width % 2 || height % 2) {
            // Without a whole chroma plane only the luma changes.
            QVERIFY(std::equal(frame.begin() + ptrdiff_t(size_t(width) * height), frame.begin() + ptrdiff_t(n),
                               before.begin() + ptrdiff_t(size_t(width) * height)));
        }
    }

    void noFrameAndNoParts()
    {
        // A null picture must simply be ignored; coming back from the call is the whole check.
        RenderStudio(lookWith(0, 0, 0, 0), sample().face, nullptr, kW, kH);
        std::vector<uint8_t> frame = sample().picture;
        // Brow 6 is past the table and moustache -1 before it. DrawLook still answers true: the
        // result says that face and frame could be used, not that anything was painted. The same
        // holds for lips with an opacity of 0.
        FxSettings look = lookWith(0, 6, 0x2B1D14, 0);
        look.moustache.index = -1;
        QVERIFY(looks::DrawLook(look, sample().face, frame.data(), kW, kH, 1.f));
        look = lookWith(2, 0, 0xB0303C, 0.f);
        QVERIFY(looks::DrawLook(look, sample().face, frame.data(), kW, kH, 1.f));
        QCOMPARE(frame, sample().picture);
    }

    void thumbs_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("index");
        QTest::addColumn<uint>("rgb");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("card");   // an empty card only
        QTest::addColumn<double>("lean"); // how close the nearest pixel comes, of the card's distance
        for (int i = 0; i < 6; ++i) {
            QTest::addRow("brow %d", i) << 0 << i << 0x2B1D14u << 96 << false << 0.45;
            // Stubble's dots are finer than a thumbnail pixel and blend with the card.
            QTest::addRow("moustache %d", i) << 1 << i << 0x3A2616u << 96 << false << (i == 5 ? 0.6 : 0.45);
        }
        QTest::newRow("lips, index ignored") << 2 << 9 << 0xB0303Cu << 64 << false << 0.45;
        QTest::newRow("blond brow") << 0 << 0 << 0xF0E0B0u << 80 << false << 0.45;
        QTest::newRow("biggest") << 1 << 4 << 0x3A2616u << 400 << false << 0.45;
        QTest::newRow("brow past the table") << 0 << 6 << 0x2B1D14u << 64 << true << 0.0;
        QTest::newRow("a feature past the three kinds") << 3 << 0 << 0x2B1D14u << 64 << true << 0.0;
    }
    void thumbs()
    {
        QFETCH(int, part);
        QFETCH(int, index);
        QFETCH(uint, rgb);
        QFETCH(int, size);
        QFETCH(bool, card);
        QFETCH(double, lean);
        std::vector<uint8_t> out;
        StudioThumb(part, index, rgb, size, size, out);
        QCOMPARE(out.size(), size_t(size) * size_t(size) * 4);
        QCOMPARE(out[3], uint8_t(0)); // rounded corner
        const double tr = rgb >> 16 & 0xFF, tg = rgb >> 8 & 0xFF, tb = rgb & 0xFF;
        // How far the bare card, 0xEEF1F6, lies from the chosen colour. For 0x2B1D14 that is about
        // 366, so with a lean of 0.45 some pixel must come within about 165 of the colour.
        const double card0 = std::hypot(std::hypot(0xEE - tr, 0xF1 - tg), 0xF6 - tb);
        int painted = 0;
        double closest = 1e9;
        for (size_t i = 0; i < out.size(); i += 4) {
            // Half-clear pixels at the rounded edge are passed over; they would otherwise be
            // mistaken for paint.
            if (out[i + 3] != 255)
                continue;
            // Bytes are in the order blue, green, red, alpha. A pixel within 6 of the card colour,
            // summed over the three channels, counts as bare card.
            const int b = out[i], g = out[i + 1], r = out[i + 2];
            if (std::abs(b - 0xF6) + std::abs(g - 0xF1) + std::abs(r - 0xEE) <= 6)
                continue;
            ++painted;
            closest = std::min(closest, std::hypot(std::hypot(r - tr, g - tg), b - tb));
        }
        if (card) {
            QCOMPARE(painted, 0);
            return;
        }
        // At 96 by 96 more than 9216 / 60 = 153 pixels have to be painted.
        QVERIFY2(painted > size * size / 60, qPrintable(QString::number(painted)));
        // The shape itself is painted in (a shade of) the chosen colour, not a blend towards the card.
        QVERIFY2(closest < lean * card0, qPrintable(QStringLiteral("%1 vs %2").arg(closest).arg(card0)));
        std::vector<uint8_t> again;
        StudioThumb(part, index, rgb, size, size, again);
        QCOMPARE(again, out);
    }

    void thumbOfNoSize()
    {
        // Filled beforehand, so the test sees that a width of 0 clears the vector instead of
        // leaving old bytes in it.
        std::vector<uint8_t> out(16, 1);
        StudioThumb(0, 0, 0x2B1D14, 0, 64, out);
        QVERIFY(out.empty());
    }

    void kitHoleAndEdges()
    {
        looks::Layer layer;
        layer.targetWidth = layer.targetHeight = 64;
        // The box lies wholly outside the 64 by 64 target, so there is no grid to paint on. A
        // corner that is not a number is refused as well.
        QVERIFY(!looks::Begin(layer, 100, 100, 140, 140));
        QVERIFY(!looks::Begin(layer, 10, NAN, 20, 20));
        QVERIFY(looks::Begin(layer, 0, 0, 64, 64));
        const looks::V2 outer[4] = {{8, 8}, {56, 8}, {56, 56}, {8, 56}};
        const looks::V2 hole[4] = {{24, 24}, {40, 24}, {40, 40}, {24, 40}};
        // A square with a square hole. With a feather of 0, cells well inside the ring must be
        // exactly 1, and the hole and the outside exactly 0.
        const looks::Poly ring{outer, 4, hole, 4};
        looks::PolyFill(layer, &ring, 1, 0, 1.f);
        // The planes are stored row by row from the corner of the layer's box, so picture
        // coordinates have to be shifted by x0 and y0 first.
        auto fill = [&](int x, int y) {
            return layer.fill[size_t(y - layer.y0) * size_t(layer.cols) + size_t(x - layer.x0)];
        };
        QCOMPARE(fill(16, 16), 1.f);
        QCOMPARE(fill(32, 32), 0.f);
        QCOMPARE(fill(60, 60), 0.f);
        // A radius of 0.05 is too small to leave a mark. The scan stops at cols * rows, the cells
        // the current grid uses.
        looks::Blob(layer, layer.shadow, {32, 32}, {1, 0}, 0.05f, 10, 1, 1);
        QVERIFY(std::all_of(layer.shadow.begin(), layer.shadow.begin() + layer.cols * layer.rows,
                            [](float v) { return v == 0; }));
        // An opacity of 0.004 leaves no hair, while 0.5 on the same curve does. The faint stroke
        // has to come first, as the hair plane must still be empty when it is checked.
        looks::Stroke(layer, {30, 30}, {32, 32}, {34, 40}, 2, 1, 0.004f, 1);
        QVERIFY(std::all_of(layer.hair.begin(), layer.hair.begin() + layer.cols * layer.rows,
                            [](float v) { return v == 0; }));
        looks::Stroke(layer, {30, 30}, {32, 32}, {34, 40}, 2, 1, 0.5f, 1);
        QVERIFY(std::any_of(layer.hair.begin(), layer.hair.begin() + layer.cols * layer.rows,
                            [](float v) { return v > 0; }));
    }

    // The painters' vector paths against their one-by-one ones, value for value: hairs at every
    // angle, thin and wide, flat and upright; turned ellipse stamps; a holed polygon with a
    // narrow and a wide feather; inside the grid, off its edges, and at two pixels a cell.
    void kitPaintPaths_data()
    {
        // The box is 93 by 61 pixels. From 583, 309 it would reach 676, 370 and so runs past the
        // 640 by 360 target; from -37, -21 it starts before it.
        QTest::addColumn<float>("x0");
        QTest::addColumn<float>("y0");
        QTest::addColumn<int>("step");
        QTest::newRow("inside") << 250.f << 150.f << 1;
        QTest::newRow("off the top left") << -37.f << -21.f << 1;
        QTest::newRow("off the bottom right") << 583.f << 309.f << 1;
        QTest::newRow("two pixels a cell") << 250.f << 150.f << 2;
        QTest::newRow("two pixels a cell off the bottom right") << 583.f << 309.f << 2;
    }
    void kitPaintPaths()
    {
        QFETCH(float, x0);
        QFETCH(float, y0);
        QFETCH(int, step);
        // Paints the same scene by the chosen path. Both runs must make the same calls in the same
        // order, since the planes add up one call after another.
        auto paint = [&](looks::Layer &layer, tandro::video::Path path) {
            layer.targetWidth = kW;
            layer.targetHeight = kH;
            layer.stepRequest = step;
            if (!looks::Begin(layer, x0, y0, x0 + 93, y0 + 61))
                return false;
            const looks::V2 outer[6] = {{x0 + 6, y0 + 9},   {x0 + 80, y0 + 4}, {x0 + 88, y0 + 50},
                                        {x0 + 40, y0 + 58}, {x0 + 3, y0 + 40}, {x0 + 20, y0 + 25}};
            const looks::V2 hole[4] = {{x0 + 30, y0 + 20}, {x0 + 55, y0 + 22}, {x0 + 50, y0 + 40}, {x0 + 33, y0 + 38}};
            const looks::Poly shape{outer, 6, hole, 4};
            // The same shape twice, with a wide feather of 9 and a narrow one of 2.
            looks::PolyFill(layer, &shape, 1, 9, 0.7f, path);
            looks::PolyFill(layer, &shape, 1, 2, 0.9f, path);
            // Twelve stamps that turn by 0.53 radians each and grow longer and wider, going by
            // turns to the shadow and the fill plane.
            for (int i = 0; i < 12; ++i) {
                const float a = 0.53f * float(i);
                looks::Blob(layer, i % 2 ? layer.fill : layer.shadow, {x0 + 7.3f * float(i), y0 + 31.7f},
                            {std::cos(a), std::sin(a)}, 3.f + float(i), 1.5f + 0.4f * float(i), 0.9f, 1.7f, path);
            }
            // 160 hairs, 17 to a row. The angle grows to 159 * 0.0393 = 6.25 radians, almost a
            // full turn, and the lengths run from 4 to 22.4 pixels.
            for (int i = 0; i < 160; ++i) {
                const float a = 0.0393f * float(i), l = 4.f + float(i % 9) * 2.3f;
                const float x = x0 + 3.f + float(i % 17) * 5.4f, y = y0 + 2.f + float(i / 17) * 6.1f;
                const looks::V2 root{x, y}, tip{x + l * std::cos(a), y + l * std::sin(a)};
                const looks::V2 bend{(root.x + tip.x) / 2 + 1.3f * std::sin(a), (root.y + tip.y) / 2 - 0.7f};
                looks::Stroke(layer, root, bend, tip, i % 3 ? 1.4f : 0.6f, 0.3f, 0.75f, 0.8f + 0.003f * float(i), path);
            }
            // Flat and upright hairs, whose rows take the other bounds.
            looks::Stroke(layer, {x0 + 10, y0 + 44}, {x0 + 30, y0 + 44}, {x0 + 50, y0 + 44}, 2.2f, 0.5f, 0.8f, 1.2f,
                          path);
            looks::Stroke(layer, {x0 + 70, y0 + 3}, {x0 + 70, y0 + 25}, {x0 + 70, y0 + 58}, 0.8f, 0.3f, 0.8f, 0.9f,
                          path);
            return true;
        };
        looks::Layer vector, scalar;
        const bool drew = paint(vector, tandro::video::Path::Vector);
        QCOMPARE(paint(scalar, tandro::video::Path::Scalar), drew);
        QVERIFY(drew);
        // Just the cells in use are compared. Both layers were set up with the same box and step,
        // so one count serves both.
        const size_t cells = size_t(vector.cols) * size_t(vector.rows);
        // Hair, fill and shadow must each hold a strong value somewhere; otherwise two empty
        // layers would compare as equal.
        QVERIFY(
            std::any_of(vector.hair.begin(), vector.hair.begin() + ptrdiff_t(cells), [](float v) { return v > 0.5f; }));
        QVERIFY(
            std::any_of(vector.fill.begin(), vector.fill.begin() + ptrdiff_t(cells), [](float v) { return v > 0.5f; }));
        QVERIFY(std::any_of(vector.shadow.begin(), vector.shadow.begin() + ptrdiff_t(cells),
                            [](float v) { return v > 0.5f; }));
        // Compared bit by bit, without a tolerance: even 0 and -0 would count as different. A
        // change to the arithmetic of one path has to be made in the other in the same order of
        // operations.
        for (const auto plane : {&looks::Layer::hair, &looks::Layer::tone, &looks::Layer::fill, &looks::Layer::shadow})
            QVERIFY(std::memcmp((vector.*plane).data(), (scalar.*plane).data(), cells * sizeof(float)) == 0);
    }

    // The plain and stubble paints' vector flushes against the per-cell and per-pixel ones, on
    // the sample face: hair, fill and shadow together, a box that runs off the picture's edges,
    // and boxes of two pixels a cell.
    void kitFlushPaths_data()
    {
        QTest::addColumn<float>("x0");
        QTest::addColumn<float>("y0");
        QTest::addColumn<int>("step");
        QTest::addColumn<float>("shadow");
        QTest::addColumn<int>("mode");
        // Mode 0 is the plain paint and mode 1 the stubble. The bottom right row has a shadow
        // strength of 0, so painting without shadow is covered too.
        for (int mode : {0, 1}) {
            const char *paint = mode == 0 ? "plain" : "stubble";
            QTest::addRow("%s, inside", paint) << 250.f << 150.f << 1 << 0.6f << mode;
            QTest::addRow("%s, off the top left", paint) << -37.f << -21.f << 1 << 0.6f << mode;
            QTest::addRow("%s, off the bottom right", paint) << 583.f << 309.f << 1 << 0.f << mode;
            QTest::addRow("%s, two pixels a cell", paint) << 250.f << 150.f << 2 << 0.6f << mode;
            QTest::addRow("%s, two pixels a cell off the top left", paint) << -37.f << -21.f << 2 << 0.6f << mode;
        }
    }
    void kitFlushPaths()
    {
        QFETCH(float, x0);
        QFETCH(float, y0);
        QFETCH(int, step);
        QFETCH(float, shadow);
        QFETCH(int, mode);
        const Sample &s = sample();
        looks::Layer layer;
        layer.targetWidth = kW;
        layer.targetHeight = kH;
        layer.stepRequest = step;
        QVERIFY(looks::Begin(layer, x0, y0, x0 + 93, y0 + 61));
        const looks::V2 outer[5] = {
            {x0 + 6, y0 + 9}, {x0 + 80, y0 + 4}, {x0 + 88, y0 + 50}, {x0 + 40, y0 + 58}, {x0 + 3, y0 + 40}};
        const looks::Poly shape{outer, 5, nullptr, 0};
        looks::PolyFill(layer, &shape, 1, 3, 0.8f);
        for (int i = 0; i < 40; ++i) {
            const float x = x0 + 5 + 2.1f * float(i), y = y0 + 12 + float(i % 7) * 6;
            looks::Stroke(layer, {x, y}, {x + 3, y + 6}, {x + 1, y + 13}, 1.6f, 0.4f, 0.7f, 0.8f + 0.01f * float(i));
        }
        looks::Blob(layer, layer.shadow, {x0 + 45, y0 + 30}, {1, 0}, 30, 16, 1, 4);
        // The two copies start from the same picture, so any difference at the end comes from the
        // flush.
        std::vector<uint8_t> vector = s.picture, scalar = s.picture;
        // The dot pattern's lattice turned against the grid, so the lanes' cells and dots differ.
        layer.centre = {x0 + 40.3f, y0 + 20.7f};
        // The vector 0.96, 0.28 already has length 1, a turn of about 16 degrees. The down axis is
        // the same vector turned by a right angle: -0.28, 0.96.
        layer.axis = looks::unit({0.96f, 0.28f}, {1, 0});
        layer.down = {-layer.axis.y, layer.axis.x};
        layer.dotSpacing = 1.7f;
        const looks::Paint paint{0x3A2616, 0.9f, 0.85f, 0.8f, shadow, mode};
        // Copied before the first flush, so the second run starts from the same layer whatever the
        // first does to it.
        looks::Layer again = layer;
        looks::Flush(layer, {vector.data(), nullptr}, paint, tandro::video::Path::Vector);
        looks::Flush(again, {scalar.data(), nullptr}, paint, tandro::video::Path::Scalar);
        // Equal results mean little if nothing was painted, so one of them must first differ from
        // the sample picture.
        QVERIFY(scalar != s.picture);
        QVERIFY(vector == scalar);
    }

    // The pictures themselves: where each background's own colours are.
    void backgrounds_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        // The rectangle is left, top, width and height, each as a share of the picture.
        QTest::addColumn<QRectF>("probe"); // fractions of the picture
        QTest::addColumn<QString>("expect");
        QTest::newRow("Blue sky") << 0 << "Blue" << QRectF(0.3, 0.3, 0.2, 0.3) << "blue";
        QTest::newRow("Sunset glow over the ridge") << 1 << "Sunset" << QRectF(0.69, 0.54, 0.02, 0.03) << "sun";
        QTest::newRow("Sunset top") << 1 << "Sunset" << QRectF(0.0, 0.0, 1.0, 0.05) << "dusk";
        QTest::newRow("Studio backdrop") << 2 << "Studio" << QRectF(0.3, 0.2, 0.3, 0.4) << "grey";
        QTest::newRow("Meadow sky") << 3 << "Meadow" << QRectF(0.4, 0.0, 0.5, 0.08) << "blue";
        QTest::newRow("Meadow grass") << 3 << "Meadow" << QRectF(0.0, 0.85, 1.0, 0.15) << "green";
        QTest::newRow("Night sky") << 4 << "Night sky" << QRectF(0.0, 0.0, 1.0, 0.6) << "night";
        QTest::newRow("Night ground") << 4 << "Night sky" << QRectF(0.0, 0.9, 1.0, 0.1) << "ground";
    }
    void backgrounds()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QRectF, probe);
        QFETCH(QString, expect);
        QCOMPARE(QString::fromWCharArray(tandro::fxbg::builtinName(index)), name);
        const int w = 640, h = 360;
        std::vector<uint8_t> img;
        tandro::fxbg::builtinImage(index, w, h, img);
        QCOMPARE(img.size(), size_t(w) * h * 4);
        double r = 0, g = 0, b = 0;
        int n = 0, exact = 0;
        // The start is rounded down and the end up, so that even a thin probe covers whole pixels.
        // The sunset glow takes columns 441 to 454 and rows 194 to 205: 14 * 12 = 168 pixels.
        for (int y = int(probe.top() * h); y < int(std::ceil(probe.bottom() * h)); ++y)
            for (int x = int(probe.left() * w); x < int(std::ceil(probe.right() * w)); ++x, ++n) {
                const uint8_t *p = img.data() + (size_t(y) * w + size_t(x)) * 4;
                QCOMPARE(p[3], uint8_t(255));
                b += p[0];
                g += p[1];
                r += p[2];
                // Counts the pixels that are exactly blue 12, green 5, red 3. The ground at night
                // must be that one flat colour throughout its probe, where the other probes are
                // judged by their mean.
                exact += p[0] == 12 && p[1] == 5 && p[2] == 3;
            }
        QVERIFY(n > 0);
        r /= n;
        g /= n;
        b /= n;
        const QString got = QStringLiteral("%1/%2/%3").arg(r).arg(g).arg(b);
        if (expect == "blue")
            QVERIFY2(b > g && g > r && b > r + 40, qPrintable(got));
        else if (expect == "sun")
            QVERIFY2(r > 230 && r > g && g > b, qPrintable(got));
        else if (expect == "dusk")
            QVERIFY2(r + g + b < 240 && b > g, qPrintable(got));
        else if (expect == "grey")
            QVERIFY2(std::max({r, g, b}) - std::min({r, g, b}) < 20 && g > 100, qPrintable(got));
        else if (expect == "green")
            QVERIFY2(g > r && g > b, qPrintable(got));
        else if (expect == "night")
            QVERIFY2(r + g + b < 200 && b > r, qPrintable(got));
        else if (expect == "ground")
            QCOMPARE(exact, n);
    }

    void backgroundSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bytes");
        // A side of 0 or less is raised to 1: 10 by 0 gives 10 * 1 * 4 = 40 bytes, and -3 by 5
        // gives 1 * 5 * 4 = 20.
        QTest::newRow("nothing counts as one") << 0 << 0 << 4;
        QTest::newRow("no height") << 10 << 0 << 40;
        QTest::newRow("negative") << -3 << 5 << 20;
        QTest::newRow("thumbnail") << 400 << 225 << 400 * 225 * 4;
        QTest::newRow("picture") << 1280 << 720 << 1280 * 720 * 4;
    }
    void backgroundSizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bytes);
        for (int i = 0; i < tandro::fxbg::builtinCount(); ++i) {
            std::vector<uint8_t> a, b;
            tandro::fxbg::builtinImage(i, width, height, a);
            QCOMPARE(int(a.size()), bytes);
            // Drawn a second time to show that a picture depends on nothing but its index and
            // size.
            tandro::fxbg::builtinImage(i, width, height, b);
            QCOMPARE(a, b);
        }
    }

    void backgroundsDiffer()
    {
        QCOMPARE(tandro::fxbg::builtinCount(), 5);
        QCOMPARE(QString::fromWCharArray(tandro::fxbg::builtinName(5)), QString());
        QCOMPARE(QString::fromWCharArray(tandro::fxbg::builtinName(-1)), QString());
        std::vector<std::vector<uint8_t>> all(5);
        for (int i = 0; i < 5; ++i)
            tandro::fxbg::builtinImage(i, 160, 90, all[size_t(i)]);
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j) {
                long diff = 0;
                for (size_t k = 0; k < all[0].size(); ++k)
                    diff += std::abs(int(all[size_t(i)][k]) - int(all[size_t(j)][k]));
                // The mean difference for each colour value at 160 by 90. The division is between
                // whole numbers, so the sum has to reach 16 * 43200 to pass.
                QVERIFY2(diff / long(160 * 90 * 3) > 15, qPrintable(QStringLiteral("%1 vs %2").arg(i).arg(j)));
            }
        // Filled beforehand: an index past the last background must empty the vector, so old bytes
        // cannot pass for a picture.
        std::vector<uint8_t> none{1, 2, 3};
        tandro::fxbg::builtinImage(5, 16, 16, none);
        QVERIFY(none.empty());
    }

    // Rows drawn in double precision from the same formulas.
    void backgroundReferenceRows_data()
    {
        // The 24 numbers are the top row of an 8 by 6 picture: eight pixels of blue, green and
        // red, with alpha left out. They are compared without a tolerance, so a change in a
        // formula or its rounding means new numbers here.
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("bgr");
        QTest::newRow("Studio") << 2 << QList<int>{125, 119, 113, 149, 143, 137, 169, 162, 157, 179, 172, 167,
                                                   177, 170, 165, 166, 159, 154, 148, 141, 135, 123, 116, 110};
        QTest::newRow("Blue") << 0 << QList<int>{99,  57,  31, 109, 63,  32, 122, 77,  43, 136, 89,  48,
                                                 160, 115, 71, 168, 121, 75, 161, 112, 64, 153, 105, 60};
        QTest::newRow("Meadow") << 3 << QList<int>{241, 220, 203, 230, 185, 147, 227, 174, 129, 225, 167, 117,
                                                   223, 161, 108, 222, 157, 102, 222, 155, 97,  227, 171, 123};
    }
    void backgroundReferenceRows()
    {
        QFETCH(int, index);
        QFETCH(QList<int>, bgr);
        std::vector<uint8_t> img;
        tandro::fxbg::builtinImage(index, 8, 6, img);
        for (int x = 0; x < 8; ++x)
            for (int k = 0; k < 3; ++k)
                QCOMPARE(int(img[size_t(x) * 4 + size_t(k)]), bgr[x * 3 + k]);
    }
};

// Runs without an application object, so a test that needs an event loop would not work in this
// file.
QTEST_APPLESS_MAIN(TestFxLooks)
#include "tst_fx_looks.moc"
