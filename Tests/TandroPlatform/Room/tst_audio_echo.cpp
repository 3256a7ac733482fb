// Echo cancellation on a sound server of the test's own, wired like a room with loudspeakers:
// the far end plays on the speakers, a loopback carries what they play into the room, and the
// microphone hears the room, where a local voice (a tone of another pitch) sounds too. What the
// microphone track delivers is what the meeting would send.
#include "AudioDeviceManager.h"
#include "EchoLevels.h"
#include "LocalAudioTrack.h"
#include "MediaHooks.h"
#include "PulseRig.h"
#include "RemoteAudioTrack.h"
#include "TestEnv.h"
#include "media/GstAudioSource.h"

#include <QCoroTask>
#include <QTest>

#include <mutex>

using namespace tandro::room;

namespace {

constexpr double kFarHz = 700;
constexpr double kLocalHz = 1100;
constexpr int kRate = AudioBuffer::kSampleRate;

// A far-end participant whose voice is a live generated tone, received as a remote track.
class FarEnd final : private AudioSink
{
public:
    explicit FarEnd(AudioDeviceManager &audio)
        : m_track(QStringLiteral("far"), TrackSource::Microphone, audio)
    {
        GstElement *tone = gst_element_factory_make("audiotestsrc", nullptr);
        g_object_set(tone, "is-live", TRUE, "freq", kFarHz, "volume", 0.3, nullptr);
        m_source = std::make_unique<GstAudioSource>(tone, true);
    }
    ~FarEnd() override { m_source->stop(); }
    bool start() { return m_source->start({}, this).has_value(); }
    RemoteAudioTrack &track() { return m_track; }

private:
    void onCaptureStarted(int, int) override {}
    void onAudio(AudioBuffer &block) override { m_track.deliver(block); }
    void onCaptureStopped() override {}

    RemoteAudioTrack m_track;
    std::unique_ptr<GstAudioSource> m_source;
};

// What a device of the test's sound server carries, as the product's own capture records it.
class Monitor final : private AudioSink
{
public:
    explicit Monitor(const QString &device)
    {
        GstElement *src = gst_element_factory_make("pulsesrc", nullptr);
        g_object_set(src, "device", device.toUtf8().constData(), nullptr);
        m_source = std::make_unique<GstAudioSource>(src, false);
    }
    ~Monitor() override { m_source->stop(); }
    bool start() { return m_source->start({}, this).has_value(); }
    RecordedAudio &recorded() { return m_recorded; }

private:
    void onCaptureStarted(int, int) override {}
    void onAudio(AudioBuffer &block) override { m_recorded.render(block); }
    void onCaptureStopped() override {}

    RecordedAudio m_recorded;
    std::unique_ptr<GstAudioSource> m_source;
};

AudioCaptureOptions processing(bool echo, bool everything = false)
{
    AudioCaptureOptions o;
    o.processing.echoCancellation = echo;
    o.processing.autoGainControl = everything;
    o.processing.noiseSuppression = everything;
    o.processing.highpassFilter = everything;
    return o;
}

} // namespace

class TstAudioEcho : public QObject, private PulseRig
{
    Q_OBJECT

    GstElement *voice = nullptr;

    static EchoLevels measure(RecordedAudio &capture) { return settledLevels(capture, kFarHz, kLocalHz); }

    // The far end's one stream plays on that sink; the room's own streams aside.
    bool playsOn(const QString &sink) const
    {
        QStringList streams = pulse->streamDevices(true);
        streams.removeAll(QStringLiteral("room"));
        return streams == QStringList{sink};
    }

private slots:
    void init()
    {
        if (!PrivatePulse::installed())
            QSKIP("pulseaudio and pactl are not installed");
        QVERIFY(startPulse());
        const QString fixed = QStringLiteral(" rate=48000");
        for (const QString &sink : {QStringLiteral("speakers"), QStringLiteral("desk"), QStringLiteral("room")})
            QVERIFY(pulse->load(QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + sink + fixed) >= 0);
        // Both speakers sound in the room, 80 ms later: a loopback with less in hand starves when
        // the machine is busy, and the room then misses part of what the speakers played.
        for (const QString &sink : {QStringLiteral("speakers"), QStringLiteral("desk")})
            QVERIFY(pulse->load(QStringLiteral("module-loopback"),
                                QStringLiteral("source=") + sink +
                                    QStringLiteral(".monitor sink=room latency_msec=80 source_dont_move=true "
                                                   "sink_dont_move=true")) >= 0);
        QVERIFY(pulse->load(QStringLiteral("module-remap-source"),
                            QStringLiteral("master=room.monitor source_name=mic")) >= 0);
        QVERIFY(pulse->pactl({QStringLiteral("set-default-sink"), QStringLiteral("speakers")}).first);
        QVERIFY(pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}).first);
        QVERIFY(watchDevices([this] {
            return devices->defaultAudioInputId() == QLatin1String("mic") &&
                   devices->defaultAudioOutputId() == QLatin1String("speakers") &&
                   std::ranges::any_of(devices->audioOutputs(),
                                       [](const AudioDevice &d) { return d.deviceId == QLatin1String("desk"); });
        }));
        // The local voice, sounding in the room.
        voice = gst_parse_launch("audiotestsrc is-live=true freq=1100 volume=0.1 ! audioconvert ! "
                                 "pulsesink device=room",
                                 nullptr);
        QVERIFY(voice);
        QVERIFY(gst_element_set_state(voice, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);
    }

    void cleanup()
    {
        if (voice) {
            gst_element_set_state(voice, GST_STATE_NULL);
            gst_object_unref(voice);
            voice = nullptr;
        }
        stopPulse();
    }

    void echoIsCancelled_data()
    {
        QTest::addColumn<bool>("farFirst");
        QTest::addColumn<bool>("moveSpeaker");
        QTest::newRow("the far end plays before the microphone opens") << true << false;
        QTest::newRow("the far end comes after the microphone") << false << false;
        QTest::newRow("the far end moved to another speaker") << true << true;
    }

    // With the canceller the far end's voice all but leaves what is sent, and the local voice
    // stays; switched off live, the far end is back in it.
    void echoIsCancelled()
    {
        QFETCH(bool, farFirst);
        QFETCH(bool, moveSpeaker);
        std::unique_ptr<FarEnd> far;
        const auto farEnd = [&] {
            far = std::make_unique<FarEnd>(*audio);
            return far->track().hasPlayout() && far->start();
        };
        if (farFirst)
            QVERIFY(farEnd());
        auto mic = LocalAudioTrack::create(QStringLiteral("mic"), processing(true), *audio);
        QVERIFY(QCoro::waitFor(mic->start()).has_value());
        QCOMPARE(mic->openedDeviceId(), QStringLiteral("mic"));
        RecordedAudio capture;
        mic->addRenderer(&capture);
        if (!farFirst)
            QVERIFY(farEnd());
        if (moveSpeaker) {
            audio->setOutputDevice({QStringLiteral("desk"), QStringLiteral("desk")});
            QVERIFY2(TestEnv::waitFor([&] { return playsOn(QStringLiteral("desk")); }, 10000),
                     qPrintable(pulse->streamDevices(true).join(u',')));
        } else {
            QVERIFY(TestEnv::waitFor([&] { return playsOn(QStringLiteral("speakers")); }, 10000));
        }
        // What the far end played and what of it the room carried, over the same windows: the
        // microphone can only send the echo the room had.
        Monitor played(moveSpeaker ? QStringLiteral("desk.monitor") : QStringLiteral("speakers.monitor"));
        Monitor room(QStringLiteral("room.monitor"));
        QVERIFY(played.start() && room.start());
        struct Window
        {
            double played, room, voice;
            // Both voices sounded in the room through the window.
            bool whole() const { return room >= played - 6 && voice > -26; }
        };
        const auto window = [&] {
            const size_t n = size_t(kRate) * 3 / 2;
            const std::vector<float> inRoom = room.recorded().last(n);
            return Window{medianToneLevelDb(played.recorded().last(n), kFarHz, kRate),
                          medianToneLevelDb(inRoom, kFarHz, kRate), medianToneLevelDb(inRoom, kLocalHz, kRate)};
        };
        // A starved loopback or voice (a busy machine) carries only part of what sounds into the room
        // for a while, and the canceller then faces a broken echo path or nothing to keep: measure a
        // window the room carried whole.
        std::string trail;
        EchoLevels on = convergedLevels(capture, kFarHz, kLocalHz, &trail);
        Window onHeard = window();
        for (int i = 0; i < 5 && !onHeard.whole(); ++i) {
            trail += "| ";
            on = convergedLevels(capture, kFarHz, kLocalHz, &trail);
            onHeard = window();
        }
        QVERIFY(QCoro::waitFor(mic->setProcessingOptions(processing(false).processing)).has_value());
        QVERIFY(mic->isCapturing());
        const EchoLevels off = measure(capture);
        const Window offHeard = window();
        mic->removeRenderer(&capture);
        qInfo("windows (far/local dB): %s", trail.c_str());
        qInfo("far-end tone %.1f dB with echo cancellation, %.1f dB without; in the room %.1f dB and %.1f dB, played "
              "at %.1f dB and %.1f dB; local tone %.1f dB and %.1f dB, in the room %.1f dB and %.1f dB",
              on.far, off.far, onHeard.room, offHeard.room, onHeard.played, offHeard.played, on.local, off.local,
              onHeard.voice, offHeard.voice);
        // The far end kept playing through both windows, and the room carried it.
        QVERIFY2(onHeard.played > -20 && offHeard.played > -20,
                 qPrintable(QString::number(onHeard.played) + u' ' + QString::number(offHeard.played)));
        QVERIFY2(onHeard.room > -30 && offHeard.room > -30,
                 qPrintable(QString::number(onHeard.room) + u' ' + QString::number(offHeard.room)));
        // The local voice sounded in the room while the canceller was measured.
        QVERIFY2(onHeard.voice > -26, qPrintable(QString::number(onHeard.voice)));
        // The canceller takes the room's echo all but out; without it the echo is sent as it sounds.
        QVERIFY2(on.far - onHeard.room <= -30, qPrintable(QString::number(on.far - onHeard.room)));
        QVERIFY2(std::abs(off.far - offHeard.room) <= 3, qPrintable(QString::number(off.far - offHeard.room)));
        // The canceller holds back a little of the local voice while both speak at once.
        QVERIFY2(off.local > -26 && std::abs(on.local - off.local) <= 6,
                 qPrintable(QString::number(on.local) + u' ' + QString::number(off.local)));
    }

    void loneUserKeepsTheVoice_data()
    {
        QTest::addColumn<bool>("echo");
        QTest::addColumn<bool>("everything");
        QTest::newRow("echo cancellation") << true << false;
        QTest::newRow("echo cancellation, gain, noise suppression and high-pass filter") << true << true;
        QTest::newRow("no processing") << false << false;
    }

    // No far end has played in this meeting: the canceller has nothing to compare with, and
    // the microphone still carries the local voice.
    void loneUserKeepsTheVoice()
    {
        QFETCH(bool, echo);
        QFETCH(bool, everything);
        auto mic = LocalAudioTrack::create(QStringLiteral("mic"), processing(echo, everything), *audio);
        QVERIFY(QCoro::waitFor(mic->start()).has_value());
        RecordedAudio capture;
        mic->addRenderer(&capture);
        const EchoLevels heard = measure(capture);
        mic->removeRenderer(&capture);
        const std::vector<float> tail = capture.last(size_t(kRate));
        QVERIFY2(heard.local > -30, qPrintable(QString::number(heard.local)));
        QVERIFY2(medianToneShare(tail, kLocalHz, kRate) > 0.3,
                 qPrintable(QString::number(medianToneShare(tail, kLocalHz, kRate))));
    }
};

TANDRO_TEST_MAIN_CORE(TstAudioEcho)
#include "tst_audio_echo.moc"
