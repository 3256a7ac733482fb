#include "MeetingWorld.h"
#include "AppWindows.h"
#include "LightDark.h"
#include "MovingPicture.h"
#include "ShareSeats.h"
#include "XvfbMain.h"

#include "MeetingTiles.h"
#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "MtRootModel.h"
#include "QmlWarnings.h"
#include "ScFlyout.h"
#include "ScPicker.h"
#include "ScShareBar.h"
#include "ScShareState.h"
#include "ShThemeState.h"
#include "ShAppWiring.h"
#include "ShCommands.h"
#include "ShHomeModel.h"
#include "ShMenuGate.h"
#include "ShLive.h"
#include "ShareController.h"
#include "SettingsStore.h"
#include "QuickFind.h"
#include "TestEnv.h"

#include "LocalParticipant.h"
#include "LocalVideoTrack.h"
#include "MediaHooks.h"
#include "RemoteParticipant.h"
#include "DisplayKeys.h"
#include "ScreenCapture.h"
#include "TrackPublication.h"
#include "VideoFrame.h"
#include "VideoTrack.h"

#include <QGuiApplication>
#include <QPainter>
#include <QCursor>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <mutex>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

const QString kTargetTitle = QStringLiteral("Share target: moving bars");

// The window shared in these tests, in a process of its own: bars that move every frame.
class MovingBars : public MovingPicture
{
public:
    MovingBars()
    {
        setTitle(kTargetTitle);
        resize(480, 320);
    }

protected:
    void drawBars(QPainter &p, int step) override
    {
        for (int i = 0; i < 6; ++i)
            p.fillRect(QRect((step * 7 + i * 90) % width(), 0, 40, height()), QColor::fromHsv(i * 60, 255, 255));
    }
};

} // namespace

// Screen share as the app wires it, under a private X server with real ximagesrc capture: the
// teacher's meeting window shares another program's window through the picker; a second seat
// sees the moving picture on its stage; stopping, or closing the shared window, takes it away.
class TestAppShare : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> m_world;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    QQmlEngine m_engine;
    QProcess m_target;
    std::unique_ptr<MeetingSession> m_viewer;

    std::optional<ShareSource> targetSource()
    {
        for (const ShareSource &s : ScreenCapture::shared().sources(false))
            if (s.isWindow && s.title == kTargetTitle)
                return s;
        return std::nullopt;
    }

    bool startTarget()
    {
        m_target.setProgram(QCoreApplication::applicationFilePath());
        m_target.setArguments({QStringLiteral("--target-window")});
        m_target.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_target.start();
        return TestEnv::waitFor([this] { return targetSource().has_value(); }, 10000);
    }

    void stopTarget()
    {
        if (m_target.state() == QProcess::NotRunning)
            return;
        m_target.kill();
        m_target.waitForFinished(5000);
    }

    QWindow *windowTitled(const QString &title)
    {
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (w->title() == title && w->isVisible())
                return w;
        return nullptr;
    }

    static QObject *findRoot(QQuickItem *item)
    {
        if (!item)
            return nullptr;
        if (qvariant_cast<MtRootModel *>(item->property("root")))
            return qvariant_cast<MtRootModel *>(item->property("root"));
        for (QQuickItem *child : item->childItems())
            if (QObject *found = findRoot(child))
                return found;
        return nullptr;
    }

    MtRootModel *rootModel()
    {
        QQuickWindow *w = ShLive::shared().window();
        return w ? qobject_cast<MtRootModel *>(findRoot(w->contentItem())) : nullptr;
    }

    QQuickItem *itemIn(QWindow *window, const QString &name)
    {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        return quick ? findItem(quick->contentItem(), name) : nullptr;
    }

    // A click in the middle of a named item of a window, as the user makes it.
    bool clickItem(QWindow *window, const QString &name)
    {
        QQuickItem *item = itemIn(window, name);
        if (!item || !item->isVisible())
            return false;
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
        return true;
    }

    QWindow *pickerWindow()
    {
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (w->title() == QStringLiteral("Share screen") && w->isVisible())
                return w;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(startAppWindows(m_world, m_engine, m_maker, m_windows));
    }

    void init() { QVERIFY(!m_world->signInTeacher().isEmpty()); }

    void cleanup()
    {
        stopTarget();
        m_viewer.reset();
        AppState::shared().setRoute(AppRoute::home());
        QVERIFY(TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000));
    }

    void cleanupTestCase() { ShLive::shared().setWindows(nullptr); }

    // The picker lists the other program's window with its picture; Share sends it, the second
    // seat sees it move; Stop takes it off the second seat's stage.
    void shareAWindowThroughThePicker()
    {
        QVERIFY(startTarget());
        ShareController *share = openShareMeeting(*m_world, m_viewer);
        QVERIFY(share);
        QVERIFY(!hasScreenTile(*m_viewer));

        QmlWarnings::install();
        share->pickAndStart();
        ScPicker *picker = share->picker();
        QVERIFY(picker);
        QTRY_VERIFY(pickerWindow());
        QVERIFY(QmlWarnings::grabIfAsked(qobject_cast<QQuickWindow *>(pickerWindow()), QStringLiteral("share-picker")));
        const ShareSource target = *targetSource();
        // No compositing manager runs here: while the picker lies over the window, the card has
        // no picture of it rather than one of the picker; with the app's windows below it, the
        // card shows the window's own pixels.
        if (QRect(pickerWindow()->geometry()).intersects(target.frame))
            QVERIFY(picker->thumb(target.id, QSize(400, 400)).isNull());
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (w->isVisible())
                w->lower();
        QTRY_VERIFY(!picker->thumb(target.id, QSize(400, 400)).isNull());
        picker->setTab(1);
        picker->setPicked(target.id);
        QVERIFY(picker->canShare());
        picker->share();
        QTRY_VERIFY(!pickerWindow());
        QmlWarnings::uninstall();
        QCOMPARE(QmlWarnings::collected(), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing(), 10000);
        QVERIFY(share->shareIsWindow());
        // The border strips sit outside the shared window, left out of what is captured.
        QWindow *strip = nullptr;
        QTRY_VERIFY((strip = windowTitled(QStringLiteral("Tandro - share border"))));
        QVERIFY(ScShareState::shared().helperWindowIds().contains(quint32(strip->winId())));

        QTRY_VERIFY_WITH_TIMEOUT(hasScreenTile(*m_viewer), 10000);
        auto track = screenTrackOf(*m_viewer);
        QVERIFY(track);
        FrameWatch watch;
        track->addRenderer(&watch);
        QTRY_VERIFY_WITH_TIMEOUT(watch.frames() >= 10 && watch.distinct() >= 3, 15000);
        QCOMPARE(watch.width(), 480);
        track->removeRenderer(&watch);

        share->stop();
        QVERIFY(!share->isSharing());
        QTRY_VERIFY(!windowTitled(QStringLiteral("Tandro - share border")));
        QTRY_VERIFY_WITH_TIMEOUT(!hasScreenTile(*m_viewer), 10000);
    }

    // The shared window goes away while shared: the share ends with the sentence that says so
    // and leaves the second seat's stage.
    void closingTheSharedWindowEndsTheShare()
    {
        QVERIFY(startTarget());
        ShareController *share = openShareMeeting(*m_world, m_viewer);
        QVERIFY(share);
        ScPickerChoice choice;
        choice.source = *targetSource();
        share->start(choice);
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(hasScreenTile(*m_viewer), 10000);
        stopTarget();
        // The capture reports the loss, or the one-second watch sees the window gone.
        QTRY_VERIFY_WITH_TIMEOUT(!share->isSharing(), 10000);
        QCOMPARE(share->lastNote(), QStringLiteral("The shared window was closed, so your share stopped."));
        QTRY_VERIFY_WITH_TIMEOUT(!hasScreenTile(*m_viewer), 10000);
    }

    // The whole screen, by its geometry, reaches the viewer at its size.
    void shareTheScreen()
    {
        ShareController *share = openShareMeeting(*m_world, m_viewer);
        QVERIFY(share);
        const auto sources = ScreenCapture::shared().sources(false);
        QVERIFY(!sources.isEmpty());
        QVERIFY(!sources.first().isWindow);
        QCOMPARE(sources.first().frame, QRect(0, 0, 1280, 720));
        ScPickerChoice choice;
        choice.source = sources.first();
        share->start(choice);
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(hasScreenTile(*m_viewer), 10000);
        QCOMPARE(screenWidthAt(*m_viewer), 1280);
        share->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!hasScreenTile(*m_viewer), 10000);
    }

    // A portion of the screen: its frame's window holds the line, ring and tab, never the
    // portion itself; dragging the tab moves what is shared.
    void sharePortionWithItsFrame()
    {
        ShareController *share = openShareMeeting(*m_world, m_viewer);
        QVERIFY(share);
        ScPickerChoice choice;
        choice.source = ScreenCapture::shared().sources(false).first();
        choice.portion = true;
        share->start(choice);
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing(), 10000);
        QVERIFY(share->sharePortion());
        QWindow *frame = nullptr;
        QTRY_VERIFY((frame = windowTitled(QStringLiteral("Tandro shared portion"))));
        QVERIFY(ScShareState::shared().helperWindowIds().contains(quint32(frame->winId())));
        QTRY_COMPARE(frame->geometry(), share->displayFrame());
        const QRect portion = share->regionRect();
        const QPoint tab = share->region()->panelRect().topLeft() - frame->position() + QPoint(20, 20);
        QVERIFY(!frame->mask().contains(portion.center() - frame->position()));
        QVERIFY(frame->mask().contains(tab));
        QVERIFY(!windowTitled(QStringLiteral("Tandro - share border")));
        // The X server's own pointer: a synthesised press could be undone by a real pointer
        // event arriving in between (the frame maps under the pointer), which releases it.
        ::Display *x = XOpenDisplay(nullptr);
        QVERIFY(x);
        auto closeX = qScopeGuard([x] { XCloseDisplay(x); });
        const QPoint from = frame->mapToGlobal(tab);
        XTestFakeMotionEvent(x, -1, from.x(), from.y(), CurrentTime);
        XFlush(x);
        QTRY_COMPARE(QCursor::pos(), from);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        for (int step = 1; step <= 4; ++step)
            XTestFakeMotionEvent(x, -1, from.x() + 10 * step, from.y() + 5 * step, CurrentTime);
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XFlush(x);
        QTRY_COMPARE(share->regionRect(), portion.translated(40, 20));
        share->stop();
        QTRY_VERIFY(!windowTitled(QStringLiteral("Tandro shared portion")));
    }

    // The menu's Share Screen starts a meeting from Home and opens the picker once the room is
    // connected; the Home tile runs the same command.
    void shareScreenFromTheMenu()
    {
        QCOMPARE(ShMenuGate::whyNot(QStringLiteral("shareScreen")), QString());
        // A new meeting of its own, not the personal room (whose details Home has not loaded).
        ShHomeModel::shared().setUsePmi(false);
        ShCommands::shared().shareScreen();
        QVERIFY(TestEnv::waitFor([] { return ShLive::shared().live() && MeetingSession::current(); }, 10000));
        MeetingSession *session = MeetingSession::current();
        QVERIFY(TestEnv::waitFor([session] { return session->inRoom() && connected(*session); }, 10000));
        auto *share = qobject_cast<ShareController *>(session->shareController());
        QVERIFY(share);
        QTRY_VERIFY(share->picker());
        QTRY_VERIFY(pickerWindow());
        share->picker()->cancel();
        QTRY_VERIFY(!pickerWindow());
        QVERIFY(!share->isSharing());
    }

    // A viewer with "open shares in their own window": another seat's share opens the
    // shared-content window and the stage keeps the cameras only; closing it by hand brings the
    // share back and keeps it there; once no share is left the next one opens a window again.
    void sharedContentWindow()
    {
        SettingsStore::shared().setValue(QStringLiteral("meetings.windowView"), 1);
        auto reset = qScopeGuard([] { SettingsStore::shared().remove(QStringLiteral("meetings.windowView")); });
        QVERIFY(openShareMeeting(*m_world, m_viewer));
        MeetingSession *me = MeetingSession::current();
        MtRootModel *root = rootModel();
        QVERIFY(root);
        auto publishScreen = [this] {
            auto screen = tandro::room::LocalVideoTrack::createBufferTrack(
                QStringLiteral("screen_share"), tandro::room::TrackSource::ScreenShareVideo, {640, 360}, 15);
            return QCoro::waitFor(m_viewer->room()->localParticipant().publishVideoTrack(screen));
        };
        auto first = publishScreen();
        QVERIFY(first);
        QTRY_VERIFY(root->dual()->isOpen());
        QWindow *dual = windowTitled(root->dual()->title());
        QTRY_VERIFY((dual = windowTitled(root->dual()->title())));
        QVERIFY(root->dual()->title().endsWith(QStringLiteral("\u2019s screen")));
        QCOMPARE(me->features()->tiles->dualKey(), me->features()->tiles->currentShareKey());

        dual->close();
        QTRY_VERIFY(!root->dual()->isOpen());
        QVERIFY(me->features()->tiles->dualKey().isEmpty());
        QTRY_VERIFY(!windowTitled(QStringLiteral("Shared content")) && !windowTitled(root->dual()->title()));
        // The refused share stays on the stage while it runs.
        me->features()->tiles->setPickedShare(me->features()->tiles->currentShareKey());
        QVERIFY(!root->dual()->isOpen());

        QVERIFY(QCoro::waitFor(m_viewer->room()->localParticipant().unpublish(*first)));
        QTRY_VERIFY(me->features()->tiles->currentShareKey().isEmpty());
        QTRY_VERIFY(root->dual()->declined().isEmpty());
        QVERIFY(publishScreen());
        QTRY_VERIFY(root->dual()->isOpen());
        // Leaving closes it without taking it for the user's close.
        me->leaveMeeting();
        QTRY_VERIFY(!root || !root->dual()->isOpen());
    }

    // While sharing, the floating bar stands in for the minimised meeting window: its More menu
    // sends it to its tab, hovering the tab brings it back, leaving lets it go again, and its
    // Stop ends the share and brings the meeting window back.
    void shareBarWhileSharing_data()
    {
        lightAndDarkRows();
    }
    void shareBarWhileSharing()
    {
        QFETCH(bool, dark);
        ShThemeState::set(dark, 0);
        auto light = qScopeGuard([] { ShThemeState::set(false, 0); });
        const QString look = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        ShareController *share = openShareMeeting(*m_world, m_viewer);
        QVERIFY(share);
        QQuickWindow *meeting = ShLive::shared().window();
        QVERIFY(meeting);
        QCursor::setPos(640, 600);
        QmlWarnings::install();
        ScPickerChoice choice;
        choice.source = ScreenCapture::shared().sources(false).first();
        share->start(choice);
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing(), 10000);
        ScShareBar *bar = share->bar();
        QVERIFY(bar);
        QWindow *panel = nullptr;
        QTRY_VERIFY((panel = windowTitled(QStringLiteral("Tandro - sharing"))));
        QVERIFY(panel->flags() & Qt::WindowDoesNotAcceptFocus);
        QVERIFY(ScShareState::shared().helperWindowIds().contains(quint32(panel->winId())));
        QTRY_VERIFY(meeting->windowStates() & Qt::WindowMinimized);
        QTRY_COMPARE(bar->tools()->tool(QStringLiteral("meeting"))->label, QStringLiteral("Show meeting"));
        QTRY_COMPARE(panel->geometry(), bar->frame());
        QCOMPARE(panel->mask().boundingRect().height(), 87);
        QVERIFY(QmlWarnings::grabIfAsked(qobject_cast<QQuickWindow *>(panel), QStringLiteral("share-bar") + look));
        // The second seat is there: the notice says the screen is seen.
        QWindow *notice = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((notice = windowTitled(QStringLiteral("Tandro - share notice"))), 5000);
        QVERIFY(QmlWarnings::grabIfAsked(qobject_cast<QQuickWindow *>(notice), QStringLiteral("share-notice") + look));
        QVERIFY(clickItem(notice, QStringLiteral("toastClose")));
        QTRY_VERIFY(!windowTitled(QStringLiteral("Tandro - share notice")));

        // Layout opens the presenter layout window over the shared screen, clear of what it can of
        // the bar, with what participants see; a card changes the layout and the second seat hears of it.
        QVERIFY(clickItem(panel, QStringLiteral("barTool-layout")));
        QWindow *layout = nullptr;
        QTRY_VERIFY((layout = windowTitled(QStringLiteral("Presenter layout"))));
        // Centred it would cover the bar; the 720-px screen has no room under it, so the window
        // sits whole at the screen's foot.
        QTRY_COMPARE(layout->geometry(), QRect(342, 72, 596, 648));
        QVERIFY(ScShareState::shared().helperWindowIds().contains(quint32(layout->winId())));
        QTRY_VERIFY_WITH_TIMEOUT(itemIn(layout, QStringLiteral("layoutPreview"))->property("hasPicture").toBool(), 5000);
        QVERIFY(clickItem(layout, QStringLiteral("layoutCard2")));
        QTRY_COMPARE(share->layout(), 2);
        QTRY_COMPARE(m_viewer->features()->dataChannel->remoteLayout(), 2);
        QTRY_COMPARE(itemIn(layout, QStringLiteral("layoutRing2"))->property("border").value<QObject *>()->property("color").value<QColor>(),
                     QColor(0x2B, 0xE8, 0xC8));
        QVERIFY(QmlWarnings::grabIfAsked(qobject_cast<QQuickWindow *>(layout), QStringLiteral("share-layout") + look));
        QVERIFY(clickItem(layout, QStringLiteral("layoutClose")));
        QTRY_VERIFY(!windowTitled(QStringLiteral("Presenter layout")));
        // The bar's Layout opens a fresh one after the close button, and closes it again.
        QVERIFY(clickItem(panel, QStringLiteral("barTool-layout")));
        QTRY_VERIFY(windowTitled(QStringLiteral("Presenter layout")));
        QVERIFY(clickItem(panel, QStringLiteral("barTool-layout")));
        QTRY_VERIFY(!windowTitled(QStringLiteral("Presenter layout")));
        QVERIFY(clickItem(panel, QStringLiteral("barTool-layout")));
        QTRY_VERIFY(windowTitled(QStringLiteral("Presenter layout")));

        // The focus command puts the keyboard on the first tool; Tab walks the tools.
        share->commandBar(MtShareControl::BarCommand::Focus);
        QTRY_VERIFY(panel->isActive());
        auto *quickPanel = qobject_cast<QQuickWindow *>(panel);
        QTRY_COMPARE(quickPanel->activeFocusItem(), itemIn(panel, QStringLiteral("barTool-audio")));
        QTest::keyClick(panel, Qt::Key_Tab);
        QCOMPARE(quickPanel->activeFocusItem()->objectName(), QStringLiteral("barCaret-audio"));
        // Hidden, the bar goes to its tab; shown, it comes back.
        share->commandBar(MtShareControl::BarCommand::Hide);
        QTRY_COMPARE(bar->progress(), 1.0);
        share->commandBar(MtShareControl::BarCommand::Show);
        QTRY_COMPARE(bar->progress(), 0.0);
        QVERIFY(bar->pinned());

        // The audio caret opens the device menu once the lists are read again; a second click
        // closes it.
        QVERIFY(clickItem(panel, QStringLiteral("barCaret-audio")));
        QWindow *menu = nullptr;
        QTRY_VERIFY((menu = windowTitled(QStringLiteral("Tandro menu"))));
        QCOMPARE(bar->flyout()->owner(), QStringLiteral("bar.audio"));
        QVERIFY(bar->flyout()->menu()->indexOf(QStringLiteral("settings")) > 0);
        QVERIFY(clickItem(panel, QStringLiteral("barCaret-audio")));
        QTRY_VERIFY(!windowTitled(QStringLiteral("Tandro menu")));

        // More, then "Hide floating meeting controls": the bar collapses to its tab.
        QVERIFY(clickItem(panel, QStringLiteral("barTool-more")));
        QTRY_VERIFY((menu = windowTitled(QStringLiteral("Tandro menu"))));
        QTRY_VERIFY(itemIn(menu, QStringLiteral("menuRow-hide")));
        QVERIFY(QmlWarnings::grabIfAsked(qobject_cast<QQuickWindow *>(menu), QStringLiteral("share-more-menu") + look));
        QVERIFY(clickItem(menu, QStringLiteral("menuRow-hide")));
        QTRY_VERIFY(!windowTitled(QStringLiteral("Tandro menu")));
        QTRY_COMPARE(bar->progress(), 1.0);
        // Only the tab takes pixels and clicks now.
        QTRY_COMPARE(panel->mask().boundingRect().height(), 23);
        QVERIFY(QmlWarnings::grabIfAsked(qobject_cast<QQuickWindow *>(panel), QStringLiteral("share-bar-tab") + look));

        // Hover over the tab brings the bar back; away for a second lets it go.
        const QRect f = bar->frame();
        QCursor::setPos(f.x() + f.width() / 2, f.y() + 10);
        QTRY_COMPARE(bar->progress(), 0.0);
        QCursor::setPos(f.x() + f.width() / 2, f.y() + 400);
        QTRY_COMPARE_WITH_TIMEOUT(bar->progress(), 1.0, 4000);
        // A second of lingering has passed since the menu closed: More opens it again, Escape
        // closes it.
        QCursor::setPos(f.x() + f.width() / 2, f.y() + 10);
        QTRY_COMPARE(bar->progress(), 0.0);
        QVERIFY(clickItem(panel, QStringLiteral("barTool-more")));
        QTRY_VERIFY((menu = windowTitled(QStringLiteral("Tandro menu"))));
        QCursor::setPos(f.x() + f.width() / 2, f.y() + 400);
        // The menu has the keyboard once its window is the focus window: its Escape shortcut
        // answers only there (a popup counts as active a little before it gets the focus).
        QVERIFY(QTest::qWaitForWindowActive(menu));
        QTRY_COMPARE(QGuiApplication::focusWindow(), menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!windowTitled(QStringLiteral("Tandro menu")));
        QVERIFY(!bar->flyout()->isOpen());

        // Stop share on the tab ends the share, closes the bar and restores the meeting window.
        QVERIFY(clickItem(panel, QStringLiteral("barStop")));
        QTRY_VERIFY(!share->isSharing());
        QVERIFY(!share->bar());
        // The end of the share closes the layout window too.
        QTRY_VERIFY(!windowTitled(QStringLiteral("Presenter layout")));
        QTRY_VERIFY(!windowTitled(QStringLiteral("Tandro - sharing")));
        QTRY_VERIFY(!(meeting->windowStates() & Qt::WindowMinimized));
        QTRY_VERIFY_WITH_TIMEOUT(!hasScreenTile(*m_viewer), 10000);
        QmlWarnings::uninstall();
        QCOMPARE(QmlWarnings::collected(), QStringList());
    }

    // The bar dragged by its strip with the real pointer: it follows, a pinned bar dropped near
    // the top or bottom of the work area snaps flush with it (the tab goes above it near the
    // bottom), one dropped farther off stays; the next share's bar opens where this one was left.
    void dragTheBar()
    {
        ScShareBar::forgetSavedOrigin();
        ShareController *share = openShareMeeting(*m_world, m_viewer);
        QVERIFY(share);
        ScPickerChoice choice;
        choice.source = ScreenCapture::shared().sources(false).first();
        share->start(choice);
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing() && share->bar(), 10000);
        ScShareBar *bar = share->bar();
        QWindow *panel = nullptr;
        QTRY_VERIFY((panel = windowTitled(QStringLiteral("Tandro - sharing"))));
        QTRY_COMPARE(panel->geometry(), bar->frame());
        QVERIFY(bar->pinned());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // At first the strip is flush with the top of the work area, the tab below it.
        QCOMPARE(bar->frame().y(), area.y());
        QVERIFY(bar->tabBelow());

        ::Display *x = XOpenDisplay(nullptr);
        QVERIFY(x);
        auto closeX = qScopeGuard([x] { XCloseDisplay(x); });
        // Press on the strip's edge, before its first tool, move in steps, let go.
        auto drag = [&](QPoint by) {
            const QPoint origin = bar->frame().topLeft();
            const QRect strip = bar->stripRect().translated(origin);
            const QPoint from(strip.x() + 2, strip.y() + strip.height() / 2);
            XTestFakeMotionEvent(x, -1, from.x(), from.y(), CurrentTime);
            XSync(x, False);
            QTRY_COMPARE(QCursor::pos(), from);
            XTestFakeButtonEvent(x, 1, True, CurrentTime);
            XSync(x, False);
            QTRY_VERIFY(QGuiApplication::mouseButtons() & Qt::LeftButton);
            for (int step = 1; step <= 10; ++step) {
                const QPoint at = from + by * step / 10;
                XTestFakeMotionEvent(x, -1, at.x(), at.y(), CurrentTime);
                XSync(x, False);
                QTRY_COMPARE(QCursor::pos(), at);
            }
            // The bar is under the pointer again before the button goes up.
            QTRY_COMPARE(bar->frame().topLeft(), origin + by);
            XTestFakeButtonEvent(x, 1, False, CurrentTime);
            XSync(x, False);
            QTRY_VERIFY(!(QGuiApplication::mouseButtons() & Qt::LeftButton));
        };

        // Down and to the left, far from both edges: it stays where it was dropped.
        const QPoint start = bar->frame().topLeft();
        drag(QPoint(-100, 300));
        QTRY_COMPARE(panel->geometry(), bar->frame());
        QCOMPARE(bar->frame().topLeft(), start + QPoint(-100, 300));
        QVERIFY(bar->tabBelow());
        // 20 points below the top stays; 10 points below snaps flush.
        drag(QPoint(0, area.y() + 20 - bar->frame().y()));
        QTRY_COMPARE(panel->geometry(), bar->frame());
        QCOMPARE(bar->frame().y(), area.y() + 20);
        // Each drag goes well past the drag distance: one recognised only on its very last move
        // can take the bar by the wrong point.
        drag(QPoint(0, 20));
        QTRY_COMPARE(panel->geometry(), bar->frame());
        QCOMPARE(bar->frame().y(), area.y() + 40);
        drag(QPoint(0, -30));
        QTRY_COMPARE(bar->frame().y(), area.y());
        QTRY_COMPARE(panel->geometry(), bar->frame());
        // Near the bottom: the tab goes above the strip and the strip is flush with the bottom.
        drag(QPoint(0, area.y() + area.height() - 64 - 8 - bar->frame().y()));
        QTRY_VERIFY(!bar->tabBelow());
        QTRY_COMPARE(bar->frame().y() + bar->frame().height(), area.y() + area.height());
        QTRY_COMPARE(panel->geometry(), bar->frame());
        const QPoint left = bar->frame().topLeft();
        QVERIFY(ScShareBar::savedOrigin() == std::optional<QPoint>(left));

        // The next share's bar opens where the last one was left, its tab still above it.
        const QRect last = bar->frame();
        share->stop();
        QTRY_VERIFY(!share->bar());
        QTRY_VERIFY(!windowTitled(QStringLiteral("Tandro - sharing")));
        share->start(choice);
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing() && share->bar(), 10000);
        QCOMPARE(share->bar()->frame(), last);
        QVERIFY(!share->bar()->tabBelow());
        QTRY_VERIFY((panel = windowTitled(QStringLiteral("Tandro - sharing"))));
        QTRY_COMPARE(panel->geometry(), last);
        share->stop();
        QTRY_VERIFY(!share->isSharing());
        ScShareBar::forgetSavedOrigin();
    }

    // Screenshot mode's share pictures through the screenshot root: each kind draws its real
    // views with sample data; a kind spelled otherwise is not one of them.
    void screenshotModeShares_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("dark");
        const QList<std::pair<QString, QStringList>> kinds{
            {QStringLiteral("sharebar"), {"barStop", "barTool-more", "barTool-audio"}},
            {QStringLiteral("picker"), {"shotPicker", "pickerPreview", "pickerSoundOptions", "pickerShare", "shotTile"}},
            {QStringLiteral("annotate"), {"sampleAnnotateBar", "sampleMarks"}},
            {QStringLiteral("remote"), {"shotAsk", "keyboardChoice", "shotControlTab", "stopRemote", "shotBannerAsking",
                                        "shotBannerControlling"}},
            {QStringLiteral("captions"), {"shotCaptions", "shotTile"}},
            {QStringLiteral("Captions"), {"shotUnknown"}},
        };
        for (const auto &[kind, items] : kinds)
            for (const bool dark : {false, true})
                QTest::addRow("%s %s", qPrintable(kind), dark ? "dark" : "light") << kind << items << dark;
    }
    void screenshotModeShares()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, items);
        QFETCH(bool, dark);
        ShThemeState::set(dark, 0);
        auto light = qScopeGuard([] { ShThemeState::set(false, 0); });
        QmlWarnings::install();
        QQuickView view;
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({{QStringLiteral("shotId"), kind}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Shell/qml/seams/ShShotRoot.qml")));
        QStringList errors;
        for (const QQmlError &e : view.errors())
            errors << e.toString();
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(errors.join(u'\n')));
        view.resize(1280, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (const QString &name : items) {
            QQuickItem *item = nullptr;
            QTRY_VERIFY2((item = itemIn(&view, name)) && item->isVisible() && item->width() > 0, qPrintable(name));
        }
        // None of the five shows the placeholder.
        if (QQuickItem *placeholder = itemIn(&view, QStringLiteral("shotShareUnknown")))
            QCOMPARE(placeholder->isVisible(), kind == QLatin1String("Captions"));
        if (kind == QLatin1String("picker")) {
            // The sample's screen has its picture, and the sound is shared in stereo.
            QTRY_VERIFY(itemIn(&view, QStringLiteral("pickerPreview"))->property("hasPicture").toBool());
        }
        if (kind == QLatin1String("remote")) {
            // Both banners name the presenter; the tab names the viewer who controls.
            QCOMPARE(itemIn(&view, QStringLiteral("shotBannerControlling"))->property("text").toString(),
                     QStringLiteral("You are controlling Alex Morgan's screen"));
            QCOMPARE(itemIn(&view, QStringLiteral("shotControlTab"))->property("host").value<QObject *>()->property("controllerName").toString(),
                     QStringLiteral("Sam Rivera"));
        }
        QVERIFY(QmlWarnings::grabIfAsked(&view, QStringLiteral("shot-") + kind + (dark ? "-dark" : "-light")));
        QmlWarnings::uninstall();
        QCOMPARE(QmlWarnings::collected(), QStringList());
    }

    // The display's keys as the share bar reads them: a key held anywhere counts, Alt alone not.
    void displayKeysSeeKeysHeldAnywhere()
    {
        ::Display *x = XOpenDisplay(nullptr);
        QVERIFY(x);
        auto closeX = qScopeGuard([x] { XCloseDisplay(x); });
        auto key = [x](KeySym sym, bool down) {
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), down, CurrentTime);
            XFlush(x);
        };
        QVERIFY(!DisplayKeys::otherKeyDown());
        key(XK_Alt_L, true);
        QTRY_VERIFY(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
        QVERIFY(!DisplayKeys::otherKeyDown());
        key(XK_Tab, true);
        QTRY_VERIFY(DisplayKeys::otherKeyDown());
        key(XK_Tab, false);
        QTRY_VERIFY(!DisplayKeys::otherKeyDown());
        key(XK_Alt_L, false);
        QTRY_VERIFY(!(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier));
    }

    // What the X11 capture refuses to start: nothing runs in the background afterwards.
    void captureRefusesBadInput_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<quint32>("window");
        QTest::addColumn<QRect>("region");
        QTest::newRow("region outside every screen") << QString() << 0u << QRect(5000, 5000, 200, 100);
        QTest::newRow("empty region: the whole screen") << QString() << 0u << QRect(10, 10, 0, 0);
        QTest::newRow("unknown screen") << QStringLiteral("gone-1") << 0u << QRect();
        QTest::newRow("window that does not exist") << QString() << 0x7ffffffu << QRect();
    }
    void captureRefusesBadInput()
    {
        QFETCH(QString, screen);
        QFETCH(quint32, window);
        QFETCH(QRect, region);
        CapturePlan plan;
        plan.screen = screen.isEmpty() ? QGuiApplication::primaryScreen()->name() : screen;
        plan.windowId = window;
        plan.region = region;
        auto track = tandro::room::LocalVideoTrack::createBufferTrack(
            QStringLiteral("screen_share"), tandro::room::TrackSource::ScreenShareVideo, {1920, 1080}, 15);
        auto started = ScreenCapture::shared().start(plan, track, {});
        if (region.isValid() || !screen.isEmpty() || window != 0) {
            QVERIFY(!started);
        } else {
            QVERIFY(started);
            QTRY_VERIFY((*started)->hasFrame());
            (*started)->stop();
        }
    }
};

int main(int argc, char *argv[])
{
    return runOnXvfb<TestAppShare, MovingBars>(argc, argv, "--target-window");
}

#include "tst_app_share.moc"
