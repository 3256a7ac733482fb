// The noise hook with the deep filter's worker: the models found through TANDRO_NOISE_MODELS_DIR
// (generated, with the real ones' inputs and outputs), loaded and calibrated on the worker's
// thread; a mono microphone then runs on the deep filter, and RNNoise chosen in the settings
// takes the microphone back. The offline self-test runs the same models on the test recording
// with a pipeline of its own, and says why when it cannot.
#include "AuDeepFilter.h"
#include "AuNoiseStatus.h"
#include "AudioDeviceManager.h"
#include "LogTail.h"
#include "MtAudioFx.h"
#include "MtNoiseProcessor.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "fake/FakeMediaDevices.h"
#include "tdxdf.h"
#include "tdxnoise.h"

#include <QtTest>

#include <QTemporaryDir>

#include <cmath>
#include <numbers>

using namespace tandro::room;

namespace {

MtAudioPrefs prefs(const QString &engine)
{
    MtAudioPrefs p;
    p.nsLevel = 3;
    p.noiseEngine = engine;
    return p;
}

} // namespace

class TstMtDeepFilter : public QObject
{
    Q_OBJECT

    FakeMediaDevices devices;
    uint64_t phase = 0;

    // Blocks of a voice-like tone through the hook, as the room client's audio thread hands
    // them on, at about the real pace so that the worker answers in time.
    void speak(MtNoiseProcessor &hook, int blocks)
    {
        AudioBlock block;
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < 480; ++i, ++phase)
                block.buffer().channel(0)[i] =
                    float(0.1 * 32768 * std::sin(2 * std::numbers::pi * 300 * double(phase) / 48000));
            hook.process(block.buffer());
            QTest::qWait(2);
        }
    }

    // The engine now producing the microphone's output, from the status line.
    static QString activeEngine(MtNoiseProcessor &hook)
    {
        hook.drainNotes();
        QCoreApplication::processEvents();
        return AuNoiseStatus::last();
    }

private slots:
    void initTestCase()
    {
        qputenv("TANDRO_NOISE_MODELS_DIR", TANDRO_DF_MODELS);
        qunsetenv("TANDRO_NS_ENGINE");
    }

    // On a Low-tier computer the automatic choice keeps RNNoise; DeepFilterNet chosen in the
    // settings loads it after all, and RNNoise chosen next takes the microphone back.
    void chosenInTheSettings()
    {
        LogTail log;
        AudioDeviceManager audio(devices);
        MtNoiseProcessor &hook = MtNoiseProcessor::shared();
        hook.setTier(0);
        hook.newSession();
        hook.apply(prefs(QString()), audio);
        QVERIFY2(AuDeepFilter::shared().note().startsWith(QStringLiteral("skipped - perf tier low")),
                 qPrintable(AuDeepFilter::shared().note()));
        hook.initialize(48000, 1);
        speak(hook, 30);
        QTRY_VERIFY_WITH_TIMEOUT(activeEngine(hook).startsWith(QStringLiteral("Active: RNNoise (light AI)")), 10000);

        choose(hook, audio, QStringLiteral("deepfilternet"));
        QCOMPARE(AuDeepFilter::modelFolder(), QStringLiteral(TANDRO_DF_MODELS));
        QTRY_VERIFY_WITH_TIMEOUT(AuDeepFilter::shared().loaded(), 60000);
        QVERIFY(tdxdf_link_ready(AuDeepFilter::shared().link()));
        QVERIFY2(!log.lines().filter(QStringLiteral("ns: deepfilternet ok - DeepFilterNet3 LL")).isEmpty(),
                 qPrintable(log.lines().join(u'\n')));
        speak(hook, 120);
        QTRY_VERIFY_WITH_TIMEOUT(activeEngine(hook).startsWith(QStringLiteral("Active: DeepFilterNet (AI)")), 10000);
        QCOMPARE(hook.lastEngine(), 2);
        QVERIFY(AuDeepFilter::shared().statsText().startsWith(QStringLiteral("dfn late ")));

        // RNNoise chosen: the ring comes off the engine, which switches back; and on again.
        choose(hook, audio, QStringLiteral("rnnoise"));
        speak(hook, 30);
        QTRY_VERIFY_WITH_TIMEOUT(activeEngine(hook).startsWith(QStringLiteral("Active: RNNoise (light AI)")), 10000);
        choose(hook, audio, QStringLiteral("deepfilternet"));
        speak(hook, 30);
        QTRY_VERIFY_WITH_TIMEOUT(activeEngine(hook).startsWith(QStringLiteral("Active: DeepFilterNet (AI)")), 10000);
        SettingsStore::shared().set(QStringLiteral("audio.noiseEngine"), std::nullopt);
        hook.release();
        MtAudioPrefs off;
        off.nsLevel = 0;
        hook.apply(off, audio);
    }

    void offlineSelfTest_data()
    {
        QTest::addColumn<QString>("files"); // which of the generated models the folder holds
        QTest::addColumn<bool>("brokenEncoder");
        QTest::addColumn<QString>("deepLine"); // what the report says of the deep filter
        QTest::newRow("all three") << QStringLiteral("enc erb_dec df_dec") << false << QString();
        QTest::newRow("no deep-filter decoder")
            << QStringLiteral("enc erb_dec") << false
            << QStringLiteral("noise self-test: deepfilternet not loaded (model files missing - ");
        QTest::newRow("an encoder that is not a model")
            << QStringLiteral("enc erb_dec df_dec") << true << QStringLiteral("noise self-test: deepfilternet FAILED (");
    }

    void offlineSelfTest()
    {
        QFETCH(QString, files);
        QFETCH(bool, brokenEncoder);
        QFETCH(QString, deepLine);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString &part : files.split(u' ')) {
            const QString name = QStringLiteral("dfn3_ll_%1.onnx").arg(part);
            if (brokenEncoder && part == u"enc") {
                QFile bad(dir.filePath(name));
                QVERIFY(bad.open(QIODevice::WriteOnly));
                bad.write("not a model");
            } else {
                QVERIFY(QFile::copy(QStringLiteral(TANDRO_DF_MODELS "/") + name, dir.filePath(name)));
            }
        }
        qputenv("TANDRO_NOISE_MODELS_DIR", dir.path().toUtf8());
        const bool liveReady = tdxdf_link_ready(AuDeepFilter::shared().link()) != 0;
        const QString liveNote = AuDeepFilter::shared().note();
        const QString report = MtNoiseProcessor::selfTest(AuDeepFilter::shared());
        qputenv("TANDRO_NOISE_MODELS_DIR", TANDRO_DF_MODELS);
        qInfo().noquote() << report;
        QStringList lines = report.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 4, qPrintable(report));
        QVERIFY(lines[0].startsWith(QLatin1String("noise self-test: rnnoise medium - noise cut ")));
        QVERIFY(lines[1].startsWith(QLatin1String("noise self-test: rnnoise high - noise cut ")));
        // Last: the live worker's own state, which the offline pass leaves alone.
        QCOMPARE(lines.last(), QStringLiteral("noise self-test: deepfilternet ") + liveNote);
        QCOMPARE(AuDeepFilter::shared().note(), liveNote);
        QCOMPARE(tdxdf_link_ready(AuDeepFilter::shared().link()) != 0, liveReady);
        // Between them the deep filter's offline lines (RNNoise's verdict may come first: its cost
        // step-down can cut its noise cut on a loaded machine).
        lines = lines.mid(2, lines.size() - 3).filter(QRegularExpression(QStringLiteral("^noise self-test: deepfilternet ")));
        if (!deepLine.isEmpty()) {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith(deepLine), qPrintable(lines[0]));
            return;
        }
        // Both settings ran the whole recording: a noise cut and a cost per 10 ms block each.
        QCOMPARE(lines.size(), 2);
        const QRegularExpression form(QStringLiteral(
            "^noise self-test: deepfilternet (\\w+) - noise cut (-?[0-9]+\\.[0-9]) dB, ([0-9]+\\.[0-9]{3}) ms/frame, "
            "latency 10 ms \\(\\+20 ms hand-off when live\\)$"));
        const char *names[] = {"medium", "high"};
        for (int i = 0; i < 2; ++i) {
            const auto m = form.match(lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
            QCOMPARE(m.captured(1), QLatin1String(names[i]));
            QVERIFY(std::isfinite(m.captured(2).toDouble()));
            QVERIFY2(m.captured(3).toDouble() > 0, qPrintable(lines[i]));
        }
    }

private:
    static void choose(MtNoiseProcessor &hook, AudioDeviceManager &audio, const QString &engine)
    {
        SettingsStore::shared().set(QStringLiteral("audio.noiseEngine"), QJsonValue(engine));
        hook.apply(prefs(engine), audio);
    }
};

TANDRO_TEST_MAIN_CORE(TstMtDeepFilter)
#include "tst_mt_deepfilter.moc"
