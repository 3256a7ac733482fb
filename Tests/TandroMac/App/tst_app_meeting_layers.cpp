// The app's meeting window on the LiveKit room client and tandro-room, joined through the
// stand-in service beside two other seats: the size of a tile on its stage decides which camera
// layer the window's participant receives, as the received video's statistics show.
#include "FakeMediaMain.h"
#include "LiveRoomWorld.h"
#include "QuickFind.h"

#include "MeetingTiles.h"
#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "TestEnv.h"

#include "LiveKitRoom.h"
#include "LkRoom.h"
#include "LocalParticipant.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"
#include "RoomClientFactory.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

using namespace tandro::room;

namespace {

std::unique_ptr<MeetingSession> seat(MeetingWorld &world, bool host, const QString &name, bool cam)
{
    MeetingJoin join;
    join.id = MeetingId::parse(kOpenMeeting);
    join.title = QStringLiteral("Test class");
    join.displayName = name;
    join.asHost = host;
    join.camOn = cam;
    return world.ownDevicesSession(join);
}

// The width of the frames the window's participant decodes of `identity`'s camera, read from
// the received track's statistics; 0 while none.
int receivedWidth(MeetingSession &s, const QString &identity)
{
    for (const auto &p : s.room()->remoteParticipants()) {
        if (p->identity() != identity)
            continue;
        auto pub = std::dynamic_pointer_cast<RemoteTrackPublication>(p->firstCameraPublication());
        if (!pub || !pub->videoTrack())
            return 0;
        if (!pub->videoTrack()->statisticsEnabled())
            QCoro::waitFor(pub->videoTrack()->setStatisticsEnabled(true));
        const auto stats = pub->videoTrack()->statistics();
        return stats && !stats->inboundRtp.empty() ? int(stats->inboundRtp.front().frameWidth) : 0;
    }
    return 0;
}


} // namespace

class TestAppMeetingLayers : public QObject
{
    Q_OBJECT

private slots:
    void smallTileGetsTheLowLayer_data()
    {
        QTest::addColumn<bool>("offerOne");
        QTest::newRow("server offers two connections") << false;
        QTest::newRow("server offers one as well") << true;
    }

    void smallTileGetsTheLowLayer()
    {
        QFETCH(bool, offerOne);
        MeetingWorld world;
        QVERIFY(world.start());
        LiveRoomServer roomServer(offerOne);
        QVERIFY(roomServer.link(world));
        LiveKitRooms live;
        world.rooms = &live;
        SettingsStore::shared().set(QStringLiteral("video.macTileLayers"), std::nullopt);

        // The app's meeting windows, on the real clock and the LiveKit room client.
        ShAppWiring::install();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        MtMeetingMaker maker(appHubs(), live, ScShareHubs::process(), nullptr, nullptr, nullptr,
                             &ShAreaLinks::meetingLink());
        MtMeetingWindows windows(maker, &engine);
        ShLive::shared().setWindows(&windows);
        ShLive::shared().start();

        // The teacher opens the meeting with his camera, so speaker view shows him large and
        // Bea, who joins next with hers, in the strip.
        QVERIFY(!world.signInTeacher().isEmpty());
        auto teacher = seat(world, true, QStringLiteral("Teacher"), true);
        teacher->start();
        QVERIFY2(joinEnds(*teacher), qPrintable(teacher->mtPhase().failText));
        QVERIFY(TestEnv::waitFor(
            [&] { return teacher->features()->localMedia->camOn() && !teacher->features()->localMedia->busyAv(); },
            20000));
        MeetingWorld::signOut();
        auto bea = seat(world, false, QStringLiteral("Bea"), true);
        bea->start();
        QVERIFY2(joinEnds(*bea), qPrintable(bea->mtPhase().failText));
        QVERIFY(TestEnv::waitFor(
            [&] { return bea->features()->localMedia->camOn() && !bea->features()->localMedia->busyAv(); }, 20000));
        const QString teacherId = teacher->room()->localParticipant().identity();
        const QString beaId = bea->room()->localParticipant().identity();

        // The window's participant, as a guest would open it.
        MeetingJoin join;
        join.id = MeetingId::parse(kOpenMeeting);
        join.title = QStringLiteral("Test class");
        join.displayName = QStringLiteral("Ada");
        AppState::shared().setRoute(AppRoute::meeting(join));
        QVERIFY(TestEnv::waitFor([] { return ShLive::shared().live() && MeetingSession::current(); }, 5000));
        MeetingSession *ada = MeetingSession::current();
        auto leave = qScopeGuard([&] {
            if (MeetingSession *open = MeetingSession::current()) {
                open->leaveMeeting();
                TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000);
            }
            AppState::shared().setRoute(AppRoute::home());
            ShLive::shared().setWindows(nullptr);
        });
        // The room client's own first-join deadline decides, however long a loaded machine makes it.
        QVERIFY2(joinEnds(*ada), qPrintable(ada->mtPhase().failText));
        // The app asks for two peer connections, and gets them where one is offered too.
        auto *client = dynamic_cast<LiveKitRoom *>(ada->room());
        QVERIFY(client);
        QVERIFY(!client->session().usesV1());

        QQuickItem *root = ShLive::shared().window()->contentItem();
        QQuickItem *small = nullptr;
        QQuickItem *large = nullptr;
        QVERIFY(TestEnv::waitFor(
            [&] {
                small = findItem(root, QStringLiteral("tile:") + beaId);
                large = findItem(root, QStringLiteral("tile:") + teacherId);
                return small && large;
            },
            20000));
        QVERIFY(ada->features()->tiles->viewSpeaker());
        // Bea's tile is a strip tile, 160 points wide: the lowest of her camera's three layers.
        QVERIFY2(TestEnv::waitFor([&] { return small->width() <= 160 && large->width() > 2 * small->width(); }, 10000),
                 qPrintable(QStringLiteral("%1 / %2").arg(small->width()).arg(large->width())));
        QVERIFY2(TestEnv::waitFor([&] { return receivedWidth(*ada, beaId) == 320; }, 20000),
                 qPrintable(QString::number(receivedWidth(*ada, beaId))));

        // The teacher's large tile gets a larger layer of the same kind of camera.
        QVERIFY2(TestEnv::waitFor([&] { return receivedWidth(*ada, teacherId) > 320; }, 20000),
                 qPrintable(QString::number(receivedWidth(*ada, teacherId))));
    }
};

int main(int argc, char *argv[])
{
    return runWithFakeMedia<TestAppMeetingLayers>(argc, argv);
}
#include "tst_app_meeting_layers.moc"
