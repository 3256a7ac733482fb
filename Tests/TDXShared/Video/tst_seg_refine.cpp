#include "PictureConvert.h"
#include "SegRefine.h"

#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// The person mask refinement: refused arguments, the mask's soft threshold, the stabiliser and
// the still hold of edge tiles on a still picture, the fine pass and the Low-tier governor.

namespace {

constexpr int kW = 64, kH = 64, kM = 16;

std::vector<uint8_t> grey()
{
    std::vector<uint8_t> f(size_t(tandro::video::nv12Size(kW, kH)));
    tandro::video::nv12Fill(f.data(), kW, kH, 0x808080);
    return f;
}

// The matte of a uniform mask after a reset: every byte the same.
int refineUniform(uint8_t value, bool reset)
{
    if (reset)
        tdx_fx_seg_reset();
    const std::vector<uint8_t> mask(kM * kM, value);
    const auto frame = grey();
    std::vector<uint8_t> out(kW * kH, 7);
    if (tdx_fx_seg_refine(mask.data(), kM, kM, kM, frame.data(), kW, kH, out.data()) <= 0)
        return -1;
    for (uint8_t b : out)
        if (b != out[0])
            return -2;
    return out[0];
}

// The mask's soft threshold, and a stabilised cell as a matte byte.
float smooth(int v)
{
    const float t = std::clamp((float(v) / 255.0f - 0.15f) * 1.5384616f, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

int byteOf(float m)
{
    return int(m * 255 + 0.5f);
}

int held(int prev, int cur)
{
    const int d = cur - prev;
    return std::abs(d) < 5 ? prev : std::abs(d) < 32 ? prev + d / 4 : cur;
}

} // namespace

class TestSegRefine : public QObject
{
    Q_OBJECT

private slots:
    void refused_data()
    {
        QTest::addColumn<int>("maskW");
        QTest::addColumn<int>("maskStride");
        QTest::addColumn<int>("frameW");
        QTest::newRow("mask 7 wide") << 7 << 8 << 64;
        QTest::newRow("stride below width") << 16 << 15 << 64;
        QTest::newRow("frame 62 wide") << 16 << 16 << 62;
        QTest::newRow("frame 65 wide") << 16 << 16 << 65;
    }

    void refused()
    {
        QFETCH(int, maskW);
        QFETCH(int, maskStride);
        QFETCH(int, frameW);
        const std::vector<uint8_t> mask(16 * 16, 255);
        const std::vector<uint8_t> frame(size_t(tandro::video::nv12Size(66, 64)), 128);
        std::vector<uint8_t> out(66 * 64, 7);
        QCOMPARE(tdx_fx_seg_refine(mask.data(), maskW, 16, maskStride, frame.data(), frameW, 64, out.data()), 0.0);
        QVERIFY(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 7; }));
        QCOMPARE(tdx_fx_seg_refine(nullptr, 16, 16, 16, frame.data(), 64, 64, out.data()), 0.0);
    }

    void softThreshold_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("matte");
        QTest::newRow("all background") << 0 << 0;
        QTest::newRow("38 is background") << 38 << 0;
        QTest::newRow("204 is person") << 204 << 255;
        QTest::newRow("all person") << 255 << 255;
    }

    void softThreshold()
    {
        QFETCH(int, mask);
        QFETCH(int, matte);
        QCOMPARE(refineUniform(uint8_t(mask), true), matte);
    }

    // On a still picture the stabiliser holds mask changes back and the still hold of edge
    // tiles damps what gets through. Uniform in-between masks make every tile an edge tile; on
    // the Low tier the fine pass stays out, so the matte is the stabilised mask.
    void stillPictureHoldsTheMask_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // The mattes of the frames after the first one, all showing `second`.
        QTest::addColumn<QList<int>>("mattes");
        const int p = byteOf(smooth(120));
        QTest::newRow("a small change is ignored") << 120 << 121 << QList<int>{p, p, p};
        // A quarter of the change reaches the mask, a quarter of that the matte.
        const int crept = byteOf(smooth(120) + 0.25f * (smooth(150) - smooth(120)));
        QVERIFY(crept - p >= 5 && crept - p < 32);
        QTest::newRow("a middle change creeps") << 120 << 150 << QList<int>{held(p, crept)};
        QTest::newRow("a large change waits a frame") << 120 << 200 << QList<int>{p, byteOf(smooth(200))};
    }

    void stillPictureHoldsTheMask()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QList<int>, mattes);
        tdx_fx_seg_set_tier(0);
        auto restore = qScopeGuard([] { tdx_fx_seg_set_tier(2); });
        QCOMPARE(refineUniform(uint8_t(first), true), byteOf(smooth(first)));
        for (qsizetype i = 0; i < mattes.size(); ++i)
            QVERIFY2(refineUniform(uint8_t(second), false) == mattes[i], qPrintable(QString::number(i)));
    }

    // The fine pass sharpens the matte's edge along the picture's own edge: fewer pixels are
    // part person than on the Low tier, which leaves it out.
    void fineSharpensTheEdge()
    {
        std::vector<uint8_t> mask(kM * kM, 0), frame = grey();
        for (int r = 0; r < kM; ++r)
            std::fill(mask.begin() + r * kM + kM / 2, mask.begin() + (r + 1) * kM, uint8_t(255));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                frame[size_t(y * kW + x)] = x < kW / 2 ? 40 : 200;
        auto soft = [&](int tier) {
            tdx_fx_seg_set_tier(tier);
            tdx_fx_seg_reset();
            std::vector<uint8_t> out(kW * kH, 0);
            if (tdx_fx_seg_refine(mask.data(), kM, kM, kM, frame.data(), kW, kH, out.data()) <= 0)
                return -1;
            return int(std::count_if(out.begin(), out.end(), [](uint8_t a) { return a > 12 && a < 243; }));
        };
        auto restore = qScopeGuard([] { tdx_fx_seg_set_tier(2); });
        const int low = soft(0), high = soft(2);
        QVERIFY2(low > 0 && high >= 0 && high < low, qPrintable(QStringLiteral("%1 then %2").arg(low).arg(high)));
    }

    // A bright disc on a dark ground, the coarse mask a noisy blur of its true matte: the top
    // tier's matte keeps to the true edge, still or moving, and a still picture does not flicker.
    void matteFollowsTheTrueEdge_data()
    {
        QTest::addColumn<double>("speed"); // pixels a frame
        QTest::newRow("still") << 0.0;
        QTest::newRow("moving") << 1.5;
    }
    void matteFollowsTheTrueEdge()
    {
        QFETCH(double, speed);
        constexpr int w = 256, h = 144, mw = 64, mh = 36;
        constexpr double radius = 40;
        auto restore = qScopeGuard([] { tdx_fx_seg_set_tier(2); });
        struct Result
        {
            double edge = 0, flicker = 0;
        };
        auto run = [&](int tier) {
            tdx_fx_seg_set_tier(tier);
            // A frame of another size first, so that the state is made afresh: the fine pass's cost
            // judge outlives a reset, and on a slow build it would have switched the pass off by now.
            std::vector<uint8_t> small(size_t(tandro::video::nv12Size(64, 64)), 128), smallMask(64, 0),
                smallOut(64 * 64);
            tdx_fx_seg_refine(smallMask.data(), 8, 8, 8, small.data(), 64, 64, smallOut.data());
            tdx_fx_seg_reset();
            std::mt19937 noise(7);
            std::uniform_int_distribution<int> jitter(-12, 12);
            std::vector<uint8_t> frame(size_t(tandro::video::nv12Size(w, h)), 128), truth(w * h), mask(mw * mh);
            std::vector<uint8_t> out(w * h), prev(w * h);
            Result r;
            long edgeN = 0, flickerN = 0;
            for (int f = 0; f < 30; ++f) {
                const double cx = 128 + speed * f, cy = 72;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        int in = 0;
                        for (int s = 0; s < 16; ++s) {
                            const double dx = x + (s % 4 + 0.5) / 4 - cx, dy = y + (s / 4 + 0.5) / 4 - cy;
                            in += dx * dx + dy * dy < radius * radius ? 1 : 0;
                        }
                        truth[size_t(y * w + x)] = uint8_t(in * 255 / 16);
                        frame[size_t(y * w + x)] = uint8_t(40 + 160 * in / 16);
                    }
                for (int r0 = 0; r0 < mh; ++r0)
                    for (int c = 0; c < mw; ++c) {
                        int sum = 0;
                        for (int y = r0 * 4 - 2; y < r0 * 4 + 6; ++y)
                            for (int x = c * 4 - 2; x < c * 4 + 6; ++x)
                                sum += truth[size_t(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))];
                        mask[size_t(r0 * mw + c)] = uint8_t(std::clamp(sum / 64 + jitter(noise), 0, 255));
                    }
                if (tdx_fx_seg_refine(mask.data(), mw, mh, mw, frame.data(), w, h, out.data()) <= 0)
                    return Result{-1, -1};
                if (f >= 10)
                    for (int i = 0; i < w * h; ++i) {
                        const double dx = i % w + 0.5 - cx, dy = i / w + 0.5 - cy;
                        if (std::abs(std::sqrt(dx * dx + dy * dy) - radius) <= 6) {
                            r.edge += std::abs(out[size_t(i)] - truth[size_t(i)]);
                            ++edgeN;
                        }
                        r.flicker += std::abs(out[size_t(i)] - prev[size_t(i)]);
                        ++flickerN;
                    }
                prev = out;
            }
            r.edge /= double(edgeN);
            r.flicker /= double(flickerN);
            return r;
        };
        const Result low = run(0), top = run(2);
        const QString figures =
            QStringLiteral("edge %1 (Low tier %2), flicker %3").arg(top.edge).arg(low.edge).arg(top.flicker);
        QVERIFY2(low.edge > 0 && top.edge >= 0 && top.edge < 8 && top.edge < 0.35 * low.edge, qPrintable(figures));
        if (speed == 0)
            QVERIFY2(top.flicker < 0.02, qPrintable(figures));
    }

    void lowTierGovernor()
    {
        tdx_fx_seg_reset();
        for (int i = 0; i < 59; ++i)
            QCOMPARE(tdx_fx_seg_low_note(40), 2);
        QCOMPARE(tdx_fx_seg_low_note(40), 3);
        QCOMPARE(tdx_fx_seg_low_note(-1), 3);
        QCOMPARE(tdx_fx_seg_low_note(20000), 3);
        for (int i = 0; i < 60; ++i)
            QCOMPARE(tdx_fx_seg_low_note(40), 3);
        // Level 2 now: one run of calm frames brings it to 1, a second to 0.
        for (int run = 0; run < 2; ++run)
            for (int i = 0; i < 59 + 600; ++i)
                tdx_fx_seg_low_note(1);
        QCOMPARE(tdx_fx_seg_low_note(1), 2);
        tdx_fx_seg_reset();
        QCOMPARE(tdx_fx_seg_low_note(1), 2);
    }
};

QTEST_APPLESS_MAIN(TestSegRefine)
#include "tst_seg_refine.moc"
