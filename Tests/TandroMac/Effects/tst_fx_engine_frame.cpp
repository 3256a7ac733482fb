// The effects engine's per-frame work: the camera denoise preparation, the background denoise
// in the last step, mask refinement with the edge model's mask, the shared matte, and the
// frame-cost governor fed a scripted series of frame costs.
#include "Denoise.h"
#include "FxCatalog.h"
#include "FxEngine.h"
#include "FxLib.h"
#include "LogTail.h"
#include "PictureConvert.h"
#include "SegRefine.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "VideoFrame.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using tandro::room::MemoryVideoBuffer;
using tandro::room::PixelFormat;

namespace {

constexpr int kW = 320, kH = 240;

// The two halves of the test scene: lit, and a dim room.
constexpr int kLit[2] = {70, 170}, kDim[2] = {32, 52};

// A still scene (a dark and a bright half) with fresh noise of sigma on every call.
std::shared_ptr<MemoryVideoBuffer> noisyCamera(double sigma, std::mt19937 &rng, int w = kW, int h = kH,
                                               const int (&level)[2] = kLit)
{
    auto b = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, w, h);
    std::normal_distribution<double> n(0, sigma > 0 ? sigma : 1);
    for (int y = 0; y < h; ++y) {
        uint8_t *row = b->mutablePlane(0) + size_t(y) * size_t(b->stride(0));
        for (int x = 0; x < w; ++x)
            row[x] = uint8_t(std::clamp(std::lround(level[x < w / 2 ? 0 : 1] + (sigma > 0 ? n(rng) : 0)), 0L, 255L));
    }
    for (int y = 0; y < h / 2; ++y)
        std::memset(b->mutablePlane(1) + size_t(y) * size_t(b->stride(1)), 128, size_t(w));
    return b;
}

// The same picture with rows wider than the frame, as some cameras hand them over.
class StridedBuffer final : public tandro::room::VideoBuffer
{
public:
    explicit StridedBuffer(const MemoryVideoBuffer &from)
        : VideoBuffer(PixelFormat::Nv12, from.width(), from.height())
        , m_stride(from.width() + 32)
        , m_bytes(size_t(m_stride) * size_t(from.height() + from.height() / 2))
    {
        for (int p = 0; p < 2; ++p)
            for (int y = 0; y < planeHeight(p); ++y)
                std::memcpy(m_bytes.data() + (p ? size_t(m_stride) * size_t(height()) : 0) + size_t(y) * size_t(m_stride),
                            from.plane(p) + size_t(y) * size_t(from.stride(p)), size_t(width()));
    }
    const uint8_t *plane(int index) const override
    {
        return m_bytes.data() + (index ? size_t(m_stride) * size_t(height()) : 0);
    }
    int stride(int) const override { return m_stride; }

private:
    int m_stride;
    std::vector<uint8_t> m_bytes;
};

// Root mean square distance of the luma from the clean scene.
double lumaError(const tandro::room::VideoBuffer &b, const int (&level)[2] = kLit)
{
    double sum = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const double d = b.plane(0)[size_t(y) * size_t(b.stride(0)) + size_t(x)] - level[x < b.width() / 2 ? 0 : 1];
            sum += d * d;
        }
    return std::sqrt(sum / (double(b.width()) * b.height()));
}

// "60x119,5x1" -> 119 frames of 60 ms, then one of 5 ms.
void feed(FxEngine &engine, const QString &script)
{
    for (const QString &part : script.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList p = part.split(QLatin1Char('x'));
        for (int i = 0; i < p.value(1).toInt(); ++i)
            engine.noteFrameCost(p.value(0).toDouble());
    }
}

} // namespace

class TestFxEngineFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The background denoiser is off on the Low tier; the tier is decided once per run.
        qputenv("TANDRO_TIER", "high");
    }

    void init() { tdx_fx_bg_denoise_enable(1); }

    void cameraPrepRefuses_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("BGRA") << int(PixelFormat::Bgra) << kW << kH;
        QTest::newRow("62 wide") << int(PixelFormat::Nv12) << 62 << kH;
        QTest::newRow("odd height") << int(PixelFormat::Nv12) << kW << 241;
    }
    void cameraPrepRefuses()
    {
        QFETCH(int, format);
        QFETCH(int, width);
        QFETCH(int, height);
        FxEngine engine(SettingsStore::shared());
        MemoryVideoBuffer b(PixelFormat(format), width, height);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!engine.cameraPrep(b, false));
        QCOMPARE(engine.cameraSigma(), -1.0f);
    }

    // A noisy camera comes back denoised once the history is there; a clean one, or one of light
    // grain, stays in use as it came.
    void cameraPrepDenoises_data()
    {
        QTest::addColumn<double>("sigma");
        QTest::addColumn<bool>("dim");
        QTest::addColumn<bool>("alone");
        QTest::addColumn<bool>("denoised");
        QTest::addColumn<bool>("strided");
        QTest::newRow("clean") << 0.0 << false << true << false << false;
        QTest::newRow("light grain") << 1.3 << false << false << false << false;
        QTest::newRow("light grain, alone") << 1.3 << false << true << false << false;
        QTest::newRow("dim, light grain") << 1.3 << true << false << false << false;
        QTest::newRow("sigma 4, alone") << 4.0 << false << true << true << false;
        QTest::newRow("sigma 4, more effects follow") << 4.0 << false << false << true << false;
        QTest::newRow("sigma 4, alone, wide rows") << 4.0 << false << true << true << true;
        QTest::newRow("sigma 4, more effects follow, wide rows") << 4.0 << false << false << true << true;
        QTest::newRow("dim, sigma 3") << 3.0 << true << false << true << false;
        QTest::newRow("dim, sigma 3, wide rows") << 3.0 << true << false << true << true;
    }
    void cameraPrepDenoises()
    {
        QFETCH(double, sigma);
        QFETCH(bool, dim);
        QFETCH(bool, alone);
        QFETCH(bool, denoised);
        QFETCH(bool, strided);
        tdx_fx_cam_denoise_reset();
        tdx_fx_bg_denoise_reset();
        FxEngine engine(SettingsStore::shared());
        const auto &level = dim ? kDim : kLit;
        std::mt19937 rng(8);
        double before = 0, after = 0;
        int prepared = 0;
        for (int i = 0; i < 16; ++i) {
            auto in = noisyCamera(sigma, rng, kW, kH, level);
            before = lumaError(*in, level);
            const auto out = strided ? engine.cameraPrep(StridedBuffer(*in), alone) : engine.cameraPrep(*in, alone);
            if (out) {
                ++prepared;
                QCOMPARE(out->format(), PixelFormat::Nv12);
                QCOMPARE(out->width(), kW);
                after = lumaError(*out, level);
            }
        }
        QVERIFY2(std::abs(engine.cameraSigma() - sigma) < (sigma > 0 ? 0.4 * sigma : 0.8),
                 qPrintable(QString::number(engine.cameraSigma())));
        if (!denoised) {
            QCOMPARE(prepared, 0);
            return;
        }
        QVERIFY(prepared >= 14);
        QVERIFY2(after < 0.6 * before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    }

    // The noise estimate wanders near the lines: the filter starts above the upper one, keeps
    // running down to the lower one, and does not switch back and forth on the way.
    void cameraPrepHysteresis_data()
    {
        QTest::addColumn<QString>("script"); // "sigma x frames, ..."
        QTest::addColumn<bool>("denoising");
        QTest::newRow("grainy") << QStringLiteral("3x96") << true;
        QTest::newRow("grainy, then a little less") << QStringLiteral("3x96,1.8x160") << true;
        QTest::newRow("light grain, then a little more") << QStringLiteral("1.3x96,1.8x160") << false;
        QTest::newRow("grainy, then light grain") << QStringLiteral("3x96,1.2x160") << false;
        QTest::newRow("light grain, then grainy") << QStringLiteral("1.2x96,3x160") << true;
    }
    void cameraPrepHysteresis()
    {
        QFETCH(QString, script);
        QFETCH(bool, denoising);
        tdx_fx_cam_denoise_reset();
        FxEngine engine(SettingsStore::shared());
        std::mt19937 rng(21);
        std::vector<bool> prepared;
        for (const QString &part : script.split(QLatin1Char(','))) {
            const QStringList p = part.split(QLatin1Char('x'));
            for (int i = 0; i < p.value(1).toInt(); ++i)
                prepared.push_back(engine.cameraPrep(*noisyCamera(p.value(0).toDouble(), rng), false) != nullptr);
        }
        // The last phase's second half, after the estimate has settled: one state throughout.
        const auto tail = prepared.end() - 64;
        QCOMPARE(std::count(tail, prepared.end(), true), denoising ? 64 : 0);
        int switches = 0;
        for (size_t i = 1; i < prepared.size(); ++i)
            switches += prepared[i] != prepared[i - 1] ? 1 : 0;
        QVERIFY2(switches <= 2, qPrintable(QString::number(switches)));
    }

    // The last step smooths a noisy still background only while the choice wants it and the
    // background is not a video; with nothing to draw and no denoise the buffer stays untouched.
    void finishDenoise_data()
    {
        QTest::addColumn<double>("sigma");
        QTest::addColumn<bool>("bgDenoise");
        QTest::addColumn<bool>("clip");
        QTest::addColumn<bool>("changed");
        QTest::newRow("on") << 4.0 << true << false << true;
        QTest::newRow("choice off") << 4.0 << false << false << false;
        QTest::newRow("video background") << 4.0 << true << true << false;
        QTest::newRow("light grain") << 1.3 << true << false << false;
    }
    void finishDenoise()
    {
        QFETCH(double, sigma);
        QFETCH(bool, bgDenoise);
        QFETCH(bool, clip);
        QFETCH(bool, changed);
        tdx_fx_bg_denoise_reset();
        FxEngine engine(SettingsStore::shared());
        std::mt19937 rng(12);
        // The camera side learns the noise level.
        engine.cameraPrep(*noisyCamera(sigma, rng), false);
        QVERIFY(std::abs(engine.cameraSigma() - sigma) < 0.4 * sigma);
        FxChoice choice;
        choice.bgDenoise = bgDenoise;
        std::vector<uint8_t> bgra(size_t(kW) * kH * 4);
        bool any = false;
        for (int i = 0; i < 30; ++i) {
            auto cam = noisyCamera(sigma, rng);
            tandro::video::nv12PlanesToBgra(cam->plane(0), cam->stride(0), cam->plane(1), cam->stride(1), kW, kH,
                                            bgra.data(), kW * 4);
            const std::vector<uint8_t> in = bgra;
            const bool done = engine.finish(bgra.data(), kW, kH, kW * 4, choice, false, clip);
            if (!changed) {
                QVERIFY(!done);
                QCOMPARE(bgra, in);
            }
            any = any || bgra != in;
        }
        QCOMPARE(any, changed);
    }

    // The edge model's mask is fused in before the refinement; refused masks keep no matte.
    void refineMask_data()
    {
        QTest::addColumn<int>("edgeByte"); // -1: no edge mask
        QTest::addColumn<int>("frameW");
        QTest::addColumn<int>("maskW");
        QTest::addColumn<int>("expected"); // the matte's centre byte; -1: refused
        QTest::newRow("no edge") << -1 << kW << 32 << 255;
        QTest::newRow("full edge") << 255 << kW << 32 << 255;
        QTest::newRow("empty edge") << 0 << kW << 32 << 0;
        QTest::newRow("frame 62 wide") << -1 << 62 << 32 << -1;
        QTest::newRow("mask 7 wide") << -1 << kW << 7 << -1;
    }
    void refineMask()
    {
        QFETCH(int, edgeByte);
        QFETCH(int, frameW);
        QFETCH(int, maskW);
        QFETCH(int, expected);
        tdx_fx_seg_reset();
        FxEngine engine(SettingsStore::shared());
        const std::vector<uint8_t> mask(size_t(maskW) * 18, 255);
        const std::vector<uint8_t> edgeBytes(64 * 36, uint8_t(std::max(edgeByte, 0)));
        const FxEngine::Plane edge{edgeBytes.data(), 64, 36, 64};
        const std::vector<uint8_t> bgra(size_t(frameW) * kH * 4, 128);
        std::vector<uint8_t> matte;
        const quint64 seq = engine.matteSeq();
        const bool ok = engine.refineMask({mask.data(), maskW, 18, maskW}, bgra.data(), frameW, kH, frameW * 4,
                                          edgeByte >= 0 ? &edge : nullptr, matte);
        if (expected < 0) {
            QVERIFY(!ok);
            QCOMPARE(engine.matteSeq(), seq);
            return;
        }
        QVERIFY(ok);
        QCOMPARE(matte.size(), size_t(frameW) * kH);
        QCOMPARE(int(matte[size_t(kH / 2) * size_t(frameW) + size_t(frameW / 2)]), expected);
        QCOMPARE(engine.matteSeq(), seq + 1);
        engine.noteMatte(matte.data(), 0, kH);
        QCOMPARE(engine.matteSeq(), seq + 1);
        engine.clearMatte();
        QCOMPARE(engine.matteSeq(), seq + 2);
    }

    // The meeting's and the Settings preview's processors refine their masks on threads of
    // their own through the one engine: each matte comes from its own mask, edge and frame.
    void refineMaskFromTwoThreads()
    {
        tdx_fx_seg_reset();
        FxEngine engine(SettingsStore::shared());
        std::atomic<int> wrong{0}, refused{0};
        auto run = [&](int frameW, uint8_t edgeByte) {
            const std::vector<uint8_t> mask(32 * 18, 255);
            const std::vector<uint8_t> edgeBytes(64 * 36, edgeByte);
            const FxEngine::Plane edge{edgeBytes.data(), 64, 36, 64};
            const std::vector<uint8_t> bgra(size_t(frameW) * kH * 4, 128);
            std::vector<uint8_t> matte;
            for (int i = 0; i < 150; ++i) {
                if (!engine.refineMask({mask.data(), 32, 18, 32}, bgra.data(), frameW, kH, frameW * 4, &edge, matte)) {
                    ++refused;
                    continue;
                }
                if (matte.size() != size_t(frameW) * kH ||
                    matte[size_t(kH / 2) * size_t(frameW) + size_t(frameW / 2)] != edgeByte)
                    ++wrong;
            }
        };
        std::thread meeting(run, kW, uint8_t(255));
        std::thread preview(run, 256, uint8_t(0));
        meeting.join();
        preview.join();
        QCOMPARE(refused.load(), 0);
        QCOMPARE(wrong.load(), 0);
    }

    // Frames that stay slow switch the edge model off first (when it runs), then the background
    // denoiser; a fast frame in between starts the count again, and nothing comes back on.
    void governor_data()
    {
        QTest::addColumn<int>("edgeState");
        QTest::addColumn<QString>("costs");
        QTest::addColumn<int>("floor");
        QTest::addColumn<int>("edgeAfter");
        QTest::addColumn<QStringList>("logged");
        const QString edgeOff =
            QStringLiteral("effects: 60 ms a frame for 120 frames - the edge model is off for this run");
        const QString dnOff =
            QStringLiteral("effects: 60 ms a frame for 120 frames - background denoise is off for this run");
        QTest::newRow("fast") << 0 << QStringLiteral("20x500") << 0 << 0 << QStringList{};
        QTest::newRow("119 slow frames") << 1 << QStringLiteral("60x119") << 0 << 1 << QStringList{};
        QTest::newRow("edge model first") << 1 << QStringLiteral("60x120") << 1 << 2 << QStringList{edgeOff};
        QTest::newRow("no edge model: denoise") << 0 << QStringLiteral("60x120") << 2 << 0 << QStringList{dnOff};
        QTest::newRow("both steps") << 1 << QStringLiteral("60x240") << 2 << 2 << QStringList{edgeOff, dnOff};
        QTest::newRow("a fast frame restarts the count")
            << 0 << QStringLiteral("60x119,5x1,60x119") << 0 << 0 << QStringList{};
        QTest::newRow("one long frame among fast ones")
            << 0 << QStringLiteral("10x50,1000x1,10x300") << 0 << 0 << QStringList{};
        QTest::newRow("never back, no third step")
            << 0 << QStringLiteral("60x120,10x500,60x360") << 2 << 0 << QStringList{dnOff};
        QTest::newRow("not a number is ignored")
            << 0 << QStringLiteral("60x60,nanx1,60x60") << 2 << 0 << QStringList{dnOff};
    }
    void governor()
    {
        QFETCH(int, edgeState);
        QFETCH(QString, costs);
        QFETCH(int, floor);
        QFETCH(int, edgeAfter);
        QFETCH(QStringList, logged);
        FxEngine engine(SettingsStore::shared());
        engine.edgeModelState() = edgeState;
        LogTail log;
        feed(engine, costs);
        QCOMPARE(engine.floorLevel(), floor);
        QCOMPARE(engine.edgeModelState().load(), edgeAfter);
        QStringList lines;
        for (const QString &l : log.lines())
            if (l.contains(QLatin1String(" ms a frame for ")))
                lines.append(l.mid(l.indexOf(QLatin1String("effects: "))));
        QCOMPARE(lines, logged);
        QCOMPARE(engine.choice().bgDenoise, floor < 2);
        if (floor == 2) {
            // A later settings sync keeps it off, and so does the library.
            SettingsStore::shared().setValue(QStringLiteral("video.bgDenoise"), true);
            engine.sync(true, 0, QString());
            QVERIFY(!engine.choice().bgDenoise);
            std::vector<uint8_t> nv12(size_t(tandro::video::nv12Size(64, 64)), 100);
            QCOMPARE(tdx_fx_bg_denoise(nv12.data(), 64, 64, nullptr, 2.0f), 0);
        }
    }
};

TANDRO_TEST_MAIN(TestFxEngineFrame)
#include "tst_fx_engine_frame.moc"
