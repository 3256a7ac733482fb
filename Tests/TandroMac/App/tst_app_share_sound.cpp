#include "LiveRoomWorld.h"
#include "XvfbMain.h"

#include "Goertzel.h"
#include "TonePlayer.h"

#include "MtMeetingMaker.h"
#include "MtMeetingWindows.h"
#include "PrivatePulse.h"
#include "ScPicker.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "ShareController.h"
#include "ScSoundMic.h"
#include "TestEnv.h"

#include "MediaHooks.h"
#include "RemoteParticipant.h"
#include "AudioTrack.h"
#include "ScreenCapture.h"
#include "TrackPublication.h"
#include "AudioDeviceManager.h"
#include "LocalParticipant.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QTest>

#include <mutex>

namespace {

// What a viewer hears of a track.
class Listener final : public tandro::room::AudioRenderer
{
public:
    void render(const tandro::room::AudioBuffer &b) override
    {
        std::lock_guard g(m_lock);
        m_samples.insert(m_samples.end(), b.channel(0), b.channel(0) + b.frames);
    }
    std::vector<float> samples()
    {
        std::lock_guard g(m_lock);
        return m_samples;
    }

private:
    std::mutex m_lock;
    std::vector<float> m_samples;
};

std::shared_ptr<tandro::room::TrackPublication> sharedSoundOf(MeetingSession &viewer, const QString &sid = {})
{
    if (!viewer.room())
        return nullptr;
    for (const auto &p : viewer.room()->remoteParticipants())
        for (const auto &pub : p->trackPublications())
            if (pub->source() == tandro::room::TrackSource::ScreenShareAudio && (sid.isEmpty() || pub->sid() == sid))
                return pub;
    return nullptr;
}

// The sharer's own publication of its computer sound.
QString publishedSound(MeetingSession &sharer)
{
    for (const auto &pub : sharer.room()->localParticipant().trackPublications())
        if (pub->source() == tandro::room::TrackSource::ScreenShareAudio)
            return pub->sid();
    return {};
}

} // namespace

// Computer sound in a screen share as the app wires it, on tandro-room and a sound server of
// the test's own: another program plays a tone, the teacher shares the screen with "Share
// sound", and the second seat receives a second audio track carrying that tone.
class TestAppShareSound : public QObject
{
    Q_OBJECT

    PrivatePulse m_pulse;
    TonePlayer m_tone;
    std::unique_ptr<MeetingWorld> m_world;
    std::unique_ptr<LiveRoomServer> m_server;
    LiveKitRooms m_live;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    QQmlEngine m_engine;
    std::unique_ptr<MeetingSession> m_bea;

    ShareController *openMeeting()
    {
        MeetingJoin join;
        join.code = kOpenMeeting;
        join.title = QStringLiteral("Test class");
        join.displayName = QStringLiteral("Ada");
        join.asHost = true;
        join.micOn = false;
        AppState::shared().setRoute(AppRoute::meeting(join));
        if (!TestEnv::waitFor([] { return ShLive::shared().live() && MeetingSession::current(); }, 5000))
            return nullptr;
        MeetingSession *teacher = MeetingSession::current();
        if (!TestEnv::waitFor([teacher] { return teacher->inRoom() && connected(*teacher); }, 20000))
            return nullptr;
        MeetingWorld::signOut();
        m_bea = m_world->session(kOpenMeeting, false, {}, QStringLiteral("Bea"));
        m_bea->start();
        if (!TestEnv::waitFor([this] { return m_bea->inRoom() && connected(*m_bea); }, 20000))
            return nullptr;
        return qobject_cast<ShareController *>(teacher->shareController());
    }

    // Every stream back on the speakers (the meeting's own playback never left them) and the
    // share's modules gone.
    bool routingUndone() const
    {
        const QString modules =
            m_pulse.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")}).second;
        const QStringList streams = m_pulse.streamDevices(true);
        return !modules.contains(QStringLiteral("tandro_share_")) && !streams.isEmpty() &&
               streams.count(QStringLiteral("speakers")) == streams.size();
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        if (!PrivatePulse::installed())
            QSKIP("no pulseaudio here");
        QVERIFY(m_pulse.start());
        QVERIFY(m_pulse.nullSink(QStringLiteral("speakers")) >= 0);
        QVERIFY(m_pulse.pactl({QStringLiteral("set-default-sink"), QStringLiteral("speakers")}).first);
        // The computer's sound: another program's 1 kHz tone.
        QVERIFY(m_tone.start(1000));
        QTRY_COMPARE_WITH_TIMEOUT(m_pulse.streamDevices(true).size(), qsizetype(1), 10000);

        m_world = std::make_unique<MeetingWorld>();
        QVERIFY(m_world->start());
        m_server = std::make_unique<LiveRoomServer>();
        QVERIFY(m_server->link(*m_world));
        m_world->rooms = &m_live;
        ShAppWiring::install();
        m_maker = std::make_unique<MtMeetingMaker>(m_live, &m_world->audio);
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_windows = std::make_unique<MtMeetingWindows>(*m_maker, &m_engine);
        ShLive::shared().setWindows(m_windows.get());
        ShLive::shared().start();
    }

    void init() { QVERIFY(!m_world->signInTeacher().isEmpty()); }

    void cleanup()
    {
        m_bea.reset();
        AppState::shared().setRoute(AppRoute::home());
        QVERIFY(TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000));
    }

    void cleanupTestCase()
    {
        if (m_windows)
            ShLive::shared().setWindows(nullptr);
        m_tone.stop();
        m_pulse.stop();
    }

    // The picker's "Share sound": the viewer gets the share's own audio track with the other
    // program's tone; stopping takes the track away and the program back to the speakers.
    void sharingWithSoundSendsASecondAudioTrack()
    {
        ShareController *share = openMeeting();
        QVERIFY(share);
        // What the other seat hears of the teacher's soft-muted microphone.
        auto softMutes = std::make_shared<QList<bool>>();
        m_bea->onData([softMutes](const QString &topic, const QByteArray &payload, const std::optional<QString> &) {
            if (topic == QLatin1String("mic_soft"))
                softMutes->append(QJsonDocument::fromJson(payload).object().value(QStringLiteral("muted")).toBool());
        });
        share->pickAndStart();
        ScPicker *picker = share->picker();
        QVERIFY(picker);
        QVERIFY(picker->soundAvailable());
        picker->setSound(true);
        picker->setTab(0);
        picker->setPicked(ScreenCapture::shared().sources(false).value(0).id);
        QVERIFY(picker->canShare());
        picker->share();
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing(), 10000);
        QVERIFY(share->soundOn());
        // The program plays into the share's sink now; the loopback keeps it on the speakers too.
        QTRY_VERIFY_WITH_TIMEOUT(m_pulse.streamDevices(true).join(u' ').contains(QStringLiteral("tandro_share_")),
                                 10000);

        std::shared_ptr<tandro::room::TrackPublication> pub;
        QTRY_VERIFY_WITH_TIMEOUT((pub = sharedSoundOf(*m_bea)) && pub->track(), 20000);
        auto track = std::dynamic_pointer_cast<tandro::room::AudioTrack>(pub->track());
        QVERIFY(track);
        Listener listener;
        track->addRenderer(&listener);
        std::vector<float> heard;
        QTRY_VERIFY_WITH_TIMEOUT(!(heard = lastSounding(listener.samples(), 24000)).empty(), 20000);
        const size_t began = listener.samples().size();
        QTRY_VERIFY_WITH_TIMEOUT(listener.samples().size() >= began + 48000, 10000);
        heard = lastSounding(listener.samples(), 24000);
        QVERIFY(!heard.empty());
        track->removeRenderer(&listener);
        const double tone = medianToneShare(heard, 1000, 48000);
        QVERIFY2(tone > 0.2, qPrintable(QString::number(tone)));

        // The teacher's microphone was muted: its track is open but silent at the mixer, the
        // buttons still show it off, and the other seat heard of it.
        MeetingSession *teacher = share->meetingSession();
        QVERIFY(teacher && teacher != m_bea.get());
        QTRY_VERIFY(ScSoundMic::shared().softMuted() && !ScSoundMic::shared().opening());
        QCOMPARE(m_world->audio.microphoneVolume(), 0.0f);
        QVERIFY(teacher->room()->localParticipant().isMicrophoneEnabled());
        QVERIFY(!teacher->micOn());
        QTRY_COMPARE_WITH_TIMEOUT(softMutes->value(0), true, 10000);
        // The microphone button unmutes the voice without touching the track, and mutes it again.
        teacher->toggleMic();
        QVERIFY(teacher->micOn());
        QCOMPARE(m_world->audio.microphoneVolume(), 1.0f);
        QTRY_VERIFY_WITH_TIMEOUT(!softMutes->isEmpty() && !softMutes->last(), 10000);
        teacher->toggleMic();
        QVERIFY(!teacher->micOn());
        QCOMPARE(m_world->audio.microphoneVolume(), 0.0f);

        // The bar's live switch takes the sound away and brings it back.
        const QString first = publishedSound(*teacher);
        QCOMPARE(first, pub->sid());
        share->setSoundLive(false);
        QTRY_VERIFY_WITH_TIMEOUT(publishedSound(*teacher).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(routingUndone(), 10000);
        share->setSoundLive(true);
        QString again;
        QTRY_VERIFY_WITH_TIMEOUT(!(again = publishedSound(*teacher)).isEmpty(), 20000);
        QVERIFY(again != first);
        QTRY_VERIFY_WITH_TIMEOUT(sharedSoundOf(*m_bea, again), 20000);

        share->stop();
        QTRY_VERIFY_WITH_TIMEOUT(publishedSound(*teacher).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(routingUndone(), 10000);
    }
};

int main(int argc, char *argv[])
{
    if (playToneIfAsked(argc, argv))
        return 0;
    return runOnXvfb<TestAppShareSound>(argc, argv);
}

#include "tst_app_share_sound.moc"
