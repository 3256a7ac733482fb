// A student in the app's meeting window is muted by the host (one student, or all), on the LiveKit
// room client and tandro-room with the stand-in service: the window shows the notice and the
// Audio button turned off, and the student's own click on it brings the microphone back to the
// host.
#include "AppMeeting.h"
#include "FakeMediaMain.h"
#include "UiDriver.h"

#include "MediaHooks.h"
#include "RemoteAudioTrack.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

using namespace tandro::room;

class TestAppHostMute : public QObject
{
    Q_OBJECT

private slots:
    void theMutedStudentSeesItAndUnmutes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("one student") << QStringLiteral("participants/%1/mute");
        QTest::newRow("mute all") << QStringLiteral("mute-all");
    }

    void theMutedStudentSeesItAndUnmutes()
    {
        QFETCH(QString, action);
        AppMeeting app;
        QVERIFY(app.start());
        app.openWindows(&app.world.audio);

        // The teacher hosts from a second seat, the waiting room off so the student comes in.
        QVERIFY(!app.world.signInTeacher().isEmpty());
        auto host = app.world.session(kOpenMeeting, true, {}, QStringLiteral("Teacher"));
        host->start();
        QVERIFY(TestEnv::waitFor([&] { return connected(*host) && host->inRoom(); }, 20000));
        if (ServiceMeetingJoin::settingsFor(app.world.shell.service(), kOpenMeeting).waitingRoom)
            host->features()->hostTools->toggleWaitingRoom();
        QVERIFY(TestEnv::waitFor(
            [&] { return !ServiceMeetingJoin::settingsFor(app.world.shell.service(), kOpenMeeting).waitingRoom; },
            10000));

        // The student opens the meeting in the app, microphone on.
        MeetingWorld::signOut();
        MeetingJoin join;
        join.id = MeetingId::parse(kOpenMeeting);
        join.title = QStringLiteral("Test class");
        join.displayName = QStringLiteral("Student");
        join.micOn = true;
        MeetingSession *student = AppMeeting::opens(join);
        QVERIFY(student);
        QVERIFY(TestEnv::waitFor(
            [&] { return student->inRoom() && connected(*student) && student->features()->localMedia->micOn(); },
            20000));
        const QString id = student->room()->localParticipant().identity();
        UiDriver ui;
        QQuickItem *audio = ui.reachable(QStringLiteral("tool:audio"));
        QVERIFY2(audio, qPrintable(ui.error()));
        QCOMPARE(audio->property("tip").toString(), QStringLiteral("Mute my audio"));

        DecodedBlocks heard;
        const auto pub = hearMicrophone(*host, id, heard);
        QVERIFY(pub);

        // The host's call, as the host's app makes it.
        QCOMPARE(app.world.hostCall(QStringLiteral("/meetings/") + kOpenMeeting + QStringLiteral("/host/") +
                                    (action.contains(QLatin1String("%1")) ? action.arg(id) : action)),
                 200);

        // The student's window: the notice, and the Audio button off.
        QQuickItem *notice = ui.reachable(QStringLiteral("noticeText"), 15000);
        QVERIFY2(notice, qPrintable(ui.error()));
        QCOMPARE(notice->property("text").toString(), QStringLiteral("The host muted your audio"));
        QTRY_COMPARE(audio->property("tip").toString(), QStringLiteral("Unmute my audio"));
        QVERIFY(!student->room()->localParticipant().isMicrophoneEnabled());
        // The host hears nothing more of the student (blocks already on their way may land).
        QVERIFY(TestEnv::waitFor([&] { return pub->isMuted(); }, 10000));
        QVERIFY(TestEnv::waitStill([&] { return qint64(heard.count.load()); }, 300));
        const int held = heard.count;
        QTest::qWait(1500); // and nothing more arrives in a span
        QCOMPARE(heard.count.load(), held);

        // The student turns the microphone back on with the button.
        UI_CLICK(ui, QStringLiteral("tool:audio"));
        QTRY_COMPARE_WITH_TIMEOUT(audio->property("tip").toString(), QStringLiteral("Mute my audio"), 10000);
        QVERIFY2(TestEnv::waitFor([&] { return heard.count > held + 50; }, 15000),
                 "the student's microphone did not come back at the host");

        pub->audioTrack()->removeRenderer(&heard);
        QVERIFY(AppMeeting::leave());
        host.reset();
    }
};

int main(int argc, char *argv[])
{
    return runWithFakeMedia<TestAppHostMute>(argc, argv);
}
#include "tst_app_host_mute.moc"
