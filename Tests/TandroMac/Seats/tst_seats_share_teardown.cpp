// A screen share that stops gives back what it took in the app that watched it: the teacher
// shares the screen and stops, three times over, and after each time the student's app has no
// more threads than after the first, as a process monitor (/proc) shows them. Each share that
// stayed behind kept its receive branch and jitter buffer running, about ten threads.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QFile>
#include <QTest>

namespace {

int threadsOf(const Seat &seat)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(seat.appProcessId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

} // namespace

class TstSeatsShareTeardown : public SeatClassTest
{
    Q_OBJECT
private slots:
    void stoppedSharesLeaveNoThreadsInTheViewer()
    {
        QString why;
        QVERIFY2(SeatClass::openNewClass(m_teacher, m_student, *m_world, &why), qPrintable(why));
        int level = -1;
        for (int share = 1; share <= 3; ++share) {
            SEAT_DO(*m_teacher, click(QStringLiteral("tool:share")));
            QStringList screens;
            QVERIFY2(TestEnv::waitFor(
                         [&] { return !(screens = m_teacher->names(QStringLiteral("pickerSource:screen:"))).isEmpty(); },
                         20000),
                     "the picker offers no screen");
            SEAT_DO(*m_teacher, click(screens.first()));
            SEAT_DO(*m_teacher, click(QStringLiteral("pickerShare"), 20000));
            // The student's stage shows the share with its view options above it.
            SEAT_DO(*m_student, waitSees(QStringLiteral("View Options"), 30000));
            SEAT_DO(*m_teacher, click(QStringLiteral("barStop")));
            SEAT_DO(*m_student, waitSeesNot(QStringLiteral("View Options"), 30000));
            TestEnv::waitStill([&] { return qint64(threadsOf(*m_student)); }, 3000, 20000);
            if (share == 1) {
                level = threadsOf(*m_student);
                QVERIFY(level > 0);
                continue;
            }
            QVERIFY2(TestEnv::waitFor([&] { return threadsOf(*m_student) <= level; }, 15000),
                     qPrintable(QStringLiteral("after share %1 the student's app has %2 threads, %3 after the first")
                                    .arg(share)
                                    .arg(threadsOf(*m_student))
                                    .arg(level)));
        }
    }
};

TANDRO_TEST_MAIN(TstSeatsShareTeardown)
#include "tst_seats_share_teardown.moc"
