// The mask grid's motion and temporal stabilisation and the guided refinement, on synthetic
// sequences and scenes whose motion or true matte is known.
#include "GridFlow.h"
#include "GridStab.h"
#include "GuidedRefine.h"

#include <QTest>

#include <cmath>
#include <random>
#include <vector>

using tandro::s35::GuidedScratch;

namespace {

// One cell's stabiliser, fed a still or moving picture.
struct Stab
{
    int w, h;
    // The buffers live here and not in step(), so dst and hold reach the next gridStab call as the
    // last one left them. cur and prev are the three picture planes of this frame and the one
    // before.
    std::vector<float> dst, motion, rowMax, cur[3], prev[3];
    std::vector<uint8_t> hold;
    // True for the first step only, which makes the stabiliser take its input as it is instead of
    // comparing it with an empty dst.
    bool first = true;
    Stab(int w_, int h_)
        : w(w_)
        , h(h_)
        , dst(size_t(w_ * h_))
        , motion(size_t(w_ * h_))
        , rowMax(size_t(w_ * h_))
        , hold(size_t(w_ * h_))
    {
        // Both frames start at the same level, so a step with change 0 is a still picture from the
        // start. The sizes set here also bound the loop in step().
        for (auto *set : {cur, prev})
            for (int k = 0; k < 3; ++k)
                set[k].assign(size_t(w * h), 100.0f);
    }
    // `change`: how far this frame's planes moved from the previous frame's, in 8-bit levels.
    void step(const std::vector<float> &src, float change = 0)
    {
        // Building this frame from the previous one makes the difference exactly `change` in each
        // cell of the three planes: with 8 the levels run 100, 108, 116.
        for (int k = 0; k < 3; ++k)
            for (size_t i = 0; i < cur[k].size(); ++i)
                cur[k][i] = prev[k][i] + change;
        tandro::s57::gridStab(src.data(), dst.data(), hold.data(), cur[0].data(), cur[1].data(), cur[2].data(),
                              prev[0].data(), prev[1].data(), prev[2].data(), nullptr, w, h, first, motion.data(),
                              rowMax.data());
        first = false;
        // The planes move on only after the call, which needs this frame and the previous one side
        // by side.
        for (int k = 0; k < 3; ++k)
            prev[k] = cur[k];
    }
};

// Mean over the cells of a, so b must be at least as long, and a must not be empty or the result
// is 0 / 0.
double meanAbsDiff(const std::vector<float> &a, const std::vector<float> &b)
{
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += std::fabs(a[i] - b[i]);
    return s / double(a.size());
}

} // namespace

class TestSegPasses : public QObject
{
    Q_OBJECT

private slots:
    void motionOfAShiftedGrid_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("shiftX");
        QTest::addColumn<int>("shiftY");
        QTest::newRow("still") << 64 << 36 << 0 << 0;
        QTest::newRow("four cells right") << 64 << 36 << 4 << 0;
        QTest::newRow("two cells up") << 64 << 36 << 0 << -2;
        QTest::newRow("three left, one down") << 96 << 54 << -3 << 1;
    }

    void motionOfAShiftedGrid()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, shiftX);
        QFETCH(int, shiftY);
        // A smooth texture; this frame is the previous one moved by (shiftX, shiftY) cells.
        auto texture = [](double x, double y) {
            // The amplitudes add up to 110, so the values stay within 18 to 238, inside the 8-bit
            // range. As a function of real coordinates it can also be sampled outside the grid, so
            // the shifted frame needs no wrapping or filling at its borders.
            return float(128 + 50 * std::sin(x * 0.31 + y * 0.07) + 40 * std::cos(y * 0.27 - x * 0.11) +
                         20 * std::sin((x + y) * 0.53));
        };
        std::vector<float> prev(size_t(width * height)), cur(prev.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                prev[size_t(y * width + x)] = texture(x, y);
                // With shiftX = 4, cell 10 of this frame gets texture(6), the value cell 6 has in
                // the previous one.
                cur[size_t(y * width + x)] = texture(x - shiftX, y - shiftY);
            }
        tandro::s46::Flow flow;
        std::vector<float> fx, fy, spread;
        // The current frame goes first and the previous one second; swapping them would turn the
        // sign of the flow. The result vectors come in empty and are sized by the call.
        flow.estimate(cur.data(), prev.data(), width, height, fx, fy, spread);
        QCOMPARE(fx.size(), prev.size());
        double ex = 0, ey = 0;
        int n = 0;
        // Eight cells on each side are left out, since content near the border may have come from
        // outside the previous frame. A 64x36 grid leaves 48 * 20 = 960 cells to average over.
        for (int y = 8; y < height - 8; ++y)
            for (int x = 8; x < width - 8; ++x, ++n) {
                // The flow points back to the previous frame, so a shift of 4 should give -4 and
                // the sum is the error.
                ex += std::fabs(fx[size_t(y * width + x)] + shiftX);
                ey += std::fabs(fy[size_t(y * width + x)] + shiftY);
            }
        // Content at (x, y) came from (x - shiftX, y - shiftY).
        QVERIFY2(ex / n < 0.25 && ey / n < 0.25, qPrintable(QStringLiteral("%1 %2").arg(ex / n).arg(ey / n)));
        // A still picture has to give exactly zero, border cells included, not merely a small
        // average.
        if (shiftX == 0 && shiftY == 0)
            QVERIFY(std::all_of(fx.begin(), fx.end(), [](float v) { return v == 0; }));
    }

    void motionOnANarrowGrid()
    {
        std::vector<float> a(3 * 20, 90.0f), b(a.size(), 90.0f);
        tandro::s46::Flow flow;
        std::vector<float> fx, fy, spread;
        flow.estimate(a.data(), b.data(), 3, 20, fx, fy, spread);
        // Halving a width of 3 gives 1, and halving again would give 0, so the coarser levels must
        // stop at one cell.
        QCOMPARE(flow.levelW(1), 1);
        QCOMPARE(flow.levelW(2), 1);
        QCOMPARE(fx.size(), size_t(60));
        QVERIFY(std::all_of(fx.begin(), fx.end(), [](float v) { return v == 0; }));
    }

    void fastMotionWeight()
    {
        const int w = 20, h = 12;
        std::vector<float> fx(size_t(w * h), 0.0f), fy(fx.size(), 0.0f), out(fx.size()), scratch(fx.size());
        tandro::s55::fastMap(fx.data(), fy.data(), w, h, out.data(), scratch.data());
        QVERIFY(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
        // One fast cell at (10, 6), the centre of the area checked below.
        fx[size_t(6 * w + 10)] = 3.0f;
        fy[size_t(2 * w + 2)] = 1.4f; // below 1.5 cells per frame: not fast
        tandro::s55::fastMap(fx.data(), fy.data(), w, h, out.data(), scratch.data());
        QCOMPARE(out[size_t(6 * w + 10)], 1.0f);
        // This is cell (14, 2), four right and four up of the fast one, so the reach is a square
        // and not a circle. The two cells after it are five away along one axis and stay 0.
        QCOMPARE(out[size_t(2 * w + 14)], 1.0f); // within four cells each way
        QCOMPARE(out[size_t(6 * w + 15)], 0.0f);
        QCOMPARE(out[size_t(11 * w + 10)], 0.0f);
    }

    void stabilisationLowersFlicker()
    {
        // A still person: a disc mask with noise below the hold-back threshold on every frame and
        // one-frame flips of single cells, as a segmentation model gives on a still picture.
        const int w = 64, h = 36;
        std::vector<float> truth(size_t(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                truth[size_t(y * w + x)] = std::hypot(x - 32.0, y - 20.0) < 12 ? 1.0f : 0.0f;
        // The fixed seed gives the same engine sequence on each run, but the distributions may map
        // it differently from one standard library to another, so the test checks bounds and not
        // exact values.
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> noise(-0.025f, 0.025f);
        std::uniform_int_distribution<int> cell(0, w * h - 1);
        Stab stab(w, h);
        std::vector<float> lastRaw, lastOut;
        double rawFlicker = 0, outFlicker = 0;
        for (int f = 0; f < 60; ++f) {
            std::vector<float> src = truth;
            // The true mask is 0 or 1, so clamping cuts the noise on one side: cells lie in 0 to
            // 0.025 or 0.975 to 1 before the flips.
            for (float &v : src)
                v = std::clamp(v + noise(rng), 0.0f, 1.0f);
            // At most 20 of the 2304 cells are flipped, fewer when a cell is drawn twice. From
            // frame to frame up to 40 cells jump, the new flips and the old ones going back, which
            // is about 0.017 of mean difference in the raw mask.
            for (int k = 0; k < 20; ++k) {
                float &v = src[size_t(cell(rng))];
                v = 1.0f - v;
            }
            stab.step(src);
            // Frame 0 has nothing to be compared with. Both sums then cover the same 59 pairs of
            // frames, so they can be compared without dividing.
            if (f > 0) {
                rawFlicker += meanAbsDiff(src, lastRaw);
                outFlicker += meanAbsDiff(stab.dst, lastOut);
            }
            lastRaw = src;
            lastOut = stab.dst;
        }
        QVERIFY2(outFlicker < 0.2 * rawFlicker, qPrintable(QStringLiteral("%1 vs %2").arg(outFlicker).arg(rawFlicker)));
        // Still close to the person, not frozen somewhere else.
        QVERIFY(meanAbsDiff(stab.dst, truth) < 0.03);
    }

    void stabilisationRules_data()
    {
        // The inputs and shown lists of a row must be equally long, because the test walks both
        // with one index.
        QTest::addColumn<QList<float>>("inputs"); // the cell's mask, frame by frame (the first resets)
        QTest::addColumn<float>("change");        // picture change per frame after the first, 8-bit levels
        QTest::addColumn<QList<float>>("shown");  // the stabilised value after each frame
        QTest::newRow("first frame as it is") << QList<float>{0.7f} << 0.0f << QList<float>{0.7f};
        // The first 1 is held back and the second in a row is accepted, so the change shows one
        // frame late.
        QTest::newRow("a flip waits one frame") << QList<float>{0, 1, 1, 1} << 0.0f << QList<float>{0, 0, 1, 1};
        QTest::newRow("a flip back after one frame never shows")
            << QList<float>{0, 1, 0, 0} << 0.0f << QList<float>{0, 0, 0, 0};
        // The difference is taken from the shown value, which never moves, so 0.02 stays too small
        // however long it lasts.
        QTest::newRow("a small change is ignored")
            << QList<float>{0.5f, 0.52f, 0.52f, 0.52f} << 0.0f << QList<float>{0.5f, 0.5f, 0.5f, 0.5f};
        // 0.5 + 0.25 * 0.1 = 0.525, then 0.525 + 0.25 * 0.075 = 0.54375.
        QTest::newRow("a middle change at a quarter per frame")
            << QList<float>{0.5f, 0.6f, 0.6f} << 0.0f << QList<float>{0.5f, 0.525f, 0.54375f};
        // With the picture moving 8 levels per frame the one-frame wait is dropped and the mask
        // shows at once.
        QTest::newRow("motion lets a flip through") << QList<float>{0, 1, 0} << 8.0f << QList<float>{0, 1, 0};
    }

    void stabilisationRules()
    {
        QFETCH(QList<float>, inputs);
        QFETCH(float, change);
        QFETCH(QList<float>, shown);
        Stab stab(3, 3);
        for (int f = 0; f < inputs.size(); ++f) {
            // The whole 3x3 grid gets one value, so the centre cell read below has eight
            // neighbours that agree with it.
            stab.step(std::vector<float>(9, inputs[f]), f == 0 ? 0 : change);
            QVERIFY2(std::fabs(stab.dst[4] - shown[f]) < 1e-5f,
                     qPrintable(QStringLiteral("frame %1: %2").arg(f).arg(stab.dst[4])));
        }
    }

    void guidedRefinementLowersEdgeError()
    {
        // A person of one colour on a background of another; the model's mask is 2 times coarser
        // than the refine grid and reaches it blurred by the upsampling.
        const int w = 160, h = 120, s = 2, cw = w / s, ch = h / s;
        std::vector<float> Y(size_t(w * h)), Cb(Y.size()), Cr(Y.size()), truth(Y.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Anti-aliased disc edge of one cell.
                const float a = std::clamp(float(36.0 - std::hypot(x - 81.3, y - 63.7)) + 0.5f, 0.0f, 1.0f);
                const size_t i = size_t(y * w + x);
                truth[i] = a;
                // Each plane is mixed with the same weight, which makes it linear in a: Y = 0.30 +
                // 0.32 a, Cb = 0.12 - 0.22 a, Cr = -0.08 + 0.30 a. The true matte is therefore a
                // linear function of colour, the form the fit looks for.
                Y[i] = 0.62f * a + 0.30f * (1 - a);
                Cb[i] = -0.10f * a + 0.12f * (1 - a);
                Cr[i] = 0.22f * a - 0.08f * (1 - a);
            }
        // Starts at zero because the loop adds to it: each coarse cell collects four fine cells at
        // a quarter each and stays within 0 to 1.
        std::vector<float> coarse(size_t(cw * ch), 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                coarse[size_t((y / s) * cw + x / s)] += truth[size_t(y * w + x)] / float(s * s);
        std::vector<float> up(Y.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Cell centres are matched, not corners: x = 2 gives 2.5 / 2 - 0.5 = 0.75, three
                // quarters of the way from coarse cell 0 to 1. x = 0 would give -0.25 and is
                // clamped to 0.
                const float gx = std::clamp((x + 0.5f) / s - 0.5f, 0.0f, float(cw - 1));
                const float gy = std::clamp((y + 0.5f) / s - 0.5f, 0.0f, float(ch - 1));
                // The clamp above keeps gx and gy from being negative, so the cast rounds down. On
                // the last column x0 is 79 and x1 stays 79 instead of reading past the row.
                const int x0 = int(gx), y0 = int(gy), x1 = std::min(x0 + 1, cw - 1), y1 = std::min(y0 + 1, ch - 1);
                const float fx = gx - x0, fy = gy - y0;
                auto c = [&](int yy, int xx) {
                    return coarse[size_t(yy * cw + xx)];
                };
                const float top = c(y0, x0) + (c(y0, x1) - c(y0, x0)) * fx;
                const float bottom = c(y1, x0) + (c(y1, x1) - c(y1, x0)) * fx;
                up[size_t(y * w + x)] = top + (bottom - top) * fy;
            }
        GuidedScratch scratch;
        std::vector<float> aY(Y.size()), aCb(Y.size()), aCr(Y.size()), b(Y.size());
        // The fit writes three colour slopes and an offset per cell; guidedAlpha later applies
        // them to that cell's own colour to get the matte.
        tandro::s35::guidedFit(Y.data(), Cb.data(), Cr.data(), up.data(), w, h, scratch, aY.data(), aCb.data(),
                               aCr.data(), b.data());
        double coarseErr = 0, refinedErr = 0;
        int edge = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y * w + x);
                // Only a ring of two cells on either side of the disc's edge counts, about 900
                // cells. Flat areas would be nearly right in both masks and hide the difference.
                if (std::fabs(std::hypot(x - 81.3, y - 63.7) - 36.0) > 2)
                    continue;
                ++edge;
                coarseErr += std::fabs(up[i] - truth[i]);
                refinedErr +=
                    std::fabs(tandro::s35::guidedAlpha(aY[i], aCb[i], aCr[i], b[i], Y[i], Cb[i], Cr[i]) - truth[i]);
            }
        // Guards against a ring that is empty or nearly so, where the comparison of the two sums
        // would mean little.
        QVERIFY(edge > 300);
        QVERIFY2(refinedErr < 0.75 * coarseErr,
                 qPrintable(QStringLiteral("%1 vs %2").arg(refinedErr / edge).arg(coarseErr / edge)));
    }

    void guidedRefinementOnFlatColour_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("40x30") << 40 << 30;
        // On these grids a cell has no neighbours along one or both axes, so the averaging window
        // is filled from the border alone.
        QTest::newRow("one cell wide") << 1 << 12;
        QTest::newRow("one cell") << 1 << 1;
    }

    void guidedRefinementOnFlatColour()
    {
        // No colour to follow: the fit is the local mean of the mask.
        QFETCH(int, width);
        QFETCH(int, height);
        const size_t n = size_t(width * height);
        // A constant mask has the mean 0.35 whatever the window size, so the expected offset does
        // not depend on it.
        std::vector<float> Y(n, 0.4f), Cb(n, 0.1f), Cr(n, -0.2f), mask(n, 0.35f);
        GuidedScratch scratch;
        std::vector<float> aY(n), aCb(n), aCr(n), b(n);
        tandro::s35::guidedFit(Y.data(), Cb.data(), Cr.data(), mask.data(), width, height, scratch, aY.data(),
                               aCb.data(), aCr.data(), b.data());
        for (size_t i = 0; i < n; ++i) {
            // Constant colour has no variance, so the slopes must settle at zero and leave the
            // value to the offset. A NaN from a division by zero would fail here too, since
            // comparisons with NaN are false.
            QVERIFY(std::fabs(aY[i]) < 1e-4f && std::fabs(aCb[i]) < 1e-4f && std::fabs(aCr[i]) < 1e-4f);
            QVERIFY(std::fabs(b[i] - 0.35f) < 1e-4f);
        }
    }

    void boxMeanReplicatesTheEdges()
    {
        std::vector<float> ramp{0, 1, 2, 3, 4, 5}, rowPass(6), colSum(6);
        tandro::s35::boxF(ramp.data(), 6, 1, rowPass.data(), colSum.data());
        // The window is five cells wide and repeats the end values: (0 + 0 + 0 + 1 + 2) / 5 = 0.6
        // at the left, (3 + 4 + 5 + 5 + 5) / 5 = 4.4 at the right. With a single row the vertical
        // pass changes nothing, and the result replaces the input.
        QCOMPARE(ramp[0], 0.6f);
        QCOMPARE(ramp[2], 2.0f);
        QCOMPARE(ramp[5], 4.4f);
    }
};

QTEST_GUILESS_MAIN(TestSegPasses)
#include "tst_seg_passes.moc"
