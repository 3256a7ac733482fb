// The camera processor in a meeting of two on tandro-room, the app's window on its own X
// server: a colour look set in the settings reaches the other seat in the received picture.
#include "AppMeeting.h"
#include "CameraSeat.h"
#include "XvfbMain.h"

#include "MtVideoFx.h"

#include "LocalParticipant.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"

#include <QScopeGuard>
#include <QTest>

#include <mutex>

using namespace tandro::room;

namespace {

// The mean chroma of the frames a seat receives (the newest frame's).
class ChromaProbe final : public VideoRenderer
{
public:
    void renderFrame(const VideoFrame &frame) override
    {
        if (frame.isNull() || frame.buffer->format() != PixelFormat::Nv12)
            return;
        const VideoBuffer &b = *frame.buffer;
        double cb = 0, cr = 0;
        long n = 0;
        for (int y = 0; y < b.planeHeight(1); ++y) {
            const uint8_t *row = b.plane(1) + size_t(y) * size_t(b.stride(1));
            for (int x = 0; x + 1 < b.width(); x += 2, ++n) {
                cb += row[x];
                cr += row[x + 1];
            }
        }
        std::lock_guard guard(m_lock);
        m_cb = cb / double(std::max(1L, n));
        m_cr = cr / double(std::max(1L, n));
        ++m_frames;
    }
    // Cr minus Cb of the newest frame; 0 before any.
    double warmth() const
    {
        std::lock_guard guard(m_lock);
        return m_cr - m_cb;
    }
    int frames() const
    {
        std::lock_guard guard(m_lock);
        return m_frames;
    }

private:
    mutable std::mutex m_lock;
    double m_cb = 128, m_cr = 128;
    int m_frames = 0;
};

} // namespace

class TestAppCameraLook : public QObject
{
    Q_OBJECT

private slots:
    void warmLookReachesTheOtherSeat()
    {
        AppMeeting app;
        QVERIFY(app.start());
        SettingsStore &settings = SettingsStore::shared();
        settings.set(QStringLiteral("video.hd"), false);
        settings.set(QStringLiteral("video.zoomFilter"), QStringLiteral("none"));
        // The look is what is measured here, not the budget: a loaded machine must not send
        // the frames out unprocessed.
        MtVideoFx::shared().setBudgetMs(5000);
        auto budget = qScopeGuard([] { MtVideoFx::shared().setBudgetMs(MtVideoFx::kDefaultBudgetMs); });

        app.openWindows();

        // The teacher opens the meeting in the app's window with the test camera on.
        MeetingSession *teacher = teacherSendsCamera(app);
        QVERIFY(teacher);

        // Bea, a second seat without a camera, watches the teacher's.
        ChromaProbe probe;
        CameraWatch bea(app.world, *teacher, probe);
        QVERIFY(bea.watching());
        QVERIFY(TestEnv::waitFor([&] { return probe.frames() > 10; }, 20000));
        QVERIFY2(std::abs(probe.warmth()) < 2.0, qPrintable(QString::number(probe.warmth())));

        // "Warm" tints even the test camera's black: red up, blue down.
        settings.set(QStringLiteral("video.zoomFilter"), QStringLiteral("color:3"));
        QVERIFY2(TestEnv::waitFor([&] { return probe.warmth() > 4.0; }, 20000),
                 qPrintable(QString::number(probe.warmth())));
        settings.set(QStringLiteral("video.zoomFilter"), QStringLiteral("none"));
        QVERIFY2(TestEnv::waitFor([&] { return std::abs(probe.warmth()) < 2.0; }, 20000),
                 qPrintable(QString::number(probe.warmth())));
        bea.leave();
    }
};

int main(int argc, char *argv[])
{
    // Generated cameras and tones instead of the machine's devices.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    return runOnXvfb<TestAppCameraLook>(argc, argv);
}

#include "tst_app_camera_look.moc"
