// Echo cancellation as the app wires it, two seats on tandro-room and a sound server of the
// test's own whose speakers sound back into the microphone: the teacher's loudspeakers play
// Bea's voice (a tone), the room carries it into the teacher's microphone beside the teacher's
// own voice (a tone of another pitch), and the audio menu's echo row decides whether Bea hears
// herself back.
#include "AppMeeting.h"

#include "EchoLevels.h"

#include "LogTail.h"
#include "MtMenuModel.h"
#include "PrivatePulse.h"
#include "TestEnv.h"

#include "AudioDeviceManager.h"
#include "LocalAudioTrack.h"
#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "MediaHooks.h"
#include "RemoteParticipant.h"
#include "TrackPublication.h"
#include "media/GstAudioSource.h"

#include <QTest>

#include <algorithm>
#include <mutex>

using namespace tandro::room;

namespace {

constexpr double kBeaHz = 700;
constexpr double kTeacherHz = 1100;

std::shared_ptr<LocalTrackPublication> micPublication(MeetingSession &s)
{
    for (const auto &p : s.room()->localParticipant().trackPublications())
        if (p && p->source() == TrackSource::Microphone)
            return std::dynamic_pointer_cast<LocalTrackPublication>(p);
    return nullptr;
}

bool hearsAudioFromOthers(MeetingSession &s)
{
    for (const auto &p : s.room()->remoteParticipants())
        for (const auto &pub : p->trackPublications())
            if (pub->kind() == TrackKind::Audio && pub->track())
                return true;
    return false;
}

} // namespace

class TestAppMeetingEcho : public QObject
{
    Q_OBJECT

    PrivatePulse m_pulse;
    int m_micModule = -1;
    GstElement *m_teacherVoice = nullptr;
    std::unique_ptr<AppMeeting> m_app;
    std::unique_ptr<MeetingSession> m_bea;
    // The teacher's meeting, left open by the first test.
    MeetingSession *m_teacher = nullptr;

    MeetingSession *openMeeting()
    {
        MeetingJoin join = AppMeeting::hostJoin(QStringLiteral("Ada"));
        join.micOn = true;
        MeetingSession *teacher = AppMeeting::opens(join);
        if (!teacher)
            return nullptr;
        if (!TestEnv::waitFor(
                [teacher] { return teacher->inRoom() && connected(*teacher) && micPublication(*teacher); }, 20000))
            return nullptr;
        return teacher;
    }

    // Bea joins without a microphone, listening on headphones (she left the computer's audio,
    // so nothing of the teacher sounds on the speakers again), and sends a tone as her voice.
    bool beaJoinsAndSpeaks()
    {
        MeetingWorld::signOut();
        MeetingJoin join;
        join.id = MeetingId::parse(kOpenMeeting);
        join.title = QStringLiteral("Test class");
        join.displayName = QStringLiteral("Bea");
        join.micOn = false;
        MeetingSession::Deps deps;
        deps.rooms = m_app->world.rooms;
        m_bea = std::make_unique<MeetingSession>(join, appHubs(), deps);
        m_bea->start();
        if (!TestEnv::waitFor([this] { return m_bea->inRoom() && connected(*m_bea); }, 20000))
            return false;
        m_bea->features()->localMedia->leaveComputerAudio();
        GstElement *tone = gst_element_factory_make("audiotestsrc", nullptr);
        g_object_set(tone, "is-live", TRUE, "freq", kBeaHz, "volume", 0.3, nullptr);
        auto voice = LocalAudioTrack::createFromSource(QStringLiteral("voice"), TrackSource::ScreenShareAudio,
                                                       std::make_unique<GstAudioSource>(tone, true),
                                                       AudioDeviceManager::shared());
        if (!QCoro::waitFor(voice->start()))
            return false;
        return QCoro::waitFor(m_bea->room()->localParticipant().publishAudioTrack(voice)).has_value();
    }

    // Both voices' levels in what the teacher sent.
    static EchoLevels measure(RecordedAudio &sent)
    {
        return settledLevels(sent, kBeaHz, kTeacherHz);
    }

private slots:
    void initTestCase()
    {
        if (!PrivatePulse::installed())
            QSKIP("no pulseaudio here");
        QVERIFY(m_pulse.start());
        for (const QString &sink : {QStringLiteral("speakers"), QStringLiteral("room")})
            QVERIFY(m_pulse.load(QStringLiteral("module-null-sink"),
                                 QStringLiteral("sink_name=") + sink + QStringLiteral(" rate=48000")) >= 0);
        QVERIFY(m_pulse.load(QStringLiteral("module-loopback"),
                             QStringLiteral("source=speakers.monitor sink=room latency_msec=80 source_dont_move=true "
                                            "sink_dont_move=true")) >= 0);
        m_micModule = m_pulse.load(QStringLiteral("module-remap-source"), QStringLiteral("master=room.monitor source_name=mic"));
        QVERIFY(m_micModule >= 0);
        QVERIFY(m_pulse.pactl({QStringLiteral("set-default-sink"), QStringLiteral("speakers")}).first);
        QVERIFY(m_pulse.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}).first);
        gst_init(nullptr, nullptr);
        m_teacherVoice = gst_parse_launch(
            "audiotestsrc is-live=true freq=1100 volume=0.1 ! audioconvert ! pulsesink device=room", nullptr);
        QVERIFY(m_teacherVoice);
        QVERIFY(gst_element_set_state(m_teacherVoice, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);

        m_app = std::make_unique<AppMeeting>();
        QVERIFY(m_app->start());
        // The app's own audio manager over the machine's devices, as main has it.
        m_app->openWindows();
        QVERIFY(!m_app->world.signInTeacher().isEmpty());
    }

    void cleanupTestCase()
    {
        m_bea.reset();
        m_app.reset();
        if (m_teacherVoice) {
            gst_element_set_state(m_teacherVoice, GST_STATE_NULL);
            gst_object_unref(m_teacherVoice);
        }
        m_pulse.stop();
    }

    // In original sound the echo row is the canceller's switch: on, Bea's voice all but leaves
    // what the teacher sends while the teacher's own stays; off, it is back; on again, gone.
    void echoRowSwitchesTheCanceller()
    {
        MeetingSession *teacher = m_teacher = openMeeting();
        QVERIFY(teacher);
        QVERIFY(beaJoinsAndSpeaks());
        QTRY_VERIFY_WITH_TIMEOUT(hearsAudioFromOthers(*teacher), 20000);
        AudioDeviceManager &audio = AudioDeviceManager::shared();
        QTRY_VERIFY_WITH_TIMEOUT(audio.hasPlayout(), 10000);
        // Bea's voice plays as one stream; the room's own streams aside.
        const auto onSpeakers = [this] {
            QStringList streams = m_pulse.streamDevices(true);
            streams.removeAll(QStringLiteral("room"));
            return streams;
        };
        QTRY_COMPARE_WITH_TIMEOUT(onSpeakers(), QStringList{QStringLiteral("speakers")}, 10000);
        RecordedAudio sent;
        audio.addLocalAudioRenderer(&sent);

        MtMenuModel menu;
        menu.setSession(teacher);
        const auto standard = micPublication(*teacher);
        menu.choose(QStringLiteral("audio"), QStringLiteral("voiceMode"), QStringLiteral("1"));
        // The mode publishes the microphone again, with the mode's own processing.
        QTRY_VERIFY_WITH_TIMEOUT(micPublication(*teacher) && micPublication(*teacher) != standard &&
                                     !teacher->features()->localMedia->micBusy(),
                                 10000);
        const auto published = micPublication(*teacher)->audioTrack();
        QVERIFY(published && published->isCapturing());
        const AudioProcessingOptions original = published->captureOptions().processing;
        QVERIFY(original.echoCancellation);
        QVERIFY(!original.autoGainControl && !original.noiseSuppression && !original.highpassFilter);
        const EchoLevels on = measure(sent);

        menu.choose(QStringLiteral("audio"), QStringLiteral("echoCancel"), {});
        QVERIFY(!teacher->features()->micMode->echoCancel());
        QCOMPARE(micPublication(*teacher)->audioTrack(), published);
        QVERIFY(!published->captureOptions().processing.echoCancellation);
        const EchoLevels off = measure(sent);

        menu.choose(QStringLiteral("audio"), QStringLiteral("echoCancel"), {});
        QVERIFY(teacher->features()->micMode->echoCancel());
        const EchoLevels again = measure(sent);
        audio.removeLocalAudioRenderer(&sent);
        qInfo("Bea's voice in what the teacher sends: %.1f dB with echo cancellation, %.1f dB without, %.1f dB "
              "with it again; the teacher's own: %.1f, %.1f, %.1f dB",
              on.far, off.far, again.far, on.local, off.local, again.local);
        QVERIFY2(off.far > -20, qPrintable(QString::number(off.far)));
        QVERIFY2(off.far - on.far >= 30 && off.far - again.far >= 30,
                 qPrintable(QString::number(on.far) + u' ' + QString::number(again.far)));
        // The canceller holds back a little of the teacher's voice while both speak at once.
        for (const double level : {on.local, again.local})
            QVERIFY2(off.local > -26 && std::abs(level - off.local) <= 6, qPrintable(QString::number(level)));
    }

    // The microphone is unplugged just as the echo row is switched, before the device list has
    // heard of it: the capture cannot open again with the new switches, and the log says why;
    // plugged in again, it is not left silent.
    void aSwitchTheMicrophoneCannotTakeIsLogged()
    {
        MeetingSession *teacher = m_teacher;
        QVERIFY(teacher && connected(*teacher) && micPublication(*teacher));
        const auto track = micPublication(*teacher)->audioTrack();
        QVERIFY(track && track->isCapturing());
        MtMenuModel menu;
        menu.setSession(teacher);
        LogTail log;
        QVERIFY(m_pulse.unload(m_micModule));
        menu.choose(QStringLiteral("audio"), QStringLiteral("echoCancel"), {});
        const QString said = QStringLiteral("mic: the new audio processing could not be applied - ");
        QVERIFY2(TestEnv::waitFor([&] {
            const QStringList lines = log.lines();
            return std::any_of(lines.cbegin(), lines.cend(),
                               [&](const QString &l) { return l.startsWith(said) && l.size() > said.size(); });
        }, 10000), qPrintable(log.lines().join(u'\n')));
        // Plugged in again, the silent microphone opens with the next switch of the row.
        QVERIFY(!track->isCapturing());
        m_micModule = m_pulse.load(QStringLiteral("module-remap-source"), QStringLiteral("master=room.monitor source_name=mic"));
        QVERIFY(m_micModule >= 0);
        QVERIFY(m_pulse.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")}).first);
        menu.choose(QStringLiteral("audio"), QStringLiteral("echoCancel"), {});
        QTRY_VERIFY_WITH_TIMEOUT(track->isCapturing(), 15000);
    }
};

TANDRO_TEST_MAIN(TestAppMeetingEcho)
#include "tst_app_meeting_echo.moc"
