// Auto-framing on the face tracker in a meeting of two on tandro-room, the app's window on its
// own X server: the generated camera shows the sample face, the face detector finds it and the
// picture the other seat receives zooms in on it; without a face it follows the person mask.
#include "AppMeeting.h"
#include "CameraSeat.h"
#include "XvfbMain.h"

#include "FxFaceTracker.h"
#include "FxOnnx.h"
#include "MtVideoFx.h"
#include "StVideo.h"
#include "FaceTracker.h"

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

// A models folder of the test's own for the app's model store, taken back with the folder.
class ModelsFolder
{
public:
    bool add(const QString &from, const QString &name) { return QFile::copy(from, m_dir.filePath(name)); }
    void use()
    {
        m_before = qgetenv("TANDRO_MODELS_DIR");
        m_used = true;
        qputenv("TANDRO_MODELS_DIR", m_dir.path().toUtf8());
        FxOnnx::resetForTests();
    }
    ~ModelsFolder()
    {
        if (!m_used)
            return;
        qputenv("TANDRO_MODELS_DIR", m_before);
        FxOnnx::resetForTests();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
    bool m_used = false;
};

// The share and middle of the chroma samples of one kind in the newest frame a seat receives,
// and the frame's width: skin grows as the picture zooms in on the face; the fox sticker's
// orange (Cr high, Cb low: not skin) sits where the face is.
class ChromaProbe final : public VideoRenderer
{
public:
    explicit ChromaProbe(bool (*pick)(int cb, int cr))
        : m_pick(pick)
    {
    }
    static bool skin(int cb, int cr) { return cr - cb > 30; }
    static bool orange(int cb, int cr) { return cr > 170 && cb < 95; }

    void renderFrame(const VideoFrame &frame) override
    {
        if (frame.isNull() || frame.buffer->format() != PixelFormat::Nv12)
            return;
        const VideoBuffer &b = *frame.buffer;
        long picked = 0, n = 0;
        double sumX = 0;
        for (int y = 0; y < b.planeHeight(1); ++y) {
            const uint8_t *row = b.plane(1) + size_t(y) * size_t(b.stride(1));
            for (int x = 0; x + 1 < b.width(); x += 2, ++n)
                if (m_pick(row[x], row[x + 1])) {
                    ++picked;
                    sumX += x + 1;
                }
        }
        std::lock_guard guard(m_lock);
        m_share = double(picked) / double(std::max(1L, n));
        m_middle = picked ? sumX / double(picked) : -1;
        m_width = b.width();
        ++m_frames;
    }
    double share() const
    {
        std::lock_guard guard(m_lock);
        return m_share;
    }
    double middle() const
    {
        std::lock_guard guard(m_lock);
        return m_middle;
    }
    int width() const
    {
        std::lock_guard guard(m_lock);
        return m_width;
    }
    int frames() const
    {
        std::lock_guard guard(m_lock);
        return m_frames;
    }

private:
    bool (*m_pick)(int cb, int cr);
    mutable std::mutex m_lock;
    double m_share = 0, m_middle = -1;
    int m_width = 0, m_frames = 0;
};

// The app's meeting with the camera plain (no HD, no framing yet) and the effects given time
// enough for a model on a slow build; framing off and the default budget back when it goes.
class FramingMeeting : public AppMeeting
{
public:
    ~FramingMeeting()
    {
        SettingsStore::shared().set(QStringLiteral("video.autoFraming"), false);
        MtVideoFx::shared().setBudgetMs(MtVideoFx::kDefaultBudgetMs);
    }

    bool start()
    {
        if (!AppMeeting::start())
            return false;
        SettingsStore &settings = SettingsStore::shared();
        settings.set(QStringLiteral("video.hd"), false);
        settings.set(QStringLiteral("video.autoFraming"), false);
        MtVideoFx::shared().setBudgetMs(5000);
        return true;
    }
};

} // namespace

class TestAppFaceFraming : public QObject
{
    Q_OBJECT

private slots:
    void framingZoomsOnTheFace()
    {
        // The face detector alone: framing on its boxes, whatever models the build ships.
        ModelsFolder models;
        QVERIFY(models.add(QStringLiteral(TANDRO_FACE_DETECTOR), QStringLiteral("face_detection_short_range.onnx")));
        models.use();
        FramingMeeting app;
        QVERIFY(app.start());
        SettingsStore &settings = SettingsStore::shared();

        app.openWindows();
        MeetingSession *teacher = teacherSendsCamera(app);
        QVERIFY(teacher);

        ChromaProbe probe(ChromaProbe::skin);
        CameraWatch bea(app.world, *teacher, probe);
        QVERIFY(bea.watching());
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
        bea.leave();
    }

    // Without a face, framing follows the segmentation's own mask grid: a generated model that
    // calls the middle third of the picture the person brings the window in on the middle.
    void framingFollowsThePersonMask()
    {
        ModelsFolder models;
        QVERIFY(models.add(QStringLiteral(TANDRO_TEST_MODELS "/middle_person.onnx"),
                           QStringLiteral("selfie_segmentation_landscape.onnx")));
        models.use();
        FramingMeeting app;
        QVERIFY(app.start());
        SettingsStore &settings = SettingsStore::shared();
        settings.set(QStringLiteral("bgMode"), 0);

        app.openWindows();
        MeetingSession *teacher = teacherSendsCamera(app);
        QVERIFY(teacher);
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
    // With the mesh model beside the face detector, the face effects draw on the mesh tracker's
    // face: the generated mesh (a fixed frontal face placed on the detector's region) is found on
    // the camera's sample face and the fox sticker the other seat receives sits on it.
    void faceStickerFollowsTheMeshFace()
    {
        ModelsFolder models;
        for (const char *file : {"face_landmark_detector.onnx", "face_landmark_detector.data"})
            QVERIFY(models.add(QStringLiteral(TANDRO_TEST_MODELS "/face_mesh/") + QLatin1String(file),
                               QLatin1String(file)));
        QVERIFY(models.add(QStringLiteral(TANDRO_FACE_DETECTOR), QStringLiteral("face_detection_short_range.onnx")));
        models.use();
        // Before the models folder goes: the sticker off, so no frame asks for the face again.
        auto noSticker = qScopeGuard([] {
            StVideo::shared().chooseFilter(QStringLiteral("none"));
            MtVideoFx::shared().sync(true);
        });
        FramingMeeting app;
        QVERIFY(app.start());
        SettingsStore &settings = SettingsStore::shared();
        settings.set(QStringLiteral("bgMode"), 0);
        StVideo::shared().chooseFilter(QStringLiteral("none"));

        app.openWindows();
        MeetingSession *teacher = teacherSendsCamera(app);
        QVERIFY(teacher);
        ChromaProbe probe(ChromaProbe::orange);
        CameraWatch bea(app.world, *teacher, probe);
        QVERIFY(bea.watching());
        QVERIFY(TestEnv::waitFor([&] { return probe.frames() > 10; }, 20000));
        const double plain = probe.share();

        // The fox through the setting the effects page writes: the camera path asks for the face
        // models, the mesh tracker starts and hands out a fresh face.
        StVideo::shared().chooseFilter(QStringLiteral("animal:fox"));
        MtVideoFx::shared().sync(true);
        tandro::fx::Face face;
        QVERIFY2(TestEnv::waitFor([&] { return tandro::onnxFaceCurrent(face) && face.valid; }, 20000),
                 qPrintable(FxOnnx::report().join(QLatin1Char('\n'))));
        QCOMPARE(FxOnnx::faceState(), int(FxOnnx::On));
        const int detections = FxFaceTracker::shared().detections();
        // The sample face's eyes are 54 px apart at 640 pixels across.
        QVERIFY(TestEnv::waitFor([&] { return probe.width() > 0; }, 5000));
        const double eyes = 54.0 * probe.width() / 640;
        QVERIFY2(std::abs(face.eyeDistance - eyes) < 0.2 * eyes,
                 qPrintable(QStringLiteral("%1 against %2").arg(face.eyeDistance).arg(eyes)));
        QVERIFY2(std::abs(face.roll) < 0.1f && std::abs(face.yaw) < 0.1f, qPrintable(QString::number(face.roll)));
        QVERIFY2(std::abs(face.centerX - probe.width() / 2.0) < 0.1 * probe.width(),
                 qPrintable(QString::number(face.centerX)));
        // The sticker shows on the face the mesh put there: the fox's orange ears, which the
        // plain picture has none of, either side of the face's middle.
        QVERIFY2(TestEnv::waitFor([&] { return probe.share() > std::max(4 * plain, 0.0005); }, 20000),
                 qPrintable(QStringLiteral("%1 then %2").arg(plain).arg(probe.share())));
        QVERIFY2(std::abs(probe.middle() - face.centerX) < 0.12 * probe.width(),
                 qPrintable(QStringLiteral("%1 against %2").arg(probe.middle()).arg(face.centerX)));
        // The detector's own box path stands aside while the mesh tracker runs.
        QCOMPARE(FxFaceTracker::shared().detections(), detections);
        bea.leave();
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
