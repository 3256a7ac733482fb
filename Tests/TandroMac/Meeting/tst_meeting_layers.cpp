// Two meetings on the LiveKit room client and tandro-room, joined through the stand-in service:
// the size the stage reports for the host's tile decides which camera layer the guest receives.
#include "CameraHost.h"
#include "FakeMediaMain.h"
#include "MeetingWindowBehaviour.h"
#include "LiveRoomWorld.h"
#include "MtTileLayers.h"
#include "SettingsStore.h"

#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"
#include "RoomClientFactory.h"
#include "TestEnv.h"
#include "MediaHooks.h"
#include "VideoFrame.h"

#include <QGuiApplication>
#include <QTest>

#include <atomic>

using namespace tandro::room;

namespace {

// The width of the frames the guest decodes.
struct Widths : VideoRenderer
{
    std::atomic<int> width{0};
    std::atomic<int> frames{0};
    void renderFrame(const VideoFrame &frame) override
    {
        width.store(frame.width());
        ++frames;
    }
};

} // namespace

class TstMeetingLayers : public QObject
{
    Q_OBJECT

private slots:
    void tileSizeChoosesTheLayer_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("width");
        // Without a window the stage counts two pixels a point; the camera sends 1280x720 in
        // three layers.
        QTest::newRow("small tile: low layer") << 80 << 45 << 320;
        QTest::newRow("middle tile: medium layer") << 320 << 180 << 640;
        QTest::newRow("large tile: high layer") << 640 << 360 << 1280;
    }

    void tileSizeChoosesTheLayer()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, width);
        LiveWorld live;
        QVERIFY(live.start());
        MeetingWorld &world = live.world;
        SettingsStore::shared().set(QStringLiteral("video.macTileLayers"), std::nullopt);

        // Outlives the rooms whose media threads draw into it.
        Widths got;
        QVERIFY(!world.signInTeacher().isEmpty());
        LogTail log;
        std::unique_ptr<MeetingSession> host;
        QVERIFY2(hostStartsWithCamera(world, host), qPrintable(log.last(4)));
        MeetingWorld::signOut();
        auto guest = ownDevicesSeat(world, false, false);
        quint64 now = 1'000'000;
        MeetingWindowBehaviour::install(*guest)->engine().clock = [&now] { return now; };
        guest->start();
        QVERIFY(TestEnv::waitFor([&] { return connected(*guest); }, 20000));
        const QString hostId = host->room()->localParticipant().identity();

        const auto pub = subscribedTo(*guest, hostId, TrackSource::Camera);
        QVERIFY(pub && pub->videoTrack());
        pub->videoTrack()->addRenderer(&got);
        QVERIFY(TestEnv::waitFor([&] { return got.frames.load() >= 3; }, 20000));

        // What the stage does after a layout: the ids it was given, the remote camera boxes.
        MtTileLayers &layers = guest->features()->tiles->layers();
        layers.setLayout({MtTileModel::kSelfId, hostId}, {{hostId, w, h, false}});
        layers.queueReport();
        world.clock.advance(40);
        // A step up from the layer asked before the stage measured waits its debounce.
        now += 300;
        world.clock.advance(300);
        QVERIFY2(TestEnv::waitFor([&] { return got.width.load() == width; }, 15000),
                 qPrintable(QString::number(got.width.load())));
        const auto entry = layers.s54Tiles().find(hostId);
        QVERIFY(entry != layers.s54Tiles().end());
        QCOMPARE(entry->second.sentLayer, entry->second.deb.committedLayer);
        // It stays there.
        const int frames = got.frames.load();
        QVERIFY(TestEnv::waitFor([&] { return got.frames.load() > frames + 5; }, 10000));
        QCOMPARE(got.width.load(), width);

        // Off the page: the video pauses after its delay, and no frame arrives any more.
        layers.setLayout({MtTileModel::kSelfId, hostId}, {});
        layers.queueReport();
        world.clock.advance(40);
        now += 2100;
        world.clock.advance(2200);
        QVERIFY(TestEnv::waitFor([&] { return !pub->isEnabled(); }, 5000));

        pub->videoTrack()->removeRenderer(&got);
        guest.reset();
        host.reset();
    }
};

int main(int argc, char *argv[])
{
    return runWithFakeMedia<TstMeetingLayers>(argc, argv);
}
#include "tst_meeting_layers.moc"
