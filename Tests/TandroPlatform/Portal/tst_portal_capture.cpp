// The desktop portal's screen cast and remote input against a fake portal on a private session
// bus of the test's own: each answer the portal can give, the calls and their options, input on
// the share's own session, the desktop closing the session, and pictures through a private
// PipeWire daemon.
#include "TestEnv.h"
#include "linux/PortalDesktop.h"
#include "linux/PortalInputInjector.h"
#include "linux/PortalScreenCapture.h"

#include "FakePortalBus.h"
#include "FakeScreenCastPortal.h"
#include "PrivatePipeWire.h"

#include "LocalVideoTrack.h"
#include "MediaSource.h"
#include "VideoFrame.h"

#include <QCoroTask>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QTest>

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");

// What reaches the track: how many pictures, of which size.
class Frames final : public tandro::room::VideoSink
{
public:
    // Null frames are not counted, so count() stands for pictures with content. The lock lets a
    // test poll count() and size() while frames come in.
    void onFrame(const tandro::room::VideoFrame &frame) override
    {
        if (frame.isNull())
            return;
        std::lock_guard g(m_lock);
        ++m_count;
        m_size = QSize(frame.buffer->width(), frame.buffer->height());
    }
    int count() const
    {
        std::lock_guard g(m_lock);
        return m_count;
    }
    QSize size() const
    {
        std::lock_guard g(m_lock);
        return m_size;
    }

private:
    mutable std::mutex m_lock;
    int m_count = 0;
    QSize m_size;
};

// Version and property reads would blur the sequence of portal calls a test compares, and calls()
// sends one itself.
QStringList withoutProperties(const QStringList &members)
{
    QStringList out;
    for (const QString &m : members)
        if (!m.startsWith(QLatin1String("Properties.")))
            out << m;
    return out;
}

} // namespace

// Two sides share one private bus: m_app is the connection the code under test uses, and m_portal
// answers on the desktop's thread. Tests reach m_portal only through onDesktop() and script(),
// which block until the work is done there, so its unlocked fields are not touched from two
// threads at once. init() puts the script back to its defaults before each test.
class TestPortalCapture : public QObject
{
    Q_OBJECT

    FakePortalBus m_bus;
    // Made in initTestCase() and deleted by m_bus.stop(), on the desktop's thread.
    FakeScreenCastPortal *m_portal = nullptr;
    // Not connected until initTestCase() replaces it; the bus has no address before that.
    QDBusConnection m_app{QString()};

    // The result is copied out before the call returns, so nothing that belongs to the desktop's
    // thread escapes. T has to be default-constructible.
    template<typename T>
    T onDesktop(const std::function<T(FakeScreenCastPortal &)> &read)
    {
        T out{};
        m_bus.onDesktop([&](QDBusConnection &) { out = read(*m_portal); });
        return out;
    }
    // Returns once the change is made, so the next portal call already meets the new script.
    void script(const std::function<void(FakeScreenCastPortal &)> &change)
    {
        m_bus.onDesktop([&](QDBusConnection &) { change(*m_portal); });
    }
    QStringList calls()
    {
        // Calls sent without waiting have reached the portal once a call with a reply returns.
        PortalDesktop::version(m_app, kScreenCast);
        return withoutProperties(onDesktop<QStringList>([](FakeScreenCastPortal &p) { return p.members(); }));
    }
    // An empty map stands both for a member never called and for one without options. Copied while
    // on the desktop's thread, because last() points into a list that later calls may move.
    QVariantMap options(const QString &member)
    {
        return onDesktop<QVariantMap>([&](FakeScreenCastPortal &p) {
            const auto *c = p.last(member);
            return c ? c->options() : QVariantMap();
        });
    }
    QVariantList args(const QString &member)
    {
        return onDesktop<QVariantList>([&](FakeScreenCastPortal &p) {
            const auto *c = p.last(member);
            return c ? c->args : QVariantList();
        });
    }
    // Grants everything. The stream sits at (100, 50) and not at the origin, so a missing offset
    // shows up in the coordinates.
    void resetPortal()
    {
        script([](FakeScreenCastPortal &p) {
            p.calls.clear();
            p.offered = {kScreenCast, kRemoteDesktop};
            p.answerAt.clear();
            p.response = 0;
            p.cursorModes = 1 | 2 | 4;
            p.devices = 1 | 2;
            p.node = 42;
            p.position = QPoint(100, 50);
            p.size = QSize(1280, 720);
            // Any open descriptor will do for tests that read no pictures. Each call opens a new
            // one, because the fake closes it after handing out a duplicate.
            p.pipewireFd = [] { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); };
        });
    }
    static CapturePlan portalPlan()
    {
        CapturePlan plan;
        plan.screen = PortalScreenCapture::kScreen;
        plan.fps = 15;
        return plan;
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(m_bus.start(&why), qPrintable(why));
        // The portal is constructed on the desktop's thread, where its timers and its bus
        // connection are served.
        QVERIFY(m_bus.serveTree([this](QDBusConnection &desktop) {
            m_portal = new FakeScreenCastPortal(desktop);
            return m_portal;
        }));
        m_app = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("app"));
        QVERIFY(m_app.isConnected());
    }

    void init()
    {
        // Run for its effect: calls the previous test sent without waiting reach the portal now,
        // and not after resetPortal() has emptied the log.
        calls();
        resetPortal();
    }

    void cleanupTestCase()
    {
        // The member lets go of the connection before it is closed by name, and the bus ends last.
        m_app = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
        m_bus.stop();
    }

    // `expected` is the complete sequence of portal calls, closing calls included. `error` is a
    // part of the text prepare() returns, empty for success, and `refusal` is what an input
    // injector says afterwards.
    void answers_data()
    {
        QTest::addColumn<bool>("remoteDesktop");
        QTest::addColumn<bool>("screenCast");
        QTest::addColumn<uint>("cursorModes");
        QTest::addColumn<QString>("answerAt");
        QTest::addColumn<int>("response");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("refusal");

        // With RemoteDesktop on offer that interface makes and starts the session, while the
        // sources are still selected through ScreenCast.
        const QStringList remote{"RemoteDesktop.CreateSession", "RemoteDesktop.SelectDevices",
                                 "ScreenCast.SelectSources", "RemoteDesktop.Start", "ScreenCast.OpenPipeWireRemote"};
        QTest::newRow("granted, with remote input")
            << true << true << 7u << QString() << 0 << QString() << remote << QString();
        // Without RemoteDesktop the whole session runs on ScreenCast and no devices are selected;
        // the picture is shared, but input is refused.
        QTest::newRow("granted, the portal lacks remote input")
            << false << true << 7u << QString() << 0 << QString()
            << QStringList{"ScreenCast.CreateSession", "ScreenCast.SelectSources", "ScreenCast.Start",
                           "ScreenCast.OpenPipeWireRemote"}
            << PortalInputInjector::kNoRemoteDesktop;
        // 5 is 1 | 4: the mode with value 2 is missing, so cursor_mode has to be left out of the
        // request.
        QTest::newRow("granted, no cursor drawn in")
            << true << true << 5u << QString() << 0 << QString() << remote << QString();
        // Response 1 is reported as cancelled, 2 in the next row as refused. Both end with the
        // session closed, as it existed by then.
        QTest::newRow("cancelled in the dialog")
            << true << true << 7u << "Start" << 1 << "cancelled"
            << QStringList{"RemoteDesktop.CreateSession", "RemoteDesktop.SelectDevices", "ScreenCast.SelectSources",
                           "RemoteDesktop.Start", "Session.Close"}
            << PortalInputInjector::kNotAllowed;
        QTest::newRow("other error at the sources")
            << true << true << 7u << "SelectSources" << 2 << "refused"
            << QStringList{"RemoteDesktop.CreateSession", "RemoteDesktop.SelectDevices", "ScreenCast.SelectSources",
                           "Session.Close"}
            << PortalInputInjector::kNotAllowed;
        // The request is still pending here, so it is closed as well, ahead of the session.
        QTest::newRow("the dialog never answers")
            << true << true << 7u << "Start" << -1 << "did not answer"
            << QStringList{"RemoteDesktop.CreateSession", "RemoteDesktop.SelectDevices", "ScreenCast.SelectSources",
                           "RemoteDesktop.Start", "Request.Close", "Session.Close"}
            << PortalInputInjector::kNotAllowed;
        // Only the request is closed: no answer came, so there is no session handle to close.
        QTest::newRow("the session is never made")
            << true << true << 7u << "CreateSession" << -1 << "did not answer"
            << QStringList{"RemoteDesktop.CreateSession", "Request.Close"} << PortalInputInjector::kNotAllowed;
        // Fails on the missing interface before any portal method is called.
        QTest::newRow("no screen cast on this portal")
            << false << false << 7u << QString() << 0 << "no screen cast" << QStringList()
            << PortalInputInjector::kNoRemoteDesktop;
    }

    void answers()
    {
        QFETCH(bool, remoteDesktop);
        QFETCH(bool, screenCast);
        QFETCH(uint, cursorModes);
        QFETCH(QString, answerAt);
        QFETCH(int, response);
        QFETCH(QString, error);
        QFETCH(QStringList, expected);
        QFETCH(QString, refusal);
        // Replaces what init() set; a row with both interfaces off leaves the offered set empty.
        script([&](FakeScreenCastPortal &p) {
            p.offered.clear();
            if (screenCast)
                p.offered.insert(kScreenCast);
            if (remoteDesktop)
                p.offered.insert(kRemoteDesktop);
            p.cursorModes = cursorModes;
            p.answerAt = answerAt;
            p.response = response;
        });
        // The dialog's time-out short, the others long: the row names which one ends it.
        PortalDesktop::Timing timing;
        timing.answer = answerAt == QLatin1String("CreateSession") ? std::chrono::milliseconds(300)
                                                                   : std::chrono::milliseconds(20000);
        // Of the two rows that never answer, each shortens a different limit. If the wrong one
        // were in charge, the row would sit for 20 seconds instead of 300 ms.
        timing.choose = std::chrono::milliseconds(answerAt == QLatin1String("Start") ? 300 : 20000);
        PortalScreenCapture capture(m_app, timing);

        // Before any dialog there is a single entry that stands for the system's own chooser, and
        // it already has bounds.
        const QList<ShareSource> sources = capture.sources(false);
        QCOMPARE(sources.size(), 1);
        QCOMPARE(sources[0].title, QStringLiteral("Choose with the system dialog"));
        QVERIFY(!sources[0].isWindow);
        QVERIFY(capture.screenBounds(sources[0].screen).has_value());
        QVERIFY(!capture.sharesPortions());

        // waitFor() spins an event loop until the coroutine ends, which lets the portal's Response
        // signals come in. An empty string means success.
        const QString got = QCoro::waitFor(capture.prepare(portalPlan()));
        if (error.isEmpty())
            QVERIFY2(got.isEmpty(), qPrintable(got));
        else
            QVERIFY2(got.contains(error), qPrintable(got));
        // The fake reports version 4; when the interface is not offered the property read fails,
        // and that comes back as 0.
        QCOMPARE(PortalDesktop::version(m_app, kScreenCast), screenCast ? 4u : 0u);
        QCOMPARE(calls(), expected);

        PortalInputInjector injector(m_app);
        QCOMPARE(injector.refusal(), refusal);
        // A failed row leaves no active session, so the injector has nothing to send on; the
        // option checks below need a finished sequence.
        if (!error.isEmpty()) {
            QVERIFY(!PortalDesktop::active());
            QVERIFY(!injector.moveTo(QPoint(10, 10)));
            return;
        }
        // Every request names its own answer; the session its own handle.
        for (const QString &member : expected) {
            // This call is no request: it replies with the descriptor directly and so carries no
            // handle_token.
            if (member.endsWith(QLatin1String("OpenPipeWireRemote")))
                continue;
            QVERIFY2(!options(member.section(u'.', 1)).value(QStringLiteral("handle_token")).toString().isEmpty(),
                     qPrintable(member));
        }
        QVERIFY(!options("CreateSession").value("session_handle_token").toString().isEmpty());
        const QVariantMap sources_ = options("SelectSources");
        // 3 is 1 | 2, both source types the fake offers.
        QCOMPARE(sources_.value("types").toUInt(), 3u);
        QCOMPARE(sources_.value("multiple").toBool(), false);
        // Present exactly when the portal offers the mode with value 2: 7 & 2 is 2, while 5 & 2 is
        // 0.
        QCOMPARE(sources_.contains("cursor_mode"), bool(cursorModes & 2));
        if (cursorModes & 2)
            QCOMPARE(sources_.value("cursor_mode").toUInt(), 2u);
        // The fake offers 1 | 2 | 4, but only 1 | 2 is asked for.
        if (remoteDesktop)
            QCOMPARE(options("SelectDevices").value("types").toUInt(), 3u);
        QCOMPARE(capture.desktop().node(), 42u);
        // Once granted, the bounds are those of the stream the portal reported: its position and
        // its size.
        QCOMPARE(capture.screenBounds(PortalScreenCapture::kScreen), QRect(100, 50, 1280, 720));
        QCOMPARE(PortalDesktop::active(), &capture.desktop());
    }

    void injectsOnTheShareSession()
    {
        PortalScreenCapture capture(m_app);
        QCOMPARE(QCoro::waitFor(capture.prepare(portalPlan())), QString());
        // Built from the bus connection alone, without being told of the capture, yet its calls
        // have to carry that capture's session path.
        PortalInputInjector injector(m_app);
        QCOMPARE(injector.refusal(), QString());
        const QString session = onDesktop<QString>([](FakeScreenCastPortal &p) { return p.session(); });

        // Into stream coordinates, held inside the stream.
        QVERIFY(injector.moveTo(QPoint(100 + 640, 50 + 360)));
        // mid(2) skips the session handle and the options. (740, 410) less the stream's position
        // (100, 50) is (640, 360). Retried, because the call may still be on its way.
        QTRY_COMPARE(args("NotifyPointerMotionAbsolute").mid(2), (QVariantList{42u, 640.0, 360.0}));
        QCOMPARE(args("NotifyPointerMotionAbsolute").value(0).value<QDBusObjectPath>().path(), session);
        QVERIFY(injector.moveTo(QPoint(-500, 5000)));
        // Both coordinates are clamped: -500 - 100 is below 0 and becomes 0, and 5000 - 50 = 4950
        // becomes 719, the last row of 720.
        QTRY_COMPARE(args("NotifyPointerMotionAbsolute").mid(2), (QVariantList{42u, 0.0, 719.0}));
        QVERIFY(injector.button(InputInjector::Button::Right, true));
        // The last number is the state: 1 for pressed, 0 for released.
        QTRY_COMPARE(args("NotifyPointerButton").mid(2), (QVariantList{0x111, 1u}));
        QVERIFY(injector.button(InputInjector::Button::Left, false));
        QTRY_COMPARE(args("NotifyPointerButton").mid(2), (QVariantList{0x110, 0u}));
        QVERIFY(injector.wheel(2));
        // Two steps up become -20 on the second axis: ten units a step, with the sign turned
        // round.
        QTRY_COMPARE(args("NotifyPointerAxis").mid(2), (QVariantList{0.0, -20.0}));
        QVERIFY(!injector.controlHeld());
        QVERIFY(injector.key(17, true));
        // Checked without a retry: the held state has to follow the key call at once.
        QVERIFY(injector.controlHeld());
        QVERIFY(injector.key('A', true));
        // The letter goes out as the keysym of the small "a" (0x61), though the code passed in is
        // that of the capital.
        QTRY_COMPARE(args("NotifyKeyboardKeysym").mid(2), (QVariantList{0x61, 1u}));
        QVERIFY(injector.key(17, false));
        QVERIFY(!injector.controlHeld());

        // Once the share's session is gone, nothing more is sent.
        capture.abandonPrepared();
        QVERIFY(!PortalDesktop::active());
        QCOMPARE(injector.refusal(), PortalInputInjector::kNotAllowed);
        QVERIFY(!injector.moveTo(QPoint(200, 200)));
        QVERIFY(!injector.key('B', true));
    }

    void keyboardNotGranted()
    {
        // Of the two devices asked for, only the one with value 2 is granted. The share still
        // succeeds, but the injector refuses altogether.
        script([](FakeScreenCastPortal &p) { p.devices = 2; });
        PortalScreenCapture capture(m_app);
        QCOMPARE(QCoro::waitFor(capture.prepare(portalPlan())), QString());
        PortalInputInjector injector(m_app);
        QCOMPARE(injector.refusal(), PortalInputInjector::kNotAllowed);
        QVERIFY(!injector.key('A', true));
    }

    void closedByTheDesktop()
    {
        PortalDesktop desktop(m_app);
        // -1 marks that no answer has come yet, so a reported None can be told from silence.
        int told = -1;
        desktop.open({}, [&](PortalDesktop::Failure f, const QString &) { told = int(f); });
        QTRY_COMPARE(told, int(PortalDesktop::Failure::None));
        QVERIFY(desktop.isOpen());
        int closed = 0;
        // Set only after the session is open, so it counts nothing from the opening.
        desktop.closed = [&] { ++closed; };
        script([](FakeScreenCastPortal &p) { p.closeSession(); });
        QTRY_COMPARE(closed, 1);
        QVERIFY(!desktop.isOpen());
        QVERIFY(!PortalDesktop::active());
        // With the session gone, input on the object itself is refused too.
        QVERIFY(!desktop.pointerButton(0x110, true));
    }

    void noPipeWireRemote()
    {
        // The fake turns the negative descriptor into an error reply, after the user has already
        // granted the share.
        script([](FakeScreenCastPortal &p) { p.pipewireFd = [] { return -1; }; });
        PortalScreenCapture capture(m_app);
        QVERIFY(QCoro::waitFor(capture.prepare(portalPlan())).contains("PipeWire"));
        // A share that fails this late must still close the session it opened.
        QVERIFY(calls().endsWith(QStringLiteral("Session.Close")));
    }

    void picturesThroughPipeWire()
    {
        PrivatePipeWire pipewire;
        QString why;
        QVERIFY2(pipewire.start(m_bus.address(), &why), qPrintable(why));
        QVERIFY2(pipewire.offerSource(QSize(640, 360), &why), qPrintable(why));
        uint node = 0;
        // The node shows up in the daemon's list some time after the pipeline starts, so its id is
        // polled; 0 means not yet.
        QTRY_VERIFY_WITH_TIMEOUT((node = pipewire.sourceNode()) != 0, 15000);
        // The portal now names the real node and its size, and hands out live connections to the
        // private daemon.
        script([&](FakeScreenCastPortal &p) {
            p.node = node;
            p.position = QPoint();
            p.size = QSize(640, 360);
            p.pipewireFd = [&pipewire] { return pipewire.connect(); };
        });
        PortalScreenCapture capture(m_app);
        QCOMPARE(QCoro::waitFor(capture.prepare(portalPlan())), QString());
        auto track = tandro::room::LocalVideoTrack::createBufferTrack(
            tandro::room::LocalVideoTrack::screenShareTrackName(), tandro::room::TrackSource::ScreenShareVideo,
            {1920, 1080}, 15);
        Frames frames;
        // The sink lives on the stack, so it has to be removed from the track before this function
        // ends.
        track->addSink(&frames);
        QList<ScreenCapture::Ended> ended;
        auto stream = capture.start(portalPlan(), track, [&](ScreenCapture::Ended e) { ended.append(e); });
        QVERIFY2(stream.has_value(), qPrintable(stream ? QString() : stream.error()));
        // More than one picture is awaited, which shows that the stream keeps running after its
        // first frame.
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, 15000);
        // The track is made for 1920x1080, yet the smaller picture keeps its own size.
        QCOMPARE(frames.size(), QSize(640, 360));
        QVERIFY((*stream)->hasFrame());

        // The desktop's Stop ends the share once, as the system's stop.
        script([](FakeScreenCastPortal &p) { p.closeSession(); });
        // The whole list is compared, so an end reported with another reason, or twice by then,
        // does not match.
        QTRY_COMPARE(ended, QList<ScreenCapture::Ended>{ScreenCapture::Ended::SystemStopped});
        (*stream)->stop();
        // Read after stop(), so the comparison below fails if a picture still arrives between the
        // stop and the sink's removal.
        const int after = frames.count();
        track->removeSink(&frames);
        QCOMPARE(frames.count(), after);
        QVERIFY(!PortalDesktop::active());
        pipewire.stop();
    }
};

TANDRO_QTEST_MAIN(TestPortalCapture)
#include "tst_portal_capture.moc"
