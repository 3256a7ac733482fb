// Frame encryption between two room clients through a real tandro-room: with the same shared key
// the generated camera and tone arrive decoded, with another key or none nothing reaches the
// decoder and the receiver's cryptor state says why; the server learns the tracks are encrypted.

#include "KeyProvider.h"
#include "LocalTrackPublication.h"
#include "RemoteAudioTrack.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"
#include "RoomHarness.h"
#include "SharedKeyFrameCryptor.h"
#include "TestEnv.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <map>

using namespace tandro::room;

Q_DECLARE_METATYPE(tandro::room::CryptorState)

namespace {

struct Received : VideoRenderer, AudioRenderer
{
    std::atomic<int> frames{0};
    std::atomic<int> blocks{0};
    std::atomic<float> peakDb{-127};
    void renderFrame(const VideoFrame &) override { ++frames; }
    void render(const AudioBuffer &buffer) override
    {
        const float level = audioLevelDbfs(buffer);
        if (level > peakDb.load())
            peakDb.store(level);
        ++blocks;
    }
};

// Hooks the renderers to what arrives and keeps each sender's last cryptor state.
struct Watch : SubscribeInto<Received>
{
    std::map<QString, CryptorState> states;
    using SubscribeInto::SubscribeInto;
    void trackEncryptionStateDidChange(RoomClient &, Participant &p, TrackPublication &, CryptorState s) override
    {
        states[p.identity()] = s;
    }
};

// A member whose room encrypts frames with the shared key (none: a key provider without a key).
struct SealedMember
{
    KeyProvider keys;
    RoomMember member;
    RoomResult<void> join(RoomHarness &h, const QString &identity, const QByteArray &key)
    {
        if (!key.isEmpty())
            keys.setSharedKey(key);
        RoomOptions options;
        options.e2ee = E2eeOptions{&keys, EncryptionType::Gcm};
        auto joined = QCoro::waitFor(member.room->connect(h.server().url().toString(), h.token(identity), options));
        if (joined && member.room->e2eeManager())
            member.room->e2eeManager()->setCryptor(std::make_shared<SharedKeyFrameCryptor>());
        return joined;
    }
};

} // namespace

class TstLiveKitE2ee : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void framesOpenOnlyWithTheSameKey_data();
    void framesOpenOnlyWithTheSameKey();
    void plainRoomPublishesPlainTracks();
};

void TstLiveKitE2ee::framesOpenOnlyWithTheSameKey_data()
{
    QTest::addColumn<QByteArray>("receiverKey");
    QTest::addColumn<bool>("simulcast");
    QTest::addColumn<CryptorState>("state");
    const QByteArray key = "lesson-media-key";
    QTest::newRow("same key, simulcast") << key << true << CryptorState::Ok;
    QTest::newRow("same key, one layer") << key << false << CryptorState::Ok;
    QTest::newRow("other key") << QByteArray("another-media-key") << true << CryptorState::DecryptionFailed;
    QTest::newRow("no key") << QByteArray() << false << CryptorState::MissingKey;
}

void TstLiveKitE2ee::framesOpenOnlyWithTheSameKey()
{
    QFETCH(QByteArray, receiverKey);
    QFETCH(bool, simulcast);
    QFETCH(CryptorState, state);
    const bool opens = state == CryptorState::Ok;
    RoomHarness h({QStringLiteral("--no-v1")});
    // The renderer outlives the rooms whose media threads draw into it.
    Received got;
    Watch watch(&got);
    SealedMember alice, bob;
    bob.member.room->addDelegate(&watch);
    QVERIFY(alice.join(h, "alice", "lesson-media-key"));
    QVERIFY(bob.join(h, "bob", receiverKey));

    auto &local = alice.member.room->localParticipant();
    CameraCaptureOptions camera;
    camera.dimensions = {320, 240};
    camera.fps = 15;
    VideoPublishOptions publish;
    publish.simulcast = simulcast;
    const auto mic = wait(local.setMicrophoneEnabled(true));
    QVERIFY2(mic, mic ? "" : qPrintable(mic.error().message));
    const auto cam = wait(local.setCameraEnabled(true, camera, publish));
    QVERIFY2(cam, cam ? "" : qPrintable(cam.error().message));
    QCOMPARE((*mic)->encryptionType(), EncryptionType::Gcm);
    QCOMPARE((*cam)->encryptionType(), EncryptionType::Gcm);

    QTRY_VERIFY_WITH_TIMEOUT(!bob.member.room->remoteParticipants().empty() &&
                                 bob.member.room->remoteParticipants().front()->trackPublications().size() == 2,
                             10000);
    // The server passed the encryption on to the subscriber.
    for (const auto &pub : bob.member.room->remoteParticipants().front()->trackPublications())
        QCOMPARE(pub->encryptionType(), EncryptionType::Gcm);

    if (opens) {
        const bool arrived =
            TestEnv::waitFor([&] { return got.frames.load() >= 10 && got.blocks.load() >= 50; }, 15000);
        QVERIFY2(arrived, qPrintable(QStringLiteral("%1 frames, %2 blocks").arg(got.frames).arg(got.blocks)));
        // The tone is sent at about -13.5 dBFS; a frame opened wrongly would not decode to it.
        QVERIFY2(got.peakDb.load() > -25.0f, qPrintable(QString::number(got.peakDb.load())));
    } else {
        // Both tracks' frames arrived and were judged; none of them may reach the renderers.
        const auto remote = bob.member.room->remoteParticipants().front();
        QTRY_VERIFY_WITH_TIMEOUT(
            std::ranges::all_of(remote->trackPublications(),
                                [](const auto &p) { return p->encryptionState() != CryptorState::New; }),
            15000);
        QTest::qWait(1000);
        QCOMPARE(got.frames.load(), 0);
        QCOMPARE(got.blocks.load(), 0);
    }
    // Outcomes reach the main thread queued behind the frames that a busy decoder may flush at once.
    QTRY_COMPARE_WITH_TIMEOUT(watch.states[QStringLiteral("alice")], state, 5000);
    QCOMPARE(bob.member.room->e2eeManager()->cryptorState(QStringLiteral("alice")), state);
    const auto video = bob.member.room->remoteParticipants().front()->firstCameraPublication();
    QVERIFY(video);
    QTRY_COMPARE_WITH_TIMEOUT(video->encryptionState(), state, 5000);

    // The receiver learns the key: what arrives from then on opens.
    if (!opens) {
        bob.keys.setSharedKey("lesson-media-key");
        QVERIFY(TestEnv::waitFor([&] { return got.frames.load() >= 5 && got.blocks.load() >= 50; }, 15000));
        QTRY_COMPARE_WITH_TIMEOUT(watch.states[QStringLiteral("alice")], CryptorState::Ok, 5000);
    }
    bob.member.room->removeDelegate(&watch);
}

// Without a cryptor on the manager nothing is encrypted, and the tracks say so.
void TstLiveKitE2ee::plainRoomPublishesPlainTracks()
{
    RoomHarness h({QStringLiteral("--no-v1")});
    // The renderer outlives the rooms whose media threads draw into it.
    Received got;
    Watch watch(&got);
    RoomMember alice, bob;
    bob.room->addDelegate(&watch);
    QVERIFY(alice.join(h, "alice"));
    QVERIFY(bob.join(h, "bob"));
    const auto mic = wait(alice.room->localParticipant().setMicrophoneEnabled(true));
    QVERIFY(mic);
    QCOMPARE((*mic)->encryptionType(), EncryptionType::None);
    QVERIFY(TestEnv::waitFor([&] { return got.blocks.load() >= 50; }, 15000));
    const auto pub = bob.room->remoteParticipants().front()->trackPublications().front();
    QCOMPARE(pub->encryptionType(), EncryptionType::None);
    QVERIFY(watch.states.empty());
    bob.room->removeDelegate(&watch);
}

int main(int argc, char *argv[])
{
    // Generated camera and tone instead of the machine's devices.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    TestEnv::isolateHome();
    QCoreApplication app(argc, argv);
    TstLiveKitE2ee tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_livekit_e2ee.moc"
