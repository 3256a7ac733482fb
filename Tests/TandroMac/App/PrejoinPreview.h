#pragma once
// The teacher's seat of the camera effects tests: the stand-in service and tandro-room, the
// app's own wiring and meeting windows, the teacher opening the open meeting with the camera on,
// and the pre-join card's preview as drawn in its window. Each step gives back what went wrong,
// empty when it went through; the seat leaves and puts the settings back when it goes.

#include "Appearance.h"
#include "CameraSeat.h"
#include "DrawnItem.h"
#include "LiveRoomWorld.h"

#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "MtMode.h"
#include "MtPrejoin.h"
#include "MtVideoFx.h"
#include "QuickFind.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "ShThemeState.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

// Fails the test function with the step's own account of what went wrong.
#define QVERIFY_STEP(step)                                                                                             \
    do {                                                                                                               \
        const QString why_ = (step);                                                                                   \
        QVERIFY2(why_.isEmpty(), qPrintable(why_));                                                                    \
    } while (false)

class PrejoinPreview
{
public:
    PrejoinPreview() = default;
    PrejoinPreview(const PrejoinPreview &) = delete;
    PrejoinPreview &operator=(const PrejoinPreview &) = delete;

    ~PrejoinPreview()
    {
        if (m_started) {
            if (MeetingSession *open = MeetingSession::current()) {
                open->leaveMeeting();
                TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000);
            }
            AppState::shared().setRoute(AppRoute::home());
            ShLive::shared().setWindows(nullptr);
        }
        m_windows.reset();
        m_maker.reset();
        m_engine.reset();
        MtVideoFx::shared().setBudgetMs(MtVideoFx::kDefaultBudgetMs);
        if (m_masked)
            MtVideoFx::shared().setMaskSource(nullptr);
        ShThemeState::set(false, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), std::nullopt);
    }

    // The service, the room server and the app's wiring, with a plain camera picture (no HD, no
    // background, touch-up or low light) and the test's own settings from `settle`, made before the
    // wiring reads them. `mask` stands in for the segmentation while the seat lasts.
    QString start(MtMaskSource *mask = nullptr, const std::function<void(SettingsStore &)> &settle = {})
    {
        if (!world.start())
            return QStringLiteral("the stand-in service did not start");
        roomServer = std::make_unique<LiveRoomServer>();
        if (!roomServer->link(world))
            return QStringLiteral("the service has no room keys for tandro-room");
        world.rooms = &m_live;
        SettingsStore &settings = SettingsStore::shared();
        settings.set(QStringLiteral("video.hd"), false);
        settings.set(QStringLiteral("bgMode"), 0);
        settings.set(QStringLiteral("video.touchUp"), false);
        settings.set(QStringLiteral("video.lowLight"), false);
        if (settle)
            settle(settings);
        if (mask) {
            MtVideoFx::shared().setMaskSource(mask);
            m_masked = true;
        }
        // The picture is what is measured here, not the budget: a loaded machine must not send
        // the frames out unprocessed.
        MtVideoFx::shared().setBudgetMs(5000);

        ShAppWiring::install();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_maker = std::make_unique<MtMeetingMaker>(appHubs(), m_live, ScShareHubs::process(), nullptr, nullptr, nullptr,
                                                   &ShAreaLinks::meetingLink());
        m_windows = std::make_unique<MtMeetingWindows>(*m_maker, m_engine.get());
        ShLive::shared().setWindows(m_windows.get());
        ShLive::shared().start();
        m_started = true;
        return {};
    }

    // The teacher opens the meeting with the camera on and the preview asked for: the pre-join
    // card comes first, its preview live in a window.
    QString openPrejoin()
    {
        SettingsStore::shared().set(QStringLiteral("showPreview"), true);
        if (const QString why = open(); !why.isEmpty())
            return why;
        if (!TestEnv::waitFor(
                [&] { return inPhase(*teacher, MtPhase::Kind::Prejoin) && teacher->prejoin()->previewLive(); }, 20000))
            return QStringLiteral("no live preview on the pre-join card");
        if (!TestEnv::waitFor([&] { return (window = windowWith(QStringLiteral("previewVideoSlot"), &slot)); }, 20000))
            return QStringLiteral("no window shows the preview");
        return {};
    }

    // The teacher joins straight away (the world asks for no preview) and sends the camera
    // through the app's frame processor.
    QString openRoom()
    {
        if (const QString why = open(); !why.isEmpty())
            return why;
        if (!TestEnv::waitFor([] { return ShLive::shared().live(); }, 5000))
            return QStringLiteral("the meeting window did not open");
        if (!TestEnv::waitFor([&] { return sendsProcessedCamera(*teacher); }, 20000))
            return QStringLiteral("the teacher does not send the processed camera");
        return {};
    }

    // A block of the preview as drawn, in fractions of the slot: its mean colour and its spread.
    using Shown = DrawnBlock;
    Shown shown(const QRectF &part) const { return drawnBlock(window, slot, part); }
    static QString describe(const Shown &s)
    {
        return s.mean.name() + QStringLiteral(" spread ") + QString::number(s.contrast);
    }

    // Scene position of a point of a camera frame of `frame` pixels: the frame covers the slot, centred.
    QPointF sceneOf(QPointF p, QSizeF frame) const
    {
        const qreal s = std::max(slot->width() / frame.width(), slot->height() / frame.height());
        return slot->mapToScene(QPointF((slot->width() - s * frame.width()) / 2 + s * p.x(),
                                        (slot->height() - s * frame.height()) / 2 + s * p.y()));
    }

    // The app's colour mode changes; the card below the preview follows it.
    QString followTheme(bool dark)
    {
        ShThemeState::set(dark, 0);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"),
                                    QJsonValue(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        if (MtMode(SettingsStore::shared(), &Appearance::shared, nullptr).isDark() != dark)
            return QStringLiteral("the meeting's colour mode stayed %1").arg(dark ? "light" : "dark");
        if (!slot)
            return {};
        const auto card = [&] {
            const QPointF at = slot->mapToScene(QPointF(slot->width() * 0.5, slot->height() + 4));
            const QImage img = window->grabWindow();
            return QColor(img.pixel(int(at.x() * img.devicePixelRatio()), int(at.y() * img.devicePixelRatio())));
        };
        if (!TestEnv::waitFor([&] { return (card().lightness() < 100) == dark; }, 10000))
            return QStringLiteral("the card is %1 in the %2 mode").arg(card().name(), dark ? "dark" : "light");
        return {};
    }

    // The first visible window without a preview slot: the meeting window once in the room.
    static QQuickWindow *visibleWindow()
    {
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (auto *q = qobject_cast<QQuickWindow *>(w); q && q->isVisible())
                return q;
        return nullptr;
    }

    MeetingWorld world;
    std::unique_ptr<LiveRoomServer> roomServer;
    MeetingSession *teacher = nullptr;
    QQuickWindow *window = nullptr; // the window that shows the preview
    QQuickItem *slot = nullptr;     // the preview's video slot in it

private:
    QString open()
    {
        if (world.signInTeacher().isEmpty())
            return QStringLiteral("the teacher could not sign in");
        MeetingJoin join;
        join.id = MeetingId::parse(kOpenMeeting);
        join.title = QStringLiteral("Test class");
        join.displayName = QStringLiteral("Teacher");
        join.asHost = true;
        join.camOn = true;
        AppState::shared().setRoute(AppRoute::meeting(join));
        if (!TestEnv::waitFor([] { return MeetingSession::current(); }, 5000))
            return QStringLiteral("no meeting session started");
        teacher = MeetingSession::current();
        return {};
    }

    LiveKitRooms m_live;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    bool m_started = false;
    bool m_masked = false;
};
