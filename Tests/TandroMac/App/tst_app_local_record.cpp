// Recording a meeting on this computer through the app's own wiring, on a private X server: the
// host of a two-party meeting on tandro-room and the stand-in service records from the meeting's
// record control while the guest joins and leaves, stops, and the finished file plays with its
// streams and is listed by the Recordings page's local pane.
#include "AppMeeting.h"
#include "MeetingWindowBehaviour.h"
#include "LiveRoomWorld.h"
#include "SettingsStore.h"
#include "UiDriver.h"

#include "LocalParticipant.h"
#include "LogTail.h"
#include "MtRecord.h"
#include "RcDiscover.h"
#include "PgRecLocal.h"
#include "PgWbMeeting.h"
#include "RcAdminLock.h"
#include "RcConvertModel.h"
#include "RcConvertWindow.h"
#include "RcFolders.h"
#include "RcLibrary.h"
#include "RcLocalRecorder.h"
#include "RcMeetingHook.h"
#include "RcPillHost.h"
#include "RcRegistry.h"
#include "ScShareState.h"
#include "RcTap.h"
#include "RemoteParticipant.h"
#include "ShAppRooms.h"
#include "ShAppWiring.h"
#include "MeetingDialogs.h"
#include "MtMeetingMaker.h"
#include "ShAreaLinks.h"
#include "MtMeetingWindows.h"
#include "ShLive.h"
#include "StRecording.h"
#include "TestEnv.h"
#include "Workspace.h"
#include "XvfbMain.h"
#include "fake/FakeWorkspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTest>

namespace {

std::unique_ptr<MeetingSession> seat(MeetingWorld &world, bool host)
{
    MeetingJoin join = openMeetingJoin(host ? QStringLiteral("Teacher") : QStringLiteral("Guest"), host,
                                       QStringLiteral("Physics: waves"));
    join.camOn = host;
    return world.ownDevicesSession(join);
}

// The hook the app's wiring installed.
RcMeetingHook &appHook()
{
    return dynamic_cast<RcMeetingHook &>(*MtRecord::hook());
}

QString lastLines(const LogTail &log)
{
    const QStringList lines = log.lines();
    return lines.mid(std::max<qsizetype>(0, lines.size() - 8)).join(u'\n');
}

// Runs the event loop for a while, noting every scene the tap hands to the composer.
void watchScenes(RcLocalRecorder &r, int ms, QSet<QString> &seen)
{
    QElapsedTimer t;
    t.start();
    TestEnv::waitFor(
        [&] {
            if (r.tap())
                seen.insert(r.tap()->lastScene());
            return t.elapsed() >= ms;
        },
        ms + 1000);
}

// The stand-in service and tandro-room with the app's wiring, and a host in the meeting.
struct HostInMeeting : AppRoomsWorld
{
    std::unique_ptr<MeetingSession> host;

    bool start()
    {
        if (!AppRoomsWorld::start())
            return false;
        ShAppWiring::install();
        host = seat(world, true);
        MeetingWindowBehaviour::install(*host);
        host->start();
        return TestEnv::waitFor([&] { return connected(*host) && host->features()->localMedia->camOn(); }, 20000);
    }
};

} // namespace

class TstAppLocalRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Workspace::install(std::make_unique<FakeWorkspace>()); }

    // The host records from the meeting window's More menu, as a person does; the other seats
    // are told through the room and show the notice and the recording mark, also one that
    // comes in later; the file goes to the folder the Recording settings show, and once the
    // meeting is over the local recordings list holds it.
    void recordFromTheMoreMenu()
    {
        LogTail log;
        AppRoomsWorld app;
        QVERIFY(app.start());
        MeetingWorld &world = app.world;
        ShAppWiring::install();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        MtMeetingMaker maker(appHubs(), *app.rooms, ScShareHubs::process(), nullptr, &world.clock, nullptr,
                             &ShAreaLinks::meetingLink());
        MtMeetingWindows windows(maker, &engine);
        ShLive::shared().setWindows(&windows);
        ShLive::shared().start();
        auto unwire = qScopeGuard([] {
            AppState::shared().setRoute(AppRoute::home());
            TestEnv::waitFor([] { return !ShLive::shared().live(); }, 10000);
            ShLive::shared().setWindows(nullptr);
        });

        MeetingJoin join;
        join.id = MeetingId::parse(kOpenMeeting);
        join.title = QStringLiteral("Year 9 Physics");
        join.displayName = QStringLiteral("Teacher");
        join.asHost = true;
        AppState::shared().setRoute(AppRoute::meeting(join));
        MeetingSession *host = nullptr;
        QVERIFY(TestEnv::waitFor([&] { return (host = MeetingSession::current()) && host->inRoom() && connected(*host); },
                                 20000));
        // A guest in the room before the recording starts, on its own seat with its own top bar.
        auto guest = MeetingWorld::startSignedOut([&] { return seat(world, false); });
        QVERIFY2(TestEnv::waitFor([&] { return connected(*guest) && host->room()->remoteParticipants().size() == 1; },
                                  20000),
                 qPrintable(lastLines(log)));
        // The guest's top bar in a room of its own that takes the bar's anchors.
        const QString barQml = QDir::homePath() + "/guest-bar.qml";
        {
            QFile f(barQml);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("import QtQuick\nimport Tandro.Meeting.Views\n"
                    "Item { id: room; required property var session; function setAnchor(name, rect) {}\n"
                    "  MtTopBar { width: room.width; session: room.session; room: room } }\n");
        }
        QQuickView guestBar;
        guestBar.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        guestBar.setInitialProperties({{"session", QVariant::fromValue(guest.get())}});
        guestBar.setResizeMode(QQuickView::SizeRootObjectToView);
        guestBar.setSource(QUrl::fromLocalFile(barQml));
        QVERIFY2(guestBar.rootObject(), qPrintable(guestBar.errors().isEmpty() ? QString() : guestBar.errors()[0].toString()));
        // Beside the meeting window, never taking the keyboard from it.
        guestBar.setFlags(guestBar.flags() | Qt::WindowDoesNotAcceptFocus);
        guestBar.setGeometry(0, 660, 1000, 52);
        guestBar.show();
        UiDriver ui;
        QQuickItem *mark = ui.find(QStringLiteral("recordingMark"), guestBar.rootObject());
        QVERIFY(mark);
        QVERIFY(!mark->isVisible());

        // More ▸ Record ▸ Record on this computer.
        QWindow *meetingWindow = ShLive::shared().window();
        QVERIFY(meetingWindow);
        meetingWindow->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(meetingWindow));
        UI_CLICK(ui, QStringLiteral("tool:more"));
        UI_CLICK(ui, QStringLiteral("moreTile:Record"));
        QQuickItem *startRow = ui.reachable(QStringLiteral("menuRow:Record on this computer"));
        const QString before = startRow ? ShItemReach::of(startRow).describe("start row") : QString();
        UI_CLICK(ui, QStringLiteral("menuRow:Record on this computer"));
        QTRY_VERIFY2(
            host->features()->recorder->localRecording(),
            qPrintable(
                host->features()->dialogs->property("menu").toString() + u'\n' + before + u'\n' +
                (ui.find(QStringLiteral("menuRow:Record on this computer"))
                     ? ShItemReach::of(ui.find(QStringLiteral("menuRow:Record on this computer"))).describe("now")
                     : QString("gone")) +
                u'\n' + host->cards()->noticeText() + u'\n' + lastLines(log)));
        RcLocalRecorder *rec = appHook().activeRecorder();
        QVERIFY(rec && rec->isRecording());
        const QString dir = rec->dir();
        // Where Settings > Recording says recordings go.
        QCOMPARE(QFileInfo(dir).absolutePath(), QFileInfo(StRecording::shared().folder()).absoluteFilePath());
        QVERIFY(StRecording::shared().folder().startsWith(QDir::homePath() + "/Documents/"));

        // The guest is told, and its top bar shows the mark.
        QTRY_VERIFY(guest->features()->recorder->othersRecording());
        const QString teacher = host->room()->localParticipant().name();
        QCOMPARE(guest->cards()->noticeText(), MeetingRecording::peerNotice(teacher, true));
        QVERIFY(guest->cards()->noticeText().startsWith(teacher + " is recording"));
        QTRY_VERIFY(mark->isVisible());
        QVERIFY(mark->property("tip").toString().startsWith(teacher + " is recording this meeting"));

        // The host shares a new whiteboard: the recorded picture shows it, with the speaker.
        UI_CLICK(ui, QStringLiteral("caret:share"));
        QVERIFY(ui.reachable(QStringLiteral("menuRow:Share whiteboard")));
        UI_CLICK(ui, QStringLiteral("menuRow:Share whiteboard"));
        QVERIFY(ui.reachable(QStringLiteral("wbPick:New whiteboard")));
        UI_CLICK(ui, QStringLiteral("wbPick:New whiteboard"));
        QVERIFY(TestEnv::waitFor([&] { return PgWbMeeting::shared().active(); }, 10000));
        QSet<QString> sharing;
        watchScenes(*rec, 1500, sharing);
        QVERIFY2(std::any_of(sharing.begin(), sharing.end(), [](const QString &s) { return s.startsWith("board "); }),
                 qPrintable(QStringList(sharing.values()).join(", ")));

        // A seat that comes in while it records is told too.
        MeetingJoin lateJoin;
        lateJoin.id = MeetingId::parse(kOpenMeeting);
        lateJoin.displayName = QStringLiteral("Ravi");
        lateJoin.camOn = true;
        lateJoin.micOn = true;
        auto late = MeetingWorld::startSignedOut([&] { return world.ownDevicesSession(lateJoin); });
        QVERIFY(TestEnv::waitFor([&] { return connected(*late) && late->inRoom(); }, 20000));
        QVERIFY2(TestEnv::waitFor([&] { return late->features()->recorder->othersRecording(); }, 10000),
                 qPrintable(lastLines(log)));
        QCOMPARE(late->cards()->noticeText(), MeetingRecording::peerNotice(teacher, true));
        // It talks with its camera on while the host is silent: the picture turns to it.
        const QString lateName = late->room()->localParticipant().name();
        QSet<QString> talking;
        QVERIFY(TestEnv::waitFor(
            [&] {
                watchScenes(*rec, 200, talking);
                return std::any_of(talking.begin(), talking.end(),
                                   [&](const QString &t) { return t.endsWith(u' ' + lateName); });
            },
            15000));

        // More ▸ Recording ▸ Stop recording: the guests' marks go.
        UI_CLICK(ui, QStringLiteral("tool:more"));
        UI_CLICK(ui, QStringLiteral("moreTile:Recording"));
        QQuickItem *stopRow = ui.reachable(QStringLiteral("menuRow:Stop recording"));
        const QString atStop = stopRow ? ShItemReach::of(stopRow).describe("stop row") : QString();
        UI_CLICK(ui, QStringLiteral("menuRow:Stop recording"));
        QTRY_VERIFY2(!host->features()->recorder->localRecording(),
                     qPrintable("menu=" + host->features()->dialogs->property("menu").toString() + u'\n' + atStop +
                                u'\n' + host->features()->dialogs->dialogView().title + u'\n' + lastLines(log)));
        QTRY_VERIFY(!guest->features()->recorder->othersRecording());
        QTRY_VERIFY(!mark->isVisible());
        QCOMPARE(guest->cards()->noticeText(), MeetingRecording::peerNotice(teacher, false));
        QTRY_VERIFY(!late->features()->recorder->othersRecording());

        // The Recordings page's local list, open while the meeting ends, shows the converted file.
        QQuickView pane;
        pane.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        pane.setResizeMode(QQuickView::SizeRootObjectToView);
        pane.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Record/qml/PgRecLocalPane.qml")));
        QVERIFY(pane.rootObject());
        pane.setFlags(pane.flags() | Qt::WindowDoesNotAcceptFocus);
        pane.resize(900, 500);
        pane.show();
        QQuickItem *where = ui.find(QStringLiteral("localRecFolder"), pane.rootObject());
        QVERIFY(where);
        QVERIFY(where->property("text").toString().endsWith(StRecording::shared().folder()));
        const QString rowName = QStringLiteral("localRec:") + RcLibrary::meetingName(dir);
        QVERIFY2(ui.reachable(rowName, 10000, pane.rootObject()), qPrintable(ui.error()));
        // The meeting ends for everyone; the guest's bar goes with its seat.
        guestBar.setSource(QUrl());
        guest.reset();
        late.reset();
        AppState::shared().setRoute(AppRoute::home());
        QVERIFY(TestEnv::waitFor([&] { return QFile::exists(dir + "/video1.mp4"); }, 30000));
        QTRY_VERIFY(ui.find(rowName, pane.rootObject()) &&
                    ui.find(rowName, pane.rootObject())->property("playable").toBool());
    }

    // Too little room to start: a notice and no folder; a drive that fills while recording:
    // the recording stops with a notice and what was written plays.
    void fullDrive()
    {
        HostInMeeting m;
        QVERIFY(m.start());
        qint64 free = 400ll << 20;
        RcLocalRecorder::freeSpaceOf = [&](const QString &) {
            return std::optional<qint64>(free);
        };
        auto unhook = qScopeGuard([] { RcLocalRecorder::freeSpaceOf = {}; });
        const QStringList before =
            QDir(RcFolders::folder(SettingsStore::shared())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        m.host->features()->recorder->recToggleLocal();
        QVERIFY(!m.host->features()->recorder->localRecording());
        QCOMPARE(m.host->features()->dialogs->dialogView().title, QStringLiteral("Unable to record"));
        QCOMPARE(QDir(RcFolders::folder(SettingsStore::shared())).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
        m.host->features()->dialogs->dialogCloseIfNote();

        free = 600ll << 20;
        m.host->features()->recorder->recToggleLocal();
        RcLocalRecorder *rec = appHook().activeRecorder();
        QVERIFY(rec && rec->isRecording());
        const QString dir = rec->dir();
        QTest::qWait(2500); // a span of recording: the file's length is what is judged below
        free = 100ll << 20;
        for (int i = 0; i < 5 && rec->isRecording(); ++i)
            rec->watchTick();
        QVERIFY(!rec->isRecording());
        m.world.clock.advance(1000); // the meeting's once-a-second look at the recorder
        QVERIFY(!m.host->features()->recorder->localRecording());
        QCOMPARE(m.host->features()->dialogs->dialogView().title, QStringLiteral("Recording stopped"));
        const RcDiscovered d = rcDiscover(dir + "/tandro_0.tdxrec");
        QVERIFY(d.ok && d.h264 && d.aac);
        QVERIFY(d.seconds > 1.0);
        // The meeting ends and what was kept is converted.
        m.host.reset();
        QVERIFY(saysWhereAndCloses(dir));
        QVERIFY(QFile::exists(dir + "/video1.mp4"));
    }

    // After a meeting the conversion ends saying which folder holds the file; OK closes it (and
    // those an earlier meeting of this process left saying so).
    static bool saysWhereAndCloses(const QString &dir)
    {
        const auto says = [&] {
            for (RcConvertModel *m : RcConvertWindow::openModels())
                if (m->message().contains(dir))
                    return true;
            return false;
        };
        if (!TestEnv::waitFor(says, 30000)) {
            for (RcConvertModel *m : RcConvertWindow::openModels())
                qWarning("conversion window: %s / %s", qPrintable(m->head()), qPrintable(m->message()));
            return false;
        }
        for (RcConvertModel *m : RcConvertWindow::openModels())
            if (!m->message().isEmpty() && m->onClose)
                m->onClose();
        return TestEnv::waitFor([] { return RcConvertWindow::openModels().isEmpty(); }, 10000);
    }

    void hostRecordsTwoPartyMeeting()
    {
        FakeWorkspace *opened = TestEnv::installFake<FakeWorkspace>();
        LogTail log;
        HostInMeeting m;
        QVERIFY2(m.start(), qPrintable(lastLines(log)));
        QVERIFY(MtRecord::hook());
        MeetingWorld &world = m.world;
        std::unique_ptr<MeetingSession> &host = m.host;
        QVERIFY(host->isHost());

        // The stage's pill shows only while this meeting's recorder records.
        RcPillHost pill;
        pill.setRegistry(&RcRegistry::shared());
        pill.setSession(host.get());
        QVERIFY(!pill.shown());

        // The record control's menu offers recording on this computer, and starts it.
        QVERIFY(host->features()->recorder->recordMenuRows().size() >= 1);
        host->features()->recorder->recToggleLocal();
        QVERIFY(pill.shown());
        QVERIFY(host->features()->recorder->localRecording());
        auto *rec = appHook().activeRecorder();
        QVERIFY(rec && rec->isRecording());
        const QString dir = rec->dir();
        QVERIFY(QFileInfo(dir).isDir());
        QVERIFY2(QFileInfo(dir).fileName().endsWith(u' ' + QString(host->topic()).remove(u':')), qPrintable(dir));
        QVERIFY(QFile::exists(dir + "/recording.txt"));
        QElapsedTimer recorded;
        recorded.start();

        QSet<QString> alone, together, after;
        watchScenes(*rec, 2000, alone);

        // The account admin locks the recording on; the next meeting window starts unlocked.
        host->features()->recorder->postAdminLock(true);
        QVERIFY(RcAdminLock::on() && rec->adminLocked());

        // A guest joins mid-recording, stays a while and leaves.
        MeetingWorld::signOut();
        auto guest = seat(world, false);
        QVERIFY(!RcAdminLock::on() && !rec->adminLocked());
        MeetingWindowBehaviour::install(*guest);
        guest->start();
        QVERIFY2(TestEnv::waitFor([&] { return connected(*guest) && host->room()->remoteParticipants().size() == 1; },
                                  20000),
                 qPrintable(lastLines(log)));
        const QString guestName = guest->room()->localParticipant().name();
        watchScenes(*rec, 2500, together);
        guest.reset();
        QVERIFY(TestEnv::waitFor([&] { return host->room()->remoteParticipants().empty(); }, 20000));
        QSet<QString> leaving; // the ticks that still held the guest's last frame
        watchScenes(*rec, 300, leaving);
        watchScenes(*rec, 2000, after);

        // Starting again while it records changes nothing: the same recorder, the same folder.
        const int owned = appHook().ownedCount();
        MtRecord::hook()->start(host->features()->dataChannel, host->topic());
        QCOMPARE(appHook().activeRecorder(), rec);
        QCOMPARE(appHook().ownedCount(), owned);
        QCOMPARE(rec->dir(), dir);

        // A share about to start opens the floating pill, kept out of the shared picture; while
        // sharing the stage's pill hides, and when the share ends the panel goes.
        ScShareState &share = ScShareState::shared();
        share.runWillStart();
        QVERIFY(rec->sharePillOpen());
        QCOMPARE(share.helperWindowIds().size(), 1);
        share.setSharing(true);
        QVERIFY(!pill.shown());
        QTest::qWait(0); // the posted work runs, and the pill stays
        QVERIFY(rec->sharePillOpen());
        share.setSharing(false);
        QVERIFY(TestEnv::waitFor([&] { return !rec->sharePillOpen(); }));
        QVERIFY(share.helperWindowIds().isEmpty());
        QVERIFY(pill.shown());

        // The pill pauses and resumes too.
        QCOMPARE(pill.recorder(), rec);
        pill.recorder()->togglePause();
        QVERIFY(rec->isPaused());
        pill.recorder()->togglePause();
        QVERIFY(!rec->isPaused());

        // Ten seconds of recording at least before the host stops it.
        QVERIFY(TestEnv::waitFor([&] { return recorded.elapsed() >= 10000; }, 15000));
        host->features()->recorder->recToggleLocal();
        const double seconds = recorded.elapsed() / 1000.0;
        QVERIFY(!pill.shown());
        QVERIFY(!host->features()->recorder->localRecording());
        QVERIFY(!rec->isRecording());
        QCOMPARE(rec->pending(), QStringList{dir + "/tandro_0.tdxrec"});
        QVERIFY(!QFile::exists(dir + "/tandro_0.mp4"));

        // Alone the host's camera is shown; the guest without a camera shows as a card while
        // there, and once gone the picture falls back to the host.
        const QString hostCamera = "camera " + host->room()->localParticipant().name();
        QVERIFY2(alone.contains(hostCamera), qPrintable(QStringList(alone.values()).join(", ")));
        QVERIFY2(together.contains("card " + guestName), qPrintable(QStringList(together.values()).join(", ")));
        QVERIFY2(after.contains(hostCamera) && !after.contains("card " + guestName),
                 qPrintable(QStringList(after.values()).join(", ")));

        const RcDiscovered d = rcDiscover(dir + "/tandro_0.tdxrec");
        QVERIFY(d.ok);
        QVERIFY(d.h264);
        QVERIFY(d.aac);
        QCOMPARE(d.width, 1280);
        QCOMPARE(d.height, 720);
        QVERIFY2(std::abs(d.seconds - seconds) < 1.5,
                 qPrintable(QStringLiteral("%1 of %2").arg(d.seconds).arg(seconds)));

        // The meeting ends: its recording is converted, and the window says where it is, opening
        // nothing nobody asked for.
        host.reset();
        QVERIFY(saysWhereAndCloses(dir));
        QVERIFY(!opened->opened.contains(QUrl::fromLocalFile(dir)));
        QVERIFY(!QFile::exists(dir + "/tandro_0.tdxrec"));
        const RcDiscovered video = rcDiscover(dir + "/video1.mp4");
        QVERIFY(video.ok && video.h264 && video.aac);
        QVERIFY(std::abs(video.seconds - d.seconds) < 0.2);
        QVERIFY(rcDiscover(dir + "/audio_only.m4a").aac);

        // The Recordings page's local pane lists the meeting's files, playable.
        PgRecLocalModel pane;
        pane.setLibrary(&RcLibrary::shared());
        pane.reload();
        auto listed = [&] {
            for (int i = 0; i < pane.rowCount(); ++i) {
                const QModelIndex at = pane.index(i);
                if (pane.data(at, PgRecLocalModel::IdRole).toString().contains(QFileInfo(dir).fileName()))
                    return pane.data(at, PgRecLocalModel::PlayableRole).toBool();
            }
            return false;
        };
        QTRY_VERIFY(listed());
    }
};

int main(int argc, char *argv[])
{
    // Generated camera and tone instead of the machine's devices.
    qputenv("TANDRO_FAKE_MEDIA", "1");
    return runOnXvfb<TstAppLocalRecord>(argc, argv);
}
#include "tst_app_local_record.moc"
