// A class as a teacher and a student hold it: two copies of the app on two displays, each used
// with the pointer and the keyboard, meeting through the stand-in service and tandro-room.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTest>

#include <algorithm>
#include <memory>

using SeatClass::kWaitForHost;

class TestSeatsClassroom : public SeatClassTest
{
    Q_OBJECT


    // The student's row in the teacher's participants list.
    QString studentRow()
    {
        for (const QString &row : m_teacher->names(QStringLiteral("part:"))) {
            if (!m_teacher->read(row, QStringLiteral("isMe")).toBool())
                return row;
        }
        return {};
    }

    // The student's audio packets that reach the teacher in two seconds, from the meeting's
    // statistics (a voice sends fifty a second).
    double teacherHears()
    {
        const auto packets = [this] {
            return m_teacher->stats().value(QStringLiteral("audioRecv")).toObject().value(QStringLiteral("packetsExpected")).toDouble();
        };
        const double before = packets();
        TestEnv::waitFor([] { return false; }, 2000);
        return packets() - before;
    }

    // The audio packets the student sends in two seconds.
    double studentSends()
    {
        const auto packets = [this] {
            return m_student->stats().value(QStringLiteral("audioSend")).toObject().value(QStringLiteral("packetsExpected")).toDouble();
        };
        const double before = packets();
        TestEnv::waitFor([] { return false; }, 2000);
        return packets() - before;
    }

    // The student's own Audio button, the notice and the teacher's list say the student is
    // muted, and the teacher receives no audio of theirs; the student's own click brings it back.
    void checkStudentMuted()
    {
        SEAT_DO(*m_student, waitValue(QStringLiteral("tool:audio"), QStringLiteral("tip"),
                                      [](const QJsonValue &v) { return v.toString() == QLatin1String("Unmute my audio"); }));
        SEAT_DO(*m_student, waitText(QStringLiteral("noticeText"), QStringLiteral("The host muted your audio")));
        const QString row = studentRow();
        QVERIFY(!row.isEmpty());
        SEAT_DO(*m_teacher, waitValue(row, QStringLiteral("micOn"), [](const QJsonValue &v) { return v == QJsonValue(false); }));
        // The statistics are sampled once a second: wait for a window that has seen none.
        QVERIFY2(TestEnv::waitFor([&] { return teacherHears() <= 2; }, 12000),
                 qPrintable(QStringLiteral("the teacher still receives %1 packets in 2 s of the student's audio").arg(teacherHears())));

        SEAT_DO(*m_student, click(QStringLiteral("tool:audio")));
        SEAT_DO(*m_student, waitValue(QStringLiteral("tool:audio"), QStringLiteral("tip"),
                                      [](const QJsonValue &v) { return v.toString() == QLatin1String("Mute my audio"); }));
        SEAT_DO(*m_teacher, waitValue(row, QStringLiteral("micOn"), [](const QJsonValue &v) { return v == QJsonValue(true); }));
        QVERIFY2(TestEnv::waitFor([&] { return teacherHears() > 40; }, 12000),
                 qPrintable(QStringLiteral("the teacher receives %1 packets in 2 s after the unmute (the student sent %2)")
                                .arg(teacherHears())
                                .arg(studentSends())));
    }

    bool teacherStartsClass() { return SeatClass::startClass(*m_teacher); }

private slots:
    // The student follows the class's link before the teacher is there and waits for them; the
    // teacher signs in, starts the class from the Meetings page and lets the student in from the
    // participants list. Each then sees the other in the list.
    void studentWaitsForTheTeacher()
    {
        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        QVERIFY2(SeatClass::joinByLink(*m_student, *m_world, QStringLiteral("Sam Student")), qPrintable(m_student->error()));
        SEAT_DO(*m_student, waitText(QStringLiteral("waitHeadline"), QString::fromLatin1(kWaitForHost)));
        QVERIFY(!m_student->shown(QStringLiteral("tool:audio")));

        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        SEAT_DO(*m_teacher, start(*m_world));
        QVERIFY2(SeatClass::signIn(*m_teacher, QString::fromLatin1(SeatClass::kTeacherEmail),
                                   QString::fromLatin1(SeatClass::kTeacherPassword)),
                 qPrintable(m_teacher->error()));
        QVERIFY2(teacherStartsClass(), qPrintable(m_teacher->error()));

        // Now the class's waiting room holds the student until the teacher lets them in.
        SEAT_DO(*m_student, waitValue(QStringLiteral("waitHeadline"), QStringLiteral("text"),
                                      [](const QJsonValue &v) { return v.toString() != QLatin1String(kWaitForHost); }));
        QVERIFY(!m_student->shown(QStringLiteral("tool:audio")));
        QString why;
        QVERIFY2(SeatClass::admitTheWaiting(*m_teacher, *m_student, &why), qPrintable(why));

        SEAT_DO(*m_teacher, waitText(QStringLiteral("partTitle"), QStringLiteral("Participants (2)")));
        SEAT_DO(*m_student, click(QStringLiteral("tool:participants")));
        SEAT_DO(*m_student, waitText(QStringLiteral("partTitle"), QStringLiteral("Participants (2)")));
    }

    // The teacher mutes the student from the student's row in the participants list.
    void teacherMutesOneStudent()
    {
        if (!inClass())
            QSKIP("the class did not start");
        // Heard before the mute, so that silence after it means something.
        QVERIFY2(TestEnv::waitFor([&] { return teacherHears() > 40; }, 15000),
                 qPrintable(QStringLiteral("the teacher receives %1 packets in 2 s from the student").arg(teacherHears())));
        const QString row = studentRow();
        QVERIFY(!row.isEmpty());
        SEAT_DO(*m_teacher, click(QStringLiteral("partMore"), 15000, row));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Mute")));
        checkStudentMuted();
    }

    // Mute all, confirmed in its dialog, mutes the student too.
    void teacherMutesEveryone()
    {
        if (!inClass())
            QSKIP("the class did not start");
        SEAT_DO(*m_teacher, click(QStringLiteral("muteAll")));
        SEAT_DO(*m_teacher, click(QStringLiteral("dialogPrimary")));
        checkStudentMuted();
    }

    // A reaction chosen from the React menu shows on the sender's stage and on the teacher's.
    void reactionShowsOnBothSeats()
    {
        if (!inClass())
            QSKIP("the class did not start");
        const QString thumbs = QString::fromUcs4(U"\U0001F44D");
        SEAT_DO(*m_student, click(QStringLiteral("tool:react")));
        SEAT_DO(*m_student, click(QStringLiteral("reaction:") + thumbs));
        // A chip is the emoji (in the sender's skin tone) and who sent it.
        const auto chipFrom = [&](Seat &seat, const QString &who) {
            return TestEnv::waitFor(
                [&] {
                    const QList<QJsonObject> chips = seat.list(QStringLiteral("chip"), {QStringLiteral("emoji"), QStringLiteral("text")});
                    return std::any_of(chips.begin(), chips.end(), [&](const QJsonObject &c) {
                        return c.value(QStringLiteral("emoji")).toString().startsWith(thumbs) &&
                               c.value(QStringLiteral("text")).toString() == who;
                    });
                },
                10000);
        };
        QVERIFY2(chipFrom(*m_student, QStringLiteral("You")), "the student's own stage shows no reaction");
        QVERIFY2(chipFrom(*m_teacher, QStringLiteral("Sam Student")), "the teacher's stage shows no reaction from the student");
    }

    // The teacher records from More; the student is told and sees the mark until it stops.
    void teacherRecordsAndTheStudentIsTold()
    {
        if (!inClass())
            QSKIP("the class did not start");
        QVERIFY(!m_student->shown(QStringLiteral("recordingMark")));
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Record")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Record on this computer")));
        SEAT_DO(*m_student, waitText(QStringLiteral("noticeText"), QStringLiteral("Daniel Okafor is recording this meeting.")));
        SEAT_DO(*m_student, waitShown(QStringLiteral("recordingMark")));

        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Recording")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Stop recording")));
        SEAT_DO(*m_student, waitText(QStringLiteral("noticeText"), QStringLiteral("Daniel Okafor stopped recording.")));
        SEAT_DO(*m_student, waitHidden(QStringLiteral("recordingMark")));
    }

    // The teacher leaves without ending: the class waits for the host again, and goes on once the
    // teacher starts it anew.
    void teacherLeavesAndComesBack()
    {
        if (!inClass())
            QSKIP("the class did not start");
        SEAT_DO(*m_teacher, click(QStringLiteral("toolEnd")));
        SEAT_DO(*m_teacher, click(QStringLiteral("endButton:Leave meeting")));
        SEAT_DO(*m_student, waitText(QStringLiteral("waitHeadline"), QString::fromLatin1(kWaitForHost)));
        // The left meeting's window is gone from the teacher's app, not only hidden: a hidden one
        // keeps its scene, its video and its render context.
        QJsonArray windows;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         windows = m_teacher->ask({{QStringLiteral("op"), QStringLiteral("memory")}})
                                       .value(QStringLiteral("quickWindows"))
                                       .toArray();
                         return !windows.isEmpty() && std::none_of(windows.begin(), windows.end(), [](const QJsonValue &w) {
                             return w.toObject().value(QStringLiteral("title")).toString() == QLatin1String("Tandro Meeting");
                         });
                     },
                     15000),
                 qPrintable(QStringLiteral("the teacher's app still holds these windows: ") +
                            QString::fromUtf8(QJsonDocument(windows).toJson(QJsonDocument::Compact))));
        QVERIFY2(teacherStartsClass(), qPrintable(m_teacher->error()));
        SEAT_DO(*m_student, waitReachable(QStringLiteral("tool:audio"), 30000));
    }

    // Quit during the meeting asks how to end it; leaving there quits Tandro, and the teacher sees
    // the student go.
    void quitAndLeaveQuits()
    {
        if (!inClass())
            QSKIP("the class did not start");
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:participants")));
        SEAT_DO(*m_teacher, waitText(QStringLiteral("partTitle"), QStringLiteral("Participants (2)")));
        SEAT_DO(*m_student, click(QStringLiteral("tool:participants")));
        SEAT_DO(*m_student, key(QStringLiteral("ctrl+q")));
        SEAT_DO(*m_student, click(QStringLiteral("endButton:Leave meeting"), 15000, QStringLiteral("endCard")));
        SEAT_DO(*m_student, waitExit(15000));
        SEAT_DO(*m_teacher, waitText(QStringLiteral("partTitle"), QStringLiteral("Participants (1)")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsClassroom)
#include "tst_seats_classroom.moc"
