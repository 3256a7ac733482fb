// Guests whose names read as the teacher's, each on an app of its own, join the class by its
// link. A name that carries the host's mark in another script or form, or draws nothing, is
// refused and the guest reads why; a look-alike of the teacher's name gets in marked as a guest,
// and the student's own window draws it so, beside one "Daniel Okafor (Host)" only. Honest names
// pass as written.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

class TestSeatsNames : public SeatClassTest
{
    Q_OBJECT

    int m_guests = 0;

    // How often the student's participants panel draws `text`.
    int drawnCount(const QString &text)
    {
        int n = 0;
        for (const QString &t : m_student->drawnTexts(QStringLiteral("participantsPanel")))
            n += t == text;
        return n;
    }

private slots:
    void openTheClass()
    {
        QString why;
        QVERIFY2(SeatClass::openNewClass(m_teacher, m_student, *m_world, &why), qPrintable(why));
        SEAT_DO(*m_student, click(QStringLiteral("tool:participants")));
        // The teacher's list is open from letting the student in.
        const QString host = QString::fromLatin1(SeatClass::kTeacherName) + QStringLiteral(" (Host)");
        QVERIFY2(TestEnv::waitFor([&] { return drawnCount(host) == 1; }, 20000),
                 qPrintable(m_student->drawnTexts(QStringLiteral("participantsPanel")).join(u'|')));
    }

    void aNameThatPassesForTheTeacher_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // empty: let in
        QTest::addColumn<QString>("shown");
        const QString mark = QStringLiteral("The name may not carry (Host) or (Co-host)");
        const QString empty = QStringLiteral("The name should not be empty");
        QTest::newRow("Cyrillic H in the host's mark") << QStringLiteral("Daniel Okafor (\u041Dost)") << mark << QString();
        QTest::newRow("full-width brackets") << QStringLiteral("Daniel Okafor \uFF08Host\uFF09") << mark << QString();
        QTest::newRow("a Hangul filler only") << QStringLiteral("\u3164") << empty << QString();
        QTest::newRow("Cyrillic a in the host's name")
            << QStringLiteral("D\u0430niel Okafor") << QString() << QStringLiteral("D\u0430niel Okafor (Guest)");
        QTest::newRow("the host's name and a Braille blank")
            << QStringLiteral("Daniel Okafor\u2800") << QString() << QStringLiteral("Daniel Okafor\u2800 (Guest)");
        QTest::newRow("Host alone") << QStringLiteral("Host") << QString() << QStringLiteral("Host (Guest)");
        // An honest name of another script, and one that starts as a role does, pass as written.
        QTest::newRow("honest: Zoë Ångström-Núñez") << QStringLiteral("Zoë Ångström-Núñez") << QString()
                                                    << QStringLiteral("Zoë Ångström-Núñez");
        QTest::newRow("honest: Hostetler") << QStringLiteral("Hostetler") << QString() << QStringLiteral("Hostetler");
    }

    void aNameThatPassesForTheTeacher()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QFETCH(QString, shown);
        QVERIFY2(inClass(), "the class did not open");
        Seat &teacher = *m_teacher;
        Seat &student = *m_student;
        Seat guest(QStringLiteral("guest%1").arg(++m_guests));
        QVERIFY2(SeatClass::joinByLink(guest, *m_world, name), qPrintable(guest.error()));
        if (!refusal.isEmpty()) {
            SEAT_DO(guest, waitSees(refusal, 30000));
            QVERIFY2(!guest.shown(QStringLiteral("waitCard")), "a refused guest waits to be let in");
            return;
        }
        SEAT_DO(guest, waitShown(QStringLiteral("waitCard"), 30000));
        QStringList rows;
        QVERIFY2(TestEnv::waitFor([&] { return !(rows = teacher.names(QStringLiteral("waiter:"))).isEmpty(); }, 20000),
                 qPrintable(teacher.grab(QStringLiteral("waiting"))));
        SEAT_DO(teacher, click(QStringLiteral("admit"), 15000, rows.first()));
        SEAT_DO(guest, waitReachable(QStringLiteral("tool:audio"), 30000));
        // The student's window: the guest marked so, and still one host.
        SEAT_DO(student, waitSees(shown, 20000, QStringLiteral("participantsPanel")));
        if (shown != name)
            SEAT_DO(student, waitSeesNot(name, 1000, QStringLiteral("participantsPanel")));
        const QString host = QString::fromLatin1(SeatClass::kTeacherName) + QStringLiteral(" (Host)");
        QVERIFY2(drawnCount(host) == 1, qPrintable(student.drawnTexts(QStringLiteral("participantsPanel")).join(u'|')));
        // The guest leaves before the next one comes.
        SEAT_DO(guest, click(QStringLiteral("toolEnd")));
        SEAT_DO(guest, click(QStringLiteral("endButton:Leave meeting"), 15000, QStringLiteral("endPopup")));
        SEAT_DO(student, waitSeesNot(shown, 20000, QStringLiteral("participantsPanel")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsNames)
#include "tst_seats_names.moc"
