// Joining as people do it, in copies of the app on displays of their own: a student who types
// a class's meeting ID sees the class's name on the pre-join card, the signed-out rail leads to
// the sign-in page, and a teacher whose class is end-to-end encrypted hears of a guest the
// service kept out because the guest's app will not encrypt.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonValue>
#include <QTest>

#include <memory>

class TestSeatsJoin : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeatWorld> m_world;

private slots:
    void initTestCase()
    {
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
    }

    void cleanupTestCase() { m_world.reset(); }

    void aStudentTypingTheIdSeesTheClassName()
    {
        Seat student(QStringLiteral("student"));
        SEAT_DO(student, start(*m_world));
        QVERIFY2(SeatClass::signIn(student, QStringLiteral("student@northfield.test"), QStringLiteral("student-demo-2026")),
                 qPrintable(student.error()));
        SEAT_DO(student, click(QStringLiteral("tileJoin")));
        SEAT_DO(student, click(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(student, typeText(QStringLiteral("481 730 2956")));
        SEAT_DO(student, click(QStringLiteral("joinButton"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(student, waitShown(QStringLiteral("prejoinCard"), 30000));
        SEAT_DO(student, waitSees(QStringLiteral("Year 9 Physics: Forces and Motion"), 20000, QStringLiteral("prejoinCard")));
    }

    // The signed-out rail, built just after the window's first frame: a page entry leads to the
    // sign-in page, and Home back to the landing.
    void aSignedOutRailEntryLeadsToSignIn()
    {
        Seat student(QStringLiteral("student"));
        SEAT_DO(student, start(*m_world));
        SEAT_DO(student, click(QStringLiteral("outTab-Meetings"), 30000));
        SEAT_DO(student, waitReachable(QStringLiteral("signInEmail")));
        SEAT_DO(student, click(QStringLiteral("outHome")));
        SEAT_DO(student, waitReachable(QStringLiteral("landingSignIn")));
        SEAT_DO(student, waitHidden(QStringLiteral("signInEmail")));
    }

    // From the signed-out rail to the recording settings: with no speech engine on this computer,
    // the voice prompt says the sample cannot play (the speech library is opened for that answer).
    void theVoicePromptSaysWhenNoVoiceIsInstalled()
    {
        Seat student(QStringLiteral("student"));
        SEAT_DO(student, start(*m_world));
        SEAT_DO(student, click(QStringLiteral("outSettings"), 30000));
        SEAT_DO(student, click(QStringLiteral("nav:Recording"), 20000));
        SEAT_DO(student, waitSeesPart(QStringLiteral("No voice is installed on this computer"), 20000));
        SEAT_DO(student, click(QStringLiteral("voicePrompt"), 10000));
        QVERIFY2(student.running(), qPrintable(student.logTail()));
    }

    void theTeacherHearsOfAGuestKeptOutForEncryption()
    {
        Seat teacher(QStringLiteral("teacher"));
        // End-to-end encryption is a setting of the app, off unless the person turns it on.
        SEAT_DO(teacher, setSetting(QStringLiteral("experimental.e2ee"), true));
        SEAT_DO(teacher, start(*m_world));
        QVERIFY2(SeatClass::signIn(teacher, QString::fromLatin1(SeatClass::kTeacherEmail),
                                   QString::fromLatin1(SeatClass::kTeacherPassword)),
                 qPrintable(teacher.error()));
        QVERIFY2(SeatClass::startClass(teacher), qPrintable(teacher.error()));
        SEAT_DO(teacher, click(QStringLiteral("securityButton")));
        SEAT_DO(teacher, click(QStringLiteral("e2eeSwitch"), 20000, QStringLiteral("securityCard")));
        SEAT_DO(teacher, click(QStringLiteral("dialogPrimary"), 15000, QStringLiteral("dialogCard")));
        SEAT_DO(teacher, waitSees(QStringLiteral("End-to-end encryption mode is switched on. Cloud recording and "
                                                 "translated captions are off."),
                                  30000));

        Seat guest(QStringLiteral("guest"));
        QVERIFY2(SeatClass::joinByLink(guest, *m_world, QStringLiteral("Sam Student")), qPrintable(guest.error()));
        SEAT_DO(guest, waitSeesPart(QStringLiteral("This meeting is end-to-end encrypted"), 30000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Sam Student could not join: this meeting is end-to-end encrypted, and "
                                                 "end-to-end encryption is turned off in their Tandro."),
                                  30000));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsJoin)
#include "tst_seats_join.moc"
