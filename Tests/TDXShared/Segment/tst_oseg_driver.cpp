// The per-frame segmentation driver on generated frames, with a generated model behind the
// runner hook: a red disk on grey is the person. Also the tables it is built from.
#include "OnnxRunner.h"
#include "OnnxSeg.h"
#include "SegBudget.h"
#include "SegTables.h"

#include <QTest>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the generated models answer.
struct Models
{
    bool segFails = false;
    // An unsure person (0.44, firmed to 0.8), which the mask update carries along the motion.
    bool soft = false;
    float veto = 1.0f;
    float edge = 1.0f;
    int segRuns = 0;
    int stallAt = -1; // this segmentation run takes a quarter of a second
};
Models g_models;

int32_t runner(void *, int32_t id, const float *in, int32_t inCount, float *out, int32_t outCount, float *, int32_t)
{
    if (id == 0) {
        if (g_models.segFails)
            return 0;
        if (++g_models.segRuns == g_models.stallAt)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        // Planar R, G, B in 0..1: red is the person.
        const int area = inCount / 3;
        if (outCount != area)
            return 0;
        for (int i = 0; i < area; ++i)
            out[i] = (in[i] > 0.6f && in[area + i] < 0.4f) ? (g_models.soft ? 0.44f : 0.99f)
                                                           : (g_models.soft ? 0.05f : 0.01f);
        return 1;
    }
    if (id == 1 || id == 2) {
        for (int i = 0; i < outCount; ++i)
            out[i] = id == 1 ? g_models.veto : g_models.edge;
        return 1;
    }
    return 0;
}

// Grey NV12 with a red disk of radius `r` at (cx, cy).
std::vector<uint8_t> diskFrame(int w, int h, int cx, int cy, int r)
{
    std::vector<uint8_t> f(size_t(w) * size_t(h) * 3 / 2, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                f[size_t(y) * size_t(w) + size_t(x)] = 81;
    uint8_t *c = f.data() + size_t(w) * size_t(h);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            const int px = 2 * x + 1, py = 2 * y + 1;
            if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r) {
                c[size_t(y) * size_t(w) + size_t(2 * x)] = 90;
                c[size_t(y) * size_t(w) + size_t(2 * x) + 1] = 240;
            }
        }
    return f;
}

// A fresh load: segmentation at segW x segH, optionally the veto and the edge.
bool load(int segW, int segH, bool veto = false, bool edge = false, std::string *text = nullptr)
{
    tdx_fx_onnx_set_runner(runner, nullptr);
    tdx_fx_oseg_begin_load();
    if (tdx_fx_oseg_measure(0, segW, segH, nullptr) < 0)
        return false;
    if (veto && tdx_fx_oseg_measure(1, 256, 144, nullptr) < 0)
        return false;
    if (edge && tdx_fx_oseg_measure(2, 512, 288, nullptr) < 0)
        return false;
    char out[1024];
    const int ok = tdx_fx_oseg_ready("generated.onnx", veto, edge, veto ? "veto CPU" : "veto off",
                                     edge ? "edge CPU" : "edge off", out, sizeof out, 5.0);
    if (text)
        *text = out;
    return ok == 1;
}

} // namespace

class TstOsegDriver : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        g_models = Models{};
        tandro::segSetTier(1);
    }

    void areaTables_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("src");
        QTest::addColumn<int>("taps");
        QTest::addColumn<float>("w0");
        QTest::addColumn<float>("w1");
        QTest::newRow("same size") << 8 << 8 << 2 << 1.0f << 0.0f;
        QTest::newRow("halving") << 4 << 8 << 3 << 0.5f << 0.5f;
        QTest::newRow("a third") << 3 << 9 << 4 << 1.0f / 3 << 1.0f / 3;
    }
    void areaTables()
    {
        QFETCH(int, n);
        QFETCH(int, src);
        QFETCH(int, taps);
        QFETCH(float, w0);
        QFETCH(float, w1);
        std::vector<int> first;
        std::vector<float> weights;
        QCOMPARE(tandro::areaTable5(n, src, first, weights), taps);
        for (int i = 0; i < n; ++i) {
            QCOMPARE(first[size_t(i)], i * src / n);
            QVERIFY(std::fabs(weights[size_t(i) * 5] - w0) < 1e-5f);
            QVERIFY(std::fabs(weights[size_t(i) * 5 + 1] - w1) < 1e-5f);
        }
    }

    void wideAreaTables_data()
    {
        QTest::addColumn<int>("src");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("taps");
        QTest::newRow("1920 to 256 needs 9") << 1920 << 256 << -1;
        QTest::newRow("1280 to 256") << 1280 << 256 << 6;
        QTest::newRow("nothing") << 0 << 256 << -1;
    }
    void wideAreaTables()
    {
        QFETCH(int, src);
        QFETCH(int, n);
        QFETCH(int, taps);
        std::vector<int> first;
        std::vector<float> weights;
        QCOMPARE(tandro::s55::areaTable(n, src, first, weights), taps);
    }

    void lerpFromOneSource()
    {
        std::vector<int> lo, hi, frac;
        tandro::lerpTable(7, 1, 0.5, 1.0, 7, lo, hi, frac);
        for (int i = 0; i < 7; ++i)
            QVERIFY(lo[size_t(i)] == 0 && hi[size_t(i)] == 0 && frac[size_t(i)] == 0);
    }

    void nv12ToTensor_data()
    {
        QTest::addColumn<int>("luma");
        QTest::addColumn<float>("expect");
        QTest::newRow("mid grey") << 128 << 130.368f / 127.5f - 1;
        QTest::newRow("video black") << 16 << -1.0f;
    }
    void nv12ToTensor()
    {
        QFETCH(int, luma);
        QFETCH(float, expect);
        std::vector<uint8_t> f(64 * 48 * 3 / 2, 128);
        std::memset(f.data(), luma, 64 * 48);
        tandro::s55::Nv12Area area;
        QVERIFY(area.build(64, 48, 16, 12));
        std::vector<float> out(3 * 16 * 12, 9.0f);
        tandro::s55::nv12ToInput(f.data(), area, out.data());
        for (float v : out)
            QVERIFY2(std::fabs(v - expect) < 1e-3f, qPrintable(QString::number(v)));
        QVERIFY(!area.build(63, 48, 16, 12));
        QVERIFY(!area.build(1920, 1080, 256, 144));
    }

    void cleanUp()
    {
        // A big person, a small island, a small hole inside, and a small background bay at the border.
        const int w = 100, h = 100;
        std::vector<float> m(size_t(w * h), 0.0f);
        auto at = [&](int x, int y) -> float & { return m[size_t(y * w + x)]; };
        for (int y = 30; y < 90; ++y)
            for (int x = 0; x < 60; ++x)
                at(x, y) = 1;
        for (int y = 40; y < 45; ++y)
            for (int x = 30; x < 35; ++x)
                at(x, y) = 0; // hole of 25 cells < 1.2 %
        for (int y = 60; y < 65; ++y)
            for (int x = 0; x < 5; ++x)
                at(x, y) = 0; // a bay that touches the border
        for (int y = 5; y < 9; ++y)
            for (int x = 80; x < 84; ++x)
                at(x, y) = 1; // island of 16 cells < 0.4 %
        tandro::s46::CleanScratch scratch;
        QVERIFY(tandro::s46::cleanMask(m.data(), w, h, scratch) > 0);
        QCOMPARE(at(82, 6), 0.0f);
        QCOMPARE(at(32, 42), 1.0f);
        QCOMPARE(at(2, 62), 0.0f);
        QCOMPARE(at(20, 50), 1.0f);
        std::vector<float> empty(size_t(w * h), 0.2f);
        QCOMPARE(tandro::s46::cleanMask(empty.data(), w, h, scratch), 0);
    }

    void fineJudge_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<int>("verdict");
        QTest::newRow("cheap") << 1.0 << 1;
        QTest::newRow("too dear") << 3.0 << -1;
    }
    void fineJudge()
    {
        QFETCH(double, ms);
        QFETCH(int, verdict);
        tandro::s57::FineJudge judge;
        for (int i = 0; i < 40; ++i)
            QCOMPARE(judge.note(ms), 0);
        QCOMPARE(judge.note(ms), verdict);
        QCOMPARE(judge.active, verdict > 0);
    }

    void governor()
    {
        tandro::s56::LowGovernor g;
        int changes = 0;
        for (int i = 0; i < 59; ++i)
            changes += g.note(30, 15);
        QCOMPARE(changes, 0);
        QCOMPARE(g.note(30, 15), 1);
        QCOMPARE(g.level, 1);
        QCOMPARE(g.note(-1, 15), 0);
        for (int i = 0; i < 60; ++i)
            g.note(30, 15);
        QCOMPARE(g.level, 2);
        for (int i = 0; i < 60; ++i)
            g.note(30, 15);
        QVERIFY(g.capped);
        int back = 0;
        for (int i = 0; i < 700 && back == 0; ++i)
            back = g.note(2, 15);
        QCOMPARE(back, -1);
        QCOMPARE(g.level, 1);
    }

    void refusesBadFrames_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<bool>("null");
        QTest::newRow("narrow") << 62 << 480 << false;
        QTest::newRow("odd") << 641 << 480 << false;
        QTest::newRow("null") << 640 << 480 << true;
    }
    void refusesBadFrames()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(bool, null);
        QVERIFY(load(256, 144));
        const auto f = diskFrame(640, 642, 320, 240, 100);
        QCOMPARE(tdx_fx_oseg_frame(null ? nullptr : f.data(), w, h, 1, 0, 0, nullptr), 0);
    }

    void measureAndReady()
    {
        tdx_fx_onnx_set_runner(runner, nullptr);
        tdx_fx_oseg_begin_load();
        QCOMPARE(tdx_fx_oseg_is_ready(), 0);
        const auto f = diskFrame(640, 480, 320, 240, 100);
        QCOMPARE(tdx_fx_oseg_frame(f.data(), 640, 480, 1, 0, 0, nullptr), -1);
        char text[256];
        QCOMPARE(tdx_fx_oseg_status(text, sizeof text), 0);
        QCOMPARE(QString::fromLatin1(text), QStringLiteral("off"));
        QCOMPARE(tdx_fx_oseg_measure(0, 63, 256, nullptr), -1.0);
        QCOMPARE(tdx_fx_oseg_measure(0, 256, 513, nullptr), -1.0);
        QCOMPARE(tdx_fx_oseg_ready("x", 0, 0, nullptr, nullptr, nullptr, 0, 1.0), 0); // nothing measured
        QVERIFY(tdx_fx_oseg_measure(0, 64, 512, nullptr) >= 0);
        QCOMPARE(tdx_fx_oseg_ready("x", 0, 0, nullptr, nullptr, nullptr, 0, -0.5), 0);
        // The veto was asked for but never measured: squashed, and no edge either.
        QCOMPARE(tdx_fx_oseg_ready("x", 1, 1, nullptr, nullptr, text, sizeof text, 1.0), 1);
        QVERIFY2(QString::fromLatin1(text).contains(QStringLiteral("squashed")), text);
        QVERIFY(!tandro::osegView().vetoOn && !tandro::osegView().edgeOn);
        QCOMPARE(tdx_fx_oseg_status(text, sizeof text), 1);
        QVERIFY2(QString::fromLatin1(text).startsWith(QStringLiteral("x 64x512 CPU 1.0 ms, veto off, edge off")), text);
        // A short buffer still gets a terminated text.
        char shortText[8];
        QCOMPARE(tdx_fx_oseg_ready("x", 0, 0, nullptr, nullptr, shortText, sizeof shortText, 1.0), 1);
        QCOMPARE(std::strlen(shortText), size_t(7));
    }

    // A run held up among the timed ones (the computer busy for a moment) does not make the
    // model slow: the trial is what this computer can do.
    void measureTakesTheFastestRun()
    {
        tdx_fx_onnx_set_runner(runner, nullptr);
        tdx_fx_oseg_begin_load();
        g_models.stallAt = 6;
        const double ms = tdx_fx_oseg_measure(0, 256, 144, nullptr);
        QCOMPARE(g_models.segRuns, 8);
        QVERIFY2(ms >= 0 && ms < 40, qPrintable(QString::number(ms)));
    }

    void gridGeometry_data()
    {
        QTest::addColumn<int>("frameW");
        QTest::addColumn<int>("frameH");
        QTest::addColumn<int>("inW");
        QTest::addColumn<int>("inH");
        QTest::addColumn<bool>("veto");
        QTest::addColumn<QRect>("grid");
        QTest::newRow("720p letterboxed") << 1280 << 720 << 256 << 256 << true << QRect(0, 56, 256, 144);
        QTest::newRow("4:3 letterboxed") << 640 << 480 << 256 << 144 << true << QRect(32, 0, 192, 144);
        QTest::newRow("720p squashed") << 1280 << 720 << 256 << 256 << false << QRect(0, 0, 256, 256);
        QTest::newRow("4:3 squashed") << 640 << 480 << 256 << 144 << false << QRect(0, 0, 256, 144);
    }
    void gridGeometry()
    {
        QFETCH(int, frameW);
        QFETCH(int, frameH);
        QFETCH(int, inW);
        QFETCH(int, inH);
        QFETCH(bool, veto);
        QFETCH(QRect, grid);
        QVERIFY(load(inW, inH, veto));
        const auto f = diskFrame(frameW, frameH, frameW / 2, frameH / 2, frameH / 4);
        QCOMPARE(tdx_fx_oseg_frame(f.data(), frameW, frameH, 1, 0, 0, nullptr) & 2, 2);
        const auto v = tandro::osegView();
        QCOMPARE(QRect(v.gridX, v.gridY, v.gridW, v.gridH), grid);
        QCOMPARE(v.refW, frameW / 4);
        QCOMPARE(v.refH, frameH / 4);
    }

    void autoFramingCadence()
    {
        QVERIFY(load(256, 144));
        const auto f = diskFrame(640, 480, 320, 240, 100);
        std::vector<uint8_t> alpha(640 * 480, 7);
        QString seen;
        for (int i = 0; i < 7; ++i)
            seen += QString::number(tdx_fx_oseg_frame(f.data(), 640, 480, 0, 0, 1, alpha.data()));
        QCOMPARE(seen, QStringLiteral("2002002"));
        for (uint8_t a : alpha)
            QCOMPARE(a, uint8_t(7));
        int mw = 0, mh = 0;
        std::vector<uint8_t> mask(256 * 144);
        QCOMPARE(tdx_fx_oseg_mask8(nullptr, 0, &mw, &mh), 0);
        QCOMPARE(mw, 256);
        QCOMPARE(tdx_fx_oseg_mask8(mask.data(), 100, &mw, &mh), 0);
        QCOMPARE(tdx_fx_oseg_mask8(mask.data(), int(mask.size()), &mw, &mh), 1);
        QCOMPARE(mask[size_t(72 * 256 + 128)], uint8_t(255));
        QCOMPARE(mask[size_t(5 * 256 + 5)], uint8_t(0));
        // No effect at all: the next call starts over and runs the model.
        QCOMPARE(tdx_fx_oseg_frame(f.data(), 640, 480, 0, 0, 0, alpha.data()), 0);
        QCOMPARE(tdx_fx_oseg_frame(f.data(), 640, 480, 1, 0, 0, alpha.data()), 3);
    }

    // The matte keeps the disk whole and sharp and the grey outside at 0, with the outline at
    // the disk's own edge.
    void matteFollowsThePerson_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<bool>("veto");
        QTest::newRow("VGA squashed") << 640 << 480 << false;
        QTest::newRow("720p letterboxed with veto") << 1280 << 720 << true;
    }
    void matteFollowsThePerson()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(bool, veto);
        QVERIFY(load(256, 144, veto));
        const int cx = w / 2, cy = h / 2, r = h / 4;
        const auto f = diskFrame(w, h, cx, cy, r);
        std::vector<uint8_t> alpha(size_t(w) * size_t(h), 0);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(tdx_fx_oseg_frame(f.data(), w, h, 1, 0, 0, alpha.data()), 3);
        auto a = [&](int x, int y) { return int(alpha[size_t(y) * size_t(w) + size_t(x)]); };
        QCOMPARE(a(cx, cy), 255);
        QCOMPARE(a(cx - r + 6, cy), 255);
        QCOMPARE(a(10, 10), 0);
        QCOMPARE(a(cx + r + 6, cy), 0);
        int edge = -1;
        for (int x = cx; x < w && edge < 0; ++x)
            if (a(x, cy) < 128)
                edge = x;
        QVERIFY2(std::abs(edge - (cx + r)) <= 3, qPrintable(QStringLiteral("edge at %1, disk ends at %2").arg(edge).arg(cx + r)));
    }

    // A person that moves keeps a whole matte at its new place and leaves no ghost behind.
    void matteFollowsAMovingPerson_data()
    {
        QTest::addColumn<bool>("soft");
        QTest::addColumn<int>("step");
        QTest::newRow("sure model, slow") << false << 3;
        QTest::newRow("unsure model, slow") << true << 3;
        QTest::newRow("unsure model, fast") << true << 12;
    }
    void matteFollowsAMovingPerson()
    {
        QFETCH(bool, soft);
        QFETCH(int, step);
        QVERIFY(load(256, 144));
        g_models.soft = soft;
        const int w = 640, h = 480, r = 80;
        std::vector<uint8_t> alpha(size_t(w) * size_t(h), 0);
        int cx = 200;
        for (int i = 0; i < 16; ++i, cx += step) {
            const auto f = diskFrame(w, h, cx, 240, r);
            QCOMPARE(tdx_fx_oseg_frame(f.data(), w, h, 1, 0, 0, alpha.data()), 3);
        }
        cx -= step;
        auto a = [&](int x, int y) { return int(alpha[size_t(y) * size_t(w) + size_t(x)]); };
        QCOMPARE(a(cx, 240), 255);
        QVERIFY2(a(cx + r - 8, 240) > 200 && a(cx - r + 8, 240) > 200,
                 qPrintable(QStringLiteral("%1 %2").arg(a(cx + r - 8, 240)).arg(a(cx - r + 8, 240))));
        // Where the disk was at the start.
        QVERIFY2(a(200 - r + 4, 240) < 30, qPrintable(QString::number(a(200 - r + 4, 240))));
        QVERIFY2(a(cx + r + 10, 240) < 30, qPrintable(QString::number(a(cx + r + 10, 240))));
    }

    // The edge model's alpha limits the hardened probability.
    void edgeLimitsTheProbability_data()
    {
        QTest::addColumn<float>("edge");
        QTest::addColumn<int>("mask");
        QTest::newRow("edge sure") << 1.0f << 255;
        QTest::newRow("edge 0.4") << 0.4f << 84;
        QTest::newRow("edge sees nothing") << 0.0f << 0;
    }
    void edgeLimitsTheProbability()
    {
        QFETCH(float, edge);
        QFETCH(int, mask);
        QVERIFY(load(256, 144, true, true));
        g_models.edge = edge;
        const auto f = diskFrame(1280, 720, 640, 360, 200);
        QCOMPARE(tdx_fx_oseg_frame(f.data(), 1280, 720, 1, 0, 0, nullptr) & 2, 2);
        std::vector<uint8_t> grid(256 * 144);
        int gw = 0, gh = 0;
        QCOMPARE(tdx_fx_oseg_mask8(grid.data(), int(grid.size()), &gw, &gh), 1);
        QCOMPARE(gw, 256);
        QCOMPARE(gh, 144);
        QCOMPARE(int(grid[size_t(72 * 256 + 128)]), mask);
    }

    void vetoCaps_data()
    {
        QTest::addColumn<float>("veto");
        QTest::addColumn<int>("centre");
        QTest::newRow("veto sees a person") << 0.2f << 255;
        QTest::newRow("veto sees nobody") << 0.0f << 0;
    }
    void vetoCaps()
    {
        QFETCH(float, veto);
        QFETCH(int, centre);
        QVERIFY(load(256, 144, true));
        g_models.veto = veto;
        const auto f = diskFrame(640, 480, 320, 240, 120);
        std::vector<uint8_t> alpha(640 * 480, 0);
        QCOMPARE(tdx_fx_oseg_frame(f.data(), 640, 480, 1, 0, 0, alpha.data()), 3);
        QCOMPARE(int(alpha[240 * 640 + 320]), centre);
    }

    void edgeMapFollowsTheAspect()
    {
        QVERIFY(load(256, 144, true, true));
        QVERIFY(tandro::osegView().edgeOn);
        const auto wide = diskFrame(1280, 720, 640, 360, 180);
        QCOMPARE(tdx_fx_oseg_frame(wide.data(), 1280, 720, 1, 0, 0, nullptr) & 2, 2);
        QVERIFY(tandro::osegView().edgeMapReady);
        const auto narrow = diskFrame(640, 480, 320, 240, 120);
        std::vector<uint8_t> alpha(640 * 480, 0);
        QCOMPARE(tdx_fx_oseg_frame(narrow.data(), 640, 480, 1, 0, 0, alpha.data()), 3);
        QVERIFY(!tandro::osegView().edgeMapReady);
        // The firm pass then keeps the person.
        QCOMPARE(int(alpha[240 * 640 + 320]), 255);
    }

    void failedRuns()
    {
        QVERIFY(load(256, 144));
        const auto f = diskFrame(640, 480, 320, 240, 100);
        std::vector<uint8_t> alpha(640 * 480, 0);
        QCOMPARE(tdx_fx_oseg_frame(f.data(), 640, 480, 1, 0, 0, alpha.data()), 3);
        g_models.segFails = true;
        for (int i = 0; i < 4; ++i)
            QCOMPARE(tdx_fx_oseg_frame(f.data(), 640, 480, 1, 0, 0, alpha.data()), 1);
        QCOMPARE(int(alpha[240 * 640 + 320]), 255);
        QCOMPARE(tdx_fx_oseg_frame(f.data(), 640, 480, 1, 0, 0, alpha.data()), -1);
        QCOMPARE(tdx_fx_oseg_frame(f.data(), 640, 480, 1, 0, 0, alpha.data()), -1);
        char text[128];
        QCOMPARE(tdx_fx_oseg_status(text, sizeof text), 0);
        QCOMPARE(QString::fromLatin1(text), QStringLiteral("off (gave up after 5 failed runs)"));
        // Without any mask yet, a failed run has nothing to matte from.
        g_models.segFails = false;
        QVERIFY(load(256, 144));
        g_models.segFails = true;
        QCOMPARE(tdx_fx_oseg_frame(f.data(), 640, 480, 1, 0, 0, alpha.data()), 0);
    }

    void lowTierCadence()
    {
        tandro::segSetTier(0);
        std::string text;
        QVERIFY(load(256, 144, false, false, &text));
        QVERIFY(QString::fromStdString(text).contains(QStringLiteral("Low tier")));
        QVERIFY(tandro::osegView().lowTier && !tandro::osegView().fineOn);
        const auto f = diskFrame(640, 480, 320, 240, 100);
        std::vector<uint8_t> alpha(640 * 480, 0);
        QString seen;
        for (int i = 0; i < 5; ++i)
            seen += QString::number(tdx_fx_oseg_frame(f.data(), 640, 480, 1, 0, 0, alpha.data()));
        // The model every second frame, re-matted from the last mask in between (the frame count
        // outlives a reset, so the phase after the first frame may start either way).
        QVERIFY2(seen == QStringLiteral("31313") || seen == QStringLiteral("33131"), qPrintable(seen));
        QCOMPARE(g_models.segRuns - 8, int(seen.count(QLatin1Char('3')))); // eight runs were the measurement
        QCOMPARE(int(alpha[240 * 640 + 320]), 255);
        tandro::segSetTier(1);
    }

    void noteCost_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<bool>("taken");
        QTest::newRow("1000") << 1000.0 << true;
        QTest::newRow("0") << 0.0 << true;
        QTest::newRow("1000.5") << 1000.5 << false;
        QTest::newRow("-1") << -1.0 << false;
    }
    void noteCost()
    {
        QFETCH(double, ms);
        QFETCH(bool, taken);
        tdx_fx_oseg_note_cost(500);
        const double before = tandro::osegView().costMs;
        tdx_fx_oseg_note_cost(ms);
        const double after = tandro::osegView().costMs;
        QCOMPARE(after != before, taken);
    }
};

QTEST_GUILESS_MAIN(TstOsegDriver)
#include "tst_oseg_driver.moc"
