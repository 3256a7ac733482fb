// The meeting's audio as the app wires it, against the stand-in service and a loopback room:
// a chosen microphone unplugged and plugged in again mid-meeting, and the microphone modes
// switched from the audio menu, which change the running capture at once and publish the
// microphone again with the new mode's options.
#include "MeetingWorld.h"

#include "LogTail.h"
#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "MtMenuModel.h"
#include "MtSounds.h"
#include "MeetingWindowBehaviour.h"
#include "PrivatePulse.h"
#include "QuickFind.h"
#include "MtAudioTest.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "TestEnv.h"

#include "LocalAudioTrack.h"
#include "LocalParticipant.h"
#include "LocalTrackPublication.h"
#include "fake/FakeMediaDevices.h"

#include "SettingsStore.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>



using namespace tandro::room;

namespace {

// Returns null while no microphone is published. The tests compare the returned pointers to tell
// whether the microphone was published again.
std::shared_ptr<LocalTrackPublication> micPublication(MeetingSession &s)
{
    for (const auto &p : s.room()->localParticipant().trackPublications())
        if (p && p->source() == TrackSource::Microphone)
            return std::dynamic_pointer_cast<LocalTrackPublication>(p);
    return nullptr;
}

// A row without a title gives an empty string here, so it does not match the titles the tests ask
// for.
bool hasRow(const QVariantList &rows, const QString &title)
{
    return std::any_of(rows.begin(), rows.end(),
                       [&](const QVariant &r) { return r.toMap().value(QStringLiteral("title")).toString() == title; });
}

// The cues the meeting asked for, with their speakers.
struct HeardCues : MtSounds
{
    // Grows over the whole run, in the order of the calls, so a test that checks it clears it
    // first.
    QList<std::pair<int, QString>> played;
    void play(int cue, const QString &speakerUid) override { played.append({cue, speakerUid}); }
};

} // namespace

// Qt Test runs the functions in the order they are declared, and they share one world, one set of
// windows and often one meeting. Chosen devices, settings and the playback flag therefore carry
// over unless a test puts them back. Members are destroyed in reverse order, so m_world and m_cues
// outlast m_maker, which is given addresses inside them.
class TestAppMeetingAudio : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> m_world;
    HeardCues m_cues;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    QQmlEngine m_engine;

    // The meeting a test before left open, else a new one.
    MeetingSession *meetingOpen()
    {
        if (MeetingSession *open = MeetingSession::current())
            return open;
        return openMeeting();
    }

    // Asks for the meeting through the app's route and waits for the session to appear, rather
    // than building one itself. Returns null when either wait runs out, which callers must check.
    MeetingSession *openMeeting()
    {
        MeetingJoin join;
        join.id = MeetingId::parse(kOpenMeeting);
        join.title = QStringLiteral("Test class");
        join.displayName = QStringLiteral("Ada");
        join.asHost = true;
        join.micOn = true;
        AppState::shared().setRoute(AppRoute::meeting(join));
        if (!TestEnv::waitFor([] { return ShLive::shared().live() && MeetingSession::current(); }, 5000))
            return nullptr;
        MeetingSession *session = MeetingSession::current();
        // Being in the room is not enough: the tests use the microphone's publication right away,
        // so the wait lasts until it exists.
        if (!TestEnv::waitFor(
                [&] {
                    return session->inRoom() && connected(*session) && session->features()->localMedia->micOn() &&
                           micPublication(*session);
                },
                10000))
            return nullptr;
        return session;
    }

    // Moves the meeting clock by whole seconds, letting the room's tick run each time.
    void seconds(int count)
    {
        // Single steps instead of one jump, with the event loop run between them, so that queued
        // work from one second is done before the next begins. seconds(3) is three advances of
        // 1000 ms.
        for (int i = 0; i < count; ++i) {
            m_world->clock.advance(1000);
            QCoreApplication::processEvents();
        }
    }

    // Waits until both the live flag and the current session are gone; until then meetingOpen()
    // could hand the closing meeting to the next test.
    void leave(MeetingSession *session)
    {
        session->leaveMeeting();
        QVERIFY(TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000));
    }

private slots:
    // The order matters: the world and the signed-in teacher come first, then the maker built on
    // that world, then the windows built on the maker. ShLive gets its windows before it starts.
    void initTestCase()
    {
        m_world = std::make_unique<MeetingWorld>();
        QVERIFY(m_world->start());
        QVERIFY(!m_world->signInTeacher().isEmpty());
        ShAppWiring::install();
        // The world's audio and clock go in here, which is what lets the tests swap devices and
        // move time by hand.
        m_maker = std::make_unique<MtMeetingMaker>(appHubs(), *m_world->rooms, ScShareHubs::process(), &m_world->audio,
                                                   &m_world->clock, &m_cues, &ShAreaLinks::meetingLink());
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_windows = std::make_unique<MtMeetingWindows>(*m_maker, &m_engine);
        ShLive::shared().setWindows(m_windows.get());
        ShLive::shared().start();
    }

    // Goes home first, to end a meeting that a test left open, and lets the events run. Then
    // ShLive lets go of the windows, since m_windows is destroyed with this object.
    void cleanupTestCase()
    {
        AppState::shared().setRoute(AppRoute::home());
        QCoreApplication::processEvents();
        ShLive::shared().setWindows(nullptr);
    }

    // The headset the user chose is unplugged: the microphone moves to the system's at once,
    // the user is told at the next check, and the headset is used again when it comes back.
    void chosenMicrophoneUnpluggedAndBack()
    {
        FakeMediaDevices &devices = m_world->devices;
        // A copy of the list without the headset, used to unplug it and to restore the devices at
        // the end.
        const auto desk = devices.inputs;
        const AudioDevice headset{QStringLiteral("mic-usb"), QStringLiteral("USB Headset")};
        devices.inputs.push_back(headset);
        // Each edit of the device list is followed by this call, which announces the change to the
        // app.
        devices.changeDevices();
        MeetingSession *session = openMeeting();
        QVERIFY(session);
        session->features()->devices->pickMic(headset.deviceId);
        QTRY_VERIFY(devices.microphone && devices.microphone->id() == headset.deviceId);
        // Three seconds pass with the headset in use, so it is an established device before it is
        // pulled.
        seconds(3);

        LogTail log;
        devices.inputs = desk;
        devices.changeDevices();
        // No clock step comes before this check: the capture has to move on the device change
        // itself. The log line and the notice are looked for after two more seconds.
        QTRY_VERIFY(devices.microphone && devices.microphone->running() &&
                    devices.microphone->id() == desk.front().deviceId);
        seconds(2);
        QVERIFY2(log.lines().contains(QStringLiteral("audio: the chosen microphone is gone - using the system's")),
                 qPrintable(log.lines().join(u'\n')));
        QCOMPARE(session->cards()->noticeText(),
                 QStringLiteral("Your microphone is not connected any more - the system's is used now."));
        // The choice stays on the headset although another device is capturing; that is how the
        // app knows what to return to.
        QCOMPARE(session->features()->devices->micId(), headset.deviceId);

        // A second tail for the return, apart from the one that was searched for the unplugging.
        LogTail back;
        devices.inputs.push_back(headset);
        devices.changeDevices();
        seconds(2);
        QVERIFY2(back.lines().contains(QStringLiteral("audio: the chosen microphone is back - using it again")),
                 qPrintable(back.lines().join(u'\n')));
        QTRY_VERIFY(devices.microphone && devices.microphone->running() && devices.microphone->id() == headset.deviceId);

        devices.inputs = desk;
        devices.changeDevices();
        // An empty id drops the choice, so later tests start on the system's microphone.
        session->features()->devices->pickMic({});
        leave(session);
    }


    // The camera being sent is unplugged: the first camera still there takes over.
    void cameraInUseUnplugged()
    {
        FakeMediaDevices &devices = m_world->devices;
        // The cameras without the added one; its first entry is the one expected to take over.
        const auto desk = devices.cameraList;
        devices.cameraList.push_back({QStringLiteral("cam-usb"), QStringLiteral("USB Camera")});
        devices.changeDevices();
        MeetingSession *session = meetingOpen();
        QVERIFY(session);
        session->features()->devices->pickCamera(QStringLiteral("cam-usb"));
        // toggleCam() flips the state, so it is called just when the camera is off. In a meeting
        // left open with the camera on, a plain call would stop it.
        if (!session->features()->localMedia->camOn())
            session->features()->localMedia->toggleCam();
        QTRY_VERIFY(session->features()->localMedia->camOn() && devices.camera && devices.camera->running() &&
                    devices.camera->id() == QLatin1String("cam-usb"));
        seconds(2);

        LogTail log;
        devices.cameraList = desk;
        devices.changeDevices();
        seconds(2);
        QTRY_VERIFY(devices.camera && devices.camera->running() && devices.camera->id() == desk.front().uniqueId);
        QVERIFY2(log.lines().contains(QStringLiteral("camera: the camera in use is gone - moving to another one")),
                 qPrintable(log.lines().join(u'\n')));
        // The camera goes off and the choice is cleared, but the meeting stays open.
        session->features()->localMedia->toggleCam();
        QTRY_VERIFY(!session->features()->localMedia->camOn());
        session->features()->devices->pickCamera({});
    }

    // The microphone button's meter rises with a loud microphone, falls back in silence and
    // empties when the microphone is muted.
    void levelMeterFollowsTheMicrophone()
    {
        MeetingSession *session = openMeeting();
        QVERIFY(session);
        FakeMediaDevices &devices = m_world->devices;
        QTRY_VERIFY(devices.microphone && devices.microphone->running());
        MtMicMeter *meter = session->features()->micMeter;
        QCOMPARE(meter->height(), 0);
        // The meter ticks every 50 ms of the meeting clock; five 10 ms blocks come between ticks.
        const auto run = [&](double level, int ticks) {
            devices.microphone->setToneLevel(level);
            for (int i = 0; i < ticks; ++i) {
                // The audio goes in before the clock moves, so the tick finds 50 ms of fresh sound
                // to measure.
                devices.microphone->pushBlocks(5);
                m_world->clock.advance(50);
                QCoreApplication::processEvents();
            }
        };
        // Eight ticks are 40 blocks, or 400 ms of a loud tone, enough to reach the top.
        run(0.5, 8);
        QCOMPARE(meter->height(), MtMicMeter::kFull);
        // The toolbar's microphone glyph fills with it.
        QQuickItem *fill = findItem(ShLive::shared().window()->contentItem(), QStringLiteral("micLevelFill"));
        QVERIFY(fill && fill->isVisible());
        QCOMPARE(fill->property("data").toString(), MtMicMeter::fillPath(MtMicMeter::kFull));
        // Three silent ticks, 150 ms, must leave the meter between empty and full: it falls in
        // steps and does not drop at once.
        run(0.0, 3);
        QVERIFY2(meter->height() > 0 && meter->height() < MtMicMeter::kFull, qPrintable(QString::number(meter->height())));
        // With 20 more ticks the fall from full to empty has had 23 ticks, or 1150 ms.
        run(0.0, 20);
        QCOMPARE(meter->height(), 0);
        // Filled again so that the emptying below can come from the mute and not from the silence
        // before.
        run(0.5, 8);
        QCOMPARE(meter->height(), MtMicMeter::kFull);
        session->features()->localMedia->toggleMic();
        QTRY_VERIFY(!session->features()->localMedia->micOn());
        // One tick is enough here, while silence still showed some height after three.
        m_world->clock.advance(50);
        QCOMPARE(meter->height(), 0);
        // Unmutes and waits for the publication, so the meeting is left with a working microphone.
        session->features()->localMedia->toggleMic();
        QTRY_VERIFY(session->features()->localMedia->micOn() && micPublication(*session));
    }

    // A muted, quiet speaker shows the banner within a second; its button turns the sound
    // server's sink up to half and unmutes it.
    void lowSpeakerVolumeBanner()
    {
        if (!PrivatePulse::installed())
            QSKIP("pulseaudio and pactl are not installed");
        PrivatePulse pulse;
        QVERIFY(pulse.start());
        // A negative result means that the sink could not be made.
        QVERIFY(pulse.nullSink(QStringLiteral("spkA")) >= 0);
        QVERIFY(pulse.pactl({QStringLiteral("set-default-sink"), QStringLiteral("spkA")}).first);
        // Low volume and mute are both set, so the button has two things to put right, and both
        // are checked afterwards.
        QVERIFY(pulse.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("spkA"), QStringLiteral("10%")}).first);
        QVERIFY(pulse.pactl({QStringLiteral("set-sink-mute"), QStringLiteral("spkA"), QStringLiteral("1")}).first);
        MeetingSession *session = meetingOpen();
        QVERIFY(session);
        // One meeting second lets the app look at the speaker's volume.
        seconds(1);
        QVERIFY(session->features()->roomInfo->volBanner());
        session->features()->roomInfo->volBannerUp();
        // The banner goes with the button press, before any further tick. The check a second later
        // shows that it does not return once the volume has been raised.
        QVERIFY(!session->features()->roomInfo->volBanner());
        // pactl() gives a pair: whether the command worked, and what it printed.
        const QString sink = pulse.pactl({QStringLiteral("get-sink-volume"), QStringLiteral("spkA")}).second;
        QVERIFY2(sink.contains(QStringLiteral("50%")), qPrintable(sink));
        QVERIFY(pulse.pactl({QStringLiteral("get-sink-mute"), QStringLiteral("spkA")}).second.contains(QStringLiteral("no")));
        seconds(1);
        QVERIFY(!session->features()->roomInfo->volBanner());
        pulse.stop();
        // PULSE_SERVER tells PulseAudio clients which server to use, so it must not outlive the
        // private one.
        qunsetenv("PULSE_SERVER");
        seconds(1);
    }

    // The audio menu opens the test card; "Test microphone" records four seconds from the
    // system's microphone into the recording file and plays them back; "Done" closes the card.
    void speakerAndMicrophoneTest()
    {
        FakeMediaDevices &devices = m_world->devices;
        devices.playback = true;
        // The counters belong to devices shared by all tests, so they start from zero here.
        devices.playedBlocks = 0;
        devices.playedPeak = 0;
        MeetingSession *session = meetingOpen();
        QVERIFY(session);
        MtMenuModel menu;
        menu.setSession(session);
        menu.choose(QStringLiteral("audio"), QStringLiteral("audioTest"), {});
        QVERIFY(session->windowPort()->x().audioTest);
        QQuickItem *root = ShLive::shared().window()->contentItem();
        QQuickItem *testButton = nullptr;
        // The inner parentheses hold an assignment: the search is repeated until the card has been
        // created, and the item found is kept for the steps below.
        QTRY_VERIFY((testButton = findItem(root, QStringLiteral("testMicrophone"))));
        QQuickItem *hint = findItem(root, QStringLiteral("micHint"));
        QQuickItem *bar = findItem(root, QStringLiteral("audioTestLevel"));
        QVERIFY(hint && bar);
        QCOMPARE(hint->property("text").toString(), MtAudioTestModel::kStartHint);
        // "Test speaker" plays the chime on the meeting's speaker.
        session->features()->devices->pickSpeaker(QStringLiteral("spk-1"));
        m_cues.played.clear();
        QQuickItem *speakerButton = findItem(root, QStringLiteral("testSpeaker"));
        // Emits the button's signal by name, without a pointer event, so the handler runs within
        // this call and the cue can be checked on the next line.
        QVERIFY(speakerButton && QMetaObject::invokeMethod(speakerButton, "clicked"));
        QCOMPARE(m_cues.played, (QList<std::pair<int, QString>>{{int(MtSounds::Admitted), QStringLiteral("spk-1")}}));
        session->features()->devices->pickSpeaker({});
        // An old recording of the same length would satisfy the size check below even if nothing
        // were written now.
        QFile::remove(MtAudioTestModel::recordingPath());

        QVERIFY(QMetaObject::invokeMethod(testButton, "clicked"));
        QCOMPARE(hint->property("text").toString(), QStringLiteral("Recording… speak now."));
        QVERIFY(!testButton->isEnabled());
        // The source opened last, which is the recorder's while the test records.
        FakeAudioSource *recording = devices.microphone;
        QVERIFY(recording && recording->running());
        recording->setToneLevel(0.5);
        double loudest = 0;
        for (int i = 0; i < MtAudioTestModel::kPlaybackAfterMs / 50; ++i) {
            // The recorder can close before the loop ends, and its source may then no longer
            // exist. The pointer is compared first and used just while the devices still name it.
            if (devices.microphone == recording)
                recording->pushBlocks(5);
            m_world->clock.advance(50);
            QCoreApplication::processEvents();
            // The bar may be empty again by the end of the loop, so its widest point is kept.
            loudest = std::max(loudest, bar->width());
        }
        QVERIFY(loudest > 0);
        QCOMPARE(hint->property("text").toString(),
                 QStringLiteral("Did you hear your voice? If not, choose another microphone or speaker."));
        QVERIFY(testButton->isEnabled());
        // Four seconds of 48000 samples at two bytes each are 384000 bytes; with the 44 others the
        // file has 384044.
        QCOMPARE(QFile(MtAudioTestModel::recordingPath()).size(), qint64(44 + 48000 * 4 * 2));
        // 450 steps of 10 ms are 4.5 seconds, but four seconds of sound are 400 blocks. The exact
        // count shows that playback reaches the end of the recording and stops there.
        for (int i = 0; i < 450; ++i)
            m_world->clock.advance(10);
        QCOMPARE(devices.playedBlocks.load(), 400);
        // The tone at level 0.5 should peak near 16383.5, half of the 16-bit maximum; a difference
        // below 40 is accepted.
        QVERIFY2(std::abs(devices.playedPeak.load() - 0.5f * 32767.0f) < 40.0f,
                 qPrintable(QString::number(devices.playedPeak.load())));

        QQuickItem *done = findItem(root, QStringLiteral("audioTestDone"));
        QVERIFY(done);
        // A real click at the button's centre, in scene coordinates, so the button must also be
        // reachable on screen and not covered by another item.
        const QPointF at = done->mapToScene(QPointF(done->width() / 2, done->height() / 2));
        QTest::mouseClick(ShLive::shared().window(), Qt::LeftButton, {}, at.toPoint());
        QTRY_VERIFY(!session->windowPort()->x().audioTest);
        QTRY_VERIFY(!findItem(root, QStringLiteral("testMicrophone")));
        devices.playback = false;
    }

    // Closing the card while it records stops the recorder at once, and nothing is played later.
    void audioTestClosedWhileRecording()
    {
        FakeMediaDevices &devices = m_world->devices;
        devices.playback = true;
        devices.playedBlocks = 0;
        MeetingSession *session = meetingOpen();
        QVERIFY(session);
        auto *window = qobject_cast<MeetingWindowBehaviour *>(session->windowPort());
        // The cast gives null if the port is not this class, and setAudioTest() is called through
        // it.
        QVERIFY(window);
        window->setAudioTest(true);
        QQuickItem *root = ShLive::shared().window()->contentItem();
        QQuickItem *testButton = nullptr;
        QTRY_VERIFY((testButton = findItem(root, QStringLiteral("testMicrophone"))));
        QVERIFY(QMetaObject::invokeMethod(testButton, "clicked"));
        FakeAudioSource *recording = devices.microphone;
        QVERIFY(recording && recording->running());
        // One second of the four has been recorded when the card closes.
        seconds(1);
        window->setAudioTest(false);
        QTRY_VERIFY(!findItem(root, QStringLiteral("testMicrophone")));
        QVERIFY(devices.microphone != recording);
        // Five more seconds carry the clock past the time at which the recording would have ended,
        // so a playback left pending would show in the count.
        seconds(5);
        QCOMPARE(devices.playedBlocks.load(), 0);
        devices.playback = false;
    }

    // While original sound is on, the top bar's pill shows it; a click goes back to noise removal.
    void originalSoundPill()
    {
        MeetingSession *session = meetingOpen();
        QVERIFY(session);
        ShLive::shared().window()->resize(1200, 800);
        QQuickItem *root = ShLive::shared().window()->contentItem();
        QQuickItem *pill = nullptr;
        // The pill exists while hidden, so finding it says nothing about the mode; its visibility
        // is checked apart.
        QTRY_VERIFY((pill = findItem(root, QStringLiteral("origSoundPill"))));
        QVERIFY(!pill->isVisible());
        // Mode 1 is original sound and mode 0 is noise removal.
        session->features()->micMode->setVoiceMode(1, true);
        QTRY_VERIFY(pill->isVisible());
        QVERIFY(QMetaObject::invokeMethod(pill, "activated"));
        QCOMPARE(session->windowPort()->x().voiceMode, 0);
        QCOMPARE(session->cards()->noticeText(), QStringLiteral("Noise removal is on."));
        QTRY_VERIFY(!pill->isVisible());
    }

    // The audio menu's modes: the capture's switches change at once, and the microphone is
    // published again with the mode's bitrate, DTX and RED at the next tick.
    void microphoneModesFromTheMenu_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("noiseSuppression");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("published");
        // The rows build on one another in one meeting: this one turns mode 1 on, the next keeps
        // it and changes the publishing options, and the last goes back to mode 0 and leaves.
        QTest::newRow("original sound") << "voiceMode" << "1" << 1 << false
                                        << "Original sound for musicians is on — your sound reaches the class as it is."
                                        << "mic: publish again for the new mode - 96000 bps, dtx off, red on";
        // The mode stays 1, so the change shows in the publication: 128000 bps instead of 96000,
        // and RED off. The empty notice means that no notice is checked.
        QTest::newRow("hi-fi music") << "hiFi" << QString() << 1 << false << QString()
                                     << "mic: publish again for the new mode - 128000 bps, dtx off, red off";
        QTest::newRow("back to noise removal") << "voiceMode" << "0" << 0 << true << "Noise removal is on."
                                               << "mic: publish again for the new mode - 32000 bps, dtx on, red on";
    }

    void microphoneModesFromTheMenu()
    {
        QFETCH(QString, action);
        QFETCH(QString, arg);
        QFETCH(int, mode);
        QFETCH(bool, noiseSuppression);
        QFETCH(QString, notice);
        QFETCH(QString, published);
        // Noise removal by the room client's own switch, so that the switch shows the mode.
        SettingsStore::shared().setValue(QStringLiteral("audio.pipeline"), false);
        MeetingSession *session = meetingOpen();
        QVERIFY(session);
        MtMenuModel menu;
        menu.setSession(session);
        QVERIFY(hasRow(menu.rows(QStringLiteral("audio")), QStringLiteral("Original sound for musicians")));
        // Holding the old publication keeps it alive, so a new one cannot reuse its address and
        // the comparisons below are reliable.
        const auto before = micPublication(*session);
        QVERIFY(before);

        LogTail log;
        menu.choose(QStringLiteral("audio"), action, arg);
        QCOMPARE(session->windowPort()->x().voiceMode, mode);
        QCOMPARE(SettingsStore::shared().intValue(QStringLiteral("voiceMode"), 0), mode);
        // Read from the old track before the clock moves: the running capture takes the new
        // switches without waiting for the new publication.
        QCOMPARE(before->audioTrack()->captureOptions().processing.noiseSuppression, noiseSuppression);
        QCOMPARE(before->audioTrack()->captureOptions().processing.autoGainControl, mode == 0);
        if (!notice.isEmpty())
            QCOMPARE(session->cards()->noticeText(), notice);
        // The high-fidelity row is offered in original sound and hidden in noise removal.
        QCOMPARE(hasRow(menu.rows(QStringLiteral("audio")), QStringLiteral("High-fidelity music mode")), mode == 1);

        seconds(1);
        QVERIFY2(log.lines().contains(published), qPrintable(log.lines().join(u'\n')));
        // There may be no publication for a moment while the old one is replaced, so null is ruled
        // out before comparing. Waiting for micBusy() to clear lets the change finish.
        QTRY_VERIFY(micPublication(*session) && micPublication(*session) != before &&
                    !session->features()->localMedia->micBusy());
        QVERIFY(session->features()->localMedia->micOn());
        // Nothing changed since: the next ticks leave the track alone.
        const auto after = micPublication(*session);
        // Two quiet seconds must keep the same pointer; publishing again on every tick would fail
        // here.
        seconds(2);
        QCOMPARE(micPublication(*session), after);
        // Just the last row restores the settings and leaves, because the rows before it hand
        // their meeting and mode on.
        if (QByteArray(QTest::currentDataTag()) == "back to noise removal") {
            SettingsStore::shared().setValue(QStringLiteral("audio.hiFiMusic"), false);
            SettingsStore::shared().setValue(QStringLiteral("audio.pipeline"), true);
            leave(session);
        }
    }
};

TANDRO_TEST_MAIN(TestAppMeetingAudio)
#include "tst_app_meeting_audio.moc"
