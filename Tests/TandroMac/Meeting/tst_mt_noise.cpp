// The noise hook between the room client's audio thread and the main thread.
#include "AudioDeviceManager.h"
#include "fake/FakeMediaDevices.h"
#include "MtAudioFx.h"
#include "AuDeepFilter.h"
#include "MtNoiseProcessor.h"
#include "SettingsStore.h"
#include "AuNoiseStatus.h"
#include "LogTail.h"
#include "TestEnv.h"
#include "tdxnoise.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

#include <cmath>
#include <numbers>
#include <random>
#include <thread>

using namespace tandro::room;

namespace {

// A noisy 1 kHz tone in 16-bit scale, block by block.
void fillNoisy(AudioBuffer &b, uint64_t &phase, std::mt19937 &rng)
{
    std::normal_distribution<double> white(0.0, 0.01 * 32768);
    for (int i = 0; i < b.frames; ++i, ++phase)
        b.channel(0)[i] = float(0.1 * 32768 * std::sin(2 * std::numbers::pi * 1000 * double(phase) / 48000) + white(rng));
}

// A microphone that keeps sending the noisy tone, one block after another, from its own seed.
struct NoisyMic
{
    explicit NoisyMic(unsigned seed, int frames = AudioBuffer::kFrames) : rng(seed) { block.buffer().frames = frames; }

    // The next block, filled.
    AudioBuffer &next()
    {
        fillNoisy(block.buffer(), phase, rng);
        return block.buffer();
    }
    // `blocks` blocks through `hook`.
    void feed(MtNoiseProcessor &hook, int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            hook.process(next());
    }

    AudioBlock block;
    uint64_t phase = 0;
    std::mt19937 rng;
};

// The engines' clock: each reading a step later, so each block costs one step.
std::atomic<int64_t> g_stepNs{0};
std::atomic<int64_t> g_nowNs{0};
int64_t steppingClock()
{
    return g_nowNs += g_stepNs.load();
}

QStringList micLines(const LogTail &tail)
{
    QStringList out;
    for (const QString &line : tail.lines())
        if (line.startsWith(QLatin1String("mic: ")))
            out.append(line);
    return out;
}

MtAudioPrefs prefsAt(int level)
{
    MtAudioPrefs p;
    p.nsLevel = level;
    return p;
}

// The columns of a table of microphone settings: voice mode, suppression level, own engine usable.
void addPrefsColumns()
{
    QTest::addColumn<int>("voiceMode");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("ownNoise");
}

// The settings of the current row of such a table.
MtAudioPrefs fetchedPrefs()
{
    QFETCH(int, voiceMode);
    QFETCH(int, level);
    QFETCH(bool, ownNoise);
    MtAudioPrefs p = prefsAt(level);
    p.voiceMode = voiceMode;
    p.ownNoise = ownNoise;
    return p;
}

} // namespace

class TstMtNoise : public QObject
{
    Q_OBJECT

    FakeMediaDevices devices;
    std::unique_ptr<AudioDeviceManager> audio;

    // The shared hook at level high for a new meeting, started on mono blocks at `rate`.
    MtNoiseProcessor &startedHook(int rate)
    {
        MtNoiseProcessor &hook = MtNoiseProcessor::shared();
        hook.newSession();
        hook.apply(prefsAt(3), *audio);
        hook.initialize(rate, 1);
        return hook;
    }

private slots:
    // The engines' cost is not what is tested here: a clock that stands still.
    void initTestCase() { tdxnoise_set_clock(steppingClock); }
    void init() { audio = std::make_unique<AudioDeviceManager>(devices); }
    void cleanup()
    {
        MtNoiseProcessor::shared().apply(prefsAt(0), *audio);
        audio.reset();
    }

    void installsOnlyWhenAsked_data()
    {
        addPrefsColumns();
        QTest::addColumn<bool>("installed");
        QTest::newRow("standard, high") << 0 << 3 << true << true;
        QTest::newRow("standard, off") << 0 << 0 << true << false;
        QTest::newRow("original sound") << 1 << 3 << true << false;
        QTest::newRow("own engine unusable") << 0 << 3 << false << false;
    }

    void installsOnlyWhenAsked()
    {
        QFETCH(bool, installed);
        const MtAudioPrefs p = fetchedPrefs();
        MtNoiseProcessor &hook = MtNoiseProcessor::shared();
        hook.apply(p, *audio);
        QCOMPARE(audio->capturePostProcessor() == &hook, installed);
    }

    // Turning the engine off leaves a hook that is not ours in place.
    void leavesAForeignHook()
    {
        MtNoiseProcessor &hook = MtNoiseProcessor::shared();
        hook.apply(prefsAt(3), *audio);
        MtNoiseProcessor other(AuDeepFilter::shared(), SettingsStore::shared());
        audio->setCapturePostProcessor(&other);
        hook.apply(prefsAt(0), *audio);
        QCOMPARE(audio->capturePostProcessor(), &other);
        audio->setCapturePostProcessor(nullptr);
    }

    void processesAndPassesWhileTheMainThreadHoldsTheLock()
    {
        MtNoiseProcessor &hook = startedHook(48000);
        NoisyMic mic(3);
        mic.feed(hook, 100);
        QCOMPARE(hook.frames(), qint64(100));

        AudioBuffer &block = mic.next();
        AudioBlock before;
        before.copyFrom(block);
        {
            auto held = hook.holdLock();
            // The audio thread's call returns without waiting and leaves the block alone.
            std::thread audioThread([&] { hook.process(block); });
            audioThread.join();
        }
        QVERIFY(std::equal(block.channel(0), block.channel(0) + 480, before.buffer().channel(0)));
        QCOMPARE(hook.frames(), qint64(100));

        // Free again: the same block is changed.
        hook.process(block);
        QVERIFY(!std::equal(block.channel(0), block.channel(0) + 480, before.buffer().channel(0)));
        QCOMPARE(hook.frames(), qint64(101));
        hook.release();
    }

    void wrongFormatPassesAndIsRecorded_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("frames");
        QTest::newRow("44.1 kHz") << 44100 << 480;
        QTest::newRow("441-sample blocks") << 48000 << 441;
    }

    void wrongFormatPassesAndIsRecorded()
    {
        QFETCH(int, rate);
        QFETCH(int, frames);
        MtNoiseProcessor &hook = startedHook(rate);
        NoisyMic mic(3, frames);
        AudioBuffer &block = mic.next();
        AudioBlock before;
        before.copyFrom(block);
        hook.process(block);
        QVERIFY(std::equal(block.channel(0), block.channel(0) + frames, before.buffer().channel(0)));
        QVERIFY(hook.wrongRate());
        QCOMPARE(hook.frames(), qint64(0));
        hook.release();
        // The next meeting tries again.
        hook.newSession();
        QVERIFY(!hook.wrongRate());
    }

    // The status line is broadcast on the main thread, and only when it changed.
    void statusPostsOnlyChanges()
    {
        QStringList heard;
        QObject context;
        QObject::connect(&AuNoiseStatus::notices(), &AuNoiseNotices::changed, &context, [&](const QString &text) {
            // Earlier tests' posts may still be queued.
            if (text.startsWith(QLatin1String("status ")))
                heard << text;
        });
        for (const char *text : {"status A", "status A", "status B", "status A"})
            AuNoiseStatus::post(QString::fromLatin1(text));
        QVERIFY(heard.isEmpty());
        QTRY_COMPARE(heard, (QStringList{"status A", "status B", "status A"}));
    }

    void activeText_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("effective");
        QTest::addColumn<QString>("text");
        QTest::newRow("high") << 1 << 3 << 3 << "Active: RNNoise (light AI) \u00b7 level high \u00b7 0.3 ms CPU per 10 ms";
        QTest::newRow("auto at medium") << 1 << 4 << 2
                                        << "Active: RNNoise (light AI) \u00b7 level auto \u2192 medium \u00b7 0.3 ms CPU per 10 ms";
        QTest::newRow("deepfilternet") << 2 << 1 << 1 << "Active: DeepFilterNet (AI) \u00b7 level low \u00b7 0.3 ms CPU per 10 ms";
    }

    void activeText()
    {
        QFETCH(int, engine);
        QFETCH(int, requested);
        QFETCH(int, effective);
        QFETCH(QString, text);
        QCOMPARE(AuNoiseStatus::activeText(engine, requested, effective, 0.26), text);
    }

    // What the hook says once a second: the engine at work, or why the system's processing is used.
    void statusLineFollowsTheHook_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("text");
        QTest::newRow("running") << 48000 << 480 << "Active: RNNoise (light AI) \u00b7 level high \u00b7 ";
        QTest::newRow("44.1 kHz") << 44100 << 480
                                  << "Using standard processing: the microphone path runs at 44100 Hz (the noise engine "
                                     "needs 48000)";
        QTest::newRow("441-sample blocks") << 48000 << 441
                                           << "Using standard processing: the microphone path gives frames of 441 "
                                              "samples (the noise engine needs 480)";
    }

    void statusLineFollowsTheHook()
    {
        QFETCH(int, rate);
        QFETCH(int, frames);
        QFETCH(QString, text);
        MtNoiseProcessor &hook = startedHook(rate);
        NoisyMic(5, frames).feed(hook, 20);
        hook.drainNotes();
        QVERIFY2(AuNoiseStatus::last().startsWith(text), qPrintable(AuNoiseStatus::last()));
        hook.release();
        QCOMPARE(AuNoiseStatus::last(), QStringLiteral("Starts when the microphone is in use."));
    }

    // DeepFilterNet chosen by name on a computer without its models: RNNoise runs, and the status
    // line says why.
    void aChosenDeepFilterWithoutItsModelsSaysWhy()
    {
        QTemporaryDir empty;
        qputenv("TANDRO_NOISE_MODELS_DIR", empty.path().toUtf8());
        qputenv("TANDRO_NS_ENGINE", "deepfilternet");
        auto restore = qScopeGuard([] {
            qunsetenv("TANDRO_NS_ENGINE");
            qunsetenv("TANDRO_NOISE_MODELS_DIR");
        });
        MtNoiseProcessor &hook = startedHook(48000);
        NoisyMic(5, 480).feed(hook, 20);
        hook.drainNotes();
        const QString line = AuNoiseStatus::last();
        QVERIFY2(line.startsWith(QStringLiteral("Active: RNNoise (light AI)")), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral(" (DeepFilterNet's model files are not installed)")), qPrintable(line));
        hook.release();
    }

    // Blocks of 3.5 ms: within the budget of Mid and High, over the Low tier's 2.5 ms, where the
    // engine steps down to nothing after its grace window and says why.
    void lowTierStepsDownSooner_data()
    {
        QTest::addColumn<int>("tier");
        QTest::addColumn<bool>("steppedDown");
        QTest::newRow("Low") << 0 << true;
        QTest::newRow("Mid") << 1 << false;
    }

    void lowTierStepsDownSooner()
    {
        QFETCH(int, tier);
        QFETCH(bool, steppedDown);
        MtNoiseProcessor &hook = MtNoiseProcessor::shared();
        hook.setTier(tier);
        g_stepNs = 3'500'000;
        auto restore = qScopeGuard([&] {
            g_stepNs = 0;
            hook.setTier(-1);
        });
        hook.newSession();
        hook.apply(prefsAt(3), *audio);
        hook.initialize(48000, 1);
        LogTail tail;
        NoisyMic(7).feed(hook, 450);
        hook.drainNotes();
        QCOMPARE(hook.steppedDown(), steppedDown);
        const QString fallBack = QStringLiteral("mic: Tandro noise suppression stepped down (average 3.5 ms a frame) - "
                                                "the system's suppressor takes over for this meeting");
        QCOMPARE(micLines(tail).contains(fallBack), steppedDown);
        if (steppedDown)
            QCOMPARE(AuNoiseStatus::last(),
                     QStringLiteral("Using standard processing: the noise engine needed too much CPU (average 3.5 ms a "
                                    "frame)"));
        hook.release();
    }

    // The engine's line is written when the engine, a level or the rounded limit changes, not
    // for a change of cost alone.
    void engineLineOnEachChange()
    {
        // A hook of its own: the line written last is kept for the whole run.
        MtNoiseProcessor hook(AuDeepFilter::shared(), SettingsStore::shared());
        hook.newSession();
        hook.apply(prefsAt(3), *audio);
        hook.initialize(48000, 1);
        LogTail tail;
        NoisyMic mic(9);
        const auto run = [&](int blocks) {
            mic.feed(hook, blocks);
            hook.drainNotes();
        };
        const auto engineLines = [&] {
            QStringList out;
            for (const QString &line : micLines(tail))
                if (line.startsWith(QLatin1String("mic: noise engine ")))
                    out.append(line);
            return out;
        };
        run(50);
        QStringList lines = engineLines();
        QCOMPARE(lines.size(), 1);
        const QRegularExpression form(
            QStringLiteral(R"(^mic: noise engine rnnoise, level high -> high, limit -?\d+ dB, \d+\.\d\d ms/frame, )"
                           R"(latency 20 ms, background -?\d+ dBFS$)"));
        QVERIFY2(form.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        run(50);
        QCOMPARE(engineLines().size(), 1);
        hook.apply(prefsAt(1), *audio);
        run(50);
        lines = engineLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].startsWith(QLatin1String("mic: noise engine rnnoise, level low -> low, limit ")),
                 qPrintable(lines[1]));
        hook.release();
        hook.apply(prefsAt(0), *audio);
    }

    void engineLine_data()
    {
        addPrefsColumns();
        QTest::addColumn<bool>("hiFi");
        QTest::addColumn<QString>("line");
        QTest::newRow("own engine") << 0 << 3 << true << false
                                    << "noise suppression high (Tandro RNNoise, WebRTC echo cancellation), automatic gain on";
        QTest::newRow("after a step-down, low") << 0 << 1 << false << false
                                                << "noise suppression low (WebRTC software), automatic gain on";
        QTest::newRow("after a step-down, auto") << 0 << 4 << false << false
                                                 << "noise suppression auto (WebRTC software), automatic gain on";
        QTest::newRow("off") << 0 << 0 << true << false << "noise suppression off (none), automatic gain on";
        QTest::newRow("original sound, hi-fi") << 1 << 3 << true << true
                                               << "original sound (no noise suppression, no automatic gain, echo "
                                                  "cancellation off)";
    }

    void engineLine()
    {
        QFETCH(bool, hiFi);
        QFETCH(QString, line);
        MtAudioPrefs p = fetchedPrefs();
        p.hiFi = hiFi;
        QCOMPARE(p.engineLine(MtNoiseProcessor::shared()), line);
    }

    // The report the app's self-test prints: both RNNoise levels, the second engine's missing
    // models, and its live worker's state.
    void selfTestReport()
    {
        const QStringList lines = MtNoiseProcessor::selfTest(AuDeepFilter::shared()).split(u'\n', Qt::SkipEmptyParts);
        qInfo().noquote() << lines.join(u'\n');
        QVERIFY(lines.size() >= 4);
        QVERIFY(lines[0].startsWith(QLatin1String("noise self-test: rnnoise medium - noise cut ")));
        QVERIFY(lines[1].startsWith(QLatin1String("noise self-test: rnnoise high - noise cut ")));
        // RNNoise's verdict may follow on a loaded machine, where its cost step-down cuts its noise cut.
        const QStringList deep = lines.filter(QRegularExpression(QStringLiteral("^noise self-test: deepfilternet ")));
        QCOMPARE(deep.size(), 2);
        QVERIFY(deep[0].startsWith(QLatin1String("noise self-test: deepfilternet not loaded (model files missing")));
        QCOMPARE(deep[1], QStringLiteral("noise self-test: deepfilternet ") + AuDeepFilter::shared().note());
        QCOMPARE(lines.last(), deep[1]);
    }
};

TANDRO_TEST_MAIN_CORE(TstMtNoise)
#include "tst_mt_noise.moc"
