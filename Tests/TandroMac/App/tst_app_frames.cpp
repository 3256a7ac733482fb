// A frame overlay in the app: chosen through the setting the effects page writes, the pre-join
// preview shows the instant photo's paper border round the camera picture (light and dark).
#include "PrejoinPreview.h"
#include "XvfbMain.h"

#include "QmlWarnings.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// The paper of the bottom border: warm white and flat.
bool paper(const PrejoinPreview::Shown &s)
{
    return s.mean.red() > 215 && s.mean.green() > 210 && s.mean.blue() > 200 && s.mean.red() >= s.mean.blue() &&
           s.contrast < 40;
}

} // namespace

class TestAppFrames : public QObject
{
    Q_OBJECT

private slots:
    void prejoinPreviewShowsTheFrame()
    {
        // Put back after the seat has left.
        auto restore = qScopeGuard([] { SettingsStore::shared().set(QStringLiteral("video.zoomFilter"), std::nullopt); });
        PrejoinPreview seat;
        QVERIFY_STEP(seat.start(nullptr, [](SettingsStore &settings) {
            settings.set(QStringLiteral("video.zoomFilter"), std::nullopt);
        }));
        SettingsStore &settings = SettingsStore::shared();
        QVERIFY_STEP(seat.openPrejoin());
        const auto describe = [&](const QRectF &part) {
            return PrejoinPreview::describe(seat.shown(part));
        };

        // The bottom border left of the heart doodle, and the middle of the picture.
        const QRectF border(0.1, 0.88, 0.2, 0.06), middle(0.3, 0.3, 0.4, 0.3);
        // The test camera's fine rings, with no frame yet.
        QVERIFY2(TestEnv::waitFor([&] { return seat.shown(border).contrast > 80; }, 20000), qPrintable(describe(border)));

        settings.set(QStringLiteral("video.zoomFilter"), QStringLiteral("frame:polaroid"));
        MtVideoFx::shared().sync(true);
        for (const bool dark : {false, true}) {
            QVERIFY_STEP(seat.followTheme(dark));
            QVERIFY2(TestEnv::waitFor([&] { return paper(seat.shown(border)); }, 20000), qPrintable(describe(border)));
            // The camera still shows through the photo's window.
            QVERIFY2(seat.shown(middle).contrast > 80, qPrintable(describe(middle)));
            QVERIFY(QmlWarnings::grabIfAsked(seat.window, QStringLiteral("fx-prejoin-frame-") +
                                                              (dark ? QStringLiteral("dark") : QStringLiteral("light"))));
        }

        // Choosing no frame gives the plain camera back.
        settings.set(QStringLiteral("video.zoomFilter"), std::nullopt);
        MtVideoFx::shared().sync(true);
        QVERIFY2(TestEnv::waitFor([&] { return seat.shown(border).contrast > 80; }, 20000), qPrintable(describe(border)));
    }
};

int main(int argc, char *argv[])
{
    // Generated cameras and tones instead of the machine's devices; fine rings a frame covers.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    qputenv("TANDRO_FAKE_CAMERA", "textured");
    return runOnXvfb<TestAppFrames>(argc, argv);
}

#include "tst_app_frames.moc"
