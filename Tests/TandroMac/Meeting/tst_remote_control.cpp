// Remote control between two seats of one meeting on the loopback room: the viewer asks, the
// presenter grants, input is injected (into a recording injector) and the presenter takes it back.
// Sender checks, late packets, clamping, forbidden keys and the guard against the presenter's hand.
#include "MeetingWorld.h"

#include "RmHost.h"
#include "ScBarMenus.h"
#include "Pasteboard.h"
#include "RmViewer.h"
#include "ScPickerChoice.h"
#include "ScShareState.h"
#include "ShareController.h"
#include "SettingsStore.h"
#include "TestEnv.h"

#include "LocalParticipant.h"
#include "fake/FakeAnnouncer.h"
#include "fake/FakeInputInjector.h"
#include "fake/FakeMeetingWindows.h"
#include "fake/FakePasteboard.h"
#include "fake/FakeScreenCapture.h"

#include "QmlWarnings.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWindow>
#include <QTest>

#include "MeetingWindowPlugins.h"

namespace {
// A clock the test moves; none of the app's windows is under the presenter's pointer or takes
// the keys.
class TestDesk final : public RmHost::Desk
{
public:
    double seconds = 100;

    double now() const override { return seconds; }
    bool ownWindowAt(QPoint) const override { return false; }
    bool ownWindowHasKeys() const override { return false; }
};
} // namespace

class TstRemoteControl : public QObject
{
    Q_OBJECT

    TestDesk m_desk;

    std::unique_ptr<MeetingWorld> w;
    std::unique_ptr<MeetingSession> host;
    std::unique_ptr<MeetingSession> viewer;
    std::unique_ptr<MeetingSession> other;
    FakeScreenCapture capture;
    std::unique_ptr<ShareController> share;
    FakeInputInjector *inject = nullptr;
    // The viewer's own clicks are in this process too: the presenter's hand is scripted.
    FakeInputMonitor *monitor = nullptr;
    FakePasteboard *pasteboard = nullptr;
    FakeAnnouncer *announcer = nullptr;
    RmHost *rm = nullptr;
    RmViewer *rv = nullptr;
    QString tileId;

    QString idOf(MeetingSession &s) { return s.room()->localParticipant().identity(); }
    // The viewer's surface: the picture's own size, so points map one to one.
    static QSizeF surface() { return QSizeF(1280, 720); }

    bool control(bool keys = true)
    {
        rv->request(tileId);
        if (!QTest::qWaitFor([&] { return rm->askName() == QLatin1String("Ada"); }, 5000))
            return false;
        rm->approve(keys);
        if (!QTest::qWaitFor([&] { return rv->state() == 2; }, 5000) || rm->controllerId() != idOf(*viewer))
            return false;
        // One move through the wire: once it is injected, the viewer's "rc_ack" has arrived too.
        rv->move(QPointF(10, 10), surface());
        const bool synced = QTest::qWaitFor([&] { return !inject->log.isEmpty(); }, 5000);
        inject->log.clear();
        return synced;
    }

    std::unique_ptr<QQuickView> view;

    QQuickItem *show(const QString &url, const QVariantMap &properties, QSize size)
    {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setInitialProperties(properties);
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(size);
        view->setSource(QUrl(url));
        if (view->status() != QQuickView::Ready)
            return nullptr;
        view->show();
        view->requestActivate();
        return view->rootObject();
    }
    QQuickItem *named(const char *name) const
    {
        return view ? view->rootObject()->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
    }

    void sendFrom(MeetingSession &s, const QString &type, const QVariantMap &fields)
    {
        s.features()->dataChannel->sendRoomData(type, fields, {idOf(*host)});
    }

    void presenterPresses(InputEvent::Kind kind, int key = 0)
    {
        InputEvent e;
        e.kind = kind;
        e.key = key;
        monitor->send(e);
    }

private slots:
    void initTestCase()
    {
        monitor = TestEnv::installFake<FakeInputMonitor>();
        pasteboard = TestEnv::installFake<FakePasteboard>();
        announcer = TestEnv::installFake<FakeAnnouncer>();
    }

    void init()
    {
        w = std::make_unique<MeetingWorld>();
        QVERIFY(w->start());
        QVERIFY(teacherAndAda(*w, host, viewer));
        other = w->session(kOpenMeeting, false, {}, QStringLiteral("Eve"));
        QVERIFY(startedInRoom(*other));
        capture = FakeScreenCapture();
        auto fake = std::make_unique<FakeInputInjector>();
        inject = fake.get();
        share = std::make_unique<ShareController>(host->features()->dataChannel, ScShareHubs::process(capture), nullptr,
                                                  std::move(fake));
        host->setShareController(share.get());
        rm = share->remote();
        rm->setDesk(&m_desk);
        ScPickerChoice choice;
        choice.source = capture.screens.first();
        share->start(choice);
        QTRY_VERIFY(share->isSharing());
        rv = RmViewer::shared(viewer->features()->dataChannel, Pasteboard::shared());
        QVERIFY(rv);
        tileId = idOf(*host) + QStringLiteral("|screen");
        rv->viewed(tileId, true);
        QTRY_VERIFY(rv->canOffer(tileId));
    }

    void cleanup()
    {
        view.reset();
        QmlWarnings::uninstall();
        if (host)
            host->setShareController(nullptr);
        share.reset();
        other.reset();
        viewer.reset();
        host.reset();
        w.reset();
    }

    // Ask, grant, a click and typed keys arrive where they were aimed; the presenter revokes.
    void askGrantTypeRevoke()
    {
        QVERIFY(control());
        QVERIFY(rv->keys());
        QVERIFY(!rv->sharerName().isEmpty());
        QCOMPARE(rv->bannerText(),
                 QStringLiteral("You are controlling ") + rv->sharerName() + QStringLiteral("'s screen"));
        QVERIFY(rv->press(0, QPointF(640, 360), surface()));
        rv->release(0, QPointF(640, 360), surface());
        for (int k : {Qt::Key_H, Qt::Key_I}) {
            QVERIFY(rv->key(k, true, false, false));
            QVERIFY(rv->key(k, false, false, false));
        }
        QTRY_COMPARE(inject->log.size(), 8);
        QCOMPARE(inject->log.mid(0, 4), (QStringList{"move 640,360", "0 down", "move 640,360", "0 up"}));
        QCOMPARE(inject->log.mid(4), (QStringList{"key 72 down", "key 72 up", "key 73 down", "key 73 up"}));

        rm->stopByPresenter(QStringLiteral("the teacher pressed Stop remote control"));
        QVERIFY(rm->controllerId().isEmpty());
        QTRY_COMPARE(rv->state(), 0);
        QVERIFY(rv->sharerId().isEmpty());
    }

    // Packets from the former controller that arrive after the revoke inject nothing.
    void latePacketsAfterRevokeInjectNothing()
    {
        QVERIFY(control());
        rm->stopByPresenter(QStringLiteral("test"));
        const int before = rm->refusedPackets();
        inject->log.clear();
        sendFrom(*viewer, QStringLiteral("rc_input"), {{"k", "down"}, {"x", 0.5}, {"y", 0.5}});
        sendFrom(*viewer, QStringLiteral("rc_input"), {{"k", "key"}, {"vk", 65}});
        QTRY_COMPARE(rm->refusedPackets(), before + 2);
        QVERIFY(inject->log.isEmpty());
    }

    // Someone else in the meeting cannot inject, end or confirm the controller's control.
    void otherIdentityDoesNothing()
    {
        QVERIFY(control());
        inject->log.clear();
        sendFrom(*other, QStringLiteral("rc_input"), {{"k", "move"}, {"x", 0.1}, {"y", 0.1}});
        sendFrom(*other, QStringLiteral("rc_revoke"), {});
        sendFrom(*other, QStringLiteral("rc_clip"), {{"text", "pasted"}});
        QTRY_COMPARE(rm->refusedPackets(), 3);
        QVERIFY(inject->log.isEmpty());
        QCOMPARE(rm->controllerId(), idOf(*viewer));
    }

    // Coordinates beyond the picture are clamped to the shared area's edge.
    void pointsAreClampedToTheShare_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("move");
        QTest::newRow("inside") << 0.25 << 0.5 << "move 320,360";
        QTest::newRow("past right and top") << 5.0 << -3.0 << "move 1279,0";
        QTest::newRow("huge") << 1e30 << 1e30 << "move 1279,719";
        QTest::newRow("not numbers: centre") << qQNaN() << qQNaN() << "move 640,360";
    }
    void pointsAreClampedToTheShare()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QString, move);
        QVERIFY(control());
        inject->log.clear();
        QJsonObject o{{"k", "move"}};
        if (!qIsNaN(x)) {
            o.insert("x", x);
            o.insert("y", y);
        } else {
            o.insert("x", "left");
            o.insert("y", QJsonValue());
        }
        rm->onMessage(QStringLiteral("rc_input"), idOf(*viewer), o);
        QCOMPARE(inject->log, QStringList{move});
    }

    // Keys that would switch terminals, end the session or log out are never injected,
    // whoever holds the modifiers.
    void forbiddenKeysAreNeverInjected_data()
    {
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<int>("vk");
        QTest::addColumn<bool>("injected");
        QTest::newRow("Ctrl+Alt+F2") << true << true << 113 << false;
        QTest::newRow("Ctrl+Alt+Backspace") << true << true << 8 << false;
        QTest::newRow("Ctrl+Alt+Delete") << true << true << 46 << false;
        QTest::newRow("Alt+F4") << false << true << 115 << false;
        QTest::newRow("Ctrl+Esc") << true << false << 27 << false;
        QTest::newRow("Windows key") << false << false << 91 << false;
        QTest::newRow("Alt+Tab held by the controller") << false << true << 9 << true;
        QTest::newRow("Ctrl+C") << true << false << 67 << true;
        QTest::newRow("F2") << false << false << 113 << true;
    }
    void forbiddenKeysAreNeverInjected()
    {
        QFETCH(bool, ctrl);
        QFETCH(bool, alt);
        QFETCH(int, vk);
        QFETCH(bool, injected);
        QVERIFY(control());
        const QString from = idOf(*viewer);
        // The modifiers come down through injection, as a controller would press them.
        if (ctrl)
            rm->onMessage("rc_input", from, {{"k", "key"}, {"vk", 17}, {"dn", true}});
        if (alt)
            rm->onMessage("rc_input", from, {{"k", "key"}, {"vk", 18}, {"dn", true}});
        inject->log.clear();
        rm->onMessage("rc_input", from, {{"k", "key"}, {"vk", vk}});
        QCOMPARE(inject->log.contains(QStringLiteral("key %1 down").arg(vk)), injected);
        // Ending control lets go of everything the controller held.
        inject->log.clear();
        rm->stopByPresenter(QStringLiteral("test"));
        QCOMPARE(inject->log.contains(QStringLiteral("key 17 up")), ctrl);
        QCOMPARE(inject->log.contains(QStringLiteral("key 18 up")), alt);
        QVERIFY(!inject->ctrl && !inject->alt);
    }

    // The presenter's own mouse takes over at once: input pauses for two seconds and the
    // controller is told once.
    void presentersHandTakesControlBack()
    {
        QVERIFY(control());
        const QString from = idOf(*viewer);
        rm->onMessage("rc_input", from, {{"k", "move"}, {"x", 0.5}, {"y", 0.5}});
        QCOMPARE(inject->at, QPoint(640, 360));
        // The presenter moves the mouse by hand.
        inject->at = QPoint(700, 400);
        rm->pollPointer();
        QVERIFY(rm->paused());
        inject->log.clear();
        rm->onMessage("rc_input", from, {{"k", "down"}, {"x", 0.1}, {"y", 0.1}});
        QVERIFY(inject->log.isEmpty());
        QTRY_VERIFY(viewer->cards()->noticeText().contains(rv->sharerName() + QStringLiteral(" is using the mouse")));
        m_desk.seconds += 2.5;
        // A click of the presenter's own pauses again at once.
        presenterPresses(InputEvent::Kind::MouseDown);
        QVERIFY(rm->paused());
        m_desk.seconds += 2.5;
        rm->pollPointer(); // the hand rests: no new pause
        QVERIFY(!rm->paused());
        rm->onMessage("rc_input", from, {{"k", "move"}, {"x", 0.1}, {"y", 0.1}});
        QCOMPARE(inject->log, QStringList{"move 128,72"});
        QCOMPARE(rv->state(), 2);
    }

    // Esc pressed twice by the presenter ends control; two presses far apart do not.
    void escTwiceEndsControl()
    {
        QVERIFY(control());
        presenterPresses(InputEvent::Kind::KeyDown, Qt::Key_Escape);
        m_desk.seconds += 1.0;
        presenterPresses(InputEvent::Kind::KeyDown, Qt::Key_Escape);
        QVERIFY(!rm->controllerId().isEmpty());
        m_desk.seconds += 0.5;
        presenterPresses(InputEvent::Kind::KeyDown, Qt::Key_Escape);
        QVERIFY(rm->controllerId().isEmpty());
        QTRY_COMPARE(rv->state(), 0);
    }

    // The end of the share stops injection at once and tells the controller.
    void shareEndStopsInjection()
    {
        QVERIFY(control());
        share->stop();
        QVERIFY(rm->controllerId().isEmpty());
        inject->log.clear();
        rm->onMessage("rc_input", idOf(*viewer), {{"k", "move"}, {"x", 0.5}, {"y", 0.5}});
        QVERIFY(inject->log.isEmpty());
        QTRY_COMPARE(rv->state(), 0);
    }

    // The stage's overlay of the shared screen: it counts the screen as in view, shows the banner
    // while asking (Cancel withdraws), and while controlling lays the input surface over the
    // tile, which takes the keyboard and sends a click; a click on the bars beside the picture
    // sends nothing. A camera tile gets nothing.
    void overlayDrivesTheViewer()
    {
        QmlWarnings::install();
        const QString overlay = QStringLiteral("qrc:/qt/qml/Tandro/MeetingStage/qml/RmViewerOverlay.qml");
        QVERIFY(show(overlay, {{"viewer", QVariant::fromValue(rv)}, {"tileId", idOf(*viewer)}}, QSize(640, 360)));
        QCOMPARE(rv->viewedCount(idOf(*viewer)), 0);
        view.reset();
        rv->viewed(tileId, false); // the fixture's own count
        QCOMPARE(rv->viewedCount(tileId), 0);
        // Taller than the picture: bars above and below it.
        QVERIFY(show(overlay, {{"viewer", QVariant::fromValue(rv)}, {"tileId", tileId}}, QSize(640, 480)));
        QCOMPARE(rv->viewedCount(tileId), 1);
        QVERIFY(!named("bannerButton"));

        // The request goes out after its confirmation.
        const auto click = [this](const char *name) {
            QQuickItem *item = named(name);
            if (!item || !item->isVisible())
                return false;
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, item->mapToScene(QPointF(5, 5)).toPoint());
            return true;
        };
        QVERIFY(click("requestRemote"));
        QVERIFY(click("confirmCancel"));
        QCOMPARE(rv->state(), 0);
        QVERIFY(click("requestRemote"));
        QVERIFY(click("confirmSend"));
        QCOMPARE(rv->state(), 1);
        QVERIFY(!named("requestRemote")->isVisible());
        QTRY_COMPARE(rm->askName(), QStringLiteral("Ada"));
        QTRY_VERIFY(named("bannerButton"));
        QVERIFY(QmlWarnings::grabIfAsked(view.get(), QStringLiteral("remote-overlay-asking")));
        QCOMPARE(rv->bannerText(), QStringLiteral("Waiting for ") + rv->sharerName() + QStringLiteral(" to approve…"));
        QQuickItem *button = named("bannerButton");
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, button->mapToScene(QPointF(5, 5)).toPoint());
        QCOMPARE(rv->state(), 0);
        QTRY_VERIFY(rm->askName().isEmpty());

        m_desk.seconds += 6; // past the gap between two requests of one participant
        QVERIFY(control());
        QTRY_VERIFY(named("remoteSurface"));
        QTRY_VERIFY(named("remoteSurface")->hasActiveFocus());
        QTRY_VERIFY(rv->focused());
        QVERIFY(QmlWarnings::grabIfAsked(view.get(), QStringLiteral("remote-overlay-controlling")));
        inject->log.clear();
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(320, 20)); // the bar above
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(320, 240));
        QTest::keyClick(view.get(), Qt::Key_K);
        QTRY_VERIFY(inject->log.contains(QStringLiteral("key 75 up")));
        // The pointer's entry into the surface may send its own move when the throttle's interval
        // has passed (a loaded machine); a second move to the same point changes nothing.
        QStringList injected;
        for (const QString &line : inject->log)
            if (injected.isEmpty() || injected.constLast() != line)
                injected << line;
        QCOMPARE(injected,
                 (QStringList{"move 640,360", "0 down", "move 640,360", "0 up", "key 75 down", "key 75 up"}));
        view.reset();
        QCOMPARE(rv->viewedCount(tileId), 0);
        QVERIFY(!rv->focused());
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
    }

    // The presenter's menu gives control to a participant who did not ask; their app takes it
    // because their overlay shows the screen, and confirms.
    void menuGivesControl()
    {
        QmlWarnings::install();
        QVERIFY(show(QStringLiteral("qrc:/qt/qml/Tandro/Meeting/Views/qml/RmHostMenu.qml"),
                     {{"host", QVariant::fromValue(rm)}}, QSize(300, 300)));
        rm->tick();
        const QList<RmMenuRow> rows = rm->menuRows();
        const auto ada =
            std::find_if(rows.begin(), rows.end(), [&](const RmMenuRow &r) { return r.peerId == idOf(*viewer); });
        QVERIFY(ada != rows.end());
        rm->menuAction(ada->kind, ada->checked, ada->peerId, ada->text);
        QCOMPARE(rm->controllerId(), idOf(*viewer));
        QTRY_COMPARE(rv->state(), 2);
        QCOMPARE(rv->sharerId(), idOf(*host));
        QTRY_VERIFY(rm->menuRows().first().kind == 0); // Stop, now that someone controls
        QVERIFY2(QmlWarnings::collected().isEmpty(), qPrintable(QmlWarnings::collected().join(u'\n')));
    }

    // Clipboard text from the controller reaches the presenter's clipboard only with sharing
    // on and within 64 KB; the same text twice is written once. From the presenter, the
    // viewer's clipboard likewise.
    void clipboardTextIsBounded_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("written");
        QTest::newRow("on") << true << 12 << true;
        QTest::newRow("large, within a packet") << true << 65000 << true;
        // 64 KB of text and its envelope are more than one data packet carries.
        QTest::newRow("at the bound") << true << 65536 << false;
        QTest::newRow("over the bound") << true << 65537 << false;
        QTest::newRow("sharing off") << false << 12 << false;
    }
    void clipboardTextIsBounded()
    {
        QFETCH(bool, on);
        QFETCH(int, length);
        QFETCH(bool, written);
        SettingsStore::shared().setValue(QStringLiteral("rc.shareClipboard"), on);
        auto reset = qScopeGuard([] { SettingsStore::shared().remove(QStringLiteral("rc.shareClipboard")); });
        QVERIFY(control());
        pasteboard->copied.clear();
        const QString text(length, u'a');
        sendFrom(*viewer, QStringLiteral("rc_clip"), {{"text", text}});
        sendFrom(*viewer, QStringLiteral("rc_clip"), {{"text", text}});
        // A move after them: once it is injected, both clips were read.
        sendFrom(*viewer, QStringLiteral("rc_input"), {{"k", "move"}, {"x", 0.9}, {"y", 0.9}});
        QTRY_VERIFY(!inject->log.isEmpty());
        QCOMPARE(pasteboard->copied, written ? QStringList{text} : QStringList{});
        // The presenter's own bound, past the packet layer.
        pasteboard->copied.clear();
        rm->onMessage(QStringLiteral("rc_clip"), idOf(*viewer), {{"text", QString(65537, u'b')}});
        rm->onMessage(QStringLiteral("rc_clip"), idOf(*viewer), {{"text", QString(65536, u'b')}});
        QCOMPARE(pasteboard->copied.size(), on ? 1 : 0);

        pasteboard->copied.clear();
        host->features()->dataChannel->sendRoomData(QStringLiteral("rc_clip"),
                                                    {{"text", QStringLiteral("from the board")}}, {idOf(*viewer)});
        host->features()->dataChannel->sendRoomData(QStringLiteral("rc_pause"), {}, {idOf(*viewer)});
        QTRY_VERIFY(viewer->cards()->noticeText().contains(QLatin1String("is using the mouse")));
        QCOMPARE(pasteboard->copied, on ? QStringList{"from the board"} : QStringList{});
    }

    // Where input cannot be injected (a Wayland session), control does not start: the asker
    // is told, the presenter reads why.
    void refusedWhereInputCannotBeInjected()
    {
        inject->refusalText = QStringLiteral("Remote control is not available on Wayland yet.");
        rv->request(tileId);
        QTRY_COMPARE(rm->askName(), QStringLiteral("Ada"));
        rm->approve(true);
        QVERIFY(rm->controllerId().isEmpty());
        QCOMPARE(host->cards()->noticeText(), inject->refusalText);
        QTRY_COMPARE(rv->state(), 0);
        QTRY_VERIFY(viewer->cards()->noticeText().contains(QLatin1String("does not let Tandro control it yet")));
        QVERIFY(inject->log.isEmpty());
    }

    // Control offered from the menu to a viewer whose stage does not show the screen: their app
    // gives it back at once and the presenter is told.
    void offerWithoutTheScreenInViewIsGivenBack()
    {
        rv->viewed(tileId, false);
        rm->give(idOf(*viewer), QStringLiteral("Ada"));
        QCOMPARE(rm->controllerId(), idOf(*viewer));
        QTRY_VERIFY(rm->controllerId().isEmpty());
        QTRY_COMPARE(host->cards()->noticeText(), QStringLiteral("Ada cannot take remote control from their app."));
        QCOMPARE(rv->state(), 0);
        QTRY_VERIFY(viewer->cards()->noticeText().contains(
            QLatin1String("offered you remote control. Open their shared screen to take it.")));
    }

    // The keyboard is held only while controlling with it and focused; the give-up shortcut
    // ends a running control.
    void shortcutRules()
    {
        QVERIFY(!RmViewer::keysCaptured());
        QVERIFY(control(false));
        rv->setFocused(true);
        QVERIFY(!RmViewer::keysCaptured()); // mouse only
        rm->stopByPresenter(QStringLiteral("test"));
        QTRY_COMPARE(rv->state(), 0);
        m_desk.seconds += 6;
        QVERIFY(control(true));
        rv->setFocused(true);
        QVERIFY(RmViewer::keysCaptured());
        rv->setFocused(false);
        QVERIFY(!RmViewer::keysCaptured());

        // Both seats run in this process: whichever side the shortcut reaches, control ends.
        QVERIFY(RmViewer::revokeShortcut());
        QTRY_VERIFY(rm->controllerId().isEmpty());
        QTRY_COMPARE(rv->state(), 0);
        QVERIFY(!RmViewer::revokeShortcut());
    }

    // Text the presenter copies goes to the controller; more than 64 KB does not, and the
    // presenter is told once.
    void copiedTextTravels_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("sent");
        QTest::newRow("a line") << 5 << true;
        QTest::newRow("70,000 characters") << 70000 << false;
    }
    void copiedTextTravels()
    {
        QFETCH(int, length);
        QFETCH(bool, sent);
        SettingsStore::shared().setValue(QStringLiteral("rc.shareClipboard"), true);
        auto reset = qScopeGuard([] { SettingsStore::shared().remove(QStringLiteral("rc.shareClipboard")); });
        QStringList clips; // what reached the viewer's seat from the presenter
        const QString from = idOf(*host);
        viewer->features()->dataChannel->onData(
            [&clips, from](const QString &, const QByteArray &payload, const std::optional<QString> &sender) {
                const QJsonObject o = QJsonDocument::fromJson(payload).object();
                if (sender == from && o.value("type").toString() == QLatin1String("rc_clip"))
                    clips << o.value("text").toString();
            });
        QVERIFY(control());
        const QString text(length, u'c');
        pasteboard->userCopies(text);
        if (sent) {
            QTRY_COMPARE(clips, QStringList{text});
        } else {
            const QString note =
                QStringLiteral("Copied text over 64 KB is not shared with the person controlling your screen.");
            QTRY_COMPARE(host->cards()->noticeText(), note);
            // A pause after: once the viewer shows it, anything sent before it has arrived too.
            host->features()->dataChannel->sendRoomData(QStringLiteral("rc_pause"), {}, {idOf(*viewer)});
            QTRY_VERIFY(viewer->cards()->noticeText().contains(QLatin1String("is using the mouse")));
            QVERIFY(clips.isEmpty());
        }
    }

    // Start and end of control are spoken on the app's window, unless turned off.
    void startAndEndAreSpoken_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("turned off") << false;
    }
    void startAndEndAreSpoken()
    {
        QFETCH(bool, on);
        SettingsStore::shared().setValue(QStringLiteral("accessibility.alert.remoteControl"), on);
        auto reset =
            qScopeGuard([] { SettingsStore::shared().remove(QStringLiteral("accessibility.alert.remoteControl")); });
        QWindow window;
        window.show();
        announcer->said.clear();
        QVERIFY(control());
        rm->stopByPresenter(QStringLiteral("test"));
        QStringList texts;
        for (const auto &s : announcer->said) {
            texts << s.text;
            QCOMPARE(s.priority, 90);
            QCOMPARE(s.element.data(), &window);
        }
        const QStringList spoken{"Ada can now control your screen", "Ada can no longer control your screen"};
        QCOMPARE(texts, on ? spoken : QStringList());
    }

    // Control given to someone whose app never confirms it ends on its own, with a notice.
    void unconfirmedGiftEnds()
    {
        rm->setAckWait(100);
        rm->give(idOf(*other), QStringLiteral("Eve"));
        QCOMPARE(rm->controllerId(), idOf(*other));
        QTRY_VERIFY(rm->controllerId().isEmpty());
        QCOMPARE(host->cards()->noticeText(), QStringLiteral("Eve could not take control. Their app may need an update."));
    }

    // The share bar's "Remote control" menu: its participant row gives control, and the row
    // of the one in control then takes it back.
    void barMenuGivesAndTakesBack()
    {
        rm->tick();
        QVERIFY(rm->barButtonShown());
        rv->viewed(tileId, true);
        std::unique_ptr<ScBarMenu> menu(ScBarMenus::remote(*share));
        const auto indexOf = [&](const QString &title) {
            for (int i = 0; i < menu->count(); ++i)
                if (menu->rows().at(i).title == title)
                    return i;
            return -1;
        };
        QVERIFY(indexOf(QStringLiteral("Auto accept all requests")) >= 0);
        QVERIFY(indexOf(QStringLiteral("Give mouse/keyboard control to:")) >= 0);
        const int ada = indexOf(QStringLiteral("Ada"));
        QVERIFY(ada >= 0);
        menu->activate(ada);
        QCOMPARE(rm->controllerId(), idOf(*viewer));
        QTRY_COMPARE(rv->state(), 2);
        QCOMPARE(menu->rows().first().title, QStringLiteral("Stop remote control"));
        QVERIFY(menu->rows().at(indexOf(QStringLiteral("Ada"))).checked);
        menu->activate(indexOf(QStringLiteral("Ada")));
        QVERIFY(rm->controllerId().isEmpty());
        QTRY_COMPARE(rv->state(), 0);
    }

    // A second asker while the first is being answered is told so.
    void secondAskerIsTurnedAway()
    {
        rv->request(tileId);
        QTRY_COMPARE(rm->askName(), QStringLiteral("Ada"));
        RmViewer *eve = RmViewer::shared(other->features()->dataChannel, Pasteboard::shared());
        eve->viewed(tileId, true);
        QTRY_VERIFY(eve->canOffer(tileId));
        eve->request(tileId);
        QCOMPARE(eve->state(), 1);
        QTRY_COMPARE(eve->state(), 0);
        QTRY_VERIFY(other->cards()->noticeText().contains(QLatin1String("answering another request")));
        QCOMPARE(rm->askName(), QStringLiteral("Ada"));
        rm->decline();
        QTRY_COMPARE(rv->state(), 0);
    }
};

TANDRO_QTEST_MAIN(TstRemoteControl)
#include "tst_remote_control.moc"
