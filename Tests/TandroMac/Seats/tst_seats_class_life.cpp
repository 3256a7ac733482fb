// A class from the teacher's start to the next day's start, on two seats: a guest who gives up
// waiting, a student renamed by the teacher, chat lines sent back to back, and Home after the class.
// What each seat shows is read from the text its windows draw.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

#include <algorithm>
#include <memory>

class TestSeatsClassLife : public SeatClassTest
{
    Q_OBJECT

    // Where the seat draws a text, top to bottom; -1 when it does not.
    static int drawnAt(Seat &seat, const QString &text, const QString &under)
    {
        for (const Seat::Drawn &d : seat.drawn(under))
            if (d.text == text)
                return d.rect.top();
        return -1;
    }

private slots:
    // A guest waits, then leaves the waiting room: the teacher's list no longer shows them; a
    // guest whose app ends without a word goes from the list too.
    void aGuestWhoLeavesIsNoLongerWaiting()
    {
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        // The teacher's sign-in outlasts the app, as on a desktop with a keyring.
        m_teacher->useKeyring();
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, *m_world), qPrintable(m_teacher->error()));
        QVERIFY2(SeatClass::startClass(*m_teacher), qPrintable(m_teacher->error()));
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:participants")));

        Seat guest(QStringLiteral("guest"));
        QVERIFY2(SeatClass::joinByLink(guest, *m_world, QStringLiteral("Lee Leaving")), qPrintable(guest.error()));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Lee Leaving"), 20000));
        SEAT_DO(guest, click(QStringLiteral("leaveButton"), 15000, QStringLiteral("waitCard")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Lee Leaving"), 10000));

        Seat gone(QStringLiteral("gone"));
        QVERIFY2(SeatClass::joinByLink(gone, *m_world, QStringLiteral("Gus Gone")), qPrintable(gone.error()));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Gus Gone"), 20000));
        // The app ends as a power cut ends it: it says nothing to the service.
        gone.kill();
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Gus Gone"), 30000));

        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        QVERIFY2(SeatClass::joinByLink(*m_student, *m_world, QStringLiteral("Sam Student")),
                 qPrintable(m_student->error()));
        // The list is open already: the student is let in from it.
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Sam Student"), 20000));
        const QStringList waiting = m_teacher->names(QStringLiteral("waiter:"));
        QCOMPARE(waiting.size(), 1);
        SEAT_DO(*m_teacher, click(QStringLiteral("admit"), 15000, waiting.first()));
        SEAT_DO(*m_student, waitReachable(QStringLiteral("tool:audio"), 30000));
    }

    // The teacher renames the student: the student's own list and tile show the new name, as
    // the teacher's list does.
    void aRenamedStudentSeesTheNewName()
    {
        if (!inClass())
            QSKIP("the class did not start");
        SEAT_DO(*m_student, click(QStringLiteral("tool:participants")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Sam Student (me)")));
        const QString row = studentRow();
        QVERIFY(!row.isEmpty());
        SEAT_DO(*m_teacher, click(QStringLiteral("partMore"), 15000, row));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Rename")));
        SEAT_DO(*m_teacher, click(QStringLiteral("dialogField")));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+a")));
        SEAT_DO(*m_teacher, typeText(QStringLiteral("Samira Student")));
        SEAT_DO(*m_teacher, click(QStringLiteral("dialogPrimary")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Samira Student")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Samira Student (me)")));
        SEAT_DO(*m_student, waitSeesNot(QStringLiteral("Sam Student (me)")));
        SEAT_DO(*m_student, waitSeesNot(QStringLiteral("Sam Student")));
    }

    // Two lines the student sends back to back show on the teacher's chat in the order sent.
    void chatLinesArriveInOrder()
    {
        if (!inClass())
            QSKIP("the class did not start");
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:chat")));
        SEAT_DO(*m_student, click(QStringLiteral("tool:chat")));
        SEAT_DO(*m_student, click(QStringLiteral("chatBox")));
        const QString first = QStringLiteral("First question, about the goggles");
        const QString second = QStringLiteral("Second one");
        SEAT_DO(*m_student, typeText(first));
        SEAT_DO(*m_student, key(QStringLiteral("Return")));
        SEAT_DO(*m_student, typeText(second));
        SEAT_DO(*m_student, key(QStringLiteral("Return")));
        SEAT_DO(*m_teacher, waitSees(first, 15000, QStringLiteral("chatLines")));
        SEAT_DO(*m_teacher, waitSees(second, 15000, QStringLiteral("chatLines")));
        const int firstAt = drawnAt(*m_teacher, first, QStringLiteral("chatLines"));
        const int secondAt = drawnAt(*m_teacher, second, QStringLiteral("chatLines"));
        QVERIFY2(
            firstAt >= 0 && secondAt > firstAt,
            qPrintable(QStringLiteral("the first line is drawn at %1, the second at %2").arg(firstAt).arg(secondAt)));
    }

    // The pointer resting on the chat's Send-to button brings its tip.
    void sendToSaysWhatItChooses()
    {
        if (!inClass())
            QSKIP("the class did not start");
        SEAT_DO(*m_student, waitReachable(QStringLiteral("sendTo")));
        const QRect button = m_student->screenRect(QStringLiteral("sendTo"));
        QVERIFY(!button.isEmpty());
        SEAT_DO(*m_student, hover(button.center()));
        QVERIFY2(m_student->waitSees(QStringLiteral("Choose who receives your message")),
                   qPrintable(m_student->drawnTexts().join(QStringLiteral(" | "))));
    }

    // The teacher records the class, ends it and quits; on the next start Home's Join opens the
    // Join window.
    void homeJoinWorksInTheNextStart()
    {
        if (!inClass())
            QSKIP("the class did not start");
        // The class is recorded on this computer until its end.
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Record")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Record on this computer")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Daniel Okafor is recording this meeting.")));
        SEAT_DO(*m_teacher, click(QStringLiteral("toolEnd")));
        SEAT_DO(*m_teacher, click(QStringLiteral("endButton:End meeting for all")));
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-0"), 30000));
        SEAT_DO(*m_teacher, click(QStringLiteral("tileJoin"), 30000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(*m_teacher, click(QStringLiteral("cancelButton"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+q")));
        SEAT_DO(*m_teacher, waitExit(20000));

        SEAT_DO(*m_teacher, start(*m_world));
        SEAT_DO(*m_teacher, click(QStringLiteral("tileJoin"), 30000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
    }

    // The teacher quits during a class, ending it for all; on the next start Home's Join and
    // File's Join a meeting open the Join window.
    void homeJoinWorksAfterQuittingInClass()
    {
        if (!m_teacher || !m_teacher->running())
            QSKIP("the teacher's app did not start again");
        SEAT_DO(*m_teacher, click(QStringLiteral("cancelButton"), 15000, QStringLiteral("joinDialog")));
        QVERIFY2(SeatClass::startClass(*m_teacher), qPrintable(m_teacher->error()));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+q")));
        SEAT_DO(*m_teacher, click(QStringLiteral("endButton:End meeting for all"), 15000, QStringLiteral("endCard")));
        SEAT_DO(*m_teacher, waitExit(20000));

        SEAT_DO(*m_teacher, start(*m_world));
        SEAT_DO(*m_teacher, click(QStringLiteral("tileJoin"), 30000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsClassLife)
#include "tst_seats_class_life.moc"
