// The camera denoise in a meeting on tandro-room, the app's window on its own X server: a grainy
// generated camera goes to the encoder with less grain while the camera effects are on, and
// with all of it once they are switched off.
#include "AppMeeting.h"
#include "CameraSeat.h"
#include "XvfbMain.h"

#include "Denoise.h"
#include "MtVideoFx.h"

#include "LocalParticipant.h"
#include "LocalVideoTrack.h"

#include <QScopeGuard>
#include <QTest>

#include <mutex>
#include <vector>

using namespace tandro::room;

namespace {

// The noise level of the newest received frames, averaged over the last eight.
class GrainProbe final : public VideoRenderer
{
public:
    void renderFrame(const VideoFrame &frame) override
    {
        if (frame.isNull())
            return;
        const VideoBuffer &b = *frame.buffer;
        float sigma = -1;
        if (b.format() == PixelFormat::Nv12) {
            sigma = tdx_fx_noise_sigma(b.plane(0), b.width(), b.height(), b.stride(0));
        } else {
            m_luma.resize(size_t(b.width()) * size_t(b.height()));
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x) {
                    const uint8_t *p = b.plane(0) + size_t(y) * size_t(b.stride(0)) + size_t(x) * 4;
                    m_luma[size_t(y) * size_t(b.width()) + size_t(x)] =
                        uint8_t((66 * p[2] + 129 * p[1] + 25 * p[0] + 128) / 256 + 16);
                }
            sigma = tdx_fx_noise_sigma(m_luma.data(), b.width(), b.height(), b.width());
        }
        if (sigma < 0)
            return;
        std::lock_guard guard(m_lock);
        m_recent[size_t(m_frames % 8)] = sigma;
        ++m_frames;
    }
    double sigma() const
    {
        std::lock_guard guard(m_lock);
        if (m_frames < 8)
            return -1;
        double sum = 0;
        for (float s : m_recent)
            sum += s;
        return sum / 8;
    }
    int frames() const
    {
        std::lock_guard guard(m_lock);
        return m_frames;
    }

private:
    mutable std::mutex m_lock;
    float m_recent[8] = {};
    std::vector<uint8_t> m_luma;
    int m_frames = 0;
};

} // namespace

class TestAppCameraDenoise : public QObject
{
    Q_OBJECT

private slots:
    void grainyCameraArrivesSmoothed()
    {
        AppMeeting app;
        QVERIFY(app.start());
        SettingsStore &settings = SettingsStore::shared();
        settings.set(QStringLiteral("video.hd"), false);
        settings.set(QStringLiteral("video.zoomFilter"), QStringLiteral("none"));
        settings.set(QStringLiteral("video.macEffects"), false);
        // Nothing else that smooths: touch-up and automatic low light are on out of the box.
        settings.set(QStringLiteral("video.touchUp"), false);
        settings.set(QStringLiteral("video.lowLight"), false);
        // The grain is what is measured here, not the budget: a loaded machine must not send
        // the frames out unprocessed.
        MtVideoFx::shared().setBudgetMs(5000);
        auto budget = qScopeGuard([] { MtVideoFx::shared().setBudgetMs(MtVideoFx::kDefaultBudgetMs); });

        app.openWindows();

        // The teacher opens the meeting in the app's window with the test camera on.
        MeetingSession *teacher = teacherSendsCamera(app);
        QVERIFY(teacher);
        // The frames as they leave the processor for the encoder (which would smooth grain away
        // by itself at a meeting's bitrate).
        std::shared_ptr<LocalVideoTrack> track = teacher->room()->localParticipant().firstCameraVideoTrack();
        QVERIFY(track);
        GrainProbe probe;
        track->addRenderer(&probe);
        auto unhook = qScopeGuard([&] { track->removeRenderer(&probe); });
        QVERIFY(TestEnv::waitFor([&] { return probe.frames() > 40; }, 20000));
        const double raw = probe.sigma();
        QVERIFY2(raw > 2.0, qPrintable(QString::number(raw)));

        // The camera effects on, nothing chosen: the camera preparation alone denoises.
        settings.set(QStringLiteral("video.macEffects"), true);
        QVERIFY2(TestEnv::waitFor([&] { return probe.sigma() < 0.6 * raw; }, 20000),
                 qPrintable(QStringLiteral("%1 -> %2").arg(raw).arg(probe.sigma())));
        settings.set(QStringLiteral("video.macEffects"), false);
        QVERIFY2(TestEnv::waitFor([&] { return probe.sigma() > 0.8 * raw; }, 20000),
                 qPrintable(QStringLiteral("%1 -> %2").arg(raw).arg(probe.sigma())));
    }
};

int main(int argc, char *argv[])
{
    // Generated cameras and tones instead of the machine's devices; the camera is the sample
    // face in low-light grain.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    qputenv("TANDRO_FAKE_CAMERA", "face");
    qputenv("TANDRO_FAKE_CAMERA_NOISE", "5");
    return runOnXvfb<TestAppCameraDenoise>(argc, argv);
}

#include "tst_app_camera_denoise.moc"
