/*
 * Checks the sample face drawn into an NV12 buffer and the landmark set computed for it. Drawing
 * is tested through its return value and a few luma bytes, so chroma goes unchecked; landmarks are
 * tested without a picture, against positions worked out from the frame size. The tests share no
 * state and can run in any order.
 */
#include "PictureConvert.h"
#include "SampleFace.h"

#include <QTest>

#include <vector>

// The sample face: which sizes are drawn, where its landmarks fall, and colours of the
// drawing at known points.

namespace {

int luma(int r, int g, int b)
{
    // Integer BT.601 limited-range luma; the 128 rounds before the shift. For (21, 17, 15) the sum
    // is 4082, which shifts to 15 and gives 31.
    return ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
}

} // namespace

class TestSampleFace : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("result");
        QTest::newRow("64x64") << 64 << 64 << 1;
        QTest::newRow("4096x64") << 4096 << 64 << 1;
        QTest::newRow("62x64") << 62 << 64 << 0;
        QTest::newRow("odd 65x64") << 65 << 64 << 0;
        QTest::newRow("4098x64") << 4098 << 64 << 0;
    }

    void sizes()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, result);
        std::vector<uint8_t> nv12(size_t(w) * size_t(h) * 3 / 2 + 16, 0xA5);
        QCOMPARE(tdx_fx_sample_face(nv12.data(), w, h), result);
        // The 0xA5 fill shows whether anything was written: a refused size must leave the first
        // byte alone, an accepted one must change it.
        QCOMPARE(nv12[0] == 0xA5, result == 0);
        QCOMPARE(tdx_fx_sample_face(nullptr, 64, 64), 0);
    }

    void colours()
    {
        const int w = 640, h = 360;
        std::vector<uint8_t> nv12(size_t(tandro::video::nv12Size(w, h)));
        QCOMPARE(tdx_fx_sample_face(nv12.data(), w, h), 1);
        const auto y = [&](int px, int py) {
            return int(nv12[size_t(py) * w + size_t(px)]);
        };
        QCOMPARE(y(0, 0), luma(213, 221, 230));
        QCOMPARE(y(w - 1, h - 1), luma(195, 204, 214));
        QCOMPARE(y(346, 169), luma(21, 17, 15));    // a pupil's centre
        QCOMPARE(y(319, 185), luma(237, 185, 149)); // skin on the centre line
    }

    void landmarks_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("unit");
        // The expected unit is the smaller of 0.15 * h and w / 3.4: here 54 against about 188.
        QTest::newRow("640x360, the height decides") << 640 << 360 << 54.0;
        QTest::newRow("1280x400") << 1280 << 400 << 60.0;
        QTest::newRow("300x1000, the width decides") << 300 << 1000 << 300 / 3.4;
        QTest::newRow("odd 641x363") << 641 << 363 << 54.45;
    }

    void landmarks()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, unit);
        std::vector<float> pts(196, -1);
        std::vector<int32_t> regions(10, -1);
        QCOMPARE(tdx_fx_sample_landmarks(w, h, pts.data(), regions.data()), 98);
        // The counts add up to the 98 points. The seventh region, of 17, follows 56 others and so
        // covers 56 to 72, with 64 in the middle.
        QCOMPARE(regions, (std::vector<int32_t>{8, 8, 8, 8, 14, 10, 17, 9, 6, 10}));
        const double cx = w / 2.0, cy = 0.47 * h;
        QVERIFY(qAbs(pts[0] - (cx + 0.7054 * unit)) < 1e-3);
        QVERIFY(qAbs(pts[1] - cy) < 1e-3);
        // The chin: the contour's middle point.
        QVERIFY(qAbs(pts[2 * 64] - cx) < 1e-3);
        QVERIFY(qAbs(pts[2 * 64 + 1] - (cy + 1.909 * unit)) < 1e-2);
        QCOMPARE(tdx_fx_sample_landmarks(63, 64, pts.data(), regions.data()), 0);
        QCOMPARE(tdx_fx_sample_landmarks(64, 64, nullptr, regions.data()), 0);
    }
};

QTEST_APPLESS_MAIN(TestSampleFace)
#include "tst_sample_face.moc"
