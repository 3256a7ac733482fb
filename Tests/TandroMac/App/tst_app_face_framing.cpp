// Auto-framing on the face tracker in a meeting of two on tandro-room, the app's window on its
// own X server: the generated camera shows the sample face, the face detector finds it and the
// picture the other seat receives zooms in on it; without a face it follows the person mask.
#include "AppMeeting.h"
#include "CameraSeat.h"
#include "XvfbMain.h"

#include "FxFaceTracker.h"
#include "FxOnnx.h"
#include "MtVideoFx.h"

#include "LocalParticipant.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <mutex>

using namespace tandro::room;

namespace {

// The share of skin-coloured chroma samples in the newest frame a seat receives: it grows as
// the picture zooms in on the face.
class SkinProbe final : public VideoRenderer
{
public:
    void renderFrame(const VideoFrame &frame) override
    {
        if (frame.isNull() || frame.buffer->format() != PixelFormat::Nv12)
            return;
        const VideoBuffer &b = *frame.buffer;
        long skin = 0, n = 0;
        for (int y = 0; y < b.planeHeight(1); ++y) {
            const uint8_t *row = b.plane(1) + size_t(y) * size_t(b.stride(1));
            for (int x = 0; x + 1 < b.width(); x += 2, ++n)
                skin += row[x + 1] - row[x] > 30 ? 1 : 0;
        }
        std::lock_guard guard(m_lock);
        m_share = double(skin) / double(std::max(1L, n));
        ++m_frames;
    }
    double share() const
    {
        std::lock_guard guard(m_lock);
        return m_share;
    }
    int frames() const
    {
        std::lock_guard guard(m_lock);
        return m_frames;
    }

private:
    mutable std::mutex m_lock;
    double m_share = 0;
    int m_frames = 0;
};

} // namespace

class TestAppFaceFraming : public QObject
{
    Q_OBJECT

private slots:
    void framingZoomsOnTheFace()
    {
        AppMeeting app;
        QVERIFY(app.start());
        SettingsStore &settings = SettingsStore::shared();
        settings.set(QStringLiteral("video.hd"), false);
        settings.set(QStringLiteral("video.autoFraming"), false);
        MtVideoFx::shared().setBudgetMs(5000);
        auto budget = qScopeGuard([] { MtVideoFx::shared().setBudgetMs(MtVideoFx::kDefaultBudgetMs); });

        app.openWindows();

        MeetingJoin join = AppMeeting::hostJoin();
        join.camOn = true;
        MeetingSession *teacher = app.teacherOpens(join);
        QVERIFY(teacher);
        auto reset = qScopeGuard([&] {
            settings.set(QStringLiteral("video.autoFraming"), false);
        });
        QVERIFY(TestEnv::waitFor(
            [&] {
                return sendsProcessedCamera(*teacher);
            },
            20000));
        const QString teacherId = teacher->room()->localParticipant().identity();

        auto bea = startWatcher(app.world);
        QVERIFY(TestEnv::waitFor([&] { return connected(*bea); }, 20000));
        std::shared_ptr<RemoteVideoTrack> track;
        QVERIFY(TestEnv::waitFor([&] { return (track = cameraOf(*bea, teacherId)) != nullptr; }, 20000));
        SkinProbe probe;
        track->addRenderer(&probe);
        auto unhook = qScopeGuard([&] { track->removeRenderer(&probe); });
        QVERIFY(TestEnv::waitFor([&] { return probe.frames() > 10 && probe.share() > 0.02; }, 20000));
        const double whole = probe.share();

        // Auto-framing on: the tracker finds the face and the window closes in on it.
        settings.set(QStringLiteral("video.autoFraming"), true);
        QVERIFY2(TestEnv::waitFor([] { return FxFaceTracker::shared().detections() > 3; }, 20000),
                 qPrintable(FxOnnx::report().join(QLatin1Char('\n'))));
        QVERIFY2(TestEnv::waitFor([] { return MtVideoFx::shared().framingApplied().w < 0.85; }, 20000),
                 qPrintable(QString::number(MtVideoFx::shared().framingApplied().w)));
        const auto window = MtVideoFx::shared().framingApplied();
        QVERIFY2(std::abs(window.l + window.w / 2 - 0.5) < 0.05, qPrintable(QString::number(window.l)));
        tandro::fx::Face face;
        QVERIFY(FxFaceTracker::shared().current(face));
        QVERIFY(face.valid && face.eyeDistance > 0);
        // The seat sees the face larger: more of its picture is skin.
        QVERIFY2(TestEnv::waitFor([&] { return probe.share() > 1.3 * whole; }, 20000),
                 qPrintable(QStringLiteral("%1 then %2").arg(whole).arg(probe.share())));
        bea->leaveMeeting();
    }

    // Without a face, framing follows the segmentation's own mask grid: a generated model that
    // calls the middle third of the picture the person brings the window in on the middle.
    void framingFollowsThePersonMask()
    {
        QTemporaryDir models;
        QVERIFY(QFile::copy(QStringLiteral(TANDRO_TEST_MODELS "/middle_person.onnx"),
                            models.filePath(QStringLiteral("selfie_segmentation_landscape.onnx"))));
        const QByteArray before = qgetenv("TANDRO_MODELS_DIR");
        qputenv("TANDRO_MODELS_DIR", models.path().toUtf8());
        FxOnnx::resetForTests();
        auto restoreModels = qScopeGuard([&] {
            qputenv("TANDRO_MODELS_DIR", before);
            FxOnnx::resetForTests();
        });
        AppMeeting app;
        QVERIFY(app.start());
        SettingsStore &settings = SettingsStore::shared();
        settings.set(QStringLiteral("video.hd"), false);
        settings.set(QStringLiteral("video.autoFraming"), false);
        settings.set(QStringLiteral("bgMode"), 0);
        MtVideoFx::shared().setBudgetMs(5000);
        auto budget = qScopeGuard([] { MtVideoFx::shared().setBudgetMs(MtVideoFx::kDefaultBudgetMs); });

        app.openWindows();

        MeetingJoin join = AppMeeting::hostJoin();
        join.camOn = true;
        MeetingSession *teacher = app.teacherOpens(join);
        QVERIFY(teacher);
        auto reset = qScopeGuard([&] {
            settings.set(QStringLiteral("video.autoFraming"), false);
        });
        QVERIFY(TestEnv::waitFor([&] { return sendsProcessedCamera(*teacher); }, 20000));
        const int faces = FxFaceTracker::shared().detections();

        settings.set(QStringLiteral("video.autoFraming"), true);
        QVERIFY2(TestEnv::waitFor([] { return FxOnnx::segState() == FxOnnx::On; }, 20000),
                 qPrintable(FxOnnx::report().join(QLatin1Char('\n'))));
        QVERIFY2(TestEnv::waitFor([] { return MtVideoFx::shared().framingApplied().w < 0.85; }, 20000),
                 qPrintable(QString::number(MtVideoFx::shared().framingApplied().w)));
        const auto window = MtVideoFx::shared().framingApplied();
        QVERIFY2(std::abs(window.l + window.w / 2 - 0.5) < 0.05, qPrintable(QString::number(window.l)));
        // The window stands from near the top, where the person's box begins.
        QVERIFY2(window.t > 0.05 && window.t < 0.25, qPrintable(QString::number(window.t)));
        // No face was found to frame on: the models folder has no detector.
        QCOMPARE(FxFaceTracker::shared().detections(), faces);
        QVERIFY(!FxOnnx::has(FxOnnx::FaceDetector));
    }
};

int main(int argc, char *argv[])
{
    qputenv("TANDRO_FAKE_MEDIA", "1");
    qputenv("TANDRO_FAKE_CAMERA", "face");
    qputenv("TANDRO_MODELS_DIR", QFileInfo(QStringLiteral(TANDRO_FACE_DETECTOR)).absolutePath().toUtf8());
    return runOnXvfb<TestAppFaceFraming>(argc, argv);
}

#include "tst_app_face_framing.moc"
