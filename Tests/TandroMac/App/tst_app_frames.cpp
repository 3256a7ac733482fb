// A frame overlay in the app: chosen through the setting the effects page writes, the pre-join
// preview shows the instant photo's paper border round the camera picture (light and dark).
#include "LiveRoomWorld.h"
#include "XvfbMain.h"

#include "MtMeetingMaker.h"
#include "MtMeetingWindows.h"
#include "MtMode.h"
#include "MtPrejoin.h"
#include "MtVideoFx.h"
#include "QmlWarnings.h"
#include "QuickFind.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "ShThemeState.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

using namespace tandro::room;

namespace {

QQuickWindow *windowWith(const QString &name, QQuickItem **item)
{
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (auto *q = qobject_cast<QQuickWindow *>(w))
            if (QQuickItem *found = findItem(q->contentItem(), name); found && found->isVisible()) {
                *item = found;
                return q;
            }
    return nullptr;
}

// A block of the preview as drawn, in fractions of the slot: its mean colour and its spread.
struct Shown
{
    QColor mean;
    int contrast = 0; // largest minus smallest green
};
Shown shown(QQuickWindow *window, QQuickItem *slot, QRectF part)
{
    const QImage img = window->grabWindow();
    const qreal dpr = img.devicePixelRatio();
    const QPointF at = slot->mapToScene(QPointF(0, 0));
    const QRectF block(at.x() + slot->width() * part.x(), at.y() + slot->height() * part.y(),
                       slot->width() * part.width(), slot->height() * part.height());
    long r = 0, g = 0, b = 0, n = 0;
    int lo = 255, hi = 0;
    for (int y = int(block.top() * dpr); y < int(block.bottom() * dpr); ++y)
        for (int x = int(block.left() * dpr); x < int(block.right() * dpr); ++x, ++n) {
            const QRgb p = img.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            lo = std::min(lo, qGreen(p));
            hi = std::max(hi, qGreen(p));
        }
    n = std::max(1L, n);
    return {QColor(int(r / n), int(g / n), int(b / n)), hi - lo};
}

QString describe(const Shown &s)
{
    return s.mean.name() + QStringLiteral(" spread ") + QString::number(s.contrast);
}

// The paper of the bottom border: warm white and flat.
bool paper(const Shown &s)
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
        MeetingWorld world;
        QVERIFY(world.start());
        LiveRoomServer roomServer;
        QVERIFY(roomServer.link(world));
        LiveKitRooms live;
        world.rooms = &live;

        SettingsStore &settings = SettingsStore::shared();
        settings.set(QStringLiteral("video.hd"), false);
        settings.set(QStringLiteral("showPreview"), true);
        settings.set(QStringLiteral("bgMode"), 0);
        settings.set(QStringLiteral("video.touchUp"), false);
        settings.set(QStringLiteral("video.lowLight"), false);
        settings.set(QStringLiteral("video.zoomFilter"), std::nullopt);
        MtVideoFx::shared().setBudgetMs(5000);
        auto restore = qScopeGuard([] {
            MtVideoFx::shared().setBudgetMs(MtVideoFx::kDefaultBudgetMs);
            ShThemeState::set(false, 0);
            SettingsStore::shared().set(QStringLiteral("general.colorMode"), std::nullopt);
            SettingsStore::shared().set(QStringLiteral("video.zoomFilter"), std::nullopt);
        });

        ShAppWiring::install();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        MtMeetingMaker maker(live);
        MtMeetingWindows windows(maker, &engine);
        ShLive::shared().setWindows(&windows);
        ShLive::shared().start();

        QVERIFY(!world.signInTeacher().isEmpty());
        MeetingJoin join;
        join.code = kOpenMeeting;
        join.title = QStringLiteral("Test class");
        join.displayName = QStringLiteral("Teacher");
        join.asHost = true;
        join.camOn = true;
        AppState::shared().setRoute(AppRoute::meeting(join));
        QVERIFY(TestEnv::waitFor([] { return MeetingSession::current(); }, 5000));
        MeetingSession *teacher = MeetingSession::current();
        auto leave = qScopeGuard([&] {
            if (MeetingSession *open = MeetingSession::current()) {
                open->leaveMeeting();
                TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000);
            }
            AppState::shared().setRoute(AppRoute::home());
            ShLive::shared().setWindows(nullptr);
        });
        QVERIFY(TestEnv::waitFor(
            [&] { return inPhase(*teacher, MtPhase::Kind::Prejoin) && teacher->prejoin()->previewLive(); }, 20000));
        QQuickItem *slot = nullptr;
        QQuickWindow *window = nullptr;
        QVERIFY(
            TestEnv::waitFor([&] { return (window = windowWith(QStringLiteral("previewVideoSlot"), &slot)); }, 20000));

        // The bottom border left of the heart doodle, and the middle of the picture.
        const QRectF border(0.1, 0.88, 0.2, 0.06), middle(0.3, 0.3, 0.4, 0.3);
        // The test camera's fine rings, with no frame yet.
        QVERIFY2(TestEnv::waitFor([&] { return shown(window, slot, border).contrast > 80; }, 20000),
                 qPrintable(describe(shown(window, slot, border))));

        settings.set(QStringLiteral("video.zoomFilter"), QStringLiteral("frame:polaroid"));
        MtVideoFx::shared().sync(true);
        for (const bool dark : {false, true}) {
            ShThemeState::set(dark, 0);
            settings.set(QStringLiteral("general.colorMode"),
                         QJsonValue(dark ? QStringLiteral("dark") : QStringLiteral("light")));
            QCOMPARE(MtMode::isDark(), dark);
            // The card beside the preview follows the colour mode before the grab.
            const auto card = [&] {
                const QPointF at = slot->mapToScene(QPointF(slot->width() * 0.5, slot->height() + 4));
                const QImage img = window->grabWindow();
                return QColor(img.pixel(int(at.x() * img.devicePixelRatio()), int(at.y() * img.devicePixelRatio())));
            };
            QVERIFY2(TestEnv::waitFor([&] { return (card().lightness() < 100) == dark; }, 10000),
                     qPrintable(card().name()));
            QVERIFY2(TestEnv::waitFor([&] { return paper(shown(window, slot, border)); }, 20000),
                     qPrintable(describe(shown(window, slot, border))));
            // The camera still shows through the photo's window.
            QVERIFY2(shown(window, slot, middle).contrast > 80, qPrintable(describe(shown(window, slot, middle))));
            QVERIFY(QmlWarnings::grabIfAsked(window, QStringLiteral("fx-prejoin-frame-") +
                                                         (dark ? QStringLiteral("dark") : QStringLiteral("light"))));
        }

        // Choosing no frame gives the plain camera back.
        settings.set(QStringLiteral("video.zoomFilter"), std::nullopt);
        MtVideoFx::shared().sync(true);
        QVERIFY2(TestEnv::waitFor([&] { return shown(window, slot, border).contrast > 80; }, 20000),
                 qPrintable(describe(shown(window, slot, border))));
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
