// The face tracker's start, tracking and reset contract on a runner whose "mesh model" puts a
// frontal face on the brightest blob of the region it is shown: a bright disc on a dark frame
// is a face the tracker must find, follow, lose and hand out in a crop.
#include "FaceFixture.h"
#include "FaceMeshRun.h"
#include "FaceTracker.h"
#include "OnnxRunner.h"
#include "SegBudget.h"

#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_meshRuns{0};
std::atomic<bool> g_fail{false}, g_slow{false}, g_detectorRuns{false};
std::atomic<float> g_presence{2.f};
std::atomic<double> g_now{1000};

int32_t runner(void *, int32_t id, const float *in, int32_t count, float *first, int32_t firstCount, float *second,
               int32_t secondCount)
{
    if (id == 4)
        return g_detectorRuns ? 1 : 0;
    if (id != 3 || count != 3 * 192 * 192 || firstCount != 1 || secondCount != 1404 || !second)
        return 0;
    ++g_meshRuns;
    if (g_fail)
        return 0;
    if (g_slow)
        std::this_thread::sleep_for(std::chrono::milliseconds(45));
    double sx = 0, sy = 0, n = 0;
    for (int k = 0; k < 192; ++k)
        for (int l = 0; l < 192; ++l)
            if (in[k * 192 + l] > 0.6f) {
                sx += l + 0.5;
                sy += k + 0.5;
                n += 1;
            }
    if (n < 50) {
        first[0] = -6;
        std::fill(second, second + 1404, 0.f);
        return 1;
    }
    first[0] = g_presence;
    // Eight model pixels per face unit, the face's middle on the blob.
    const auto face = facefix::place(float(sx / n), float(sy / n), 8);
    for (int i = 0; i < tandro::fx::kFacePoints; ++i) {
        second[3 * i] = face.x[i];
        second[3 * i + 1] = face.y[i];
        second[3 * i + 2] = face.z[i];
    }
    return 1;
}

constexpr int kW = 640, kH = 360;

// A dark NV12 frame with a bright disc of radius 45, or none for `r` 0.
std::vector<uint8_t> frame(float cx, float cy, float r = 45)
{
    std::vector<uint8_t> f(size_t(kW) * kH * 3 / 2, 128);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            f[size_t(y) * kW + size_t(x)] = std::hypot(x + 0.5f - cx, y + 0.5f - cy) < r ? 220 : 40;
    return f;
}

int track(const std::vector<uint8_t> &f, float cropL = 0, float cropT = 0, float cropW = 1)
{
    return tdx_fx_oface_track(f.data(), kW, f.data() + size_t(kW) * kH, kW, kW, kH, cropL, cropT, cropW);
}

// One camera frame 33 ms after the last; the worker ends its job before the next frame, so the
// frames' outcomes do not depend on the machine's load.
int nextFrame(const std::vector<uint8_t> &f)
{
    g_now = g_now + 33;
    const int r = track(f);
    tandro::FaceTracker::instance().waitIdleForTests();
    return r;
}

bool findWithin(const std::vector<uint8_t> &f, int frames)
{
    for (int i = 0; i < frames; ++i)
        if (nextFrame(f) == 1)
            return true;
    return false;
}

// Lets a job in flight end, so run counts stand still.
void settle()
{
    tandro::FaceTracker::instance().waitIdleForTests();
}

std::string startTracker(bool detector)
{
    char status[1024] = {};
    tdx_fx_oface_start(detector ? 1 : 0, status, int(sizeof status));
    return status;
}

} // namespace

class TestFaceTracker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        tdx_fx_onnx_set_runner(&runner, nullptr);
        tandro::FaceTracker::setClockForTests([] { return g_now.load(); });
    }

    void startsOnce()
    {
        QVERIFY(!tdx_fx_oface_ready());
        QCOMPARE(track(frame(320, 170)), -1);
        const std::string status = startTracker(false);
        QVERIFY2(status.starts_with("ready - CPU, "), status.c_str());
        QVERIFY2(status.find("detector off (centre seeding), ORT @engine@") != std::string::npos, status.c_str());
        QVERIFY(tdx_fx_oface_ready());
        QCOMPARE(startTracker(false), std::string("already started"));
        // A short buffer gets the text cut, always ended.
        char small[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
        QCOMPARE(tdx_fx_oface_start(0, small, 6), 1);
        QCOMPARE(std::string(small), std::string("alrea"));
    }

    void findsAndFollowsTheFace()
    {
        tdx_fx_oface_reset();
        QVERIFY(findWithin(frame(320, 170), 60));
        float p[27];
        QVERIFY(tdx_fx_oface_probe(p));
        // Eyes of the seeded region's face, about a quarter of its 270 pixels apart.
        QVERIFY2(p[0] > 55 && p[0] < 85, qPrintable(QString::number(p[0])));
        QVERIFY2(std::abs(p[1]) < 0.02f, qPrintable(QString::number(p[1])));
        QVERIFY2(std::abs(p[7] - 320) < 4 && std::abs(p[8] - 170) < 12,
                 qPrintable(QStringLiteral("%1, %2").arg(p[7]).arg(p[8])));
        tandro::fx::Face face;
        QVERIFY(tandro::onnxFaceCurrent(face) && face.valid);
        // The disc drifts right 3 px a frame: the face follows it, never turning back and never
        // running further ahead of it than a tenth of a second's prediction, however late the
        // worker's results come.
        float last = p[7];
        for (int i = 1; i <= 40; ++i) {
            const float disc = 320 + 3.f * float(i);
            QCOMPARE(nextFrame(frame(disc, 170)), 1);
            QVERIFY(tdx_fx_oface_probe(p));
            QVERIFY2(p[7] >= last - 1 && p[7] <= disc + 12,
                     qPrintable(
                         QStringLiteral("frame %1: %2 after %3, the disc at %4").arg(i).arg(p[7]).arg(last).arg(disc)));
            last = p[7];
        }
        QVERIFY2(std::abs(last - 440) < 12, qPrintable(QString::number(last)));
    }

    // The mesh model's input sampled eight at a time is the one the plain path samples, for
    // regions read at full and half resolution with one to three taps, turned or not; and a frame
    // that holds only the region's sampled box (what a tracked face's job copies) samples the same.
    void meshSamplingPathsAgree_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<float>("cx");
        QTest::addColumn<float>("cy");
        QTest::addColumn<float>("size");
        QTest::addColumn<float>("angle");
        QTest::newRow("full resolution, one tap") << 640 << 360 << 320.f << 180.f << 150.f << 0.f;
        QTest::newRow("full resolution, one tap, turned") << 640 << 360 << 301.3f << 170.7f << 180.f << 0.4f;
        QTest::newRow("full resolution, two taps") << 640 << 360 << 320.5f << 179.5f << 280.f << -0.2f;
        QTest::newRow("half resolution, one tap") << 1280 << 720 << 640.f << 360.f << 400.f << 0.1f;
        QTest::newRow("half resolution, two taps") << 1280 << 720 << 630.2f << 361.9f << 560.f << -0.05f;
        QTest::newRow("half resolution, three taps") << 1600 << 1200 << 800.f << 600.f << 1050.f << 0.f;
        QTest::newRow("half resolution, turned an eighth") << 1280 << 720 << 641.7f << 355.1f << 300.f << 0.785f;
        QTest::newRow("full resolution, turned back") << 640 << 360 << 333.3f << 181.1f << 120.f << -0.6f;
        QTest::newRow("over the right edge") << 640 << 360 << 600.f << 180.f << 150.f << 0.3f;
        QTest::newRow("over the top left corner") << 1280 << 720 << 40.f << 30.f << 300.f << -0.2f;
    }
    void meshSamplingPathsAgree()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(float, cx);
        QFETCH(float, cy);
        QFETCH(float, size);
        QFETCH(float, angle);
        std::vector<uint8_t> f(size_t(width) * size_t(height) * 3 / 2);
        std::mt19937 random(7);
        for (auto &b : f)
            b = uint8_t(random());
        const tandro::face::Nv12View view{f.data(), width, f.data() + size_t(width) * size_t(height),
                                          width,    width, height};
        const tandro::face::Roi roi{cx, cy, size, angle};
        tandro::face::MeshRun wide, plain;
        wide.sampleForTests(view, roi, false);
        plain.sampleForTests(view, roi, true);
        for (size_t i = 0; i < plain.input().size(); ++i)
            QVERIFY2(wide.input()[i] == plain.input()[i],
                     qPrintable(QStringLiteral("%1: %2 against %3").arg(i).arg(wide.input()[i]).arg(plain.input()[i])));

        // Other bytes everywhere but in the box.
        const tandro::face::PixelBox box = tandro::face::sampledBox(roi, width, height);
        QVERIFY(!box.empty());
        QVERIFY(box.x0 % 2 == 0 && box.y0 % 2 == 0 && box.x1 % 2 == 0 && box.y1 % 2 == 0);
        QVERIFY(box.x0 >= 0 && box.y0 >= 0 && box.x1 <= width && box.y1 <= height);
        std::vector<uint8_t> boxed(f.size());
        for (auto &b : boxed)
            b = uint8_t(random());
        const size_t w = size_t(width), luma = w * size_t(height);
        for (int y = box.y0; y < box.y1; ++y) {
            const size_t row = size_t(y) * w + size_t(box.x0), pairs = luma + size_t(y / 2) * w + size_t(box.x0);
            std::copy(f.begin() + long(row), f.begin() + long(row) + (box.x1 - box.x0), boxed.begin() + long(row));
            std::copy(f.begin() + long(pairs), f.begin() + long(pairs) + (box.x1 - box.x0), boxed.begin() + long(pairs));
        }
        const tandro::face::Nv12View inBox{boxed.data(), width, boxed.data() + luma, width, width, height};
        for (const bool scalar : {false, true}) {
            tandro::face::MeshRun fromBox;
            fromBox.sampleForTests(inBox, roi, scalar);
            for (size_t i = 0; i < plain.input().size(); ++i)
                QVERIFY2(fromBox.input()[i] == plain.input()[i],
                         qPrintable(QStringLiteral("%1 (%2): %3 against %4")
                                        .arg(i)
                                        .arg(scalar ? "plain" : "eight at a time")
                                        .arg(fromBox.input()[i])
                                        .arg(plain.input()[i])));
        }
    }

    void badFramesPostNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("strideLess");
        QTest::addColumn<bool>("noChroma");
        QTest::newRow("63 wide") << 63 << 360 << 0 << false;
        QTest::newRow("63 high") << 640 << 63 << 0 << false;
        QTest::newRow("odd width") << 641 << 360 << 0 << false;
        QTest::newRow("2 x 2") << 2 << 2 << 0 << false;
        QTest::newRow("rows shorter than the width") << 640 << 360 << 2 << false;
        QTest::newRow("no chroma plane") << 640 << 360 << 0 << true;
    }
    void badFramesPostNothing()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, strideLess);
        QFETCH(bool, noChroma);
        std::vector<uint8_t> f(size_t(641) * 361 * 2, 40);
        settle();
        const int runs = g_meshRuns;
        const uint8_t *chroma = noChroma ? nullptr : f.data() + size_t(width) * size_t(height);
        QCOMPARE(tdx_fx_oface_track(f.data(), width - strideLess, chroma, width - strideLess, width, height, 0, 0, 1),
                 0);
        settle();
        QCOMPARE(g_meshRuns.load(), runs);
    }

    // Presence is a probability, or a logit when outside 0..1.
    void presence_data()
    {
        QTest::addColumn<float>("presence");
        QTest::addColumn<bool>("found");
        QTest::newRow("0.4") << 0.4f << false;
        QTest::newRow("0.7") << 0.7f << true;
        QTest::newRow("logit 2 (0.88)") << 2.f << true;
        QTest::newRow("logit -1 (0.27)") << -1.f << false;
    }
    void presence()
    {
        QFETCH(float, presence);
        QFETCH(bool, found);
        g_presence = presence;
        tdx_fx_oface_reset();
        QCOMPARE(findWithin(frame(320, 170), 30), found);
        g_presence = 2.f;
    }

    void faceAtTheEdgeOrSeveral_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("second");
        QTest::newRow("half out at the left") << 30.f << -1.f;
        QTest::newRow("two faces") << 250.f << 420.f;
    }
    void faceAtTheEdgeOrSeveral()
    {
        QFETCH(float, x);
        QFETCH(float, second);
        auto f = frame(x, 170);
        if (second > 0) {
            const auto other = frame(second, 170);
            for (size_t i = 0; i < size_t(kW) * kH; ++i)
                f[i] = std::max(f[i], other[i]);
        }
        tdx_fx_oface_reset();
        // Whatever it finds lies inside the frame's bounds or near them, and nothing breaks.
        for (int i = 0; i < 30; ++i) {
            const int r = nextFrame(f);
            QVERIFY(r == 0 || r == 1);
            float p[27];
            if (r == 1 && tdx_fx_oface_probe(p))
                QVERIFY2(std::isfinite(p[7]) && p[7] > -kW && p[7] < 2 * kW, qPrintable(QString::number(p[7])));
        }
    }

    // A lost face is predicted for a while, then dropped: after 260 ms, or 400 ms on the Low tier
    // (which also posts at most one job per 100 ms).
    void aLostFaceIsHeldThenDropped_data()
    {
        QTest::addColumn<int>("tier");
        QTest::addColumn<double>("heldAt");
        QTest::addColumn<double>("goneAt");
        // Held while surely within the limit (the last found frame may be a post or two earlier).
        QTest::newRow("mid tier") << 1 << 220.0 << 290.0;
        QTest::newRow("low tier") << 0 << 290.0 << 430.0;
    }
    void aLostFaceIsHeldThenDropped()
    {
        QFETCH(int, tier);
        QFETCH(double, heldAt);
        QFETCH(double, goneAt);
        if (tier == 0) {
            tandro::FaceTracker::instance().unstartForTests();
            tandro::segSetTier(0);
            const std::string status = startTracker(false);
            QVERIFY2(status.find("low tier: 1 thread, mesh <= 10 Hz") != std::string::npos, status.c_str());
        }
        auto restore = qScopeGuard([tier] {
            if (tier == 0) {
                tandro::FaceTracker::instance().unstartForTests();
                tandro::segSetTier(1);
                startTracker(false);
            }
        });
        tdx_fx_oface_reset();
        QVERIFY(findWithin(frame(320, 170), 120));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(nextFrame(frame(320, 170)), 1);
        settle();
        // The last frame that can still have found it.
        const double seen = g_now;
        const auto empty = frame(0, 0, 0);
        while (g_now + 33 - seen < heldAt)
            QCOMPARE(nextFrame(empty), 1);
        while (g_now + 33 - seen < goneAt)
            nextFrame(empty);
        QCOMPARE(nextFrame(empty), 0);
        float p[27];
        QVERIFY(!tdx_fx_oface_probe(p));
    }

    void handedOutFaceGoesStale()
    {
        tdx_fx_oface_reset();
        QVERIFY(findWithin(frame(320, 170), 60));
        tandro::fx::Face face;
        g_now = g_now + 500;
        QVERIFY(tandro::onnxFaceCurrent(face));
        g_now = g_now + 1;
        QVERIFY(!tandro::onnxFaceCurrent(face));
    }

    void cropDoublesAboutItsCorner()
    {
        tdx_fx_oface_reset();
        QVERIFY(findWithin(frame(320, 170), 60));
        for (int i = 0; i < 5; ++i)
            nextFrame(frame(320, 170));
        settle();
        float whole[27], half[27];
        QCOMPARE(track(frame(320, 170)), 1);
        QVERIFY(tdx_fx_oface_probe(whole));
        QCOMPARE(track(frame(320, 170), 0.25f, 0.25f, 0.5f), 1);
        QVERIFY(tdx_fx_oface_probe(half));
        QVERIFY2(std::abs(half[7] - (whole[7] - 160) * 2) < 0.5f, qPrintable(QString::number(half[7])));
        QVERIFY2(std::abs(half[8] - (whole[8] - 90) * 2) < 0.5f, qPrintable(QString::number(half[8])));
        QVERIFY2(std::abs(half[0] - whole[0] * 2) < 0.5f, qPrintable(QString::number(half[0])));
    }

    void resetDropsTheFaceAndSearchesAtOnce()
    {
        QVERIFY(findWithin(frame(320, 170), 60));
        tdx_fx_oface_reset();
        float p[27] = {};
        QVERIFY(!tdx_fx_oface_probe(p));
        tandro::fx::Face face;
        QVERIFY(!tandro::onnxFaceCurrent(face));
        settle();
        const int runs = g_meshRuns;
        QCOMPARE(nextFrame(frame(320, 170)), 0);
        settle();
        QVERIFY(g_meshRuns > runs);
    }

    void startRefusals_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<bool>("detector");
        QTest::addColumn<QString>("status");
        QTest::newRow("mesh does not run") << true << false << false << "off - face landmarks could not run";
        QTest::newRow("mesh too slow") << false << true << false << "off - face landmarks too slow on this PC (";
        QTest::newRow("detector does not run") << false << false << true << "ready - CPU, ";
    }
    void startRefusals()
    {
        QFETCH(bool, fail);
        QFETCH(bool, slow);
        QFETCH(bool, detector);
        QFETCH(QString, status);
        tandro::FaceTracker::instance().unstartForTests();
        g_fail = fail;
        g_slow = slow;
        const std::string text = startTracker(detector);
        g_fail = g_slow = false;
        QVERIFY2(QString::fromStdString(text).startsWith(status), text.c_str());
        QCOMPARE(tdx_fx_oface_ready(), !fail && !slow);
        if (detector)
            QVERIFY2(text.find("detector off (centre seeding)") != std::string::npos, text.c_str());
        tandro::FaceTracker::instance().unstartForTests();
        QVERIFY(startTracker(false).starts_with("ready"));
    }

    // Five failed mesh runs in a row switch the tracker off for the rest of the run.
    void fiveFailuresStopIt()
    {
        tdx_fx_oface_reset();
        QVERIFY(findWithin(frame(320, 170), 60));
        g_fail = true;
        int r = 0;
        for (int i = 0; i < 60 && r >= 0; ++i)
            r = nextFrame(frame(320, 170));
        g_fail = false;
        QCOMPARE(r, -1);
        QVERIFY(!tdx_fx_oface_ready());
        tandro::fx::Face face;
        QVERIFY(!tandro::onnxFaceCurrent(face));
        QCOMPARE(nextFrame(frame(320, 170)), -1);
    }
};

QTEST_APPLESS_MAIN(TestFaceTracker)
#include "tst_face_tracker.moc"
