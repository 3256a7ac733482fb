// The camera and background denoisers on synthetic noisy pictures: how much noise goes, that
// edges, moving parts and the person stay, the frames left alone, refused sizes, that nothing
// outside the frame is written, and that the AVX2 loops give the plain loops' bytes.
#include "BgDenoise.h"
#include "CamDenoise.h"
#include "Denoise.h"
#include "FxLib.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

// A packed NV12 frame between guard bytes.
struct Frame
{
    Frame(int w, int h)
        : width(w)
        , height(h)
        , bytes(size_t(w) * size_t(h) + size_t(w) * size_t(h / 2) + 2 * kGuard, kGuardByte)
    {
    }
    uint8_t *data() { return bytes.data() + kGuard; }
    uint8_t *cbcr() { return data() + size_t(width) * size_t(height); }
    size_t size() const { return bytes.size() - 2 * kGuard; }
    bool guardsIntact() const
    {
        for (int i = 0; i < kGuard; ++i)
            if (bytes[size_t(i)] != kGuardByte || bytes[bytes.size() - 1 - size_t(i)] != kGuardByte)
                return false;
        return true;
    }
    int width, height;
    std::vector<uint8_t> bytes;
};

// The clean scene: a dark left half and a bright right half (an edge down the middle), with
// grey chroma.
uint8_t cleanLuma(int x, int width)
{
    return x < width / 2 ? 70 : 170;
}

// The scene with fresh Gaussian noise of sigma on luma and half of it on chroma.
void noisy(Frame &f, double sigma, std::mt19937 &rng)
{
    std::normal_distribution<double> n(0, sigma), nc(0, sigma / 2);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            f.data()[size_t(y) * size_t(f.width) + size_t(x)] =
                uint8_t(std::clamp(std::lround(cleanLuma(x, f.width) + n(rng)), 0L, 255L));
    for (size_t i = 0; i < size_t(f.width) * size_t(f.height / 2); ++i)
        f.cbcr()[i] = uint8_t(std::clamp(std::lround(128 + nc(rng)), 0L, 255L));
}

// Root mean square distance of the luma from the clean scene, away from the edge columns.
double lumaError(Frame &f)
{
    double sum = 0;
    long count = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            if (std::abs(x - f.width / 2) < 3)
                continue;
            const double d = f.data()[size_t(y) * size_t(f.width) + size_t(x)] - cleanLuma(x, f.width);
            sum += d * d;
            ++count;
        }
    return std::sqrt(sum / double(count));
}

double chromaError(Frame &f)
{
    double sum = 0;
    const size_t n = size_t(f.width) * size_t(f.height / 2);
    for (size_t i = 0; i < n; ++i)
        sum += (f.cbcr()[i] - 128.0) * (f.cbcr()[i] - 128.0);
    return std::sqrt(sum / double(n));
}

// Mean luma of a column.
double column(Frame &f, int x)
{
    double sum = 0;
    for (int y = 0; y < f.height; ++y)
        sum += f.data()[size_t(y) * size_t(f.width) + size_t(x)];
    return sum / f.height;
}

std::vector<uint8_t> plane(int w, int h, uint8_t level)
{
    return std::vector<uint8_t>(size_t(w) * size_t(h), level);
}

// Generated sequences for comparing two denoisers frame by frame: a gradient with
// near-black and near-white bars (the clamps at both ends), a bright square moving across, and
// grain of about `grain` levels (a sum of four uniform bytes, so roughly Gaussian).
struct Sequence
{
    Sequence(int w, int h, uint32_t seed)
        : width(w)
        , height(h)
        , state(seed | 1)
        , frame(size_t(w) * size_t(h) * 3 / 2)
    {
    }

    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int grainOf(double grain)
    {
        const uint32_t r = next();
        const int u = int(r & 0xFF) + int((r >> 8) & 0xFF) + int((r >> 16) & 0xFF) + int(r >> 24) - 510;
        return int(std::lround(u * grain / 148.0));
    }
    bool inSquare(int x, int y, int index, int square) const
    {
        if (square <= 0)
            return false;
        const int sx = (40 + 7 * index) % std::max(1, width - square),
                  sy = (20 + 3 * index) % std::max(1, height - square);
        return x >= sx && x < sx + square && y >= sy && y < sy + square;
    }
    // Frame `index` of the sequence, with fresh grain.
    const std::vector<uint8_t> &make(int index, double grain, int square)
    {
        const int bar = std::max(2, width / 16);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int v = 30 + x * 190 / width + (y / 8 % 2) * 6;
                if (x < bar)
                    v = 3;
                else if (x >= width - bar)
                    v = 252;
                if (inSquare(x, y, index, square))
                    v = 230;
                frame[size_t(y) * size_t(width) + size_t(x)] = uint8_t(std::clamp(v + grainOf(grain), 0, 255));
            }
        uint8_t *cbcr = frame.data() + size_t(width) * size_t(height);
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width; ++x) {
                int v = 98 + (x / 2) * 60 / std::max(1, width / 2) + (x & 1) * 10;
                if (inSquare(x & ~1, 2 * y, index, square))
                    v = (x & 1) ? 200 : 60;
                cbcr[size_t(y) * size_t(width) + size_t(x)] = uint8_t(std::clamp(v + grainOf(grain / 2), 0, 255));
            }
        return frame;
    }
    // The person: the right third, with a soft edge 8 pixels wide, and the moving square.
    std::vector<uint8_t> matte(int index, int square) const
    {
        std::vector<uint8_t> m(size_t(width) * size_t(height), 0);
        const int from = width * 2 / 3;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int v = std::clamp((x - from) * 32, 0, 255);
                if (inSquare(x, y, index, square))
                    v = 255;
                m[size_t(y) * size_t(width) + size_t(x)] = uint8_t(v);
            }
        return m;
    }

    int width, height;
    uint32_t state;
    std::vector<uint8_t> frame;
};

// The first byte where two frames differ, with both values; empty when they are the same.
QString firstDifference(const std::vector<uint8_t> &wide, const std::vector<uint8_t> &plain, int width, int height)
{
    const auto at = std::mismatch(wide.begin(), wide.end(), plain.begin());
    if (at.first == wide.end())
        return {};
    const size_t i = size_t(at.first - wide.begin()), luma = size_t(width) * size_t(height);
    const QString where =
        i < luma
            ? QStringLiteral("luma x %1 y %2").arg(i % size_t(width)).arg(i / size_t(width))
            : QStringLiteral("chroma byte %1 row %2").arg((i - luma) % size_t(width)).arg((i - luma) / size_t(width));
    return QStringLiteral("%1: AVX2 %2, plain %3").arg(where).arg(*at.first).arg(*at.second);
}

} // namespace

class TestFxDenoise : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        tdx_fx_cam_denoise_reset();
        tdx_fx_bg_denoise_reset();
        tdx_fx_bg_denoise_enable(1);
    }

    void noiseSigma_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("noise");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("64 x 64: one block") << 64 << 64 << 128 << 3.0 << -1.0 << -1.0;
        QTest::newRow("uniform grey") << 512 << 512 << 128 << 0.0 << 0.0 << 0.0;
        QTest::newRow("all black") << 512 << 512 << 0 << 0.0 << -1.0 << -1.0;
        QTest::newRow("all white") << 512 << 512 << 255 << 0.0 << -1.0 << -1.0;
        QTest::newRow("sigma 2") << 512 << 512 << 128 << 2.0 << 1.6 << 2.4;
        QTest::newRow("sigma 6") << 640 << 480 << 110 << 6.0 << 5.0 << 7.0;
    }
    void noiseSigma()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, level);
        QFETCH(double, noise);
        QFETCH(double, low);
        QFETCH(double, high);
        std::mt19937 rng(7);
        std::normal_distribution<double> n(0, noise > 0 ? noise : 1);
        std::vector<uint8_t> p = plane(width, height, uint8_t(level));
        if (noise > 0)
            for (auto &b : p)
                b = uint8_t(std::clamp(std::lround(level + n(rng)), 0L, 255L));
        const float sigma = tdx_fx_noise_sigma(p.data(), width, height, width);
        QVERIFY2(sigma >= low - 1e-6 && sigma <= high + 1e-6, qPrintable(QString::number(sigma)));
    }

    void noiseSigmaRefused_data()
    {
        QTest::addColumn<bool>("null");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("stride");
        QTest::newRow("null") << true << 512 << 512 << 512;
        QTest::newRow("63 wide") << false << 63 << 512 << 512;
        QTest::newRow("63 high") << false << 512 << 63 << 512;
        QTest::newRow("stride below width") << false << 512 << 512 << 511;
    }
    void noiseSigmaRefused()
    {
        QFETCH(bool, null);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, stride);
        const auto p = plane(512, 512, 128);
        QCOMPARE(tdx_fx_noise_sigma(null ? nullptr : p.data(), width, height, stride), -1.0f);
    }

    // A still noisy scene converges on its history: most of the noise goes, the edge stays.
    void camDenoiseReducesNoiseAndKeepsEdges_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("sigma");
        QTest::newRow("640 x 480, sigma 4") << 640 << 480 << 4.0;
        QTest::newRow("66 x 512, sigma 3") << 66 << 512 << 3.0;
        QTest::newRow("330 x 250, sigma 8") << 330 << 250 << 8.0;
    }
    void camDenoiseReducesNoiseAndKeepsEdges()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, sigma);
        std::mt19937 rng(11);
        Frame f(width, height);
        noisy(f, sigma, rng);
        QCOMPARE(tdx_fx_cam_denoise(f.data(), width, height), 0); // the first frame becomes the history
        double before = 0, after = 0, chromaBefore = 0, chromaAfter = 0;
        for (int i = 0; i < 20; ++i) {
            noisy(f, sigma, rng);
            before = lumaError(f);
            chromaBefore = chromaError(f);
            QCOMPARE(tdx_fx_cam_denoise(f.data(), width, height), 1);
            after = lumaError(f);
            chromaAfter = chromaError(f);
        }
        QVERIFY(f.guardsIntact());
        // Keeping 3/4 of the history leaves about 0.38 of the noise.
        QVERIFY2(after < 0.55 * before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        QVERIFY2(chromaAfter < 0.7 * chromaBefore,
                 qPrintable(QStringLiteral("%1 -> %2").arg(chromaBefore).arg(chromaAfter)));
        QVERIFY(std::abs(column(f, width / 2 - 2) - 70) < 2);
        QVERIFY(std::abs(column(f, width / 2 + 1) - 170) < 2);
    }

    // A pixel that jumps by far more than the noise takes its new value at once.
    void camDenoiseFollowsAJump()
    {
        std::mt19937 rng(3);
        Frame f(320, 256);
        for (int i = 0; i < 6; ++i) {
            noisy(f, 3, rng);
            tdx_fx_cam_denoise(f.data(), 320, 256);
        }
        noisy(f, 3, rng);
        // A bright square on the dark side, bigger than the spatial pull's reach.
        for (int y = 100; y < 140; ++y)
            for (int x = 40; x < 80; ++x)
                f.data()[y * 320 + x] = 240;
        QCOMPARE(tdx_fx_cam_denoise(f.data(), 320, 256), 1);
        for (int y = 104; y < 136; ++y)
            for (int x = 44; x < 76; ++x)
                QVERIFY2(f.data()[y * 320 + x] >= 236, qPrintable(QString::number(f.data()[y * 320 + x])));
    }

    // Frames left exactly as they came: the first after a reset, the first of a new size, and
    // any frame with too little noise (which also empties the history).
    void camDenoiseLeavesAlone()
    {
        std::mt19937 rng(5);
        Frame f(320, 256);
        for (int i = 0; i < 3; ++i) {
            noisy(f, 4, rng);
            tdx_fx_cam_denoise(f.data(), 320, 256);
        }
        tdx_fx_cam_denoise_reset();
        noisy(f, 4, rng);
        std::vector<uint8_t> copy(f.bytes);
        QCOMPARE(tdx_fx_cam_denoise(f.data(), 320, 256), 0);
        QCOMPARE(f.bytes, copy);

        Frame g(384, 256);
        noisy(g, 4, rng);
        copy = g.bytes;
        QCOMPARE(tdx_fx_cam_denoise(g.data(), 384, 256), 0);
        QCOMPARE(g.bytes, copy);

        // Noise of 0.5: a fresh size estimates at once and stays below 1.
        Frame q(352, 256);
        for (int i = 0; i < 10; ++i) {
            noisy(q, 0.5, rng);
            copy = q.bytes;
            QCOMPARE(tdx_fx_cam_denoise(q.data(), 352, 256), 0);
            QCOMPARE(q.bytes, copy);
        }
    }

    void camDenoiseRefused_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("62 wide") << 62 << 512;
        QTest::newRow("65 wide") << 65 << 512;
        QTest::newRow("63 high") << 512 << 63;
        QTest::newRow("odd height") << 512 << 257;
        QTest::newRow("null") << 0 << 0;
    }
    void camDenoiseRefused()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        std::mt19937 rng(9);
        if (width == 0) {
            QCOMPARE(tdx_fx_cam_denoise(nullptr, 512, 512), 0);
            return;
        }
        Frame f(width, height);
        for (int i = 0; i < 4; ++i) {
            noisy(f, 4, rng);
            std::vector<uint8_t> copy(f.bytes);
            QCOMPARE(tdx_fx_cam_denoise(f.data(), width, height), 0);
            QCOMPARE(f.bytes, copy);
        }
    }

    void bgDenoiseRefused_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("expected");
        QTest::newRow("64 x 64") << 64 << 64 << 1;
        QTest::newRow("64 x 66") << 64 << 66 << 0;
        QTest::newRow("66 x 64") << 66 << 64 << 0;
        QTest::newRow("60 x 64") << 60 << 64 << 0;
    }
    void bgDenoiseRefused()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, expected);
        Frame f(width, height);
        std::mt19937 rng(1);
        noisy(f, 3, rng);
        QCOMPARE(tdx_fx_bg_denoise(f.data(), width, height, nullptr, 2.0f), expected);
        QCOMPARE(tdx_fx_bg_denoise(nullptr, width, height, nullptr, 2.0f), 0);
        QVERIFY(f.guardsIntact());
    }

    void bgDenoiseSwitchedOff()
    {
        Frame f(64, 64);
        std::mt19937 rng(1);
        noisy(f, 3, rng);
        tdx_fx_bg_denoise_enable(0);
        QCOMPARE(tdx_fx_bg_denoise(f.data(), 64, 64, nullptr, 2.0f), 0);
        tdx_fx_bg_denoise_enable(1);
        tdx_fx_tier_decide(8, 8, 1, 1, 16384, "low", nullptr);
        QCOMPARE(tdx_fx_bg_denoise(f.data(), 64, 64, nullptr, 2.0f), 0);
        tdx_fx_tier_decide(8, 8, 1, 1, 16384, "high", nullptr);
        QCOMPARE(tdx_fx_bg_denoise(f.data(), 64, 64, nullptr, 2.0f), 1);
    }

    // The still background loses most of its noise; with a matte the person is never touched,
    // without one a flat block blends only after 12 still frames.
    void bgDenoiseReducesNoise_data()
    {
        QTest::addColumn<bool>("withMatte");
        QTest::newRow("matte") << true;
        QTest::newRow("no matte") << false;
    }
    void bgDenoiseReducesNoise()
    {
        QFETCH(bool, withMatte);
        constexpr int w = 320, h = 240;
        tandro::s54dn::BgDenoise dn;
        std::vector<uint8_t> matte(size_t(w) * h, 0);
        // The person: the right half from column 200 on.
        for (int y = 0; y < h; ++y)
            for (int x = 200; x < w; ++x)
                matte[size_t(y) * w + size_t(x)] = 255;
        std::mt19937 rng(21);
        Frame f(w, h);
        int64_t now = 1'000'000;
        noisy(f, 3, rng);
        QVERIFY(!dn.run(f.data(), w, h, withMatte ? matte.data() : nullptr, 3.0f, now));
        double before = 0, after = 0;
        for (int i = 1; i <= 30; ++i) {
            now += 33'000;
            noisy(f, 3, rng);
            std::vector<uint8_t> in(f.bytes);
            QVERIFY(dn.run(f.data(), w, h, withMatte ? matte.data() : nullptr, 3.0f, now));
            if (withMatte || i < 12) {
                // The person (matte blocks and their neighbours), and every block before its
                // twelfth still frame without a matte, come out as they went in.
                const int from = withMatte ? 196 : 0;
                for (int y = 0; y < h; ++y)
                    QVERIFY(std::memcmp(f.data() + size_t(y) * w + from, in.data() + kGuard + size_t(y) * w + from,
                                        size_t(w - from)) == 0);
            }
            if (i == 30) {
                // Luma in the dark left part, away from the matte and the edge.
                double sb = 0, sa = 0;
                long n = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < 150; ++x) {
                        const double d0 = in[kGuard + size_t(y) * w + size_t(x)] - 70.0;
                        const double d1 = f.data()[size_t(y) * w + size_t(x)] - 70.0;
                        sb += d0 * d0;
                        sa += d1 * d1;
                        ++n;
                    }
                before = std::sqrt(sb / n);
                after = std::sqrt(sa / n);
            }
        }
        QVERIFY(f.guardsIntact());
        QVERIFY2(after < 0.6 * before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    }

    // Calls that leave the frame alone: the first, after a gap or a clock running backwards,
    // at sigma 0.79 (which also empties the history), at sigma 0.8 (strength 0), and a scene change.
    void bgDenoiseLeavesAlone_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("gap") << QStringLiteral("gap");
        QTest::newRow("backwards") << QStringLiteral("backwards");
        QTest::newRow("sigma 0.79") << QStringLiteral("low");
        QTest::newRow("sigma 0.8") << QStringLiteral("zero");
        QTest::newRow("scene change") << QStringLiteral("scene");
    }
    void bgDenoiseLeavesAlone()
    {
        QFETCH(QString, what);
        constexpr int w = 128, h = 96;
        tandro::s54dn::BgDenoise dn;
        std::mt19937 rng(4);
        Frame f(w, h);
        int64_t now = 5'000'000;
        auto step = [&](int64_t dt, float sigma) {
            now += dt;
            noisy(f, 3, rng);
            const std::vector<uint8_t> in(f.bytes);
            const bool ran = dn.run(f.data(), w, h, nullptr, sigma, now);
            return std::make_pair(ran, f.bytes == in);
        };
        QCOMPARE(step(0, 3.0f), std::make_pair(false, true));
        for (int i = 0; i < 30; ++i)
            step(33'000, 3.0f);
        QVERIFY(!step(33'000, 3.0f).second); // it does filter by now
        if (what == QLatin1String("gap")) {
            QCOMPARE(step(500'001, 3.0f), std::make_pair(false, true));
        } else if (what == QLatin1String("backwards")) {
            QCOMPARE(step(-1, 3.0f), std::make_pair(false, true));
        } else if (what == QLatin1String("low")) {
            QCOMPARE(step(33'000, 0.79f), std::make_pair(false, true));
            // The history went: the next frame only refills it.
            QCOMPARE(step(33'000, 3.0f), std::make_pair(false, true));
            return;
        } else if (what == QLatin1String("zero")) {
            QCOMPARE(step(33'000, 0.8f), std::make_pair(true, true));
            return;
        } else {
            now += 33'000;
            // Every block changes far beyond the noise.
            for (size_t i = 0; i < f.size(); ++i)
                f.data()[i] = uint8_t(255 - f.data()[i]);
            const std::vector<uint8_t> in(f.bytes);
            QVERIFY(!dn.run(f.data(), w, h, nullptr, 3.0f, now));
            QCOMPARE(f.bytes, in);
            QCOMPARE(dn.noiseLevel(), -1.0f);
            return;
        }
        // Afterwards it starts again from that frame.
        QCOMPARE(step(33'000, 3.0f).first, true);
    }

    // The AVX2 loops give the plain loops' bytes, frame by frame, on the same input: the
    // history carries any difference on, so every frame is compared. Widths that are not a
    // multiple of 32 leave ends to the plain loops; a rising grain rebuilds the tables.
    void camDenoiseAvx2MatchesPlain_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("grainFrom");
        QTest::addColumn<double>("grainTo");
        QTest::addColumn<int>("square");
        QTest::addColumn<int>("frames");
        QTest::newRow("1280 x 720, grain 4") << 1280 << 720 << 4.0 << 4.0 << 0 << 24;
        QTest::newRow("1280 x 720, grain 6, moving square") << 1280 << 720 << 6.0 << 6.0 << 48 << 24;
        QTest::newRow("330 x 250, grain 3 to 9, moving square") << 330 << 250 << 3.0 << 9.0 << 24 << 40;
        QTest::newRow("258 x 200, grain 12") << 258 << 200 << 12.0 << 12.0 << 0 << 24;
        QTest::newRow("640 x 480, grain 25, moving square") << 640 << 480 << 25.0 << 25.0 << 40 << 24;
        QTest::newRow("640 x 480, grain 1.2 to 8") << 640 << 480 << 1.2 << 8.0 << 0 << 40;
    }
    void camDenoiseAvx2MatchesPlain()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, grainFrom);
        QFETCH(double, grainTo);
        QFETCH(int, square);
        QFETCH(int, frames);
        tandro::s36::Denoiser wide(tandro::denoise::Loops::Best), plain(tandro::denoise::Loops::Plain);
        if (!wide.usesAvx2())
            QSKIP("no AVX2 on this processor");
        QVERIFY(!plain.usesAvx2());
        // Each loop also filtering from a source it leaves alone into a frame apart.
        tandro::s36::Denoiser wideApart(tandro::denoise::Loops::Best), plainApart(tandro::denoise::Loops::Plain);
        Sequence seq(width, height, 77);
        int filtered = 0;
        for (int i = 0; i < frames; ++i) {
            const std::vector<uint8_t> source = seq.make(i, grainFrom + (grainTo - grainFrom) * i / frames, square);
            std::vector<uint8_t> a = source, b = source;
            const int ran = wide.run(a.data(), width, height);
            QCOMPARE(ran, plain.run(b.data(), width, height));
            filtered += ran;
            const QString diff = firstDifference(a, b, width, height);
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("frame %1, %2").arg(i).arg(diff)));
            for (auto *apart : {&wideApart, &plainApart}) {
                std::vector<uint8_t> out(source.size(), 0);
                QCOMPARE(apart->run(source.data(), out.data(), width, height), ran);
                if (!ran)
                    continue;
                const QString apartDiff = firstDifference(out, a, width, height);
                QVERIFY2(apartDiff.isEmpty(), qPrintable(QStringLiteral("apart, frame %1, %2").arg(i).arg(apartDiff)));
            }
        }
        // Most frames went through the filter, so the loops were compared.
        QVERIFY2(filtered >= frames / 2, qPrintable(QString::number(filtered)));
    }

    // The same for the background denoiser, with and without a matte; 40 frames let blocks age
    // past the 24 still frames of full strength.
    void bgDenoiseAvx2MatchesPlain_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("grainFrom");
        QTest::addColumn<double>("grainTo");
        QTest::addColumn<int>("square");
        QTest::addColumn<bool>("withMatte");
        QTest::addColumn<float>("sigma");
        QTest::newRow("1280 x 720, grain 4") << 1280 << 720 << 4.0 << 4.0 << 0 << false << 3.0f;
        QTest::newRow("1280 x 720, grain 6, matte, moving square") << 1280 << 720 << 6.0 << 6.0 << 48 << true << 3.0f;
        QTest::newRow("324 x 244, grain 3, matte, sigma 1.1") << 324 << 244 << 3.0 << 3.0 << 24 << true << 1.1f;
        QTest::newRow("260 x 200, grain 8, moving square") << 260 << 200 << 8.0 << 8.0 << 16 << false << 3.0f;
        QTest::newRow("640 x 480, grain 25, matte, moving square") << 640 << 480 << 25.0 << 25.0 << 40 << true << 3.0f;
        QTest::newRow("640 x 480, grain 1.2 to 8, matte, sigma 0.9") << 640 << 480 << 1.2 << 8.0 << 0 << true << 0.9f;
    }
    void bgDenoiseAvx2MatchesPlain()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, grainFrom);
        QFETCH(double, grainTo);
        QFETCH(int, square);
        QFETCH(bool, withMatte);
        QFETCH(float, sigma);
        constexpr int frames = 40;
        tandro::s54dn::BgDenoise wide(tandro::denoise::Loops::Best), plain(tandro::denoise::Loops::Plain);
        if (!wide.usesAvx2())
            QSKIP("no AVX2 on this processor");
        QVERIFY(!plain.usesAvx2());
        Sequence seq(width, height, 78);
        int filtered = 0;
        bool blended = false;
        for (int i = 0; i < frames; ++i) {
            std::vector<uint8_t> a = seq.make(i, grainFrom + (grainTo - grainFrom) * i / frames, square);
            const std::vector<uint8_t> in = a;
            std::vector<uint8_t> b = a;
            const std::vector<uint8_t> matte = seq.matte(i, square);
            const uint8_t *m = withMatte ? matte.data() : nullptr;
            const int64_t now = 1'000'000 + int64_t(i) * 33'333;
            const bool ran = wide.run(a.data(), width, height, m, sigma, now);
            QCOMPARE(ran, plain.run(b.data(), width, height, m, sigma, now));
            filtered += ran ? 1 : 0;
            blended = blended || a != in;
            const QString diff = firstDifference(a, b, width, height);
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("frame %1, %2").arg(i).arg(diff)));
            QCOMPARE(wide.noiseLevel(), plain.noiseLevel());
        }
        QVERIFY2(filtered >= frames / 2, qPrintable(QString::number(filtered)));
        QVERIFY(blended);
    }

    // Last: the cost switch latches for the rest of the process.
    void bgDenoiseOverBudgetStaysOff()
    {
        Frame f(64, 64);
        std::mt19937 rng(2);
        noisy(f, 3, rng);
        // An average of 3.9 ms is within the budget however long it lasts.
        for (int i = 0; i < 300; ++i)
            tandro::s54dn::NoteCost(3.9);
        QCOMPARE(tdx_fx_bg_denoise(f.data(), 64, 64, nullptr, 2.0f), 1);
        for (int i = 0; i < 200; ++i)
            tandro::s54dn::NoteCost(5.0);
        QCOMPARE(tdx_fx_bg_denoise(f.data(), 64, 64, nullptr, 2.0f), 0);
        tdx_fx_bg_denoise_enable(1);
        tdx_fx_bg_denoise_reset();
        QCOMPARE(tdx_fx_bg_denoise(f.data(), 64, 64, nullptr, 2.0f), 0);
    }
};

QTEST_APPLESS_MAIN(TestFxDenoise)
#include "tst_fx_denoise.moc"
