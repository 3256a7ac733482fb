// Screen share in a Wayland session as the app wires it: the capture backend is the desktop
// portal's, here a fake portal on a private session bus of the test's own handing out a test
// picture on a private PipeWire daemon. The teacher shares through the picker's one source, a
// second seat receives the pictures, the desktop's Stop ends the share with its notice; a dialog
// the user cancels or the portal refuses starts nothing and says so.
#include "MeetingWorld.h"
#include "AppWindows.h"
#include "ShareSeats.h"

#include "FakePortalBus.h"
#include "FakeScreenCastPortal.h"
#include "PrivatePipeWire.h"

#include "InputInjector.h"
#include "MeetingTiles.h"
#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "QmlWarnings.h"
#include "RmHost.h"
#include "Pasteboard.h"
#include "RmViewer.h"
#include "ScPicker.h"
#include "ShAppWiring.h"
#include "ShLive.h"
#include "ShThemeState.h"
#include "ShareController.h"
#include "TestEnv.h"

#include "LocalParticipant.h"
#include "RemoteParticipant.h"
#include "ScreenCapture.h"
#include "TrackPublication.h"
#include "VideoFrame.h"
#include "VideoTrack.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

FakePortalBus *g_bus = nullptr;

} // namespace

class TestAppPortalShare : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeetingWorld> m_world;
    std::unique_ptr<MtMeetingMaker> m_maker;
    std::unique_ptr<MtMeetingWindows> m_windows;
    QQmlEngine m_engine;
    std::unique_ptr<MeetingSession> m_viewer;
    FakeScreenCastPortal *m_portal = nullptr;
    PrivatePipeWire m_pipewire;

    void script(const std::function<void(FakeScreenCastPortal &)> &change)
    {
        g_bus->onDesktop([&](QDBusConnection &) { change(*m_portal); });
    }
    QStringList calls()
    {
        QStringList out;
        g_bus->onDesktop([&](QDBusConnection &) { out = m_portal->members(); });
        out.removeIf([](const QString &m) { return m.startsWith(QLatin1String("Properties.")); });
        return out;
    }

    // The RemoteDesktop input calls, each as its name and its arguments after the session's.
    QStringList remoteCalls()
    {
        QStringList out;
        g_bus->onDesktop([&](QDBusConnection &) {
            for (const FakeScreenCastPortal::Call &c : m_portal->calls) {
                if (!c.member.startsWith(QLatin1String("Notify")))
                    continue;
                QStringList parts{c.member};
                for (const QVariant &a : c.args.mid(2))
                    parts << QString::number(qRound(a.toDouble()));
                out << parts.join(u' ');
            }
        });
        return out;
    }

    static QQuickWindow *pickerWindow()
    {
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (w->title() == QStringLiteral("Share screen") && w->isVisible())
                return qobject_cast<QQuickWindow *>(w);
        return nullptr;
    }

    // The picker's one source, shared as the user does; the picker's picture saved in that look.
    static void shareThroughPicker(ShareController &share, bool dark)
    {
        ShThemeState::set(dark, 0);
        QmlWarnings::install();
        share.pickAndStart();
        ScPicker *picker = share.picker();
        QVERIFY(picker);
        QTRY_VERIFY(pickerWindow());
        QCOMPARE(picker->sources().size(), 1);
        QCOMPARE(picker->sources().first().title, QStringLiteral("Choose with the system dialog"));
        // The dialog shares a whole screen or window.
        QVERIFY(!picker->canPortion());
        picker->setPortion(true);
        QVERIFY(!picker->portion());
        QVERIFY(picker->canShare());
        QVERIFY(QmlWarnings::grabIfAsked(pickerWindow(), dark ? QStringLiteral("portal-picker-dark")
                                                              : QStringLiteral("portal-picker-light")));
        picker->setTab(1);
        QVERIFY(QmlWarnings::grabIfAsked(pickerWindow(), dark ? QStringLiteral("portal-picker-windows-dark")
                                                              : QStringLiteral("portal-picker-windows-light")));
        picker->setTab(0);
        picker->share();
        QTRY_VERIFY(!pickerWindow());
        QmlWarnings::uninstall();
        // The offscreen platform's own notes on what it cannot do are no QML fault.
        QStringList warnings = QmlWarnings::collected();
        warnings.removeIf([](const QString &w) { return w.startsWith(QLatin1String("This plugin does not support")); });
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        ShThemeState::set(false, 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(ScreenCapture::waylandSession());
        QVERIFY(g_bus->serveTree([this](QDBusConnection &desktop) {
            m_portal = new FakeScreenCastPortal(desktop);
            return m_portal;
        }));
        QString why;
        QVERIFY2(m_pipewire.start(g_bus->address(), &why), qPrintable(why));
        QCOMPARE(ScreenCapture::shared().backendName(), QStringLiteral("portal"));

        QVERIFY(startAppWindows(m_world, m_engine, m_maker, m_windows));
    }

    void init()
    {
        QVERIFY(!m_world->signInTeacher().isEmpty());
        // Each screen-cast session gets a stream node of its own, as a desktop gives it.
        QString why;
        QVERIFY2(m_pipewire.offerSource(QSize(640, 360), &why), qPrintable(why));
        uint node = 0;
        QTRY_VERIFY_WITH_TIMEOUT((node = m_pipewire.sourceNode()) != 0, 15000);
        script([this, node](FakeScreenCastPortal &p) {
            p.node = node;
            p.size = QSize(640, 360);
            p.pipewireFd = [this] { return m_pipewire.connect(); };
            p.calls.clear();
            p.position = QPoint();
            p.answerAt.clear();
            p.response = 0;
        });
    }

    void cleanup()
    {
        m_viewer.reset();
        AppState::shared().setRoute(AppRoute::home());
        QVERIFY(TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000));
        m_pipewire.stopSource();
        QTRY_VERIFY_WITH_TIMEOUT(m_pipewire.sourceNode() == 0, 15000);
    }

    void cleanupTestCase()
    {
        ShLive::shared().setWindows(nullptr);
        m_windows.reset();
        m_maker.reset();
        m_world.reset();
        m_pipewire.stop();
    }

    void shareAndStopFromTheDesktop()
    {
        ShareController *share = openShareMeeting(*m_world, m_viewer);
        QVERIFY(share);
        shareThroughPicker(*share, false);
        if (QTest::currentTestFailed())
            return;
        // Sharing starts once the room has taken the published track: slow on a busy sanitizer build.
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing(), 30000);
        QCOMPARE(calls().mid(0, 5),
                 (QStringList{"RemoteDesktop.CreateSession", "RemoteDesktop.SelectDevices", "ScreenCast.SelectSources",
                              "RemoteDesktop.Start", "ScreenCast.OpenPipeWireRemote"}));
        // The shared area is the stream the dialog granted, and input may go there.
        QCOMPARE(share->displayFrame(), QRect(0, 0, 640, 360));
        QCOMPARE(InputInjector::createDefault()->refusal(), QString());

        QTRY_VERIFY_WITH_TIMEOUT(hasScreenTile(*m_viewer), 10000);
        QCOMPARE(screenWidthAt(*m_viewer), 640);

        script([](FakeScreenCastPortal &p) { p.closeSession(); });
        QTRY_VERIFY_WITH_TIMEOUT(!share->isSharing(), 10000);
        QCOMPARE(share->lastNote(), QStringLiteral("The system stopped the screen capture, so your share stopped."));
        QTRY_VERIFY_WITH_TIMEOUT(!hasScreenTile(*m_viewer), 10000);
        QCOMPARE(InputInjector::createDefault()->refusal(),
                 QStringLiteral("To let a participant control this computer, allow remote control in the system "
                                "dialog when you share your screen."));
    }

    // Remote control on the portal's session: the second seat's click and keys reach the
    // portal's RemoteDesktop calls on the granted stream, in its coordinates.
    void remoteControlThroughThePortal()
    {
        ShareController *share = openShareMeeting(*m_world, m_viewer);
        QVERIFY(share);
        MeetingSession *session = share->meetingSession();
        QVERIFY(session);
        // A second monitor right of and below the app's windows, which keep the presenter's clicks.
        script([](FakeScreenCastPortal &p) { p.position = QPoint(1000, 600); });
        shareThroughPicker(*share, false);
        if (QTest::currentTestFailed())
            return;
        // Sharing starts once the room has taken the published track: slow on a busy sanitizer build.
        QTRY_VERIFY_WITH_TIMEOUT(share->isSharing(), 30000);
        QCOMPARE(share->displayFrame(), QRect(1000, 600, 640, 360));
        RmHost *host = share->remote();
        QCOMPARE(host->injector().refusal(), QString());

        RmViewer *viewer = RmViewer::shared(m_viewer->features()->dataChannel, Pasteboard::shared());
        const QString tile = session->room()->localParticipant().identity() + QStringLiteral("|screen");
        viewer->viewed(tile, true);
        QTRY_VERIFY_WITH_TIMEOUT(viewer->canOffer(tile), 10000);
        viewer->request(tile);
        QTRY_COMPARE(host->askName(), QStringLiteral("Bea"));
        host->approve(true);
        QTRY_COMPARE(viewer->state(), 2);

        const QSizeF surface(640, 360);
        QVERIFY(viewer->press(0, QPointF(320, 180), surface));
        viewer->release(0, QPointF(320, 180), surface);
        QVERIFY(viewer->key(Qt::Key_H, true, false, false));
        QVERIFY(viewer->key(Qt::Key_H, false, false, false));
        const QString node = QString::number(m_pipewire.sourceNode());
        QTRY_VERIFY(remoteCalls().contains(QStringLiteral("NotifyKeyboardKeysym 104 0")));
        const QStringList sent = remoteCalls();
        // The middle of the picture, in the stream's own coordinates (the stream sits at 1000, 600).
        const QRegularExpression middle(QStringLiteral("^NotifyPointerMotionAbsolute ") + node +
                                        QStringLiteral(" 3(19|20) 1(79|80)$"));
        QVERIFY2(!sent.filter(middle).isEmpty(), qPrintable(sent.join(u'\n')));
        QVERIFY(sent.contains(QStringLiteral("NotifyPointerButton 272 1")));
        QVERIFY(sent.contains(QStringLiteral("NotifyPointerButton 272 0")));
        QVERIFY(sent.contains(QStringLiteral("NotifyKeyboardKeysym 104 1")));

        // The desktop's Stop ends the share and the control with it: nothing more is sent.
        script([](FakeScreenCastPortal &p) { p.closeSession(); });
        QTRY_VERIFY_WITH_TIMEOUT(!share->isSharing(), 10000);
        QVERIFY(host->controllerId().isEmpty());
        const qsizetype before = remoteCalls().size();
        const int refused = host->refusedPackets();
        m_viewer->features()->dataChannel->sendRoomData(
            QStringLiteral("rc_input"), {{QStringLiteral("k"), QStringLiteral("key")}, {QStringLiteral("vk"), 88}},
            {session->room()->localParticipant().identity()});
        QTRY_COMPARE(host->refusedPackets(), refused + 1);
        QCOMPARE(remoteCalls().size(), before);
    }

    // The meeting ends while the system dialog still asks: the dialog and its session are
    // withdrawn with it, so nothing is left asking or capturing.
    void leavingWhileTheDialogAsks()
    {
        script([](FakeScreenCastPortal &p) {
            p.answerAt = QStringLiteral("Start");
            p.response = -1;
        });
        ShareController *share = openShareMeeting(*m_world, m_viewer);
        QVERIFY(share);
        shareThroughPicker(*share, false);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(calls().contains(QStringLiteral("RemoteDesktop.Start")));
        QVERIFY(share->isStarting());
        m_viewer.reset();
        AppState::shared().setRoute(AppRoute::home());
        QVERIFY(TestEnv::waitFor([] { return !ShLive::shared().live() && !MeetingSession::current(); }, 10000));
        QTRY_VERIFY(calls().size() >= 2);
        QTRY_COMPARE(calls().mid(calls().size() - 2), (QStringList{"Request.Close", "Session.Close"}));
    }

    void dialogAnswersNo_data()
    {
        QTest::addColumn<QString>("answerAt");
        QTest::addColumn<int>("response");
        QTest::newRow("the user cancels") << "Start" << 1;
        QTest::newRow("the portal refuses") << "SelectSources" << 2;
    }

    void dialogAnswersNo()
    {
        QFETCH(QString, answerAt);
        QFETCH(int, response);
        script([&](FakeScreenCastPortal &p) {
            p.answerAt = answerAt;
            p.response = response;
        });
        ShareController *share = openShareMeeting(*m_world, m_viewer);
        QVERIFY(share);
        QSignalSpy notes(share, &ShareController::noteShown);
        shareThroughPicker(*share, true);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!notes.isEmpty(), 10000);
        QCOMPARE(notes.first().first().toString(), QStringLiteral("Screen sharing could not start."));
        QVERIFY(!share->isSharing());
        QVERIFY(!share->isStarting());
        QTRY_VERIFY(calls().endsWith(QStringLiteral("Session.Close")));
        QVERIFY(!hasScreenTile(*m_viewer));
    }
};

int main(int argc, char *argv[])
{
    // A Wayland desktop whose only session bus is the test's own.
    qputenv("XDG_SESSION_TYPE", "wayland");
    // Nothing reaches the user's bus before the test's own is named.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    TestEnv::isolateHome();
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    FakePortalBus bus;
    QString why;
    if (!bus.start(&why)) {
        qWarning("%s", qPrintable(why));
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    g_bus = &bus;
    int rc = 0;
    {
        TestAppPortalShare tc;
        QTEST_SET_MAIN_SOURCE_PATH
        rc = QTest::qExec(&tc, argc, argv);
    }
    g_bus = nullptr;
    return rc;
}

#include "tst_app_portal_share.moc"
