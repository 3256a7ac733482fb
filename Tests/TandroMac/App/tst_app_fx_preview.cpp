// The camera preview of Settings ▸ Video & effects during a meeting of two on tandro-room: while
// the page is open the other seat still receives only the processed picture (a background
// picture outside the person); the page's preview runs on a processor of its own, whose person
// mask is not the meeting's, and follows a change of the picture soon, not tens of seconds later.
#include "AppMeeting.h"
#include "CameraSeat.h"
#include "FrameProbes.h"
#include "XvfbMain.h"

#include "MtVideoFx.h"
#include "QuickFind.h"
#include "SettingsStore.h"
#include "SolidPicture.h"
#include "ShCommands.h"
#include "StWindowController.h"
#include "UiDriver.h"

#include <QElapsedTimer>
#include <QQuickView>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <mutex>

using namespace tandro::room;

namespace {

// For the page's processor: everything left of the last quarter is the person.
class WidePerson final : public DrawnPerson
{
protected:
    bool person(int x, int, int w, int) const override { return x < 3 * w / 4; }
};

// Mean Cb and Cr left of the person in each received frame; counts the frames whose colour there
// is not the chosen picture's.
class OutsideProbe final : public VideoRenderer
{
public:
    void renderFrame(const VideoFrame &frame) override
    {
        if (frame.isNull() || frame.buffer->format() != PixelFormat::Nv12)
            return;
        const BlockProbe::Yuv left = BlockProbe::meanOf(*frame.buffer, 0.03, 0.3, 0.25, 0.9);
        std::lock_guard guard(m_lock);
        ++m_frames;
        if (std::abs(left.cb - m_cb) >= 16 || std::abs(left.cr - m_cr) >= 16)
            ++m_other;
    }
    // From now on: frames of Cb, Cr (video range) pass, any other counts.
    void expect(double cb, double cr)
    {
        std::lock_guard guard(m_lock);
        m_cb = cb;
        m_cr = cr;
        m_frames = m_other = 0;
    }
    int frames() const
    {
        std::lock_guard guard(m_lock);
        return m_frames;
    }
    int other() const
    {
        std::lock_guard guard(m_lock);
        return m_other;
    }

private:
    mutable std::mutex m_lock;
    double m_cb = 128, m_cr = 128;
    int m_frames = 0;
    int m_other = 0;
};

// The preview's colour in a block from `x` (a fraction of its width), as drawn in the window.
QColor previewColour(QQuickWindow *window, QQuickItem *view, double x)
{
    const QImage img = window->grabWindow();
    const qreal dpr = img.devicePixelRatio();
    const QRectF r = view->mapRectToScene(QRectF(view->width() * x, view->height() * 0.45, view->width() * 0.12,
                                                 view->height() * 0.2));
    long red = 0, green = 0, blue = 0, n = 0;
    for (int y = int(r.top() * dpr); y < int(r.bottom() * dpr); ++y)
        for (int x = int(r.left() * dpr); x < int(r.right() * dpr); ++x, ++n) {
            const QRgb p = img.pixel(x, y);
            red += qRed(p);
            green += qGreen(p);
            blue += qBlue(p);
        }
    n = std::max(1L, n);
    return QColor(int(red / n), int(green / n), int(blue / n));
}

bool near(const QColor &c, QRgb want)
{
    return std::abs(c.red() - qRed(want)) < 40 && std::abs(c.green() - qGreen(want)) < 40 &&
           std::abs(c.blue() - qBlue(want)) < 40;
}

} // namespace

class TestAppFxPreview : public QObject
{
    Q_OBJECT

private slots:
    void sendsOnlyProcessedFramesWhileThePreviewRuns()
    {
        AppMeeting app;
        QVERIFY(app.start());
        QTemporaryDir dir;
        const QString orange = SolidPicture::write(dir.filePath(QStringLiteral("orange.png")), QSize(160, 90),
                                                   qRgb(255, 128, 0));
        const QString blue = SolidPicture::write(dir.filePath(QStringLiteral("blue.png")), QSize(160, 90),
                                                 qRgb(0, 64, 255));
        QVERIFY(!orange.isEmpty() && !blue.isEmpty());
        SettingsStore &settings = SettingsStore::shared();
        // The preview as the camera sees it, so its left is the frame's left; the app's own
        // defaults otherwise: HD, touch-up and low light on, the usual budget.
        settings.set(QStringLiteral("video.mirror"), false);
        settings.set(QStringLiteral("bgImage"), orange);
        settings.set(QStringLiteral("bgMode"), 2);
        BoxPerson person;
        WidePerson wide;
        // The meeting's processor and the page's own one, each with its own person.
        MtVideoFx::shared().setMaskSource(&person);
        MtVideoFx::preview().setMaskSource(&wide);
        auto restore = qScopeGuard([] {
            StWindowController::shared().close();
            MtVideoFx::shared().setMaskSource(nullptr);
            MtVideoFx::preview().setMaskSource(nullptr);
            SettingsStore::shared().set(QStringLiteral("bgMode"), 0);
            SettingsStore::shared().set(QStringLiteral("video.mirror"), std::nullopt);
            MtVideoFx::shared().sync(true);
        });
        app.openWindows();
        MeetingSession *teacher = teacherSendsCamera(app);
        QVERIFY(teacher);
        OutsideProbe probe;
        CameraWatch bea(app.world, *teacher, probe);
        QVERIFY(bea.watching());
        // Orange is Cb 54, Cr 193 in video range; blue Cb 221, Cr 86.
        QVERIFY(TestEnv::waitFor(
            [&] {
                // Six frames in a row of that colour, however slowly they come.
                probe.expect(54, 193);
                TestEnv::waitFor([&] { return probe.frames() > 5 || probe.other() > 0; }, 5000);
                return probe.frames() > 5 && probe.other() == 0;
            },
            30000));

        // Settings ▸ Video & effects, with the preview running.
        ShCommands::shared().settings();
        UiDriver ui;
        UI_CLICK(ui, QStringLiteral("nav:Video & effects"));
        // The preview takes no click: it is found once shown.
        QQuickItem *view = nullptr;
        QVERIFY(TestEnv::waitFor(
            [&] { return (view = ui.find(QStringLiteral("videoPreview"))) && view->isVisible() && view->window(); },
            20000));
        QQuickWindow *window = view->window();
        // The picture shows at the right, where both call it background; at the left the page's
        // own mask keeps the camera, where the meeting's would put the picture.
        QVERIFY2(TestEnv::waitFor([&] { return near(previewColour(window, view, 0.84), qRgb(255, 128, 0)); }, 20000),
                 qPrintable(previewColour(window, view, 0.84).name()));
        QVERIFY2(!near(previewColour(window, view, 0.06), qRgb(255, 128, 0)),
                 qPrintable(previewColour(window, view, 0.06).name()));

        // Frames for a few seconds of the preview, however many the machine manages.
        probe.expect(54, 193);
        QVERIFY2(TestEnv::waitFor([&] { return probe.frames() >= 45; }, 60000), qPrintable(QString::number(probe.frames())));
        QVERIFY2(probe.other() == 0, qPrintable(QStringLiteral("%1 of %2 frames received while the preview ran were "
                                                               "not the processed picture")
                                                    .arg(probe.other())
                                                    .arg(probe.frames())));

        // A new picture reaches the page's preview at once, and the other seat gets it too.
        QElapsedTimer shownAfter;
        shownAfter.start();
        settings.set(QStringLiteral("bgImage"), blue);
        QVERIFY2(TestEnv::waitFor([&] { return near(previewColour(window, view, 0.84), qRgb(0, 64, 255)); }, 5000),
                 qPrintable(previewColour(window, view, 0.84).name()));
        qInfo() << "preview followed the new picture after" << shownAfter.elapsed() << "ms";
        MtVideoFx::shared().sync(true);
        QVERIFY(TestEnv::waitFor(
            [&] {
                // Six frames in a row of that colour, however slowly they come.
                probe.expect(221, 86);
                TestEnv::waitFor([&] { return probe.frames() > 5 || probe.other() > 0; }, 5000);
                return probe.frames() > 5 && probe.other() == 0;
            },
            30000));
        bea.leave();
    }
};

int main(int argc, char *argv[])
{
    // Generated cameras and tones instead of the machine's devices.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    return runOnXvfb<TestAppFxPreview>(argc, argv);
}

#include "tst_app_fx_preview.moc"
