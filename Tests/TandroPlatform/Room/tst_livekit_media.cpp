// Media between two room clients through a real tandro-room: a generated camera and tone reach
// the other side decoded, mute stops them and unmute brings them back, and the simulcast layer
// a subscriber asks for is the one it gets.

#include "LocalAudioTrack.h"
#include "LocalVideoTrack.h"
#include "RemoteAudioTrack.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"
#include "RoomHarness.h"
#include "TestEnv.h"

#include <QTest>

#include <atomic>
#include <cmath>

using namespace tandro::room;

Q_DECLARE_METATYPE(tandro::room::VideoDimensions)

namespace {

template <typename T> T wait(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// What reaches the receiver's renderers: frames with their size, blocks with their level.
struct Received : VideoRenderer, AudioRenderer
{
    std::atomic<int> frames{0};
    std::atomic<int> width{0};
    std::atomic<int> blocks{0};
    std::atomic<float> levelDb{-127};
    void renderFrame(const VideoFrame &frame) override
    {
        width.store(frame.width());
        ++frames;
    }
    void render(const AudioBuffer &buffer) override
    {
        levelDb.store(audioLevelDbfs(buffer));
        ++blocks;
    }
};

// Attaches the renderers to whatever the member subscribes to.
struct Subscriber : RoomDelegate
{
    Received *into;
    explicit Subscriber(Received *r)
        : into(r)
    {
    }
    void trackSubscribed(RoomClient &, RemoteParticipant &, RemoteTrackPublication &, Track &track) override
    {
        if (auto *video = dynamic_cast<RemoteVideoTrack *>(&track))
            video->addRenderer(into);
        if (auto *audio = dynamic_cast<RemoteAudioTrack *>(&track))
            audio->addRenderer(into);
    }
};

// Counts over a quiet interval: what arrives in `ms` after things settled.
template <typename F> int growth(F count, int ms)
{
    QTest::qWait(600);
    const int before = count();
    QTest::qWait(ms);
    return count() - before;
}

} // namespace

class TstLiveKitMedia : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cameraAndToneReachTheOtherSide();
    void layerFollowsTrackSetting_data();
    void layerFollowsTrackSetting();
};

void TstLiveKitMedia::cameraAndToneReachTheOtherSide()
{
    RoomHarness h({QStringLiteral("--no-v1")});
    RoomMember alice, bob;
    Received got;
    Subscriber hook(&got);
    bob.room->addDelegate(&hook);
    QVERIFY(alice.join(h, "alice"));
    QVERIFY(bob.join(h, "bob"));

    auto &local = alice.room->localParticipant();
    CameraCaptureOptions camera;
    camera.dimensions = {320, 240};
    camera.fps = 15;
    const auto mic = wait(local.setMicrophoneEnabled(true));
    QVERIFY2(mic, mic ? "" : qPrintable(mic.error().message));
    const auto cam = wait(local.setCameraEnabled(true, camera));
    QVERIFY2(cam, cam ? "" : qPrintable(cam.error().message));
    QVERIFY((*cam)->sid().startsWith("TR_"));
    QVERIFY(local.isMicrophoneEnabled() && local.isCameraEnabled());

    QVERIFY(TestEnv::waitFor([&] { return got.frames.load() >= 10 && got.blocks.load() >= 50; }, 15000));
    QCOMPARE(got.width.load(), 320);
    // The tone is sent at 0.3 of full scale (about -13.5 dBFS); Opus keeps it near that.
    QVERIFY2(got.levelDb.load() > -25.0f, qPrintable(QString::number(got.levelDb.load())));
    const auto remote = bob.room->remoteParticipants().front();
    QCOMPARE(remote->identity(), QStringLiteral("alice"));
    const auto video = remote->firstCameraPublication();
    QVERIFY(video && video->track());
    QCOMPARE(video->dimensions(), VideoDimensions({320, 240}));

    // Mute stops both, and the others see it.
    QVERIFY(wait((*mic)->mute()));
    QVERIFY(wait((*cam)->mute()));
    QTRY_COMPARE_WITH_TIMEOUT(bob.log.only("muted").size(), 2, 5000);
    QVERIFY(bob.log.lines.contains("muted:alice:1"));
    QCOMPARE(growth([&] { return got.frames.load(); }, 1000), 0);
    QCOMPARE(growth([&] { return got.blocks.load(); }, 500), 0);

    QVERIFY(wait((*mic)->unmute()));
    QVERIFY(wait((*cam)->unmute()));
    const int frames = got.frames.load();
    const int blocks = got.blocks.load();
    QVERIFY(TestEnv::waitFor([&] { return got.frames.load() > frames + 5 && got.blocks.load() > blocks + 50; }, 10000));
    QVERIFY(bob.log.lines.contains("muted:alice:0"));
    bob.room->removeDelegate(&hook);
}

void TstLiveKitMedia::layerFollowsTrackSetting_data()
{
    QTest::addColumn<VideoDimensions>("wanted");
    QTest::addColumn<int>("width");
    // A 320x240 camera sends 80x60, 160x120 and 320x240.
    QTest::newRow("smallest") << VideoDimensions{80, 60} << 80;
    QTest::newRow("between: the next bigger") << VideoDimensions{100, 70} << 160;
    QTest::newRow("middle") << VideoDimensions{160, 120} << 160;
    QTest::newRow("full") << VideoDimensions{320, 240} << 320;
    QTest::newRow("bigger than sent: the top") << VideoDimensions{1280, 720} << 320;
}

void TstLiveKitMedia::layerFollowsTrackSetting()
{
    QFETCH(VideoDimensions, wanted);
    QFETCH(int, width);
    RoomHarness h({QStringLiteral("--no-v1")});
    RoomMember alice, bob;
    Received got;
    Subscriber hook(&got);
    bob.room->addDelegate(&hook);
    QVERIFY(alice.join(h, "alice"));
    QVERIFY(bob.join(h, "bob"));
    CameraCaptureOptions camera;
    camera.dimensions = {320, 240};
    camera.fps = 15;
    const auto cam = wait(alice.room->localParticipant().setCameraEnabled(true, camera));
    QVERIFY2(cam, cam ? "" : qPrintable(cam.error().message));
    QVERIFY(TestEnv::waitFor([&] { return got.frames.load() >= 3; }, 15000));
    // Before any wish the top layer comes.
    QCOMPARE(got.width.load(), 320);
    const auto pub = bob.room->remoteParticipants().front()->firstCameraPublication();
    QVERIFY(pub);
    auto remote = std::dynamic_pointer_cast<RemoteTrackPublication>(pub);
    QVERIFY(wait(remote->setPreferredDimensions(wanted)));
    QCOMPARE(remote->preferredDimensions(), wanted);
    QVERIFY2(TestEnv::waitFor([&] { return got.width.load() == width; }, 8000),
             qPrintable(QString::number(got.width.load())));
    // It stays there: frames keep coming at that size.
    const int frames = got.frames.load();
    QVERIFY(TestEnv::waitFor([&] { return got.frames.load() > frames + 5; }, 5000));
    QCOMPARE(got.width.load(), width);
    bob.room->removeDelegate(&hook);
}

int main(int argc, char *argv[])
{
    // Generated camera and tone instead of the machine's devices.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    TestEnv::isolateHome();
    QCoreApplication app(argc, argv);
    TstLiveKitMedia tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_livekit_media.moc"
