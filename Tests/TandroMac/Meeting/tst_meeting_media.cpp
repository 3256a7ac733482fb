// In the room with devices and media: the first publish and its second try, the host's rules
// on the buttons, the room clock's periodic work, sounds by rule, and three participants whose
// tiles and active speaker follow their cameras, microphones and test tones.
#include "FakeShare.h"
#include "MtShareControl.h"
#include "MeetingWindowBehaviour.h"
#include "MeetingWorld.h"
#include "MtAppLink.h"
#include "MtAudioHardware.h"
#include "MtRecord.h"
#include "MtSounds.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include "LocalTrackPublication.h"
#include "LocalVideoTrack.h"
#include "MtSendPlan.h"
#include "MtStats.h"
#include "fake/FakeHostStats.h"

#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>

using Kind = MtPhase::Kind;

namespace {

// Keeps cue numbers in the order they were played and drops the string argument. Tests compare the
// whole list, so a cue played twice or out of order fails them. Tests that compare the whole list
// clear it after join(), so cues from the entry itself do not count.
struct FakeSounds : MtSounds
{
    QList<int> cues;
    void play(int cue, const QString &) override { cues.append(cue); }
};

// Stands in for the speaker's volume control. The volume starts unset, so output() reports no
// volume until a test sets one; roomClockPeriodicWork() uses 0.1 to bring up the low-volume
// banner.
struct FakeHardware : MtAudioHardware
{
    std::optional<double> volume;
    bool muted = false;
    int raised = 0;
    std::optional<Output> output(const QString &uid) const override { return Output{uid, volume, muted}; }
    // Unmutes and lifts the volume to at least 0.5: 0.1 becomes 0.5, an unset volume becomes 0.5,
    // and 0.8 would stay 0.8. The call count lets a test tell a real raise from a banner that
    // merely went away.
    bool turnUpSpeakerVolume(const QString &) override
    {
        ++raised;
        muted = false;
        volume = std::max(volume.value_or(0), 0.5);
        return true;
    }
};

// The window's behaviour of a seat, as its meeting window installs it.
MeetingWindowBehaviour &behaviour(MeetingSession &s)
{
    // Needs MeetingWindowBehaviour::install() to have run on the session, which join() does before
    // the start. The cast result is used without a check, so call this only for a joined seat.
    return *qobject_cast<MeetingWindowBehaviour *>(s.windowPort());
}

// Builds a tile for somebody who is in no room, for feeding the tile hook by hand. Id and identity
// are the same string; everything else keeps the model's defaults.
MtTileModel remote(const QString &id, const QString &name)
{
    MtTileModel t;
    t.id = id;
    t.identity = id;
    t.name = name;
    return t;
}

// One participant's machine: its own devices, audio manager, sounds and speaker volume.
struct Seat
{
    // The hub is shared by the seats of one test, and that is what lets them meet in the same
    // room. Devices and sounds stay separate, so breaking a camera on one seat leaves the others
    // alone.
    explicit Seat(tandro::room::LoopbackHub &hub)
        : rooms(hub, devices, audio)
    {
    }
    // The order of these members matters. audio is built on devices, and rooms on both, so they
    // must be declared in this order; destruction runs backwards, which takes the session down
    // first and the devices last.
    tandro::room::FakeMediaDevices devices;
    tandro::room::AudioDeviceManager audio{devices};
    MtLoopbackRooms rooms;
    FakeSounds sounds;
    FakeHardware hardware;
    std::unique_ptr<MeetingSession> session;
    // Readable only while the session has a room. Tests that need the identity after the person
    // has left copy it beforehand.
    QString identity() const { return session->room()->localParticipant().identity(); }
};

// Compares by prefix, so an expected text may stop before a part that varies, as "run: publish:
// microphone on (" does before the device's name.
bool hasLine(const QStringList &lines, const QString &start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); });
}

// A copy: the tile stays as it was when the list moves on.
std::optional<MtTileModel> tileOf(const MeetingSession &s, const QString &id)
{
    // Gives nullopt when the id has no tile. Another seat's tile arrives through the event loop,
    // so callers wait for it before they look inside the optional; the own tile is found under
    // kSelfId, not under the participant's identity.
    for (const MtTileModel &t : s.features()->tiles->tileList()) {
        if (t.id == id)
            return t;
    }
    return std::nullopt;
}

// Writes to the one shared store, which outlives the test and is read by every seat in it. A key
// that init() does not clear has to be put back by the test that sets it.
void setting(const QString &key, const QVariant &value)
{
    SettingsStore::shared().setValue(key, value);
}

} // namespace

// Two kinds of time run in these tests. The session's timers follow w->clock, which moves only
// when a test advances it, while room and device work finishes in the real event loop and is
// awaited with QTRY macros. A test that mixes both must let the event loop settle before it
// advances the clock.
class TstMeetingMedia : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> w;
    // Held by pointer because seat() hands out raw pointers that must survive the vector's growth,
    // and because the members of a Seat refer to one another and so cannot be moved.
    std::vector<std::unique_ptr<Seat>> seats;

    // Makes the machine only; there is no session until join(). Between the two calls a test can
    // add devices, break them or write settings that the entry should find.
    Seat *seat()
    {
        seats.push_back(std::make_unique<Seat>(w->hub));
        return seats.back().get();
    }

    // Joins and waits until the first publish is over.
    bool join(Seat *s, bool host, const QString &name, bool mic = true, bool cam = false,
              MtShareControl *share = nullptr, bool shareOnConnect = false)
    {
        // Returns false both when the world gives no join and when the wait at the end times out,
        // so callers wrap the call in QVERIFY. The microphone is on by default and the camera off.
        std::optional<MeetingJoin> j = w->seatJoin(host, name);
        if (!j)
            return false;
        j->micOn = mic;
        j->camOn = cam;
        j->shareOnConnect = shareOnConnect;
        // The session gets plain pointers into the seat and the world. Both must outlive it, which
        // is why cleanup() resets the sessions before anything else.
        MeetingSession::Deps deps;
        deps.clock = &w->clock;
        deps.rooms = &s->rooms;
        deps.audio = &s->audio;
        deps.sounds = &s->sounds;
        deps.hardware = &s->hardware;
        // Behaviour and share controller are put in place before start(), because the entry
        // already uses them: the audio prompt is set and share-on-connect is carried out on the
        // way in.
        s->session = std::make_unique<MeetingSession>(*j, appHubs(), deps);
        MeetingWindowBehaviour::install(*s->session);
        s->session->setShareController(share);
        // Opened before start() so that no line of the entry is missed.
        LogTail log;
        s->session->start();
        // The wait runs the event loop for up to ten seconds of real time. Waiting for this line
        // rather than for the connection means the microphone and camera have had both their tries
        // when join() returns.
        return QTest::qWaitFor(
            [&] { return hasLine(log.lines(), QStringLiteral("run: room after our own publish")); }, 10000);
    }

private slots:
    // Settings live in a store shared by all tests, so the keys these tests change most are
    // removed here, not set to a value; the code under test then falls back to its own defaults.
    // Tests rely on that, for example on the picture being mirrored at first.
    void init()
    {
        w = std::make_unique<MeetingWorld>();
        QVERIFY(w->start());
        MeetingWorld::signOut();
        for (const char *key : {"mic", "camera", "speaker", "meetings.joinLeaveSound", "meetings.muteChime",
                                "recording.voicePrompt", "video.mirror", "meetings.autoAudio"})
            SettingsStore::shared().set(QString::fromLatin1(key), std::nullopt);
    }
    void cleanup()
    {
        // Every room goes before any seat's devices: a room can still hold another seat's tracks.
        for (auto &seat : seats)
            seat->session.reset();
        seats.clear();
        // The world goes last: the seats' rooms were built on its hub and the sessions run on its
        // clock.
        w.reset();
    }

    void microphoneSecondTry_data()
    {
        // "broken" lists devices that refuse to start, "step" is the beginning of a log line that
        // must appear, and an empty "notice" means that no notice may be shown at all.
        QTest::addColumn<QStringList>("broken");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("notice");
        QTest::newRow("chosen works") << QStringList{} << true << "run: publish: microphone on (" << "";
        QTest::newRow("chosen fails, the system's own works")
            << QStringList{"mic-2"} << true << "run: publish: microphone on (the system's own microphone, second try)"
            << "";
        QTest::newRow("both fail") << QStringList{"mic-2", "mic-1"} << false
                                   << "run: publish: the microphone could not start on the second try - LiveKit 801"
                                   << "The microphone could not be started.";
    }
    // The saved choice is mic-2, with mic-1 as the system's own. When mic-2 refuses, publishing
    // switches the audio manager to mic-1 and tries once more; only when that fails too does the
    // user see a notice and the microphone stay off.
    void microphoneSecondTry()
    {
        QFETCH(QStringList, broken);
        QFETCH(bool, on);
        QFETCH(QString, step);
        QFETCH(QString, notice);
        Seat *s = seat();
        s->devices.inputs.push_back({QStringLiteral("mic-2"), QStringLiteral("Headset")});
        s->devices.brokenIds = broken;
        // In the row where both fail, mic-1 still works at the start. The handler below breaks it
        // at the moment the audio manager moves to it, so the failure belongs to the second try
        // and not to the first.
        s->devices.brokenIds.removeAll(QStringLiteral("mic-1"));
        setting(QStringLiteral("mic"), QStringLiteral("mic-2"));
        LogTail log;
        QMetaObject::Connection breakDefault;
        if (broken.contains(QStringLiteral("mic-1"))) {
            // The system's own microphone goes too once the second try switches to it.
            breakDefault = connect(&s->audio, &tandro::room::AudioDeviceManager::inputDeviceChanged, this, [s] {
                if (s->audio.inputDevice().deviceId == QLatin1String("mic-1"))
                    s->devices.brokenIds.append(QStringLiteral("mic-1"));
            });
        }
        QVERIFY(join(s, false, QStringLiteral("Ada")));
        // The handler captures the seat but has the test object as its context, which lives longer
        // than the seat, so it is cut off by hand. In rows that never connected it, the connection
        // is empty and disconnecting it does nothing.
        disconnect(breakDefault);
        QCOMPARE(s->session->features()->localMedia->micOn(), on);
        // The button's state and the room's state are kept separately, so both are checked; a
        // failed publish that left the button lit would show up here.
        QCOMPARE(s->session->room()->localParticipant().isMicrophoneEnabled(), on);
        QVERIFY2(hasLine(log.lines(), step), qPrintable(log.lines().join(u'\n')));
        if (notice.isEmpty())
            QCOMPARE(s->session->cards()->noticeText(), QString());
        else
            QVERIFY2(s->session->cards()->noticeText().startsWith(notice), qPrintable(s->session->cards()->noticeText()));
        if (!broken.isEmpty())
            QCOMPARE(s->audio.inputDevice().deviceId, QStringLiteral("mic-1"));
        // The fallback changes the device in use, not the choice. The audio manager may be on
        // mic-1 while the picked id stays mic-2.
        QCOMPARE(s->session->features()->devices->micId(), QStringLiteral("mic-2"));
    }

    void cameraSecondTry_data()
    {
        // "camIdAfter" is the id the session holds once the entry is over. It is empty after a
        // successful second try, which stands for the system's own camera, and otherwise equals
        // the chosen id.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("broken");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("camIdAfter");
        QTest::addColumn<QString>("step");
        QTest::newRow("chosen works") << "cam-2" << QStringList{} << true << "cam-2" << "run: publish: camera on (";
        QTest::newRow("chosen fails, the system's own works")
            << "cam-2" << QStringList{"cam-2"} << true << ""
            << "run: publish: camera on (the system's own camera, second try)";
        // cam-9 is in no device list, yet nothing is broken, so the first try already succeeds:
        // the log line has no "second try" and the id stays cam-9.
        QTest::newRow("a chosen camera that is gone") << "cam-9" << QStringList{} << true << "cam-9"
                                                      << "run: publish: camera on (";
    }
    // Unlike the microphone, a camera fallback does change the id the session holds: with cam-2
    // broken, camId() goes from cam-2 to empty. The saved setting must still read cam-2, so the
    // fallback does not cost the user the choice.
    void cameraSecondTry()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, broken);
        QFETCH(bool, on);
        QFETCH(QString, camIdAfter);
        QFETCH(QString, step);
        Seat *s = seat();
        s->devices.cameraList.push_back({QStringLiteral("cam-2"), QStringLiteral("Document Camera")});
        s->devices.brokenIds = broken;
        setting(QStringLiteral("camera"), chosen);
        LogTail log;
        QVERIFY(join(s, false, QStringLiteral("Ada"), true, true));
        QCOMPARE(s->session->features()->localMedia->camOn(), on);
        QCOMPARE(s->session->features()->devices->camId(), camIdAfter);
        QVERIFY2(hasLine(log.lines(), step), qPrintable(log.lines().join(u'\n')));
        QVERIFY(tileOf(*s->session, MtTileModel::kSelfId)->hasVideo);
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("camera"), {}), chosen);
    }

    // Joins with both devices off and breaks the cameras afterwards, so the failure comes from the
    // button and not from the entry. With cam-2 and cam-1 both refusing, the second try fails as
    // well, and camId() then stays cam-2 rather than turning empty as it does when the fallback
    // works.
    void cameraThatCannotOpenSaysWhy()
    {
        Seat *s = seat();
        s->devices.cameraList.push_back({QStringLiteral("cam-2"), QStringLiteral("Document Camera")});
        setting(QStringLiteral("camera"), QStringLiteral("cam-2"));
        QVERIFY(join(s, false, QStringLiteral("Ada"), false, false));
        s->devices.brokenIds = {QStringLiteral("cam-2"), QStringLiteral("cam-1")};
        s->session->features()->localMedia->toggleCam();
        // toggleCam() only begins the work. Checking camOn() before busyAv() clears could pass
        // simply because nothing had happened yet.
        QTRY_VERIFY(!s->session->features()->localMedia->busyAv());
        QVERIFY(!s->session->features()->localMedia->camOn());
        QVERIFY(!s->session->room()->localParticipant().isCameraEnabled());
        QCOMPARE(s->session->features()->devices->camId(), QStringLiteral("cam-2"));
        QCOMPARE(s->session->cards()->noticeText(), MeetingLocalMedia::notAllowedText(MtRun::Media::Camera));
        QVERIFY(!tileOf(*s->session, MtTileModel::kSelfId)->hasVideo);
    }

    void hostRulesOnTheButtons_data()
    {
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("startOn");
        QTest::addColumn<bool>("allowed"); // the security switch for the button
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("onAfter");
        QTest::addColumn<QString>("notice");
        const QString noUnmute =
            QStringLiteral("You cannot unmute yourself because the host has turned it off. Raise your hand to ask.");
        const QString noVideo = QStringLiteral("You cannot start your video because the host has stopped it.");
        // Each row makes one press of one button. "startOn" decides whether that press turns the
        // device off or on; the rules bind only the turning on, and only for a participant.
        QTest::newRow("participant unmutes") << false << false << false << true << false << true << "";
        QTest::newRow("unmute turned off") << false << false << false << false << false << false << noUnmute;
        QTest::newRow("unmute asked by the host") << false << false << false << false << true << true << "";
        QTest::newRow("muting is always allowed") << false << false << true << false << false << false << "";
        QTest::newRow("host unmutes anyway") << true << false << false << false << false << true << "";
        QTest::newRow("video stopped by the host") << false << true << false << false << false << false << noVideo;
        QTest::newRow("video off always works") << false << true << true << false << false << false << "";
        QTest::newRow("host starts video anyway") << true << true << false << false << false << true << "";
    }
    void hostRulesOnTheButtons()
    {
        QFETCH(bool, host);
        QFETCH(bool, camera);
        QFETCH(bool, startOn);
        QFETCH(bool, allowed);
        QFETCH(bool, asked);
        QFETCH(bool, onAfter);
        QFETCH(QString, notice);
        Seat *s = seat();
        // Only the device under test follows "startOn"; the other one joins switched off. The tile
        // check further down depends on that, since it expects a muted microphone in every camera
        // row.
        QVERIFY(join(s, host, QStringLiteral("Ada"), !camera && startOn, camera && startOn));
        MeetingSession &m = *s->session;
        // security() is changed as a copy and handed back through setSecurity(); only the switch
        // for the button in question is touched. It is set in this seat's own session, so no
        // second participant is needed to play the host.
        MtSecurity security = m.features()->hostTools->security();
        (camera ? security.allowVideo : security.allowUnmute) = allowed;
        m.features()->hostTools->setSecurity(security);
        m.features()->localMedia->setUnmuteAsked(asked);
        if (camera)
            m.features()->localMedia->toggleCam();
        else
            m.features()->localMedia->toggleMic();
        // A refused press leaves both flags clear, so this passes at once; an accepted one has to
        // finish its publish or mute before the states are compared.
        QTRY_VERIFY(!m.features()->localMedia->busyAv() && !m.features()->localMedia->micBusy());
        QCOMPARE(camera ? m.features()->localMedia->camOn() : m.features()->localMedia->micOn(), onAfter);
        QCOMPARE(camera ? m.room()->localParticipant().isCameraEnabled()
                        : m.room()->localParticipant().isMicrophoneEnabled(),
                 onAfter);
        QCOMPARE(m.cards()->noticeText(), notice);
        // The tile must agree with the button even after a refusal, because it is what the
        // participant sees.
        QCOMPARE(tileOf(m, MtTileModel::kSelfId)->micOn, camera ? false : onAfter);
        if (asked) {
            // The host's ask lets exactly one unmute through.
            m.features()->localMedia->toggleMic();
            QTRY_VERIFY(!m.features()->localMedia->micBusy());
            // Before this block the microphone is on. The first press mutes it, which is allowed
            // at any time, and this one asks to unmute again; the ask has been used up and
            // self-unmute is still off, so the microphone stays muted.
            m.features()->localMedia->toggleMic();
            QTRY_VERIFY(!m.features()->localMedia->micBusy());
            QVERIFY(!m.features()->localMedia->micOn());
        }
    }

    // Holding Space is refused where the Audio button is: the host's own tile of the guest shows it.
    void pushToTalkUnderTheHostsRule_data()
    {
        QTest::addColumn<bool>("allowUnmute");
        QTest::newRow("self-unmute allowed") << true;
        QTest::newRow("self-unmute turned off") << false;
    }
    // Follows one press and release of the key from the guest's own state through the room to the
    // host's view. Each stage is checked separately, because the local state changes at once while
    // the room and the host's tile follow through the event loop.
    void pushToTalkUnderTheHostsRule()
    {
        QFETCH(bool, allowUnmute);
        // The guest first: the host's tools need the host signed in.
        Seat *guest = seat();
        QVERIFY(join(guest, false, QStringLiteral("Ada"), false));
        Seat *host = seat();
        QVERIFY(join(host, true, QStringLiteral("Teacher"), false));
        const QString guestId = guest->identity();
        MeetingSession &g = *guest->session;
        // The rule is changed in the host's session and travels through the room. Waiting until
        // the guest's copy shows it matters: a key press before that would still be judged by the
        // old rule.
        if (!allowUnmute) {
            host->session->features()->hostTools->toggleAllowUnmute();
            QTRY_VERIFY(!g.features()->hostTools->security().allowUnmute);
        }
        // pttDown() returns whether the press was accepted, so with self-unmute turned off it must
        // give false as well as leave the microphone alone.
        QCOMPARE(behaviour(g).pttDown(), allowUnmute);
        QCOMPARE(g.features()->localMedia->micOn(), allowUnmute);
        QTRY_COMPARE(g.room()->localParticipant().isMicrophoneEnabled(), allowUnmute);
        // First wait for the tile to exist; the next line looks inside the optional and must not
        // meet an empty one.
        QTRY_VERIFY(tileOf(*host->session, guestId));
        QTRY_COMPARE(tileOf(*host->session, guestId)->micOn, allowUnmute);
        // Released in the refused case too. A release without an accepted press must leave the
        // microphone off and not flip it on.
        behaviour(g).pttUp();
        QVERIFY(!g.features()->localMedia->micOn());
        QTRY_VERIFY(!tileOf(*host->session, guestId)->micOn);
    }

    // Leaving computer audio, by the setting at entry or from the menu, takes the microphone
    // off the room for everyone; joining audio again leaves it off.
    void leavingAudioMutesForTheOthers_data()
    {
        QTest::addColumn<bool>("autoAudio");
        QTest::newRow("auto-connect off at entry") << false;
        QTest::newRow("left from the menu") << true;
    }
    // Reaches the same state, audio left, in two ways and then checks one set of results for both:
    // muted in the own state, in the room, in the own tile and in the host's tile of the guest.
    void leavingAudioMutesForTheOthers()
    {
        QFETCH(bool, autoAudio);
        Seat *host = seat();
        QVERIFY(join(host, true, QStringLiteral("Teacher"), false));
        // Written after the host has joined, because the store is shared by both seats and the
        // host would otherwise enter without audio as well.
        setting(QStringLiteral("meetings.autoAudio"), autoAudio);
        Seat *guest = seat();
        // The guest asks for an open microphone in both rows. With auto-connect off it must
        // nevertheless come in muted, since audio was never joined.
        QVERIFY(join(guest, false, QStringLiteral("Ada"), true));
        const QString guestId = guest->identity();
        MeetingSession &g = *guest->session;
        QTRY_VERIFY(tileOf(*host->session, guestId));
        if (autoAudio) {
            QVERIFY(!g.features()->localMedia->audioLeft());
            // Waits until the host really sees the microphone on. Without that, the later check
            // for "off" could pass on a tile that had not yet caught up.
            QTRY_VERIFY(tileOf(*host->session, guestId)->micOn);
            g.features()->localMedia->leaveComputerAudio();
        } else {
            QVERIFY(g.windowPort()->x().joinAudioPrompt);
        }
        QVERIFY(g.features()->localMedia->audioLeft());
        QVERIFY(!g.features()->localMedia->micOn());
        QTRY_VERIFY(!g.room()->localParticipant().isMicrophoneEnabled());
        QTRY_VERIFY(!tileOf(*host->session, guestId)->micOn);
        QVERIFY(!tileOf(g, MtTileModel::kSelfId)->micOn);
        // Works whether or not the prompt is showing: after leaving from the menu it clears
        // audioLeft() just the same. The microphone stays off, so returning to audio does not make
        // the guest audible without a further press.
        behaviour(g).joinAudioFromPrompt();
        QVERIFY(!g.features()->localMedia->audioLeft());
        QVERIFY(!g.windowPort()->x().joinAudioPrompt);
        QVERIFY(!g.features()->localMedia->micOn());
    }

    // Walks one session through picks and plugging. The machine starts with mic-1, cam-1 and
    // spk-1, and each step builds on the device lists and picks left by the step before, so the
    // order of the blocks matters.
    void devicesFollowPicksAndHotPlug()
    {
        Seat *s = seat();
        s->devices.outputs.push_back({QStringLiteral("spk-2"), QStringLiteral("Headphones")});
        setting(QStringLiteral("speaker"), QStringLiteral("spk-2"));
        QVERIFY(join(s, false, QStringLiteral("Ada")));
        MeetingSession &m = *s->session;
        // The saved speaker is in use once the room connected.
        QCOMPARE(s->audio.outputDevice().deviceId, QStringLiteral("spk-2"));
        QCOMPARE(m.features()->devices->speakers().size(), 2);
        // An empty id stands for the system's own speaker: the audio manager goes to spk-1, but
        // the empty id itself is what gets stored.
        m.features()->devices->pickSpeaker(QString());
        QCOMPARE(s->audio.outputDevice().deviceId, QStringLiteral("spk-1"));
        // The default "x" tells a stored empty value apart from a missing one; were the key
        // removed, this would read "x".
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("speaker"), QStringLiteral("x")), QString());
        // A microphone that is not there can still be picked. The pick is remembered as it is,
        // while the sound keeps coming from mic-1.
        m.features()->devices->pickMic(QStringLiteral("gone"));
        QCOMPARE(m.features()->devices->micId(), QStringLiteral("gone"));
        QCOMPARE(s->audio.inputDevice().deviceId, QStringLiteral("mic-1"));

        s->devices.inputs.push_back({QStringLiteral("mic-usb"), QStringLiteral("USB Microphone")});
        s->devices.cameraList.push_back({QStringLiteral("cam-usb"), QStringLiteral("USB Camera")});
        // Altering the fake's lists tells nobody; changeDevices() is what announces it. The
        // session's own lists follow through the event loop, hence the waits.
        s->devices.changeDevices();
        QTRY_COMPARE(m.features()->devices->mics().size(), 2);
        QTRY_COMPARE(m.features()->devices->cameras().size(), 2);
        QCOMPARE(m.features()->devices->cameras().last(),
                 (MtDevice{QStringLiteral("cam-usb"), QStringLiteral("USB Camera")}));
        s->devices.inputs.pop_back();
        s->devices.changeDevices();
        QTRY_COMPARE(m.features()->devices->mics().size(), 1);

        // A camera picked while it is off is only remembered.
        m.features()->devices->pickCamera(QStringLiteral("cam-usb"));
        // Nothing may have been started: only the setting changes, and the camera opens on the
        // next press of the button.
        QVERIFY(!m.features()->localMedia->busyAv());
        QCOMPARE(SettingsStore::shared().stringValue(QStringLiteral("camera"), {}), QStringLiteral("cam-usb"));
        m.features()->localMedia->toggleCam();
        QTRY_VERIFY(m.features()->localMedia->camOn() && !m.features()->localMedia->busyAv());
        QCOMPARE(s->devices.camera->id(), QStringLiteral("cam-usb"));
        // Picked while on: the running capture moves over.
        m.features()->devices->pickCamera(QStringLiteral("cam-1"));
        // Checked straight after the pick, without waiting, to prove that the move has begun. The
        // wait that follows would otherwise pass at once even if the pick had been ignored.
        QVERIFY(m.features()->localMedia->busyAv());
        QTRY_VERIFY(!m.features()->localMedia->busyAv());
        QCOMPARE(s->devices.camera->id(), QStringLiteral("cam-1"));
        QCOMPARE(m.features()->devices->camId(), QStringLiteral("cam-1"));
        QVERIFY(tileOf(m, MtTileModel::kSelfId)->hasVideo);
    }

    // Checks the wording of the five-second line and that the later one is dropped on leaving. The
    // clock stands at 5 s when the meeting is left, and another 20 s takes it to 25 s, well past
    // the time at which the 20 s line would have been due.
    void healthLinesLater()
    {
        Seat *s = seat();
        QVERIFY(join(s, false, QStringLiteral("Ada")));
        LogTail log;
        w->clock.advance(5000);
        QVERIFY(hasLine(log.lines(),
                        QStringLiteral("run: room after 5 s: state .connected, mic on, camera off, others 0, their "
                                       "voices heard 0, their pictures received 0 of 0, tiles 1, microphone 'Desk "
                                       "Microphone', speaker 'Desk Speakers'")));
        s->session->leaveMeeting();
        // Leaving runs through the event loop, so the clock may move on only after the session is
        // out of the room.
        QTRY_VERIFY(!inPhase(*s->session, Kind::Room));
        w->clock.advance(20000);
        QVERIFY(!hasLine(log.lines(), QStringLiteral("run: room after 20 s")));
    }

    // A machine that stays busy while the camera sends short of its planned frame rate steps the
    // camera down once, and the camera is published again on the lower plan.
    // In the room a statistics snapshot goes out each second with the camera sent and received;
    // leaving posts one last snapshot that says the meeting is over.
    void statisticsSnapshotEachSecond()
    {
        QList<QVariantMap> snaps;
        // Ends the connection. The session lives on until cleanup(), after the local list is gone;
        // this object is declared after the list, so it is destroyed first and takes the
        // connection with it.
        QObject context;
        Seat *ada = seat();
        QVERIFY(join(ada, true, QStringLiteral("Ada"), false, true));
        Seat *bea = seat();
        QVERIFY(join(bea, false, QStringLiteral("Bea"), false, true));
        MeetingSession &m = *ada->session;
        QObject::connect(&m.appLink(), &MtAppLink::statsSnapshot, &context, [&](const QVariantMap &snap) { snaps << snap; });
        QTRY_VERIFY(m.features()->localMedia->camOn() && !m.features()->localMedia->busyAv());
        // Advances in single seconds so that each tick does its own round of statistics, as in a
        // running meeting.
        for (int i = 0; i < 4; ++i)
            w->clock.advance(1000);
        // The figures for received video need Bea's camera to have come through and are gathered
        // in the event loop, so the first snapshots may lack them. The emptiness test comes first
        // because last() needs a non-empty list.
        QTRY_VERIFY(!snaps.isEmpty() && snaps.last().value(QStringLiteral("videoRecv")).toMap().value(
                                            QStringLiteral("present")).toBool());
        const QVariantMap last = snaps.last();
        QVERIFY(last.value(QStringLiteral("connected")).toBool());
        QVERIFY(last.value(QStringLiteral("videoSend")).toMap().value(QStringLiteral("present")).toBool());
        QVERIFY(!last.value(QStringLiteral("shareSend")).toMap().value(QStringLiteral("present")).toBool());
        QVERIFY(m.stats().statsOn().size() >= 2);
        // Cleared so that the snapshot found afterwards can only have been sent since then, not
        // left over from the running meeting.
        snaps.clear();
        m.leaveMeeting();
        QTRY_VERIFY(!snaps.isEmpty() && !snaps.last().value(QStringLiteral("connected")).toBool());
        // The closing snapshot is a short one with two entries; it does not repeat the media
        // figures.
        QCOMPARE(snaps.last().size(), 2);
    }

    // "busy" is the share of processor time in use, "fps" what the encoder claims to send against
    // a plan of 30. "step" 0 means the camera must not be touched, and "why" is compared as a
    // whole line, not by prefix.
    void busyMachineStepsTheCameraDown_data()
    {
        QTest::addColumn<double>("busy");
        QTest::addColumn<double>("fps");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("why");
        // Under 80 % of the plan on a busy machine counts for three samples, under 70 % for two.
        QTest::newRow("busy and a fifth short: one step")
            << 0.95 << 23.0 << 1 << "video: CPU step-down - the top layer ran at 23.0 of 30 fps for 15 s (limit cpu)";
        // 12 of 30 is 40 %, under the 70 % mark, so two samples are enough: samples are 5 s apart
        // and the line says 10 s. In the row before, 23 of 30 is about 77 %, which needs a third
        // sample and so 15 s.
        QTest::newRow("busy and far short: one step")
            << 0.95 << 12.0 << 1 << "video: CPU step-down - the top layer ran at 12.0 of 30 fps for 10 s (limit cpu)";
        // Below 70 % the step is taken even on an idle machine; the line then ends in "limit none"
        // because the processor was not what held the camera back.
        QTest::newRow("idle and far short: one step")
            << 0.10 << 12.0 << 1 << "video: CPU step-down - the top layer ran at 12.0 of 30 fps for 10 s (limit none)";
        QTest::newRow("busy at full rate: none") << 0.95 << 29.0 << 0 << "";
        // The same 77 % that leads to a step on a busy machine is let pass here. At 29 of 30,
        // about 97 %, not even a busy machine steps down.
        QTest::newRow("idle and a fifth short: none") << 0.10 << 23.0 << 0 << "";
    }
    void busyMachineStepsTheCameraDown()
    {
        QFETCH(double, busy);
        QFETCH(double, fps);
        QFETCH(int, step);
        QFETCH(QString, why);
        // Ownership passes to HostStats with install(). The plain pointer is kept so that the loop
        // can go on feeding processor times into the installed object.
        auto stats = std::make_unique<FakeHostStats>();
        FakeHostStats *cpu = stats.get();
        cpu->times = CpuTimes{0, 1000, 0};
        HostStats::install(std::move(stats));
        Seat *s = seat();
        QVERIFY(join(s, true, QStringLiteral("Ada"), false, true));
        MeetingSession &m = *s->session;
        QTRY_VERIFY(m.features()->localMedia->camOn() && !m.features()->localMedia->busyAv());
        // Kept for comparison: the id of this publication shows afterwards whether the camera was
        // published anew or left alone.
        const auto first = m.room()->localParticipant().firstCameraPublication();
        QVERIFY(first);
        const auto track = std::dynamic_pointer_cast<tandro::room::LocalTrackPublication>(first)->videoTrack();
        QVERIFY(track && track->statisticsEnabled());
        // The encoder's word: the top layer at 1280x720, sending `fps` frames a second.
        track->setStatisticsFiller([fps](tandro::room::TrackStatistics &st) {
            for (auto &out : st.outboundRtp) {
                out.frameWidth = 1280;
                out.frameHeight = 720;
                out.framesPerSecond = fps;
                out.active = true;
            }
        });
        LogTail log;
        // Thirty seconds give six samples, more than a step needs, so a row also shows that one
        // shortage leads to a single step and not to a second. The counters are running totals: at
        // 0.95 each second adds 95 to busy and 100 to total. They are raised before the clock
        // moves so that the tick sees them.
        for (int i = 0; i < 30; ++i) {
            cpu->times->busy += quint64(busy * 100);
            cpu->times->total += 100;
            w->clock.advance(1000);
        }
        QTRY_VERIFY(!m.features()->localMedia->busyAv());
        QCOMPARE(m.features()->tiles->sendPlan().cpuStep(), step);
        const auto now = m.room()->localParticipant().firstCameraPublication();
        QVERIFY(now && m.features()->localMedia->camOn());
        if (step == 0) {
            // The same id means that the camera was never taken down, not even to be published
            // again with the same plan.
            QCOMPARE(now->sid(), first->sid());
            QVERIFY(!hasLine(log.lines(), QStringLiteral("video: the camera steps down")));
        } else {
            // Lowering the plan replaces the publication, and the log must show the new one at
            // 640x360 with a single layer. The camera button stays on throughout.
            QVERIFY(now->sid() != first->sid());
            QVERIFY2(log.lines().contains(why), qPrintable(log.lines().join(u'\n')));
            QVERIFY(hasLine(log.lines(), QStringLiteral("video: the camera steps down to 24 fps (send plan mid, step 1 of 2)")));
            QVERIFY(hasLine(log.lines(), QStringLiteral("camera: publish 640x360 VP8 single layer (simulcast off)")));
        }
        // The fake stays installed after this test, so its figures are emptied and later tests do
        // not see this row's load.
        cpu->times.reset();
    }

    void oneShareAtATime_data()
    {
        QTest::addColumn<bool>("multiShare");
        QTest::newRow("one at a time") << false;
        QTest::newRow("several allowed") << true;
    }
    // The guest is already sharing when the host starts a share too. With one share at a time, the
    // guest's gives way; with several allowed, it goes on. The test then takes the host's share
    // away and checks that nothing of it stays behind on the stage.
    void oneShareAtATime()
    {
        QFETCH(bool, multiShare);
        Seat *host = seat();
        QVERIFY(join(host, true, QStringLiteral("Teacher")));
        Seat *guest = seat();
        QVERIFY(join(guest, false, QStringLiteral("Ada")));
        MeetingSession &m = *guest->session;
        FakeShare share;
        share.sharing = true;
        m.setShareController(&share);
        MtSecurity security = m.features()->hostTools->security();
        security.multiShare = multiShare;
        m.features()->hostTools->setSecurity(security);
        QSignalSpy spoken(&m, &MeetingSession::announce);
        // Moves past the first 8 s after entry, during which arrivals are not announced, so the
        // spoken texts can be checked.
        w->clock.advance(9000);
        // The stage's share follows the share's own signal; the toolbar's count stays still.
        QSignalSpy shareSeen(m.features()->tiles, &MeetingTiles::shareChanged);
        QSignalSpy peopleSeen(m.features()->tiles, &MeetingTiles::peopleCountChanged);

        const QString hostId = host->identity();
        // Published straight into the host's room, without a share controller on that side; the
        // guest must react to the track alone.
        auto screen = tandro::room::LocalVideoTrack::createBufferTrack(
            QStringLiteral("screen_share"), tandro::room::TrackSource::ScreenShareVideo, {1920, 1080}, 15);
        auto published = QCoro::waitFor(host->session->room()->localParticipant().publishVideoTrack(screen));
        QVERIFY(published);
        // Three tiles: the guest, the host and the host's screen. The screen has a tile of its own
        // whose id is the sharer's identity followed by "|screen", the same text that serves as
        // the share's key.
        QTRY_COMPARE(m.features()->tiles->tileList().size(), 3);
        QCOMPARE(m.features()->tiles->tileList().last().id, hostId + QStringLiteral("|screen"));
        QVERIFY(m.features()->tiles->tileList().last().isScreen);
        QCOMPARE(m.features()->tiles->currentShareKey(), hostId + QStringLiteral("|screen"));
        QCOMPARE(shareSeen.count(), 1);
        QCOMPARE(share.stops, multiShare ? 0 : 1);
        // Index 1 is the host's own tile, right after the guest's; the notice and the announcement
        // name the person and not the screen.
        const QString hostName = m.features()->tiles->tileList()[1].name;
        QCOMPARE(m.cards()->noticeText(), multiShare ? QString() : hostName + QStringLiteral(" started sharing, so your share stopped."));
        QVERIFY(!spoken.isEmpty());
        QCOMPARE(spoken.last().at(0).toString(), hostName + QStringLiteral(" has started screen sharing"));

        // Another participant may not start a share over it, unless several may share.
        QCOMPARE(m.features()->hostTools->shareStartAllowed(), multiShare);
        // The card is passed as a number where 0 means none, so a status is given as its enum
        // value plus one; otherwise the first status could not be told from no card.
        QCOMPARE(m.features()->tiles->roomCardValue(), multiShare ? 0 : int(MtStatusCard::SomeoneSharing) + 1);
        // Picks and maximises the share first, so that its end has something to undo. A pick left
        // behind would point at a tile that no longer exists.
        m.features()->tiles->setPickedShare(hostId + QStringLiteral("|screen"));
        m.features()->tiles->setShareMax(true);
        QVERIFY(QCoro::waitFor(host->session->room()->localParticipant().unpublish(*published)));
        QTRY_COMPARE(m.features()->tiles->tileList().size(), 2);
        QCOMPARE(m.features()->tiles->roomCardValue(), 0);
        QCOMPARE(m.features()->tiles->pickedShare(), QString());
        QVERIFY(!m.features()->tiles->shareMax());
        QCOMPARE(m.features()->tiles->currentShareKey(), QString());
        QCOMPARE(shareSeen.count(), 6); // shown, picked, maximised, unpicked, restored, gone
        // The list went from two tiles to three and back, but a screen is not a person, so the
        // count of people never announced a change.
        QCOMPARE(peopleSeen.count(), 0);
        QCOMPARE(spoken.last().at(0).toString(), hostName + QStringLiteral(" has stopped screen sharing"));
        // The controller is a local object while the session lives until cleanup(), so it is taken
        // out before it disappears.
        m.setShareController(nullptr);
    }

    void shareOnConnect_data()
    {
        QTest::addColumn<bool>("controller");
        QTest::addColumn<bool>("sharingBefore");
        QTest::addColumn<bool>("sharingAfter");
        QTest::newRow("starts a share") << true << false << true;
        QTest::newRow("a running share stops") << true << true << false;
        QTest::newRow("no controller still takes the flag") << false << false << false;
    }
    // The request made at the join acts as a toggle on the controller: a stopped share starts and
    // a running one stops. It may act once only, so after the entry takeShareOnConnect() must give
    // false, even when there was no controller to act on.
    void shareOnConnect()
    {
        QFETCH(bool, controller);
        QFETCH(bool, sharingBefore);
        QFETCH(bool, sharingAfter);
        FakeShare share;
        share.sharing = sharingBefore;
        Seat *s = seat();
        QVERIFY(join(s, true, QStringLiteral("Teacher"), true, false, controller ? &share : nullptr, true));
        QVERIFY(!s->session->takeShareOnConnect());
        QCOMPARE(share.sharing, sharingAfter);
        s->session->setShareController(nullptr);
    }

    // Calls the hook directly with a list before and a list after, so no second participant is
    // needed. What was announced and which badges remain must follow from the difference between
    // the two lists alone.
    void tileChangeHook()
    {
        // With mute on entry the policy notes every new tile for muting.
        ServiceMeetingJoin::Settings settings;
        settings.muteOnEntry = true;
        // Saved before the join so that the meeting is entered with the setting in force.
        QVERIFY(ServiceMeetingJoin::setSettings(w->shell.service(), kOpenMeeting, settings));
        Seat *s = seat();
        QVERIFY(join(s, true, QStringLiteral("Teacher")));
        MeetingSession &m = *s->session;
        QSignalSpy spoken(&m, &MeetingSession::announce);
        const MtTileModel self = m.features()->tiles->tileList().first();
        const MtTileModel bea = remote(QStringLiteral("bea"), QStringLiteral("Bea"));
        // Has no name on purpose: the announcement then says "A participant" instead of leaving a
        // gap.
        const MtTileModel cy = remote(QStringLiteral("cy"), QString());
        // Within 8 s of entry: no announcement, but the policy hears of every new tile.
        w->clock.advance(5000);
        m.features()->tiles->b4TilesChanging({self}, {self, bea});
        QCOMPARE(spoken.size(), 0);
        QCOMPARE(m.features()->policy->state().dmEntryMuted, QSet<QString>{"bea"});
        // 5 s and 4 s make 9 s since entry, just past the quiet period. Only cy is new in this
        // call, so one announcement is made; bea, who came during the quiet time, is not announced
        // later.
        w->clock.advance(4000);
        m.features()->tiles->b4TilesChanging({self, bea}, {self, bea, cy});
        QCOMPARE(spoken.size(), 1);
        QCOMPARE(spoken.last().at(0).toString(), QStringLiteral("A participant has joined the meeting"));

        // Taken as a copy, extended and set back. Both people get a badge so that bea's leaving
        // shows that her badge goes while cy's stays.
        MtB4 y = m.features()->tiles->y();
        y.badges.insert(QStringLiteral("bea"), {1, QStringLiteral("👏")});
        y.badges.insert(QStringLiteral("cy"), {2, QStringLiteral("🎉")});
        m.features()->tiles->setY(y);
        m.features()->tiles->b4TilesChanging({self, bea, cy}, {self, cy});
        QCOMPARE(spoken.last().at(0).toString(), QStringLiteral("Bea has left the meeting"));
        QCOMPARE(m.features()->tiles->y().badges.keys(), QStringList{"cy"});
        // Same tiles, other values: nothing said.
        MtTileModel cyTalking = cy;
        cyTalking.speaking = true;
        m.features()->tiles->b4TilesChanging({self, cy}, {self, cyTalking});
        // Still two: cy's arrival and bea's leaving. A change inside a tile is neither.
        QCOMPARE(spoken.size(), 2);
        // With join announcements off nothing is said.
        setting(QStringLiteral("accessibility.alert.joinLeave"), false);
        m.features()->tiles->b4TilesChanging({self, cy}, {self});
        QCOMPARE(spoken.size(), 2);
        // init() does not clear this key, so it is put back here for the tests that follow.
        SettingsStore::shared().set(QStringLiteral("accessibility.alert.joinLeave"), std::nullopt);
    }

    void adminLockNotice_data()
    {
        QTest::addColumn<QList<bool>>("calls");
        QTest::addColumn<QList<bool>>("posted");
        QTest::newRow("false first posts nothing") << QList<bool>{false} << QList<bool>{};
        QTest::newRow("true twice posts once") << QList<bool>{true, true} << QList<bool>{true};
        QTest::newRow("on then off") << QList<bool>{true, false, false} << QList<bool>{true, false};
    }
    // Uses a session that is never started. The recorder compares each call with the state it last
    // posted, beginning with unlocked, so only changes go out: true, false, false gives true and
    // then false.
    void adminLockNotice()
    {
        QFETCH(QList<bool>, calls);
        QFETCH(QList<bool>, posted);
        auto m = w->session(kOpenMeeting, false);
        AdminLockHook hook;
        for (bool locked : calls)
            m->features()->recorder->postAdminLock(locked);
        QCOMPARE(hook.seen, posted);
    }

    // Runs through the work tied to the one-second tick, all in one session. Many checks come in
    // pairs, one tick before the change and one after it, so the size of each advance matters.
    void roomClockPeriodicWork()
    {
        Seat *s = seat();
        QVERIFY(join(s, false, QStringLiteral("Ada")));
        MeetingSession &m = *s->session;
        const int c0 = m.features()->roomInfo->clock();
        const int t0 = m.features()->roomInfo->meetingSeconds();
        w->clock.advance(1000);
        QCOMPARE(m.features()->roomInfo->clock(), c0 + 1);
        // The loopback room was made on the wall clock, later than this test's time: the
        // meeting's time counts from the room entry instead.
        QCOMPARE(m.features()->roomInfo->meetingSeconds(), t0 + 1);

        // Effect settings are mirrored every second.
        setting(QStringLiteral("bgMode"), 2);
        setting(QStringLiteral("video.autoFraming"), true);
        w->clock.advance(1000);
        QCOMPARE(m.features()->localMedia->bgMode(), 2);
        QVERIFY(m.features()->localMedia->autoFraming());
        // init() does not clear these two keys, so they are removed again here.
        SettingsStore::shared().set(QStringLiteral("bgMode"), std::nullopt);
        SettingsStore::shared().set(QStringLiteral("video.autoFraming"), std::nullopt);

        // Settings are read again on every fifth second.
        setting(QStringLiteral("video.mirror"), false);
        // Stops one tick short of a multiple of five. From 7, for example, it goes to 9, where the
        // old value must still hold; the next advance makes it 10 and the setting is read.
        while (m.features()->roomInfo->clock() % 5 != 4)
            w->clock.advance(1000);
        QVERIFY(m.features()->roomInfo->mirror());
        w->clock.advance(1000);
        QVERIFY(!m.features()->roomInfo->mirror());

        // Reactions older than 4 s go.
        MeetingReactions &reactions = *m.features()->reactions;
        // At 4 s the first reaction is exactly 4 s old and stays; at 5 s it goes, while the
        // second, sent at 3 s, is only 2 s old.
        reactions.showFloat(QStringLiteral("👍"), QStringLiteral("Bea"));
        w->clock.advance(3000);
        reactions.showFloat(QStringLiteral("🎉"), QStringLiteral("Cy"));
        w->clock.advance(1000);
        QCOMPARE(reactions.floats().size(), 2);
        w->clock.advance(1000);
        QCOMPARE(reactions.floats().size(), 1);
        QCOMPARE(reactions.floats().first().emoji, QStringLiteral("🎉"));

        // The low-volume banner: shown, closed, shown again for another speaker, raised.
        s->hardware.volume = 0.1;
        w->clock.advance(1000);
        QVERIFY(m.features()->roomInfo->volBanner());
        // Closing holds while the volume stays at 0.1: the next tick does not bring the banner
        // back. Picking a speaker ends that, even when it is the one already in use.
        m.features()->roomInfo->closeVolBanner();
        w->clock.advance(1000);
        QVERIFY(!m.features()->roomInfo->volBanner());
        m.features()->devices->pickSpeaker(QStringLiteral("spk-1"));
        w->clock.advance(1000);
        QVERIFY(m.features()->roomInfo->volBanner());
        // Raises the fake's volume from 0.1 to 0.5 and hides the banner at once. The tick after
        // that finds 0.5 and leaves it hidden.
        m.features()->roomInfo->volBannerUp();
        QVERIFY(!m.features()->roomInfo->volBanner());
        QCOMPARE(s->hardware.raised, 1);
        w->clock.advance(1000);
        QVERIFY(!m.features()->roomInfo->volBanner());
        // Being muted counts as too quiet whatever the level, here with the volume still at 0.5.
        s->hardware.muted = true;
        w->clock.advance(1000);
        QVERIFY(m.features()->roomInfo->volBanner());

        // The tear-down stops the clock.
        m.leaveMeeting();
        QTRY_VERIFY(!inPhase(m, Kind::Room));
        // Read only after the room has been left, so that a last tick on the way out cannot upset
        // the comparison.
        const int stopped = m.features()->roomInfo->clock();
        w->clock.advance(3000);
        QCOMPARE(m.features()->roomInfo->clock(), stopped);
    }

    void recordingFlagGrace_data()
    {
        QTest::addColumn<int>("offMs");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<bool>("recordingAfter");
        QTest::addColumn<int>("stopCues");
        // The flag comes back after 2999 ms, so the recording is treated as never interrupted: no
        // stop cue, and the start time is kept.
        QTest::newRow("flicker within 3 s") << 3000 << true << true << 0;
        QTest::newRow("off for 5 s") << 5000 << true << false << 1;
        QTest::newRow("off for 5 s, no voice prompt") << 5000 << false << false << 0;
    }
    // A recording flag that drops is believed only after a grace time. The test holds the flag off
    // to one millisecond short of "offMs", restores it in the short row, and then lets 6 s pass,
    // so that any grace timer still running would have fired.
    void recordingFlagGrace()
    {
        QFETCH(int, offMs);
        QFETCH(bool, prompt);
        QFETCH(bool, recordingAfter);
        QFETCH(int, stopCues);
        setting(QStringLiteral("recording.voicePrompt"), prompt);
        Seat *s = seat();
        QVERIFY(join(s, false, QStringLiteral("Ada")));
        MeetingSession &m = *s->session;
        // The cast holds because every seat gets its rooms from MtLoopbackRooms. The room's url
        // and name are what the hub needs to find it.
        auto *room = static_cast<tandro::room::LoopbackRoom *>(m.room());
        w->hub.setRecording(room->url(), room->name(), true);
        QTRY_VERIFY(m.features()->roomInfo->recording());
        const double started = m.features()->roomInfo->recStartMs();
        // Exact equality works because the clock has not moved since the flag was set.
        QCOMPARE(started, double(w->clock.now().toMSecsSinceEpoch()));
        w->clock.advance(2000);
        QCOMPARE(m.features()->roomInfo->recordingSeconds(), 2);
        w->hub.setRecording(room->url(), room->name(), false);
        QTRY_VERIFY(!room->isRecording());
        // Lets events that are still queued reach the session, so that its grace time starts
        // before the clock is advanced and not after.
        QTest::qWait(0);
        w->clock.advance(offMs - 1);
        if (offMs < 5000) {
            w->hub.setRecording(room->url(), room->name(), true);
            QTRY_VERIFY(room->isRecording());
            QTest::qWait(0);
        }
        w->clock.advance(6000);
        QCOMPARE(m.features()->roomInfo->recording(), recordingAfter);
        QCOMPARE(s->sounds.cues.count(MtSounds::RecordingStopped), stopCues);
        // After a flicker the old start time must still stand, or the recording's running time
        // would begin again from zero. After a real stop it is 0.
        QCOMPARE(m.features()->roomInfo->recStartMs(), recordingAfter ? started : 0.0);
    }

    void joinLeaveSounds_data()
    {
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("admitted");
        QTest::addColumn<int>("afterSeconds");
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QList<int>>("cues");
        // Ordinary joins and leaves are silent during the first 8 s after entry: 5 s falls inside,
        // 9 s outside.
        QTest::newRow("people already here are quiet") << true << false << 5 << true << "bea" << QList<int>{};
        QTest::newRow("a later join") << true << false << 9 << true << "bea" << QList<int>{MtSounds::Joined};
        QTest::newRow("a later leave") << true << false << 9 << false << "bea" << QList<int>{MtSounds::Left};
        QTest::newRow("sounds off") << false << false << 9 << true << "bea" << QList<int>{};
        QTest::newRow("no identity") << true << false << 9 << true << "" << QList<int>{};
        // A person the host has just admitted gets a cue of its own, even with the sounds off and
        // within the quiet time. At 31 s the admission is too old to count, and someone leaving
        // never uses it.
        QTest::newRow("admitted, sounds off") << false << true << 3 << true << "bea" << QList<int>{MtSounds::Admitted};
        QTest::newRow("admission too long ago") << false << true << 31 << true << "bea" << QList<int>{};
        QTest::newRow("admitted person leaving") << false << true << 9 << false << "bea" << QList<int>{};
    }
    void joinLeaveSounds()
    {
        // This local hides the setting() helper of the same name, so the helper is called with a
        // leading :: below.
        QFETCH(bool, setting);
        QFETCH(bool, admitted);
        QFETCH(int, afterSeconds);
        QFETCH(bool, joined);
        QFETCH(QString, identity);
        QFETCH(QList<int>, cues);
        ::setting(QStringLiteral("meetings.joinLeaveSound"), setting);
        Seat *s = seat();
        QVERIFY(join(s, true, QStringLiteral("Teacher")));
        // Drops whatever the host's own entry played; from here on the list holds only what this
        // one call adds.
        s->sounds.cues.clear();
        // Noted before the clock moves, so "afterSeconds" is the age of the admission as well as
        // the time since entry.
        if (admitted)
            s->session->features()->hostTools->noteAdmitted();
        w->clock.advance(qint64(afterSeconds) * 1000);
        s->session->features()->roomInfo->joinLeaveSound(identity, joined);
        QCOMPARE(s->sounds.cues, cues);
    }

    // The same rules as in joinLeaveSounds(), but driven by a real second seat. The host is past
    // the quiet time and hears the guest; the guest, seconds into the meeting, hears nothing about
    // the host.
    void joinSoundThroughTheRoom()
    {
        setting(QStringLiteral("meetings.joinLeaveSound"), true);
        Seat *host = seat();
        QVERIFY(join(host, true, QStringLiteral("Teacher")));
        w->clock.advance(9000);
        host->sounds.cues.clear();
        QSignalSpy hostSpoken(host->session.get(), &MeetingSession::announce);
        Seat *guest = seat();
        QVERIFY(join(guest, false, QStringLiteral("Bea")));
        QTRY_COMPARE(host->sounds.cues, QList<int>{MtSounds::Joined});
        QCOMPARE(hostSpoken.size(), 1);
        QCOMPARE(hostSpoken.first().at(0).toString(), QStringLiteral("Bea has joined the meeting"));
        // The one who arrived hears nobody already there.
        QVERIFY(!guest->sounds.cues.contains(MtSounds::Joined));
        // Copied while the guest still has a room, since the identity is read from it.
        const QString bea = guest->identity();
        guest->session->leaveMeeting();
        QTRY_COMPARE(host->sounds.cues, (QList<int>{MtSounds::Joined, MtSounds::Left}));
        QTRY_COMPARE(hostSpoken.last().at(0).toString(), QStringLiteral("Bea has left the meeting"));
        QTRY_VERIFY(!tileOf(*host->session, bea));
    }

    // One long run with three seats, each part starting from the state the last one left: who
    // spoke last, and which microphones and cameras are on. Moving a block changes what the later
    // ones should find.
    void threeParticipants()
    {
        Seat *host = seat();
        QVERIFY(join(host, true, QStringLiteral("Teacher"), true, true));
        Seat *ada = seat();
        QVERIFY(join(ada, false, QStringLiteral("Ada"), true, true));
        Seat *bea = seat();
        QVERIFY(join(bea, false, QStringLiteral("Bea"), true, true));
        const QString adaId = ada->identity();
        const QString beaId = bea->identity();
        const QString hostId = host->identity();

        // Everyone sees the own tile first, then the others in join order, all with video.
        QTRY_COMPARE(host->session->features()->tiles->tileList().size(), 3);
        QCOMPARE(host->session->features()->tiles->tileList()[1].id, adaId);
        QCOMPARE(host->session->features()->tiles->tileList()[2].id, beaId);
        QTRY_COMPARE(bea->session->features()->tiles->tileList().size(), 3);
        QCOMPARE(bea->session->features()->tiles->tileList()[1].id, hostId);
        for (Seat *s : {host, ada, bea}) {
            // Waits until every tile in every window has video, an open microphone and a track
            // attached. The speaker and mute checks below need all the subscriptions in place.
            const MeetingTiles &tiles = *s->session->features()->tiles;
            QTRY_VERIFY(std::all_of(tiles.tileList().cbegin(), tiles.tileList().cend(),
                                    [](const MtTileModel &t) { return t.hasVideo && t.micOn && t.track; }));
            QCOMPARE(s->session->features()->tiles->model()->rowCount(), 3);
        }

        // The loudest test tone leads.
        const auto speak = [&](double hostLevel, double adaLevel, double beaLevel) {
            const std::pair<Seat *, double> levels[] = {{host, hostLevel}, {ada, adaLevel}, {bea, beaLevel}};
            for (const auto &[s, level] : levels) {
                QVERIFY(s->devices.microphone);
                s->devices.microphone->setToneLevel(level);
                s->devices.microphone->pushBlocks(5);
            }
            w->hub.evaluateSpeakers();
        };
        speak(0.02, 0.3, 0.1);
        QTRY_COMPARE(host->session->features()->tiles->activeSpeaker(), adaId);
        QTRY_COMPARE(bea->session->features()->tiles->activeSpeaker(), adaId);
        // In the speaker's own window the active speaker is kSelfId, not the identity that the
        // others see.
        QTRY_COMPARE(ada->session->features()->tiles->activeSpeaker(), MtTileModel::kSelfId);
        QVERIFY(tileOf(*host->session, adaId)->speaking);
        speak(0.02, 0.05, 0.4);
        QTRY_COMPARE(host->session->features()->tiles->activeSpeaker(), beaId);
        QTRY_COMPARE(ada->session->features()->tiles->activeSpeaker(), beaId);
        speak(0.5, 0.05, 0.1);
        QTRY_COMPARE(ada->session->features()->tiles->activeSpeaker(), hostId);
        QTRY_COMPARE(host->session->features()->tiles->activeSpeaker(), MtTileModel::kSelfId);
        QVERIFY(tileOf(*host->session, MtTileModel::kSelfId)->speaking);
        // Silence keeps the last speaker.
        speak(0, 0, 0);
        // Silence ends the speaking mark on the tile, but the place of active speaker is kept, so
        // the stage does not go empty between sentences.
        QTRY_VERIFY(!tileOf(*ada->session, hostId)->speaking);
        QCOMPARE(ada->session->features()->tiles->activeSpeaker(), hostId);

        // Mute states follow the buttons, locally and in the others' tiles.
        bea->session->features()->localMedia->toggleMic();
        QTRY_VERIFY(!tileOf(*host->session, beaId)->micOn);
        QTRY_VERIFY(!tileOf(*ada->session, beaId)->micOn);
        QVERIFY(!tileOf(*bea->session, MtTileModel::kSelfId)->micOn);
        bea->session->features()->localMedia->toggleCam();
        QTRY_VERIFY(!tileOf(*host->session, beaId)->hasVideo);
        QVERIFY(!tileOf(*bea->session, MtTileModel::kSelfId)->hasVideo);
        bea->session->features()->localMedia->toggleMic();
        QTRY_VERIFY(tileOf(*host->session, beaId)->micOn);
        // Bea's camera comes back: of the host's gallery only Bea's row changes.
        QAbstractItemModel *gallery = host->session->features()->tiles->model();
        // The check on changed rows below counts on Bea being row 2 of the host's gallery.
        QCOMPARE(host->session->features()->tiles->tileList().at(2).id, beaId);
        QList<int> touched;
        // Declared after the list it guards, so the connection ends before the list goes out of
        // scope; the gallery itself lives on until cleanup().
        QObject watch;
        connect(gallery, &QAbstractItemModel::dataChanged, &watch,
                [&](const QModelIndex &from, const QModelIndex &to) {
                    for (int r = from.row(); r <= to.row(); ++r)
                        touched.append(r);
                });
        QSignalSpy inserted(gallery, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(gallery, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(gallery, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(gallery, &QAbstractItemModel::modelReset);
        bea->session->features()->localMedia->toggleCam();
        QTRY_VERIFY(tileOf(*host->session, beaId)->hasVideo);
        QVERIFY(!touched.isEmpty());
        // Compared as a set because a row may report several changes in a row. What counts is that
        // no other row was touched and that none was added, removed, moved or reset, as that would
        // make the gallery rebuild its tiles.
        QCOMPARE(QSet<int>(touched.begin(), touched.end()), QSet<int>{2});
        QCOMPARE(inserted.count() + removed.count() + moved.count() + reset.count(), 0);
        // A muted speaker's own loud tone does not make the own tile speak.
        ada->session->features()->localMedia->toggleMic();
        QTRY_VERIFY(!ada->session->features()->localMedia->micBusy());
        // Names Ada as a speaker directly, as the room might while she is muted. The own tile must
        // ignore it, and the active speaker stays the host from before.
        ada->session->features()->tiles->setSpeakers({adaId});
        QVERIFY(!tileOf(*ada->session, MtTileModel::kSelfId)->speaking);
        QCOMPARE(ada->session->features()->tiles->activeSpeaker(), hostId);
    }

    // Drives menus, dialogs and leaving without any window. The steps share one session, and the
    // last one ends it.
    void uiActions()
    {
        Seat *s = seat();
        QVERIFY(join(s, false, QStringLiteral("Ada")));
        MeetingSession &m = *s->session;
        m.features()->dialogs->openMenu(QStringLiteral("audio"));
        QCOMPARE(m.features()->dialogs->menuText(), QStringLiteral("audio"));
        m.features()->dialogs->openMenu(QStringLiteral("video"));
        QCOMPARE(m.features()->dialogs->menuText(), QStringLiteral("video"));
        // Opening the menu that is already open closes it; opening another one, as above, replaces
        // it.
        m.features()->dialogs->openMenu(QStringLiteral("video"));
        QCOMPARE(m.features()->dialogs->menuText(), QString());
        QTRY_COMPARE(m.features()->devices->mics().size(), 1);

        m.features()->dialogs->endClicked();
        QCOMPARE(m.features()->dialogs->menu(), MtMenu::End);
        // Closing the window while the End menu is open leaves it open, whereas the End button
        // toggles it and closes it on the next press.
        m.endFromClose();
        QCOMPARE(m.features()->dialogs->menu(), MtMenu::End);
        m.features()->dialogs->endClicked();
        QCOMPARE(m.features()->dialogs->menu(), std::nullopt);

        bool ran = false;
        MtDialog note;
        note.kind = MtDialog::Plain::Note;
        note.primary = QStringLiteral("Open");
        m.features()->dialogs->setDialog(note, [&] { ran = true; });
        // A note with a primary button is waiting for an answer and stays. Once the button's text
        // is empty it is a plain note and closes, and closing must not run the action in either
        // case.
        m.features()->dialogs->dialogCloseIfNote();
        QVERIFY(m.features()->dialogs->dialog());
        note.primary.clear();
        m.features()->dialogs->setDialog(note, [&] { ran = true; });
        m.features()->dialogs->dialogCloseIfNote();
        QVERIFY(!m.features()->dialogs->dialog());
        QVERIFY(!ran);

        MtSecurity security = m.features()->hostTools->security();
        security.allowShare = false;
        m.features()->hostTools->setSecurity(security);
        // Asking is not silent: a refusal also puts up the notice that the next line checks.
        QVERIFY(!m.features()->hostTools->shareStartAllowed());
        QCOMPARE(m.cards()->noticeText(), QStringLiteral("The host has disabled participant screen sharing."));

        // With the confirmation off, closing the window leaves the meeting at once instead of
        // opening the End menu as before.
        setting(QStringLiteral("meetings.confirmLeave"), false);
        m.endFromClose();
        QTRY_COMPARE(m.mtPhase(), MtPhase::ended(MtStatusCard::YouLeft));
        QVERIFY(m.features()->tiles->tileList().isEmpty());
    }
};

// The moc output is included right below because the class with Q_OBJECT is declared in this
// source file and not in a header.
TANDRO_TEST_MAIN(TstMeetingMedia)
#include "tst_meeting_media.moc"
