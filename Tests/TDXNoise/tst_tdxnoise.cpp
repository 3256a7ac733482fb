// The noise engine on generated signals: what it removes, what it keeps, and bad samples.
#include "tdxnoise.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kFrame = 480;
constexpr double kRate = 48000;

struct Signal
{
    std::vector<float> tone;
    std::vector<float> noise;
};

// A steady tone and white noise, kept apart so each can be measured in the output.
Signal makeSignal(int blocks, double freq, double toneAmp, double noiseRms)
{
    Signal s;
    const size_t n = size_t(blocks) * kFrame;
    s.tone.resize(n);
    s.noise.resize(n);
    std::mt19937 rng(7);
    std::normal_distribution<double> white(0.0, noiseRms);
    for (size_t i = 0; i < n; ++i) {
        s.tone[i] = float(toneAmp * std::sin(2 * std::numbers::pi * freq * double(i) / kRate));
        s.noise[i] = float(white(rng));
    }
    return s;
}

// The engines' cost clock: each reading moves it on by `g_step` ns, which is then what a block costs.
std::atomic<int64_t> g_now{0};
std::atomic<int64_t> g_step{0};

int64_t fakeNow()
{
    return g_now.fetch_add(g_step.load());
}

std::vector<float> run(tdxnoise_state *h, const std::vector<float> &in)
{
    std::vector<float> out = in;
    for (size_t at = 0; at + kFrame <= out.size(); at += kFrame)
        tdxnoise_process(h, out.data() + at);
    return out;
}

struct Split
{
    double toneDb;
    double restDb;
};

// Least-squares fit of the tone (any phase, so the engine's delay does not matter) over
// [from, end): the tone's level, and the level of everything else.
Split splitTone(const std::vector<float> &x, size_t from, double freq)
{
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
    for (size_t i = from; i < x.size(); ++i) {
        const double w = 2 * std::numbers::pi * freq * double(i) / kRate;
        const double s = std::sin(w), c = std::cos(w);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        xs += x[i] * s;
        xc += x[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det;
    const double b = (xc * ss - xs * sc) / det;
    double tone = 0, rest = 0;
    for (size_t i = from; i < x.size(); ++i) {
        const double w = 2 * std::numbers::pi * freq * double(i) / kRate;
        const double fit = a * std::sin(w) + b * std::cos(w);
        tone += fit * fit;
        rest += (x[i] - fit) * (x[i] - fit);
    }
    const double n = double(x.size() - from);
    return {10 * std::log10(tone / n + 1e-20), 10 * std::log10(rest / n + 1e-20)};
}

} // namespace

class TstTdxNoise : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tdxnoise_set_clock(&fakeNow); }
    void init() { g_step = 0; }

    // Too slow for this machine: after the first judged 2 s window the engine gives up RNNoise.
    void stepsDownWhenTooSlow_data()
    {
        QTest::addColumn<bool>("lowTier");
        QTest::addColumn<double>("blockMs");
        QTest::addColumn<bool>("steps");
        QTest::newRow("6 ms a block") << false << 6.0 << true;
        QTest::newRow("3 ms a block") << false << 3.0 << false;
        QTest::newRow("3 ms a block, low tier") << true << 3.0 << true;
    }

    void stepsDownWhenTooSlow()
    {
        QFETCH(bool, lowTier);
        QFETCH(double, blockMs);
        QFETCH(bool, steps);
        g_step = int64_t(blockMs * 1e6);
        tdxnoise_state *h = tdxnoise_create();
        QVERIFY(h);
        tdxnoise_set_level(h, 3);
        tdxnoise_set_low_tier(h, lowTier);
        const Signal sig = makeSignal(700, 1000, 0.1, 0.01);
        run(h, sig.noise);
        tdxnoise_status st;
        tdxnoise_get_status(h, &st);
        QCOMPARE(st.stepCount, steps ? 1 : 0);
        QCOMPARE(st.best, steps ? 0 : 1);
        QCOMPARE(st.engine, steps ? 0 : 1);
        QCOMPARE(st.stepReason, steps ? 1 : 0);
        QVERIFY(std::abs(st.msPerFrame - blockMs) < 0.01);
        if (steps) {
            QCOMPARE(st.stepFrom, 1);
            // A new meeting may try again.
            tdxnoise_rearm(h);
            g_step = 0;
            run(h, std::vector<float>(size_t(10) * kFrame, 0.0f));
            tdxnoise_get_status(h, &st);
            QCOMPARE(st.best, 1);
            QCOMPARE(st.engine, 1);
        }
        tdxnoise_destroy(h);
    }

    void suppressesNoiseAndKeepsTone_data()
    {
        QTest::addColumn<int>("level");
        // Low lets a tenth of the input through on purpose, so it cannot reach 10 dB.
        QTest::newRow("medium") << 2;
        QTest::newRow("high") << 3;
        QTest::newRow("auto") << 4;
    }

    void suppressesNoiseAndKeepsTone()
    {
        QFETCH(int, level);
        tdxnoise_state *h = tdxnoise_create();
        QVERIFY(h);
        tdxnoise_set_level(h, level);
        const double freq = 1000;
        const int blocks = 600;
        const Signal sig = makeSignal(blocks, freq, 0.1, 0.01);
        std::vector<float> noisy(sig.tone.size());
        for (size_t i = 0; i < noisy.size(); ++i)
            noisy[i] = sig.tone[i] + sig.noise[i];
        const std::vector<float> out = run(h, noisy);
        tdxnoise_status st;
        tdxnoise_get_status(h, &st);
        tdxnoise_destroy(h);

        // Judged once the engine has settled: the last 3 s.
        const size_t from = size_t(blocks - 300) * kFrame;
        const Split before = splitTone(noisy, from, freq);
        const Split after = splitTone(out, from, freq);
        const QString figures = QStringLiteral("tone %1 -> %2 dB, noise %3 -> %4 dB")
                                    .arg(before.toneDb, 0, 'f', 2).arg(after.toneDb, 0, 'f', 2)
                                    .arg(before.restDb, 0, 'f', 2).arg(after.restDb, 0, 'f', 2);
        QVERIFY2(before.restDb - after.restDb >= 10, qPrintable(figures));
        QVERIFY2(std::abs(after.toneDb - before.toneDb) <= 1, qPrintable(figures));
        QCOMPARE(st.engine, 1);
        QCOMPARE(st.latencyMs, 20);
    }

    void offPassesTheBlock()
    {
        tdxnoise_state *h = tdxnoise_create();
        QVERIFY(h);
        tdxnoise_set_level(h, 0);
        const Signal sig = makeSignal(20, 440, 0.3, 0.01);
        std::vector<float> in(sig.tone.size());
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = sig.tone[i] + sig.noise[i];
        in[5] = 1.5f;
        const std::vector<float> out = run(h, in);
        in[5] = 1.0f;
        QVERIFY(out == in);
        tdxnoise_status st;
        tdxnoise_get_status(h, &st);
        QCOMPARE(st.engine, 0);
        QCOMPARE(st.effective, 0);

        // In 16-bit scale the way back is times 32767: full scale comes back one step lower.
        std::vector<float> block(kFrame, 32768.0f);
        tdxnoise_process_s16(h, block.data());
        QCOMPARE(block[0], 32767.0f);
        tdxnoise_destroy(h);
    }

    void levelOutsideTheRangeIsAuto_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("stored");
        QTest::newRow("low") << 1 << 1;
        QTest::newRow("high") << 3 << 3;
        QTest::newRow("negative") << -3 << 4;
        QTest::newRow("too large") << 7 << 4;
    }

    void levelOutsideTheRangeIsAuto()
    {
        QFETCH(int, given);
        QFETCH(int, stored);
        tdxnoise_state *h = tdxnoise_create();
        QVERIFY(h);
        tdxnoise_set_level(h, given);
        tdxnoise_status st;
        tdxnoise_get_status(h, &st);
        QCOMPARE(st.level, stored);
        tdxnoise_destroy(h);
    }

    // A block of garbage comes out as valid audio and does not spoil the blocks after it.
    void badSamplesNeverComeOut_data()
    {
        QTest::addColumn<float>("bad");
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<float>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<float>::infinity();
        QTest::newRow("far out of range") << 1e30f;
    }

    void badSamplesNeverComeOut()
    {
        QFETCH(float, bad);
        tdxnoise_state *h = tdxnoise_create();
        QVERIFY(h);
        tdxnoise_set_level(h, 4);
        const Signal sig = makeSignal(400, 1000, 0.1, 0.01);
        std::vector<float> in(sig.tone.size());
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = sig.tone[i] + sig.noise[i];
        for (size_t i = 50 * kFrame; i < 51 * kFrame; ++i)
            in[i] = bad;
        const std::vector<float> out = run(h, in);
        for (float v : out)
            QVERIFY2(std::isfinite(v) && std::abs(v) <= 1.0f, qPrintable(QString::number(v)));
        tdxnoise_status st;
        tdxnoise_get_status(h, &st);
        tdxnoise_destroy(h);
        // The level analysis came through: a floor near the tone's level, a limit in its range.
        QVERIFY2(st.noiseFloorDb > -60 && st.noiseFloorDb < -10, qPrintable(QString::number(st.noiseFloorDb)));
        QVERIFY2(st.attenDb >= 10 && st.attenDb <= 100, qPrintable(QString::number(st.attenDb)));
        // Still suppressing afterwards.
        const size_t from = 200 * kFrame;
        std::vector<float> noisyTail(in.begin(), in.end());
        QVERIFY(splitTone(noisyTail, from, 1000).restDb - splitTone(out, from, 1000).restDb >= 10);
    }

    void nullHandleIsHarmless()
    {
        float block[kFrame] = {};
        tdxnoise_process(nullptr, block);
        tdxnoise_process_s16(nullptr, block);
        tdxnoise_set_level(nullptr, 2);
        tdxnoise_destroy(nullptr);
        tdxnoise_status st;
        st.engine = 9;
        tdxnoise_get_status(nullptr, &st);
        QCOMPARE(st.engine, 0);
        QCOMPARE(QString::fromLatin1(tdxnoise_version()), QStringLiteral("rnnoise 0.2"));
    }

    // The self-test's recording: its noise has the asked RMS, and the first second is noise only.
    void testSignal()
    {
        std::vector<float> v(48000);
        tdxnoise_test_signal(v.data(), int32_t(v.size()), -40.0);
        double sum = 0;
        for (const float x : v)
            sum += double(x) * x;
        QVERIFY(std::abs(10 * std::log10(sum / v.size()) - -40.0) < 0.2);
        tdxnoise_test_signal(nullptr, 48000, -40.0);
    }

    void noiseCut_data()
    {
        QTest::addColumn<double>("gain");
        QTest::addColumn<int>("delay");
        QTest::addColumn<double>("cut");
        QTest::newRow("unchanged") << 1.0 << 0 << 0.0;
        QTest::newRow("ten times quieter") << 0.1 << 0 << 20.0;
        QTest::newRow("negative delay") << 0.1 << -1 << 0.0;
    }

    void noiseCut()
    {
        QFETCH(double, gain);
        QFETCH(int, delay);
        QFETCH(double, cut);
        std::vector<float> in(288000), out(288000);
        tdxnoise_test_signal(in.data(), int32_t(in.size()), -30.0);
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = float(in[i] * gain);
        QVERIFY(std::abs(tdxnoise_test_noise_cut(in.data(), out.data(), int32_t(in.size()), delay) - cut) < 0.01);
        QCOMPARE(tdxnoise_test_noise_cut(nullptr, out.data(), 288000, 0), 0.0);
    }

    // A delay past the end counts only what stays inside: 4400 samples of the last window.
    void noiseCutStopsAtTheEnd()
    {
        std::vector<float> in(288000, 1.0f), out(288000, 1.0f);
        for (size_t i = 273600 + 10000; i < out.size(); ++i)
            out[i] = 0.5f;
        // Windows one to three compare 1 with 1; the last compares 4400 samples of 1 with 0.5.
        const double ein = 3 * 12000.0 + 4400.0;
        const double eout = 3 * 12000.0 + 4400.0 * 0.25;
        const double expected = 10 * std::log10(ein + 1e-12) - 10 * std::log10(eout + 1e-12);
        QVERIFY(std::abs(tdxnoise_test_noise_cut(in.data(), out.data(), 288000, 10000) - expected) < 1e-6);
    }

    // RNNoise passes its own test; a short buffer only shortens the text.
    void selfTest()
    {
        char text[1024];
        QCOMPARE(tdxnoise_selftest(text, int32_t(sizeof text)), 1);
        const QString report = QString::fromUtf8(text);
        QVERIFY2(report.startsWith(QLatin1String("noise self-test: rnnoise medium - noise cut ")), text);
        QVERIFY2(report.contains(QLatin1String("\nnoise self-test: rnnoise high - noise cut ")), text);
        char tiny[16];
        QCOMPARE(tdxnoise_selftest(tiny, int32_t(sizeof tiny)), 1);
        QCOMPARE(std::strlen(tiny), size_t(15));
        QCOMPARE(tdxnoise_selftest(nullptr, 0), 1);
    }
};

QTEST_APPLESS_MAIN(TstTdxNoise)
#include "tst_tdxnoise.moc"
