// Built-in backgrounds in the app: chosen through the settings the effects page writes, the
// pre-join preview shows the drawn picture outside the person (light and dark), and the person
// keeps the camera. A test person mask stands in for the segmentation.
#include "LiveRoomWorld.h"
#include "XvfbMain.h"

#include "FxLib.h"
#include "FxSelfTest.h"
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
#include "StVideo.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <vector>

namespace {

// The person: a box in the middle third of the frame, from a fifth of the way down.
class BoxPerson final : public MtMaskSource
{
public:
    bool sameFrame() const override { return true; }
    std::optional<MtPersonMask> run(const uint8_t *, int w, int h, int) override
    {
        MtPersonMask m;
        m.width = w / 4;
        m.height = h / 4;
        m.bytes.assign(size_t(m.width) * size_t(m.height), 0);
        for (int y = m.height / 5; y < m.height; ++y)
            for (int x = m.width / 3; x < 2 * m.width / 3; ++x)
                m.bytes[size_t(y) * size_t(m.width) + size_t(x)] = 255;
        return m;
    }
};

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

// Mean colour of a block of the slot as drawn, in fractions of the slot.
QColor shown(QQuickWindow *window, QQuickItem *slot, const QRectF &part)
{
    const QImage img = window->grabWindow();
    const qreal dpr = img.devicePixelRatio();
    const QPointF at = slot->mapToScene(QPointF(0, 0));
    const QRectF block(at.x() + slot->width() * part.x(), at.y() + slot->height() * part.y(),
                       slot->width() * part.width(), slot->height() * part.height());
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = int(block.top() * dpr); y < int(block.bottom() * dpr); ++y)
        for (int x = int(block.left() * dpr); x < int(block.right() * dpr); ++x, ++n) {
            const QRgb p = img.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
    n = std::max(1L, n);
    return QColor(int(r / n), int(g / n), int(b / n));
}

// Mean colour of the same block of the library's own picture, as drawn and mirrored.
QColor drawn(int index, const QRectF &part, bool mirrored)
{
    constexpr int w = 1280, h = 720;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    if (tdx_fx_thumb(7, index, 0, w, h, px.data()) != 1)
        return {};
    const QRectF r = mirrored ? QRectF(1 - part.right(), part.y(), part.width(), part.height()) : part;
    long sr = 0, sg = 0, sb = 0, n = 0;
    for (int y = int(r.top() * h); y < int(r.bottom() * h); ++y)
        for (int x = int(r.left() * w); x < int(r.right() * w); ++x, ++n) {
            const uint8_t *p = px.data() + (size_t(y) * w + size_t(x)) * 4;
            sb += p[0];
            sg += p[1];
            sr += p[2];
        }
    n = std::max(1L, n);
    return QColor(int(sr / n), int(sg / n), int(sb / n));
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestAppLooks : public QObject
{
    Q_OBJECT

private slots:
    void builtinBackgroundInThePreview()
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
        const QRectF outside(0.04, 0.42, 0.14, 0.24), inside(0.42, 0.5, 0.16, 0.3);
        // The sample face shows in the preview before anything is chosen.
        QVERIFY2(TestEnv::waitFor([&] { return shown(window, slot, inside).lightness() > 80; }, 20000),
                 qPrintable(shown(window, slot, inside).name()));
        const QColor camera = shown(window, slot, inside);

        // Night sky in the light theme, then Studio in the dark one, then the other way round.
        for (const bool dark : {false, true}) {
            ShThemeState::set(dark, 0);
            settings.set(QStringLiteral("general.colorMode"),
                         QJsonValue(dark ? QStringLiteral("dark") : QStringLiteral("light")));
            QCOMPARE(MtMode::isDark(), dark);
            // The card itself, below the preview, follows the app's colour mode.
            const auto card = [&] {
                const QPointF at = slot->mapToScene(QPointF(slot->width() * 0.5, slot->height() + 4));
                const QImage img = window->grabWindow();
                return QColor(img.pixel(int(at.x() * img.devicePixelRatio()), int(at.y() * img.devicePixelRatio())));
            };
            QVERIFY2(TestEnv::waitFor([&] { return (card().lightness() < 100) == dark; }, 10000),
                     qPrintable(card().name()));
            for (const int index : dark ? QList<int>{2, 4} : QList<int>{4, 2}) {
                StVideo::chooseBackground(2, QStringLiteral("builtin:%1").arg(index));
                QCOMPARE(settings.stringValue(QStringLiteral("bgImage"), {}), QStringLiteral("builtin:%1").arg(index));
                MtVideoFx::shared().sync(true);
                const QColor plain = drawn(index, outside, false), mirrored = drawn(index, outside, true);
                QVERIFY(plain.isValid());
                QVERIFY2(TestEnv::waitFor(
                             [&] {
                                 const QColor c = shown(window, slot, outside);
                                 return near(c, plain, 24) || near(c, mirrored, 24);
                             },
                             20000),
                         qPrintable(QStringLiteral("%1, picture %2 or %3")
                                        .arg(shown(window, slot, outside).name(), plain.name(), mirrored.name())));
                // The person keeps the camera.
                QVERIFY2(near(shown(window, slot, inside), camera, 30),
                         qPrintable(shown(window, slot, inside).name() + QStringLiteral(" vs ") + camera.name()));
                QVERIFY(QmlWarnings::grabIfAsked(window,
                                                 QStringLiteral("looks-prejoin-builtin%1-%2")
                                                     .arg(index)
                                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
            }
        }
    }

    // The app's effects self-test draws every look and every built-in background.
    void selfTestCoversLooksAndBackgrounds()
    {
        const QStringList lines = FxSelfTest::run({}).split(QLatin1Char('\n'));
        const struct
        {
            const char *word;
            int count;
        } parts[] = {{"eyebrows ", 6}, {"moustache ", 6}, {"lip color ", 8}, {"background builtin:", 5}};
        for (const auto &p : parts) {
            int ok = 0, seen = 0;
            for (const QString &l : lines)
                if (l.startsWith(QLatin1String(p.word))) {
                    ++seen;
                    ok += l.mid(40).startsWith(QLatin1String("ok")) ? 1 : 0;
                }
            QVERIFY2(seen == p.count && ok == p.count,
                     qPrintable(QStringLiteral("%1: %2 of %3 ok\n").arg(QLatin1String(p.word)).arg(ok).arg(seen) +
                                lines.join(QLatin1Char('\n'))));
        }
    }
};

int main(int argc, char *argv[])
{
    // Generated media; the camera shows the still sample face.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    qputenv("TANDRO_FAKE_CAMERA", "face");
    return runOnXvfb<TestAppLooks>(argc, argv);
}

#include "tst_app_looks.moc"
