// What a screen reader hears in a class: the teacher's app on an accessibility bus, with a
// listener on it as a screen reader listens, while a student follows the link, waits, is let in
// and writes in the chat. Both seats are driven as people drive them.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatScreenReader.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

#include <memory>

#define READER_DO(call) QVERIFY2(m_reader.call, qPrintable(QStringLiteral("screen reader: ") + m_reader.error()))

class TestSeatsAnnounce : public SeatClassTest
{
    Q_OBJECT

    SeatScreenReader m_reader;

    // The seconds the teacher's meeting timer draws; -1 before it draws one.
    int drawnMeetingSeconds()
    {
        for (const QString &text : m_teacher->drawnTexts(QStringLiteral("meetingTimer"))) {
            const QStringList parts = text.split(u':');
            if (parts.size() == 3)
                return parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt();
        }
        return -1;
    }

private slots:
    void aClassIsHeard()
    {
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_teacher->useAccessibilityBus();
        QVERIFY(m_teacher->setSetting(QStringLiteral("meetings.showTimer"), true));
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, *m_world), qPrintable(m_teacher->error()));
        READER_DO(start(*m_teacher));
        QVERIFY2(SeatClass::startClass(*m_teacher), qPrintable(m_teacher->error()));

        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        QVERIFY2(SeatClass::joinByLink(*m_student, *m_world, QStringLiteral("Sam Student")),
                 qPrintable(m_student->error()));
        READER_DO(waitHears(QStringLiteral("Sam Student has joined the waiting room"), 30000));

        // Arrivals in a meeting's first seconds are not spoken; the student is let in after them.
        QVERIFY2(TestEnv::waitFor([this] { return drawnMeetingSeconds() >= 10; }, 30000),
                 qPrintable(m_teacher->drawnTexts(QStringLiteral("meetingTimer")).join(u',')));
        QString why;
        QVERIFY2(SeatClass::admitTheWaiting(*m_teacher, *m_student, &why), qPrintable(why));
        READER_DO(waitHears(QStringLiteral("Sam Student has joined the meeting")));

        SEAT_DO(*m_student, click(QStringLiteral("tool:chat")));
        SEAT_DO(*m_student, click(QStringLiteral("chatBox")));
        SEAT_DO(*m_student, typeText(QStringLiteral("Is the lab open on Friday?")));
        SEAT_DO(*m_student, key(QStringLiteral("Return")));
        READER_DO(waitHears(QStringLiteral("Chat message from Sam Student")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsAnnounce)
#include "tst_seats_announce.moc"
