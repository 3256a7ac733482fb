// The first meeting of a run, joined at once after the main window's first usable frame: the
// media set-up that start-up leaves until then (GStreamer, the media connections' certificate)
// is still under way on its pool thread while the first join builds its own peer. Through the
// app's own room clients against tandro-room and the stand-in service.
#include "AppMeeting.h"
#include "CameraHost.h"
#include "FakeMediaMain.h"
#include "MeetingWindowBehaviour.h"
#include "LiveRoomWorld.h"

#include "LogTail.h"
#include "RemoteParticipant.h"
#include "ShAppRooms.h"
#include "ShAppWiring.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QTest>

namespace {

} // namespace

class TstAppFirstJoin : public QObject
{
    Q_OBJECT

private slots:
    // Joined with the camera on while the deferred set-up runs, the host publishes and a guest
    // who joins after sees the host's camera.
    void joinRightAfterTheFirstFrame()
    {
        AppRoomsWorld app;
        QVERIFY(app.start());
        MeetingWorld &world = app.world;

        ShAppWiring::install();
        // What main runs once the first usable frame is on screen; the join does not wait for it.
        ShAppWiring::afterFirstFrame();
        LogTail log;
        std::unique_ptr<MeetingSession> host;
        QVERIFY2(hostStartsWithCamera(world, host), qPrintable(log.last(6)));

        MeetingWorld::signOut();
        auto guest = ownDevicesSeat(world, false, false);
        MeetingWindowBehaviour::install(*guest);
        guest->start();
        QVERIFY2(TestEnv::waitFor([&] { return connected(*guest); }, 20000), qPrintable(log.last(6)));
        const QString hostId = host->room()->localParticipant().identity();
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         for (const auto &p : guest->room()->remoteParticipants())
                             if (p->identity() == hostId && p->firstCameraPublication())
                                 return true;
                         return false;
                     },
                     20000),
                 qPrintable(log.last(6)));
        guest.reset();
        host.reset();
    }
};

int main(int argc, char *argv[])
{
    return runWithFakeMedia<TstAppFirstJoin>(argc, argv);
}
#include "tst_app_first_join.moc"
