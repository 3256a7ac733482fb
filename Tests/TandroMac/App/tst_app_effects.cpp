// The effects engine in the app: blur with a generated segmentation model keeps the person
// sharp at the other seat; on the pre-join card the preview shows a chosen blur and a chosen
// background picture (light and dark), and in a meeting of two on tandro-room the other seat
// receives the picture outside the person, where a test person mask stands in for the
// segmentation.
#include "AppMeeting.h"
#include "Appearance.h"
#include "CameraSeat.h"
#include "DrawnItem.h"
#include "FrameProbes.h"
#include "SettingsStore.h"
#include "XvfbMain.h"

#include "MtMode.h"
#include "MtPrejoin.h"
#include "FxOnnx.h"
#include "FxTier.h"
#include "ShAppWiring.h"
#include "MtVideoFx.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShThemeState.h"

#include "LocalParticipant.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "RemoteVideoTrack.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <mutex>

using namespace tandro::room;

namespace {

// The preview as drawn in the window: a block left of the person, in fractions of the slot.
using Shown = DrawnBlock;
Shown shown(QQuickWindow *window, QQuickItem *slot)
{
    return drawnBlock(window, slot, QRectF(0.06, 0.45, 0.12, 0.2));
}

bool orange(const QColor &c)
{
    return c.red() > 215 && std::abs(c.green() - 128) < 40 && c.blue() < 50;
}

} // namespace

class TestAppEffects : public QObject
{
    Q_OBJECT

private slots:
    // First, while no mask source is set: the app's own wiring installs the ONNX one. With a
    // generated model that calls the middle of the picture the person, blur leaves the middle
    // sharp at the other seat and blurs the rest.
    void modelBlurKeepsThePersonSharp()
    {
        QTemporaryDir models;
        QVERIFY(QFile::copy(QStringLiteral(TANDRO_TEST_MODELS "/middle_person.onnx"),
                            models.filePath(QStringLiteral("selfie_segmentation_landscape.onnx"))));
        qputenv("TANDRO_MODELS_DIR", models.path().toUtf8());
        auto unset = qScopeGuard([] { qunsetenv("TANDRO_MODELS_DIR"); });
        AppMeeting app;
        QVERIFY(app.start());
        SettingsStore &settings = SettingsStore::shared();
        settings.set(QStringLiteral("video.hd"), false);
        settings.set(QStringLiteral("showPreview"), false);
        settings.set(QStringLiteral("bgMode"), 0);
        settings.set(QStringLiteral("video.touchUp"), false);
        settings.set(QStringLiteral("video.lowLight"), false);
        MtVideoFx::shared().setBudgetMs(5000);
        auto restore = qScopeGuard([] {
            MtVideoFx::shared().setBudgetMs(MtVideoFx::kDefaultBudgetMs);
            SettingsStore::shared().set(QStringLiteral("bgMode"), 0);
            MtVideoFx::shared().sync(true);
        });
        QVERIFY(!MtVideoFx::shared().hasMaskSource());
        app.openWindows();
        QVERIFY(MtVideoFx::shared().hasMaskSource());

        MeetingSession *teacher = teacherSendsCamera(app);
        QVERIFY(teacher);
        BlockProbe probe;
        CameraWatch bea(app.world, *teacher, probe);
        QVERIFY(bea.watching());
        const auto person = [&] { return probe.detail(0.42, 0.45, 0.58, 0.9); };
        const auto background = [&] { return probe.detail(0.1, 0.35, 0.28, 0.9); };
        QVERIFY(TestEnv::waitFor([&] { return probe.frames() > 10; }, 20000));
        const double personBefore = person(), backgroundBefore = background();
        QVERIFY2(personBefore > 20 && backgroundBefore > 20,
                 qPrintable(QStringLiteral("%1 %2").arg(personBefore).arg(backgroundBefore)));

        settings.set(QStringLiteral("bgMode"), 1);
        MtVideoFx::shared().sync(true);
        QVERIFY2(TestEnv::waitFor([] { return FxOnnx::segState() == FxOnnx::On; }, 20000),
                 qPrintable(FxOnnx::report().value(0)));
        QVERIFY2(TestEnv::waitFor(
                     [&] { return background() < 0.4 * backgroundBefore && person() > 0.7 * personBefore; }, 20000),
                 qPrintable(QStringLiteral("person %1 then %2, background %3 then %4")
                                .arg(personBefore)
                                .arg(person())
                                .arg(backgroundBefore)
                                .arg(background())));
        if (const QString grabs = qEnvironmentVariable("TANDRO_GRAB_DIR"); !grabs.isEmpty())
            QVERIFY(QDir().mkpath(grabs) && probe.luma().save(grabs + QStringLiteral("/fx-model-blur-received.png")));
        bea.leave();
    }

    void previewAndReceivedBackground()
    {
        AppMeeting app;
        QVERIFY(app.start());
        QTemporaryDir dir;
        QImage picture(160, 90, QImage::Format_RGB32);
        picture.fill(qRgb(255, 128, 0));
        const QString picturePath = dir.filePath(QStringLiteral("orange.png"));
        QVERIFY(picture.save(picturePath));

        SettingsStore &settings = SettingsStore::shared();
        settings.set(QStringLiteral("video.hd"), false);
        settings.set(QStringLiteral("showPreview"), true);
        settings.set(QStringLiteral("bgMode"), 0);
        settings.set(QStringLiteral("video.touchUp"), false);
        settings.set(QStringLiteral("video.lowLight"), false);
        BoxPerson person;
        MtVideoFx::shared().setMaskSource(&person);
        // The picture is what is measured here, not the budget.
        MtVideoFx::shared().setBudgetMs(5000);
        auto restore = qScopeGuard([] {
            MtVideoFx::shared().setBudgetMs(MtVideoFx::kDefaultBudgetMs);
            MtVideoFx::shared().setMaskSource(nullptr);
            ShThemeState::set(false, 0);
            SettingsStore::shared().set(QStringLiteral("general.colorMode"), std::nullopt);
        });

        app.openWindows();

        // The teacher opens the meeting with the camera on: the pre-join card comes first.
        MeetingJoin join = AppMeeting::hostJoin();
        join.camOn = true;
        MeetingSession *teacher = app.teacherOpens(join, false);
        QVERIFY(teacher);
        QVERIFY(TestEnv::waitFor(
            [&] { return inPhase(*teacher, MtPhase::Kind::Prejoin) && teacher->prejoin()->previewLive(); }, 20000));
        QQuickItem *slot = nullptr;
        QQuickWindow *window = nullptr;
        QVERIFY(
            TestEnv::waitFor([&] { return (window = windowWith(QStringLiteral("previewVideoSlot"), &slot)); }, 20000));
        // The test camera's fine rings, unblurred.
        QVERIFY2(TestEnv::waitFor([&] { return shown(window, slot).contrast > 80; }, 20000),
                 qPrintable(QString::number(shown(window, slot).contrast)));

        for (const bool dark : {false, true}) {
            ShThemeState::set(dark, 0);
            // The join screens follow the app's own colour mode.
            settings.set(QStringLiteral("general.colorMode"),
                         QJsonValue(dark ? QStringLiteral("dark") : QStringLiteral("light")));
            QCOMPARE(MtMode(settings, &Appearance::shared, nullptr).isDark(), dark);
            // The card itself, beside the preview.
            const auto card = [&] {
                const QPointF at = slot->mapToScene(QPointF(slot->width() * 0.5, slot->height() + 4));
                const QImage img = window->grabWindow();
                return QColor(img.pixel(int(at.x() * img.devicePixelRatio()), int(at.y() * img.devicePixelRatio())));
            };
            QVERIFY2(TestEnv::waitFor([&] { return (card().lightness() < 100) == dark; }, 10000),
                     qPrintable(card().name()));
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            // The card's blur button, from a card that shows no blur.
            if (teacher->prejoin()->bgMode() == 1)
                teacher->prejoin()->toggleBlur();
            teacher->prejoin()->toggleBlur();
            QCOMPARE(settings.intValue(QStringLiteral("bgMode"), -1), 1);
            QVERIFY2(TestEnv::waitFor(
                         [&] {
                             const Shown s = shown(window, slot);
                             return s.contrast < 40 && std::abs(s.mean.red() - s.mean.blue()) < 30;
                         },
                         20000),
                     qPrintable(QString::number(shown(window, slot).contrast)));
            QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("fx-prejoin-blur-") + theme));

            settings.set(QStringLiteral("bgImage"), picturePath);
            settings.set(QStringLiteral("bgMode"), 2);
            MtVideoFx::shared().sync(true);
            QVERIFY2(TestEnv::waitFor([&] { return orange(shown(window, slot).mean); }, 20000),
                     qPrintable(shown(window, slot).mean.name()));
            QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("fx-prejoin-picture-") + theme));
        }

        // In the room, the other seat sees the picture beside the person and the camera on it.
        teacher->prejoin()->pjStart();
        QVERIFY(TestEnv::waitFor(
            [&] {
                return sendsProcessedCamera(*teacher);
            },
            20000));
        BlockProbe probe;
        CameraWatch bea(app.world, *teacher, probe);
        QVERIFY(bea.watching());
        // Orange is Y 146, Cb 54, Cr 193 in video range.
        const auto outside = [&] {
            return probe.mean(0.03, 0.3, 0.25, 0.9);
        };
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const auto o = outside();
                         return probe.frames() > 5 && std::abs(o.cb - 54) < 16 && std::abs(o.cr - 193) < 16;
                     },
                     20000),
                 qPrintable(QStringLiteral("Cb %1 Cr %2").arg(outside().cb).arg(outside().cr)));
        const auto inside = probe.mean(0.4, 0.4, 0.6, 0.9);
        QVERIFY2(std::abs(inside.cb - 128) < 16 && std::abs(inside.cr - 128) < 16,
                 qPrintable(QStringLiteral("Cb %1 Cr %2").arg(inside.cb).arg(inside.cr)));

        // A picture that cannot be used is named in the meeting, and the background goes off, so
        // the settings never name a picture the other seat does not see.
        const QString broken = dir.filePath(QStringLiteral("holiday.png"));
        {
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is no picture");
        }
        settings.set(QStringLiteral("bgImage"), broken);
        MtVideoFx::shared().sync(true);
        QVERIFY2(TestEnv::waitFor([&] { return teacher->cards()->noticeText().contains(QStringLiteral("holiday.png")); }, 5000),
                 qPrintable(teacher->cards()->noticeText()));
        QVERIFY(TestEnv::waitFor([&] { return settings.intValue(QStringLiteral("bgMode"), -1) == 0; }, 5000));
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const auto o = outside();
                         return std::abs(o.cb - 54) >= 16 || std::abs(o.cr - 193) >= 16;
                     },
                     20000),
                 qPrintable(QStringLiteral("Cb %1 Cr %2").arg(outside().cb).arg(outside().cr)));
        bea.leave();
    }

    // Effects switched on load the models before a camera frame asks for them, except on the
    // Low tier, where the camera path asks first.
    void modelsLoadWhenEffectsComeOn()
    {
        QTemporaryDir models;
        QVERIFY(QFile::copy(QStringLiteral(TANDRO_TEST_MODELS "/middle_person.onnx"),
                            models.filePath(QStringLiteral("selfie_segmentation_landscape.onnx"))));
        qputenv("TANDRO_MODELS_DIR", models.path().toUtf8());
        SettingsStore &settings = SettingsStore::shared();
        auto restore = qScopeGuard([&] {
            qunsetenv("TANDRO_MODELS_DIR");
            settings.set(QStringLiteral("video.macEffects"), true);
            FxOnnx::resetForTests();
        });
        ShAppWiring::install();
        FxOnnx::resetForTests();
        settings.set(QStringLiteral("video.macEffects"), false);
        MtVideoFx::shared().sync(true);
        QCOMPARE(FxOnnx::segState(), int(FxOnnx::NotRequested));

        settings.set(QStringLiteral("video.macEffects"), true);
        MtVideoFx::shared().sync(true);
        if (FxTier::value(SettingsStore::shared()) == 0) {
            // This computer runs no effects: a while later still nothing was asked for.
            QTest::qWait(300);
            QCOMPARE(FxOnnx::segState(), int(FxOnnx::NotRequested));
        } else {
            QVERIFY2(TestEnv::waitFor([] { return FxOnnx::segState() == FxOnnx::On; }, 20000),
                     qPrintable(FxOnnx::report().join(u'\n')));
        }
    }
};

int main(int argc, char *argv[])
{
    // Generated cameras and tones instead of the machine's devices; fine rings that a blur erases.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    qputenv("TANDRO_FAKE_CAMERA", "textured");
    return runOnXvfb<TestAppEffects>(argc, argv);
}

#include "tst_app_effects.moc"
