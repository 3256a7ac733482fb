// The host mutes a student, one or all at once, on the LiveKit room client and tandro-room joined
// through the stand-in service: the student's own microphone goes off (its publication muted, its
// Audio state off, the notice shown), the host's view of the student agrees, and the host hears
// nothing of the student until the student unmutes.
#include "FakeMediaMain.h"
#include "LiveRoomWorld.h"
#include "SettingsStore.h"

#include "LocalTrackPublication.h"
#include "MediaHooks.h"
#include "RemoteAudioTrack.h"
#include "RemoteParticipant.h"
#include "RemoteTrackPublication.h"
#include "TestEnv.h"

#include <QGuiApplication>
#include <QTest>

using namespace tandro::room;

namespace {

MeetingJoin joinAs(bool host)
{
    MeetingJoin join = openMeetingJoin(host ? QStringLiteral("Teacher") : QStringLiteral("Student"), host);
    join.micOn = true;
    return join;
}

std::unique_ptr<MeetingSession> seat(MeetingWorld &world, bool host)
{
    return world.ownDevicesSession(joinAs(host));
}

std::shared_ptr<TrackPublication> ownMicrophone(MeetingSession &s)
{
    return s.room()->localParticipant().firstPublication(TrackSource::Microphone);
}

std::optional<MtPersonRow> rowOf(const MeetingSession &s, const QString &identity)
{
    for (const MtPersonRow &r : s.features()->hostTools->partRows())
        if (r.identity == identity)
            return r;
    return std::nullopt;
}

std::optional<MtPersonRow> ownRow(const MeetingSession &s)
{
    for (const MtPersonRow &r : s.features()->hostTools->partRows())
        if (r.isMe)
            return r;
    return std::nullopt;
}

const QString kNotice = QStringLiteral("The host muted your audio");

} // namespace

class TstMeetingHostMute : public QObject
{
    Q_OBJECT

private slots:
    void hostMuteTurnsTheStudentsMicrophoneOff_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("one student, from the row") << false;
        QTest::newRow("mute all, self-unmute allowed") << true;
    }

    void hostMuteTurnsTheStudentsMicrophoneOff()
    {
        QFETCH(bool, all);
        LiveWorld live;
        QVERIFY(live.start());
        MeetingWorld &world = live.world;

        // The student comes straight in.
        auto host = hostWithOpenDoor(world, joinAs(true), [](MeetingSession &s) {
            return connected(s) && s.features()->localMedia->micOn() && !s.features()->localMedia->busyAv();
        });
        QVERIFY(host);
        auto student = seat(world, false);
        student->start();
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         return connected(*student) && student->features()->localMedia->micOn() &&
                                !student->features()->localMedia->busyAv();
                     },
                     20000),
                 qPrintable(QStringLiteral("connected %1, microphone %2, busy %3, phase %4")
                                .arg(connected(*student))
                                .arg(student->features()->localMedia->micOn())
                                .arg(student->features()->localMedia->busyAv())
                                .arg(int(student->mtPhase().kind))));
        const QString id = student->room()->localParticipant().identity();

        // The host hears the student.
        DecodedBlocks heard;
        const auto pub = hearMicrophone(*host, id, heard);
        QVERIFY(pub);

        // Signed in again as the teacher: the host's calls go out with the teacher's session.
        QVERIFY(!world.signInTeacher().isEmpty());
        if (all) {
            host->features()->hostTools->askMuteAll();
            QVERIFY(host->features()->dialogs->dialog() &&
                    host->features()->dialogs->dialog()->is(MtDialog::Plain::MuteAll));
            host->features()->dialogs->primaryShown(true, QString());
        } else {
            host->features()->hostTools->hostPost(QStringLiteral("participants/") + id + QStringLiteral("/mute"),
                                                  {{QStringLiteral("audio"), true}});
        }

        // The student's side: its own publication muted, its Audio state off, the notice shown.
        QVERIFY2(TestEnv::waitFor([&] { return !student->features()->localMedia->micOn(); }, 15000),
                 "the student's microphone stayed on");
        QVERIFY(ownMicrophone(*student) && ownMicrophone(*student)->isMuted());
        QVERIFY(!student->room()->localParticipant().isMicrophoneEnabled());
        QCOMPARE(student->cards()->noticeText(), kNotice);
        // Its own row in the participants list agrees with its button.
        QVERIFY(TestEnv::waitFor([&] { return ownRow(*student) && !ownRow(*student)->micOn; }, 5000));
        // The host's side: the room says the student is muted, and the host's list (from the
        // service, with the panel open) agrees.
        QVERIFY(TestEnv::waitFor([&] { return pub->isMuted(); }, 10000));
        host->features()->hostTools->toggleParticipantsPanel();
        QVERIFY(TestEnv::waitFor([&] { return rowOf(*host, id) && !rowOf(*host, id)->micOn; }, 10000));
        // And hears nothing of the student (blocks already on their way may still land).
        QVERIFY(TestEnv::waitStill([&] { return qint64(heard.count.load()); }, 300));
        const int held = heard.count;
        QTest::qWait(1500); // and nothing more arrives in a span
        QCOMPARE(heard.count.load(), held);
        // The host itself is not muted by either.
        QVERIFY(host->features()->localMedia->micOn());

        // The student may unmute: the microphone comes back at the host.
        student->features()->localMedia->toggleMic();
        QVERIFY(TestEnv::waitFor(
            [&] { return student->features()->localMedia->micOn() && !student->features()->localMedia->busyAv(); },
            15000));
        QVERIFY(!ownMicrophone(*student)->isMuted());
        QVERIFY(TestEnv::waitFor([&] { return !pub->isMuted(); }, 10000));
        QVERIFY2(TestEnv::waitFor([&] { return heard.count > held + 50; }, 15000),
                 "the student's microphone did not come back at the host");

        pub->audioTrack()->removeRenderer(&heard);
        student.reset();
        host.reset();
        MeetingWorld::signOut();
    }
};

int main(int argc, char *argv[])
{
    return runWithFakeMedia<TstMeetingHostMute>(argc, argv);
}
#include "tst_meeting_host_mute.moc"
