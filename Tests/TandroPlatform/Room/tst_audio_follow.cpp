// The microphone and the far end's playback follow the machine's devices: a private PulseAudio
// server with null sinks and sources stands in for the sound hardware, and the audio manager
// over GStreamer's device monitor has to move its streams when a default changes or the
// device in use is unplugged.
#include "AudioDeviceManager.h"
#include "LocalAudioTrack.h"
#include "MediaHooks.h"
#include "PulseRig.h"
#include "RemoteAudioTrack.h"
#include "TestEnv.h"

#include <QCoroTask>
#include <QTest>

#include <atomic>
#include <future>
#include <thread>

using namespace tandro::room;

namespace {

// Matches on the device id alone, the same key the default-device checks use.
bool listed(const std::vector<AudioDevice> &devices, const QString &id)
{
    return std::any_of(devices.begin(), devices.end(), [&](const AudioDevice &d) { return d.deviceId == id; });
}

// Holds the manager's hook lock from the main thread for as long as the test wants, by
// blocking in release() while the hook is swapped.
class HeldHook : public AudioPostProcessor
{
public:
    void initialize(int, int) override {}
    // Leaves a mark in the first sample, so a block the hook has processed can be told from one
    // that passed it by.
    void process(AudioBuffer &buffer) override { buffer.channel(0)[0] = 1234.0f; }
    void release() override
    {
        if (onRelease)
            onRelease();
    }
    // Runs inside release(), on whichever thread swaps the hook, and the swap cannot finish until
    // it returns. Left empty, release() does nothing.
    std::function<void()> onRelease;
};

} // namespace

// Qt Test runs init() and cleanup() around every data row, so each row gets its own server and
// devices and may unplug them without affecting the next. The pulse, devices and audio members
// come from PulseRig.
class TstAudioFollow : public QObject, private PulseRig
{
    Q_OBJECT

    QHash<QString, int> modules;

    // Carries out a "verb name" step from the data tables. "default-source micB" splits into the
    // verb and micB and becomes the pactl call "set-default-source micB"; "unplug micB" unloads
    // the module that made micB. An unknown verb returns false, which fails the calling test's
    // QVERIFY.
    bool action(const QString &what)
    {
        const QString verb = what.section(u' ', 0, 0);
        const QString name = what.section(u' ', 1, 1);
        if (verb == QLatin1String("default-source") || verb == QLatin1String("default-sink"))
            return pulse->pactl({QStringLiteral("set-") + verb, name}).first;
        // Unplugging needs the module index that init() stored under the device name; a name that
        // was never loaded yields -1.
        if (verb == QLatin1String("unplug"))
            return pulse->unload(modules.value(name, -1));
        return false;
    }

private slots:
    void init()
    {
        if (!PrivatePulse::installed())
            QSKIP("pulseaudio and pactl are not installed");
        QVERIFY(startPulse());
        // The index is stored and checked in one expression: a negative one means the module did
        // not load, others are kept for a later unplug.
        for (const QString &sink : {QStringLiteral("spkA"), QStringLiteral("spkB")})
            QVERIFY((modules[sink] = pulse->nullSink(sink)) >= 0);
        for (const QString &source : {QStringLiteral("micA"), QStringLiteral("micB")})
            QVERIFY((modules[source] = pulse->nullSource(source)) >= 0);
        QVERIFY(pulse->pactl({QStringLiteral("set-default-sink"), QStringLiteral("spkA")}).first);
        QVERIFY(pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("micA")}).first);
        // Device news arrives asynchronously, so the test waits until the manager's side knows
        // both B devices and has the A devices as defaults. Otherwise a row could start on the
        // wrong device, or take the setup's own changes for the one under test.
        QVERIFY(watchDevices([this] {
            return listed(devices->audioInputs(), QStringLiteral("micB")) &&
                   listed(devices->audioOutputs(), QStringLiteral("spkB")) &&
                   devices->defaultAudioInputId() == QLatin1String("micA") &&
                   devices->defaultAudioOutputId() == QLatin1String("spkA");
        }));
    }

    void cleanup()
    {
        stopPulse();
        // The indexes belong to the server just stopped and mean nothing to the next one.
        modules.clear();
    }

    void microphoneFollows_data()
    {
        // An empty "chosen" means no device is picked and the track follows the default; "change"
        // is a step for action(), and "expected" is the device in use afterwards.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the system's default changes") << QString() << "default-source micB" << "micB";
        QTest::newRow("the chosen one is unplugged") << "micB" << "unplug micB" << "micA";
        QTest::newRow("the chosen one stays through a default change") << "micB" << "default-source micA" << "micB";
        // Nothing is chosen here and micA, the default, vanishes, so micB is the remaining null
        // source to move to.
        QTest::newRow("the default in use is unplugged") << QString() << "unplug micA" << "micB";
    }

    void microphoneFollows()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        // The choice is made before the track exists, so its first opening must already use it.
        // With no choice, the first device has to be micA, the default set in init().
        if (!chosen.isEmpty())
            audio->setInputDevice({chosen, chosen});
        auto track = LocalAudioTrack::create(QStringLiteral("mic"), {}, *audio);
        QVERIFY(QCoro::waitFor(track->start()).has_value());
        const QString first = chosen.isEmpty() ? QStringLiteral("micA") : chosen;
        QCOMPARE(track->openedDeviceId(), first);
        // Comparing with a one-element list demands exactly one recording stream on the server, so
        // a second stream left open elsewhere would fail too.
        QVERIFY(TestEnv::waitFor([&] { return pulse->streamDevices(false) == QStringList{first}; }, 10000));

        QVERIFY(action(change));
        // The move is checked from both ends: first the device the track says it opened, then
        // where the server sees the stream. For "unplug micB" both must turn from micB to micA.
        QVERIFY2(TestEnv::waitFor([&] { return track->openedDeviceId() == expected; }, 10000),
                 qPrintable(track->openedDeviceId()));
        QVERIFY2(TestEnv::waitFor([&] { return pulse->streamDevices(false) == QStringList{expected}; }, 10000),
                 qPrintable(pulse->streamDevices(false).join(u',')));
        QVERIFY(QCoro::waitFor(track->stop()).has_value());
    }

    void playbackFollows_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the system's default changes") << QString() << "default-sink spkB" << "spkB";
        QTest::newRow("the chosen one is unplugged") << "spkB" << "unplug spkB" << "spkA";
        QTest::newRow("the chosen one stays through a default change") << "spkB" << "default-sink spkA" << "spkB";
    }

    void playbackFollows()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        if (!chosen.isEmpty())
            audio->setOutputDevice({chosen, chosen});
        RemoteAudioTrack far(QStringLiteral("far"), TrackSource::Microphone, *audio);
        QVERIFY(far.hasPlayout());
        AudioBlock block;
        // The speaker's stream exists once blocks flow.
        const auto playsOn = [&](const QString &sink) {
            // Every poll delivers another block, so the waiting itself keeps the playback fed both
            // before and after the device change.
            far.deliver(block.buffer());
            return pulse->streamDevices(true) == QStringList{sink};
        };
        const QString first = chosen.isEmpty() ? QStringLiteral("spkA") : chosen;
        QVERIFY(TestEnv::waitFor([&] { return playsOn(first); }, 10000));
        // Before anything changes, the manager's own idea of the playback device must agree with
        // the server's.
        QCOMPARE(audio->playoutDeviceId(), first);
        QVERIFY(action(change));
        // PulseAudio moves streams itself; other servers leave that to the client.
        QVERIFY2(TestEnv::waitFor([&] { return audio->playoutDeviceId() == expected; }, 10000),
                 qPrintable(audio->playoutDeviceId()));
        // The manager's id alone would not prove that sound goes there, so the server must also
        // show the single playback stream on the expected sink.
        QVERIFY2(TestEnv::waitFor([&] { return playsOn(expected); }, 10000),
                 qPrintable(pulse->streamDevices(true).join(u',')));
    }

    // A block that meets the main thread swapping the hook passes untouched instead of waiting.
    void captureNeverWaitsForTheMainThread()
    {
        // A manager of its own keeps the hook swap apart from the rig's audio manager; only the
        // device watcher is shared.
        AudioDeviceManager manager(*devices);
        HeldHook held;
        std::atomic<bool> passed{false};
        float first = 0;
        // While release() blocks the swap, a second thread sends a block starting with 7 through
        // processCapture(). If the block goes by untouched, 7 comes back; if the hook ran, it
        // would be 1234.
        held.onRelease = [&] {
            std::packaged_task<float()> block([&] {
                AudioBlock b;
                b.buffer().channel(0)[0] = 7.0f;
                manager.processCapture(b.buffer());
                return b.buffer().channel(0)[0];
            });
            auto done = block.get_future();
            std::thread capture(std::move(block));
            // Bounded: a capture thread that waits for the hook lock never gets past it here.
            const bool passedInTime = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            // Detached before the check, because destroying a joinable std::thread ends the
            // program, and joining a stuck one would hang. The future of a packaged_task does not
            // block when destroyed either.
            capture.detach();
            // A failure here returns only from the lambda, leaving "passed" false; the check after
            // the swap then ends the test itself.
            QVERIFY2(passedInTime, "the capture thread waited on the main thread's lock");
            first = done.get();
            passed = true;
        };
        manager.setCapturePostProcessor(&held);
        manager.captureStarted(48000, 1);
        // Clearing the hook is the swap under test: it calls release() on this thread, and so runs
        // the lambda before returning.
        manager.setCapturePostProcessor(nullptr);
        // Also catches a swap that never called release(), in which case nothing would have been
        // tested.
        QVERIFY(passed);
        QCOMPARE(first, 7.0f);
        manager.captureStopped();
    }
};

TANDRO_TEST_MAIN_CORE(TstAudioFollow)
#include "tst_audio_follow.moc"
