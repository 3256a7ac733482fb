// A computer that gives the app only two processors (a small laptop, a virtual machine, a
// container's share): the camera goes out as one lighter picture, which the person reads in
// Settings ▸ Statistics; with many processors it goes out whole.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "TestEnv.h"

#include <QTest>

#include <sched.h>

#include <memory>

class TestSeatsProcessors : public SeatClassTest
{
    Q_OBJECT

    // The processors this test may run on.
    static QList<int> ownProcessors()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        QList<int> out;
        if (sched_getaffinity(0, sizeof set, &set) == 0) {
            for (int i = 0; i < CPU_SETSIZE; ++i) {
                if (CPU_ISSET(i, &set))
                    out << i;
            }
        }
        return out;
    }

    // The camera on from the bar; a start refused while the room still connects is pressed again.
    static bool cameraOn(Seat &seat)
    {
        const QString video = QStringLiteral("tool:video");
        for (int i = 0; i < 5; ++i) {
            if (seat.waitTip(video, QStringLiteral("Stop my video"), 3000))
                return true;
            if (seat.waitTip(video, QStringLiteral("Start my video"), 2000))
                seat.click(video);
        }
        return seat.waitTip(video, QStringLiteral("Stop my video"), 3000);
    }

private slots:
    void theCameraFitsTheProcessors_data()
    {
        QTest::addColumn<int>("processors"); // 0: every one this test has
        QTest::addColumn<QString>("sent");
        QTest::newRow("two processors") << 2 << QStringLiteral("640*360");
        QTest::newRow("many processors") << 0 << QStringLiteral("1280*720");
    }

    void theCameraFitsTheProcessors()
    {
        QFETCH(int, processors);
        QFETCH(QString, sent);
        const QList<int> own = ownProcessors();
        if (processors == 0 && own.size() < 8)
            QSKIP("a computer of many processors is needed");
        if (own.size() < processors)
            QSKIP("too few processors");
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        if (processors > 0) {
            QStringList list;
            for (int i = 0; i < processors; ++i)
                list << QString::number(own.at(i));
            m_teacher->holdToProcessors(list.join(u','));
        }
        Seat &teacher = *m_teacher;
        QVERIFY2(SeatClass::startAsTeacher(teacher, *m_world) && SeatClass::startClass(teacher),
                 qPrintable(teacher.error()));
        QVERIFY2(cameraOn(teacher), qPrintable(QStringLiteral("the camera did not start: ") + teacher.error() +
                                               teacher.grab(QStringLiteral("camera"))));
        SEAT_DO(teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(teacher, click(QStringLiteral("moreTile:Settings")));
        SEAT_DO(teacher, click(QStringLiteral("nav:Statistics"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("tab:Video")));
        // The row reads what is sent, then what is received; the figures come once a second.
        QStringList shown;
        const bool read = TestEnv::waitFor(
            [&] {
                shown = teacher.drawnTexts(QStringLiteral("cell:Resolution"));
                return shown.contains(sent);
            },
            20000);
        QVERIFY2(read, qPrintable(QStringLiteral("the Resolution row reads \"%1\"").arg(shown.join(QStringLiteral("\", \""))) +
                                  teacher.grab(QStringLiteral("resolution"))));
        m_teacher.reset();
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsProcessors)
#include "tst_seats_processors.moc"
