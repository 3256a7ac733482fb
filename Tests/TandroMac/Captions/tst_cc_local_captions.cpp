#include "CcLocalCaptions.h"
#include "CcWhisperEngine.h"
#include "TestEnv.h"

#include "../Segment/LogSince.h"

#include "AudioBuffer.h"
#include "AudioDeviceManager.h"
#include "fake/FakeMediaDevices.h"

#include <QSignalSpy>
#include <QTest>

#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <numbers>

// The on-device recogniser on the microphone tap: generated speech-like audio through the
// audio device manager's local renderers, cut into phrases and transcribed by the whisper
// engine with a generated model, arrives as phrases on the main thread.

namespace {

// 10 ms blocks of silence and of a 300 Hz tone at about -10 dBFS, as the microphone hands them on.
void speak(tandro::room::AudioDeviceManager &audio, double silenceS, double toneS, double afterS)
{
    tandro::room::AudioBlock block(1);
    long n = 0;
    auto push = [&](double seconds, bool tone) {
        for (int b = 0; b < int(seconds * 100); ++b) {
            float *x = block.buffer().channel(0);
            for (int i = 0; i < 480; ++i, ++n)
                x[i] = tone ? float(0.45 * std::sin(2 * std::numbers::pi * 300 * double(n) / 48000)) : 0.0f;
            audio.renderLocal(block.buffer());
        }
    };
    push(silenceS, false);
    push(toneS, true);
    push(afterS, false);
}

} // namespace

class TstCcLocalCaptions : public QObject
{
    Q_OBJECT

private slots:
    void phrasesFromTheMicrophone()
    {
        tandro::room::FakeMediaDevices devices;
        tandro::room::AudioDeviceManager audio(devices);
        CcLocalCaptions local(audio);
        QSignalSpy phrases(&local, &CcLocalCaptions::phrase);
        QVERIFY2(local.start(QStringLiteral(CC_SERVED_MODEL), QStringLiteral("en")), qPrintable(local.error()));
        QVERIFY(local.running());
        speak(audio, 1.0, 2.0, 1.5);
        QVERIFY(phrases.wait(60000));
        QCOMPARE(phrases.size(), 1);
        QVERIFY(!phrases.first().at(0).toString().isEmpty()); // gibberish from random weights, but text
        QCOMPARE(phrases.first().at(1).toString(), QStringLiteral("en"));
        const CcRunStatus during = local.status();
        QVERIFY(during.wanted);
        QVERIFY(during.ready);
        QCOMPARE(during.phrases, 1);
        QCOMPARE(during.skipped, 0);
        QVERIFY2(during.lastAudioSec >= 1.5 && during.lastAudioSec <= 4.5,
                 qPrintable(QString::number(during.lastAudioSec)));
        local.stop();
        QVERIFY(!local.running());
        QCOMPARE(local.status(), CcRunStatus{});
    }

    void stopDuringATranscriptionEndsIt()
    {
        tandro::room::FakeMediaDevices devices;
        tandro::room::AudioDeviceManager audio(devices);
        CcLocalCaptions local(audio);
        QVERIFY(local.start(QStringLiteral(CC_SERVED_MODEL), QString()));
        speak(audio, 0.5, 14.5, 0.0); // cut at 14 s: a long phrase goes to the engine
        local.stop();                 // joins the worker; the abort flag ends the engine's work
        QVERIFY(!local.running());
    }

    void modelThatDoesNotLoad()
    {
        tandro::room::FakeMediaDevices devices;
        tandro::room::AudioDeviceManager audio(devices);
        CcLocalCaptions local(audio);
        LogSince log;
        log.mark();
        QVERIFY(!local.start(QStringLiteral("/nonexistent/model.bin"), QString()));
        QCOMPARE(local.error(), QStringLiteral("The speech model could not be loaded."));
        QVERIFY(!local.running());
        QVERIFY(local.status().wanted);
        QVERIFY(!local.status().ready);
        QCOMPARE(log.lines(QStringLiteral("local captions: the engine could not open the model (error -2)")), 1);
        QCOMPARE(log.lines(QStringLiteral("local captions: model.bin could not be loaded")), 1);
    }

    // No audio reaches the runner: once the clock has moved more than 8 s it says so, once.
    void silentMicrophoneIsLogged()
    {
        tandro::room::FakeMediaDevices devices;
        tandro::room::AudioDeviceManager audio(devices);
        std::atomic<double> now{100.0};
        CcLocalCaptions local(audio, [&now] { return now.load(); });
        LogSince log;
        log.mark();
        const QString warning = QStringLiteral("no microphone audio has reached the on-device engine for 8 seconds");
        QVERIFY2(local.start(QStringLiteral(CC_SERVED_MODEL), QString()), qPrintable(local.error()));
        QCOMPARE(log.lines(QStringLiteral("local captions: ggml-random-test.bin loaded in")), 1);
        QVERIFY(TestEnv::waitFor([&] { return local.status().ready; }, 10000)); // listening since 100 s
        now = 108.5;
        QVERIFY(TestEnv::waitFor([&] { return log.lines(warning) == 1; }, 10000));
        QVERIFY(local.status().ready);
        local.stop();
    }

    void engineOpen_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // written first unless null
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("code");
        QTest::newRow("the generated model") << QStringLiteral(CC_SERVED_MODEL) << QByteArray() << true << 0;
        QTest::newRow("missing") << QStringLiteral("missing.bin") << QByteArray() << false << -2;
        QTest::newRow("not a model") << QStringLiteral("empty.bin") << QByteArray("") << false << -3;
    }

    void engineOpen()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, opens);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString path = QDir::isAbsolutePath(file) ? file : dir.filePath(file);
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        CcWhisperEngine *engine = CcSpeech::engine();
        QVERIFY(engine);
        LogSince log;
        log.mark();
        QCOMPARE(engine->open(path), opens);
        QCOMPARE(engine->isOpen(), opens);
        QCOMPARE(log.lines(QStringLiteral("local captions: the engine could not open the model (error %1)").arg(code)),
                 opens ? 0 : 1);
        engine->close();
        QVERIFY(!engine->isOpen());
    }

    // A stop asked for while the engine works ends the phrase without text; asked for before, the
    // engine does not start.
    void engineStopRequests_data()
    {
        QTest::addColumn<int>("answersFalse"); // how many times shouldAbort says no before yes
        QTest::addColumn<bool>("result");
        QTest::newRow("never asked to stop") << -1 << true;
        QTest::newRow("asked before it starts") << 0 << false;
        QTest::newRow("asked while it works") << 1 << false;
    }

    void engineStopRequests()
    {
        QFETCH(int, answersFalse);
        QFETCH(bool, result);
        CcWhisperEngine *engine = CcSpeech::engine();
        QVERIFY(engine);
        QVERIFY(engine->open(QStringLiteral(CC_SERVED_MODEL)));
        std::vector<float> pcm(16000 * 28); // long enough for the watcher to ask while the engine works
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = float(0.4 * std::sin(2 * std::numbers::pi * 300 * double(i) / 16000));
        std::atomic<int> asked{0};
        const auto heard = engine->transcribe(pcm.data(), qint64(pcm.size()), QStringLiteral("en"), 2,
                                              [&] { return answersFalse >= 0 && asked.fetch_add(1) >= answersFalse; });
        engine->close();
        QCOMPARE(heard.has_value(), result);
        if (heard)
            QCOMPARE(heard->language, QStringLiteral("en"));
    }
};

TANDRO_TEST_MAIN_CORE(TstCcLocalCaptions)
#include "tst_cc_local_captions.moc"
