/*
 * Runs the tile layer requests against a real pair of loopback rooms: alice publishes a camera and
 * bob watches her through MtTileLayers. RoomHost answers the questions MtTileLayers asks, taking
 * publications from bob's room and tiles, clock and screen scale from the test. A layout is set,
 * reported and settled, and then the publication's size and enabled state are read back. Time
 * moves only when the test adds to the host's clock, so pauses and resizes need no real waiting.
 */
#include "AudioDeviceManager.h"
#include "LogTail.h"
#include "LoopbackMedia.h"
#include "MtTileLayers.h"
#include "SettingsStore.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"
#include "RoomToken.h"
#include "TestEnv.h"
#include "fake/FakeMediaDevices.h"
#include "loopback/LoopbackRoom.h"

#include <QTest>

using namespace tandro::room;

namespace {

// Shared by openLoopback() and the token minting in joined(), which must use the same key and
// secret.
const QByteArray kSecret = "stage-secret";

// Turns a coroutine into a blocking call by running the event loop until the task has finished.
template <typename T> T wait(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// The meeting as the layer requests see it, read from a loopback room.
class RoomHost : public MtTileLayersHost
{
public:
    explicit RoomHost(LoopbackRoom &room)
        : m_room(room)
    {
    }
    std::vector<MtStageTile> tiles;
    qint64 now = 50'000;
    // Collected but not run: the test reports again by hand after moving the clock.
    std::vector<std::function<void()>> scheduled;

    bool inRoom() const override { return true; }
    bool roomConnected() const override { return m_room.connectionState() == ConnectionState::Connected; }
    std::vector<CameraPublication> cameraPublications() const override
    {
        return MtTileLayers::cameraPublications(m_room);
    }
    std::vector<MtStageTile> stageTiles() const override { return tiles; }
    bool windowAway() const override { return false; }
    // Layouts are given in points, so a box of 320 x 180 asks for 640 x 360 pixels.
    double backingScale() const override { return 2.0; }
    MtPerfTierKind perfTier() const override { return MtPerfTierKind::Mid; }
    qint64 nowMs() const override { return now; }
    void after(double, std::function<void()> work) override { scheduled.push_back(std::move(work)); }

private:
    LoopbackRoom &m_room;
};

} // namespace

class TestTileLayersRoom : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoopbackHub> hub;
    std::unique_ptr<FakeMediaDevices> devices;
    std::unique_ptr<AudioDeviceManager> audio;

    std::unique_ptr<LoopbackRoom> joined(const QString &identity)
    {
        RoomGrants g;
        g.room = QStringLiteral("art-3");
        auto room = std::make_unique<LoopbackRoom>(*hub, *devices, *audio);
        const QString token = RoomToken::mint(QStringLiteral("APIstage"), kSecret, identity, identity, g, {}, 600,
                                              QDateTime::currentDateTimeUtc().addSecs(-1));
        const auto result = wait(room->connect(QStringLiteral("wss://media.test"), token));
        if (!result)
            qWarning() << "connect failed" << result.error().message;
        return room;
    }

    // The second pass picks up events that handlers queued during the first.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private slots:
    void init() { openLoopback(hub, devices, audio, QStringLiteral("APIstage"), kSecret); }

    void cleanup() { closeLoopback(hub, devices, audio); }

    void asksTheRemoteCameraAndPausesIt()
    {
        auto alice = joined(QStringLiteral("alice"));
        auto bob = joined(QStringLiteral("bob"));
        QVERIFY(wait(alice->localParticipant().setCameraEnabled(true)));
        QVERIFY(wait(alice->localParticipant().setMicrophoneEnabled(true)));
        settle();

        RoomHost host(*bob);
        const auto cams = MtTileLayers::cameraPublications(*bob);
        // Alice's microphone is published as well, so a count of one shows that audio is left out.
        QCOMPARE(cams.size(), size_t(1));
        QCOMPARE(cams.front().identity, QStringLiteral("alice"));
        QCOMPARE(cams.front().publication->source(), TrackSource::Camera);
        const auto pub = cams.front().publication;

        host.tiles = {{"__self__", "bob", true, false, true, 16.0 / 9.0},
                      {"alice", "alice", false, false, true, 16.0 / 9.0}};
        MtTileLayers layers(host, SettingsStore::shared());
        LogTail log;
        layers.setLayout({"__self__", "alice"}, {{"alice", 320, 180, false}}); // 640 x 360 pixels
        layers.reportTiles();
        settle();
        QCOMPARE(pub->preferredDimensions(), (VideoDimensions{640, 360}));
        QVERIFY(pub->isEnabled());

        // Alice keeps her place in the tile order but has no box. The pause is checked after a
        // second report, 2000 ms later on the host's clock.
        layers.setLayout({"__self__", "alice"}, {}); // on another page
        layers.reportTiles();
        host.now += 2000;
        layers.reportTiles();
        settle();
        QVERIFY(!pub->isEnabled());
        QVERIFY(!pub->videoTrack()->isReceiving());

        layers.setLayout({"__self__", "alice"}, {{"alice", 640, 360, false}});
        layers.reportTiles();
        host.now += 200;
        layers.reportTiles();
        settle();
        QVERIFY(pub->isEnabled());
        QCOMPARE(pub->preferredDimensions(), (VideoDimensions{1280, 720}));
        // Five reports leave three lines, so a repeated report with nothing new to ask logs
        // nothing.
        QCOMPARE(log.lines(), (QStringList{"video: layer alice MEDIUM 640x360", "video: layer alice paused",
                                           "video: layer alice HIGH 1280x720"}));
        wait(bob->disconnect());
        wait(alice->disconnect());
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
TANDRO_TEST_MAIN_CORE(TestTileLayersRoom)
#include "tst_tile_layers_room.moc"
