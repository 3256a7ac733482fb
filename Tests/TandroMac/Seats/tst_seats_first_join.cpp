// A student's first join whose media comes up while its data channels cannot open, on two seats
// in a network namespace of their own: the student is not told there is no network path when
// the others' media has one; after a peer's time more they are told what did not open, and the
// teacher sees the student go at once, not when the room server gives up on the seat.

#include "OwnNetwork.h"
#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QTest>

class TestSeatsFirstJoin : public SeatClassTest
{
    Q_OBJECT

private slots:
    void aJoinWithMediaUpEndsOnItsDataChannels()
    {
        QVERIFY2(teacherSignedIn(), qPrintable(m_teacher->error()));
        QVERIFY2(SeatClass::startClass(*m_teacher), qPrintable(m_teacher->error()));
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:participants")));

        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        // The user's own deadline, not a loaded test run's longer one.
        m_student->setEnv(QStringLiteral("TANDRO_FIRST_JOIN_MS"), QString());
        QVERIFY2(SeatClass::joinByLink(*m_student, *m_world, QStringLiteral("Sam Student")),
                 qPrintable(m_student->error()));
        QStringList waiting;
        QVERIFY(TestEnv::waitFor([&] { return !(waiting = m_teacher->names(QStringLiteral("waiter:"))).isEmpty(); },
                                 20000));
        // From here on the data channels' SCTP never passes; the teacher's are open already.
        OwnNetwork::UdpBlocked blocked;
        QVERIFY2(blocked.start(true), "nft could not block DTLS application data");
        SEAT_DO(*m_teacher, click(QStringLiteral("admit"), 15000, waiting.first()));
        QElapsedTimer clock;
        clock.start();
        QVERIFY2(TestEnv::waitFor([&] { return !studentRow().isEmpty(); }, 20000),
                 qPrintable(m_teacher->grab(QStringLiteral("no-student-row"))));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Sam Student"), 15000, studentRow()));

        // Past the user's 14 s the student still joins: media found its path.
        SEAT_DO(*m_student, waitSeesPart(QStringLiteral("The meeting's data connection did not open."), 40000));
        QVERIFY2(clock.elapsed() > 20000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!m_student->drawnTexts().join(u'\n').contains(QStringLiteral("No network path")));
        // The room server heard the student's leave: the teacher's list drops them at once, well
        // before the 20 s the server keeps a seat whose socket went away.
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Sam Student"), 5000));
    }
};

TANDRO_TEST_MAIN_OWN_NETWORK(TestSeatsFirstJoin, TANDRO_NETNS_RUN)
#include "tst_seats_first_join.moc"
