#include "CcLocalCaptions.h"
#include "TestEnv.h"

#include "AudioBuffer.h"
#include "AudioDeviceManager.h"
#include "fake/FakeMediaDevices.h"

#include <QSignalSpy>
#include <QTest>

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
        local.stop();
        QVERIFY(!local.running());
    }

    void stopDuringATranscriptionEndsIt()
    {
        tandro::room::FakeMediaDevices devices;
        tandro::room::AudioDeviceManager audio(devices);
        CcLocalCaptions local(audio);
        QVERIFY(local.start(QStringLiteral(CC_SERVED_MODEL), QString()));
        speak(audio, 0.5, 14.5, 0.0); // cut at 14 s: a long phrase goes to the engine
        local.stop(); // joins the worker; the abort flag ends the engine's work
        QVERIFY(!local.running());
    }

    void modelThatDoesNotLoad()
    {
        tandro::room::FakeMediaDevices devices;
        tandro::room::AudioDeviceManager audio(devices);
        CcLocalCaptions local(audio);
        QVERIFY(!local.start(QStringLiteral("/nonexistent/model.bin"), QString()));
        QCOMPARE(local.error(), QStringLiteral("On-device captions could not load the speech model."));
        QVERIFY(!local.running());
    }
};

TANDRO_TEST_MAIN_CORE(TstCcLocalCaptions)
#include "tst_cc_local_captions.moc"
