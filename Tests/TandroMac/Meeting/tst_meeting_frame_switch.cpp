// The meeting's frame-encryption switch over the loopback room: local tracks are published
// again encrypted (or plain), a muted track stays unpublished, and the room facts the
// encryption core is told follow the room.
#include "AudioDeviceManager.h"
#include "E2eeManager.h"
#include "KeyProvider.h"
#include "LocalTrackPublication.h"
#include "MtSessionE2ee.h"
#include "RoomToken.h"
#include "SharedKeyFrameCryptor.h"
#include "TestEnv.h"
#include "fake/FakeMediaDevices.h"
#include "loopback/LoopbackRoom.h"

#include <QCoroTask>
#include <QTest>

using namespace tandro::room;

namespace {

// Blocks the test slot until the coroutine finishes while the event loop keeps running, so the
// slots can stay plain void functions and use the QtTest macros, which return early.
template <typename T> T wait(QCoro::Task<T> &&task) { return QCoro::waitFor(std::move(task)); }

// Smallest host the switch can run against: it hands out the room a test assigned and has no link.
// Tests declare it before the switch, so it is destroyed after it.
class Host : public QObject, public MtSessionE2eeHost
{
public:
    RoomClient *room = nullptr;
    int tilesChanged = 0;
    RoomClient *e2eeRoom() const override { return room; }
    MtE2eeLink *e2eeLink() const override { return nullptr; }
    // Needs room to be set first. The publish result is reduced to success or failure, and an
    // error's details are dropped.
    QCoro::Task<bool> e2eeRepublishCamera() override
    {
        auto r = co_await room->localParticipant().setCameraEnabled(true);
        co_return r.has_value();
    }
    void e2eeTilesChanged() override { ++tilesChanged; }
};

} // namespace

class TstMeetingFrameSwitch : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoopbackHub> hub;
    std::unique_ptr<FakeMediaDevices> devices;
    std::unique_ptr<AudioDeviceManager> audio;
    // Time for the hub as well as the tokens. init() does not reset it, so an advance made in one
    // slot carries over to later ones.
    QDateTime now = QDateTime(QDate(2026, 12, 19), QTime(9, 0), Qt::UTC);
    KeyProvider keys;

    // Joins a participant to the shared hub. The key name and secret have to match the pair init()
    // registers. The token's time argument is one second behind the hub's clock, 08:59:59 when now
    // is 09:00:00.
    std::unique_ptr<LoopbackRoom> join(const QString &identity, bool e2ee)
    {
        RoomGrants g;
        g.room = QStringLiteral("class-9");
        const QString token = RoomToken::mint(QStringLiteral("APIloop"), "loop-secret", identity, identity, g, {}, 600,
                                              now.addSecs(-1));
        RoomOptions options;
        if (e2ee)
            options.e2ee = E2eeOptions{&keys, EncryptionType::Gcm};
        auto room = std::make_unique<LoopbackRoom>(*hub, *devices, *audio);
        const auto r = wait(room->connect(QStringLiteral("wss://media.test"), token, options));
        // A failed connect is only logged and the room is still returned, so callers get a
        // non-null pointer either way.
        if (!r)
            qWarning() << r.error().message;
        return room;
    }

    // With on set, each local track must have some encryption type; with it clear, each must have
    // None. An empty list passes both ways, so a count check beside it is what proves tracks
    // exist.
    static bool allEncrypted(RoomClient &room, bool on)
    {
        for (const auto &p : room.localParticipant().trackPublications()) {
            if ((p->encryptionType() != EncryptionType::None) != on)
                return false;
        }
        return true;
    }

private slots:
    void init()
    {
        hub = std::make_unique<LoopbackHub>();
        hub->addKey(QStringLiteral("APIloop"), "loop-secret");
        // Reads the member at each call, so advancing now moves the hub's time too.
        hub->setClock([this] { return now; });
        hub->setSpeakerTimerEnabled(false);
        devices = std::make_unique<FakeMediaDevices>();
        audio = std::make_unique<AudioDeviceManager>(*devices);
        keys.setSharedKey("bWVldGluZy1rZXk=");
    }

    void cleanup()
    {
        // Delivers queued events while the objects they may touch still exist. The audio manager
        // then goes before the devices it was built on.
        QCoreApplication::processEvents();
        audio.reset();
        devices.reset();
        hub.reset();
    }

    void switchOnAndOffRepublishesEveryTrack()
    {
        auto alice = join(QStringLiteral("alice"), true);
        Host host;
        host.room = alice.get();
        MtSessionE2ee sw(host, &host);
        // Kept detached after connecting, as the session does.
        sw.managerKept = alice->e2eeManager();
        QVERIFY(sw.managerKept);
        sw.managerKept->setCryptor(std::make_shared<SharedKeyFrameCryptor>());
        // The provider is a member of this class, so the shared pointer gets a deleter that does
        // nothing; a normal one would delete memory it does not own.
        sw.keyProvider = std::shared_ptr<KeyProvider>(&keys, [](KeyProvider *) {});
        alice->setE2eeManager(nullptr);

        // With the manager detached, both tracks go out plain. Encryption state then reads as
        // false rather than unknown, because a manager has been kept.
        QVERIFY(wait(alice->localParticipant().setMicrophoneEnabled(true)));
        QVERIFY(wait(alice->localParticipant().setCameraEnabled(true)));
        QCOMPARE(alice->localParticipant().trackPublications().size(), size_t(2));
        QVERIFY(allEncrypted(*alice, false));
        QVERIFY(!sw.healthyNow());
        QCOMPARE(sw.roomState().encryptionOn, std::optional<bool>(false));

        QVERIFY(wait(sw.apply(true, sw.managerKept)));
        // Still two: the encrypted publications replace the plain ones instead of joining them.
        QCOMPARE(alice->localParticipant().trackPublications().size(), size_t(2));
        QVERIFY(allEncrypted(*alice, true));
        QVERIFY(sw.encOn);
        QVERIFY(sw.healthyNow());
        QVERIFY(sw.roomState().mediaHealthy);

        // A participant whose frames do not open keeps the media unhealthy until it reports again.
        sw.cryptorState.insert(QStringLiteral("bob"), 5);
        QVERIFY(!sw.healthyNow());
        sw.participantLeft(QStringLiteral("bob"));
        QVERIFY(sw.healthyNow());
        // A switch in progress is enough to make media unhealthy, even with encryption on and no
        // failing participant.
        sw.applying = true;
        QVERIFY(!sw.healthyNow());
        sw.applying = false;

        QVERIFY(wait(sw.apply(false, sw.managerKept)));
        QVERIFY(allEncrypted(*alice, false));
        // Switching off also leaves the room without an attached manager.
        QVERIFY(!alice->e2eeManager());
        QVERIFY(!sw.healthyNow());
        wait(alice->disconnect());
    }

    void mutedTrackStaysUnpublished()
    {
        auto alice = join(QStringLiteral("alice"), true);
        Host host;
        host.room = alice.get();
        MtSessionE2ee sw(host, &host);
        sw.managerKept = alice->e2eeManager();
        sw.managerKept->setCryptor(std::make_shared<SharedKeyFrameCryptor>());
        sw.keyProvider = std::shared_ptr<KeyProvider>(&keys, [](KeyProvider *) {});
        alice->setE2eeManager(nullptr);
        auto mic = wait(alice->localParticipant().setMicrophoneEnabled(true));
        QVERIFY(mic);
        QVERIFY(wait(alice->localParticipant().setCameraEnabled(true)));
        // Muted while still published, so the switch meets two publications, one of them muted.
        QVERIFY(wait((*mic)->mute()));

        QVERIFY(wait(sw.apply(true, sw.managerKept)));
        const auto &pubs = alice->localParticipant().trackPublications();
        // Two publications went in and only the camera comes back. A failed size check leaves the
        // slot, so front() is not reached on an empty list.
        QCOMPARE(pubs.size(), size_t(1));
        QCOMPARE(pubs.front()->source(), TrackSource::Camera);
        QVERIFY(allEncrypted(*alice, true));
        wait(alice->disconnect());
    }

    // Joins are five seconds apart: alice at 0, zed at 5, EG_rec1 at 10, bob at 15. The names are
    // deliberately not in alphabetical order, so the expected list can only match join order.
    void roomFactsFollowTheRoom()
    {
        auto alice = join(QStringLiteral("alice"), false);
        now = now.addSecs(5);
        auto zed = join(QStringLiteral("zed"), false);
        now = now.addSecs(5);
        auto recorder = join(QStringLiteral("EG_rec1"), false);
        now = now.addSecs(5);
        auto bob = join(QStringLiteral("bob"), false);
        QVERIFY(wait(zed->localParticipant().setMicrophoneEnabled(true)));
        // Lets pending room events arrive before the state is captured below.
        QCoreApplication::processEvents();

        Host host;
        host.room = alice.get();
        MtSessionE2ee sw(host, &host);
        const MtE2eeRoomState s = sw.roomState();
        QVERIFY(s.connected);
        QVERIFY(!s.encryptionOn.has_value()); // nothing prepared: unknown
        QVERIFY(!s.mediaHealthy);
        // Four participants joined, but alice is the local one and is not listed.
        QCOMPARE(s.remotes.size(), 3);
        QCOMPARE(s.remotes[0].identity, QStringLiteral("zed"));
        QCOMPARE(s.remotes[1].identity, QStringLiteral("EG_rec1"));
        QCOMPARE(s.remotes[2].identity, QStringLiteral("bob"));
        QVERIFY(s.remotes[0].visible);
        QVERIFY(s.remotes[0].hasPlainTrack);
        // A participant that is not visible is still listed, only flagged.
        QVERIFY(!s.remotes[1].visible);
        // Bob joined without encryption too, but has published nothing, so there is no plain track
        // to report.
        QVERIFY(!s.remotes[2].hasPlainTrack);
        for (auto *r : {bob.get(), recorder.get(), zed.get(), alice.get()})
            wait(r->disconnect());
    }
};

TANDRO_TEST_MAIN_CORE(TstMeetingFrameSwitch)
#include "tst_meeting_frame_switch.moc"
