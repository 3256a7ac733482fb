#include "PictureConvert.h"
#include "SegRefine.h"

#include <QTest>

#include <cmath>
#include <vector>

// The person mask refinement: refused arguments, the mask's soft threshold, the still hold of
// edge tiles and the Low-tier governor.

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

    // Uniform in-between masks make every tile an edge tile; the frame does not move, so from
    // the second frame on the matte is held against the last one.
    void stillEdgeTilesAreHeld_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("a small change stays") << 120 << 121;
        QTest::newRow("a middle change moves a quarter") << 120 << 128;
        QTest::newRow("a middle change down") << 120 << 116;
        QTest::newRow("a large change is taken") << 120 << 150;
    }

    void stillEdgeTilesAreHeld()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        const int cur = refineUniform(uint8_t(second), true);
        const int prev = refineUniform(uint8_t(first), true);
        QVERIFY(prev > 0 && prev < 255 && cur > 0 && cur < 255);
        QCOMPARE(refineUniform(uint8_t(second), false), held(prev, cur));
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
