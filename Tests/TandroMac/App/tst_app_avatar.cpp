// An avatar in a meeting of two on tandro-room, the app's window on its own X server: the
// avatar chosen in the settings replaces the generated camera's sample face in the picture the
// other seat receives (light and dark grabs of the meeting window).
#include "FrameProbes.h"
#include "PrejoinPreview.h"
#include "XvfbMain.h"

#include "QmlWarnings.h"

#include "RemoteVideoTrack.h"

#include <QScopeGuard>
#include <QTest>

#include <mutex>

using namespace tandro::room;

namespace {

} // namespace

class TestAppAvatar : public QObject
{
    Q_OBJECT

private slots:
    void avatarReachesTheOtherSeat()
    {
        // Put back after the seat has left.
        auto reset = qScopeGuard(
            [] { SettingsStore::shared().set(QStringLiteral("video.avatar"), QStringLiteral("none")); });
        PrejoinPreview seat;
        QVERIFY_STEP(seat.start(nullptr, [](SettingsStore &settings) {
            settings.set(QStringLiteral("video.zoomFilter"), QStringLiteral("none"));
            settings.set(QStringLiteral("video.avatar"), QStringLiteral("none"));
        }));
        SettingsStore &settings = SettingsStore::shared();
        QVERIFY_STEP(seat.openRoom());
        MeetingSession *teacher = seat.teacher;

        BlockProbe probe;
        CameraWatch bea(seat.world, *teacher, probe);
        QVERIFY(bea.watching());
        QVERIFY(TestEnv::waitFor([&] { return probe.frames() > 5; }, 20000));

        // The bear, as the effects page stores it: its pale grey backdrop (Y 205, Cb 129,
        // Cr 127) fills the corners and its brown head (Cb about 106, Cr about 150) the
        // middle, where the sample face was.
        settings.set(QStringLiteral("video.avatar"), QStringLiteral("bear"));
        MtVideoFx::shared().sync(true);
        const auto corner = [&] {
            return probe.mean(0.01, 0.02, 0.12, 0.14);
        };
        const auto head = [&] {
            return probe.mean(0.45, 0.3, 0.55, 0.42);
        };
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const auto c = corner(), h = head();
                         return std::abs(c.y - 205) < 14 && std::abs(c.cb - 129) < 6 && std::abs(c.cr - 127) < 6 &&
                                h.cr - h.cb > 25;
                     },
                     30000),
                 qPrintable(yuvText(corner()) + QStringLiteral(" / ") + yuvText(head())));
        // Below the head the sweater's blue, not the backdrop.
        const auto sweater = probe.mean(0.42, 0.85, 0.58, 0.97);
        QVERIFY2(sweater.cb - sweater.cr > 20, qPrintable(yuvText(sweater)));

        // Alone again, the teacher's stage shows the avatar large.
        bea.leave();
        QVERIFY(TestEnv::waitFor([&] { return teacher->room()->remoteParticipants().empty(); }, 20000));
        for (const bool dark : {false, true}) {
            QVERIFY_STEP(seat.followTheme(dark));
            QQuickWindow *window = PrejoinPreview::visibleWindow();
            QVERIFY(window);
            QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("avatar-meeting-") +
                                                         (dark ? QStringLiteral("dark") : QStringLiteral("light"))));
        }
    }
};

int main(int argc, char *argv[])
{
    // Generated cameras and tones instead of the machine's devices.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    return runOnXvfb<TestAppAvatar>(argc, argv);
}

#include "tst_app_avatar.moc"
