// A class from the teacher's start to the next day's start, on two seats: a guest who gives up
// waiting, a student let in while the teacher talks, a student renamed by the teacher, chat lines
// sent back to back, and Home after the class. What each seat shows is read from the text and
// the pixels its windows draw.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QImage>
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

    // Pixels of the speaking ring's teal on and around the seat's stage tile whose name starts
    // with `who`, leaving out the other tiles floating over it (the seat's own view, ringed
    // while its own tone plays); -1 when no such tile is drawn.
    static int ringOn(Seat &seat, const QString &who)
    {
        QRect at;
        QList<QRect> others;
        for (const QString &tile : seat.names(QStringLiteral("tile:"))) {
            const QStringList names = seat.drawnTexts(tile);
            const QRect r = seat.screenRect(tile);
            if (std::any_of(names.begin(), names.end(), [&](const QString &t) { return t.startsWith(who); }))
                at = r.adjusted(-3, -3, 3, 3);
            else
                others << r.adjusted(-3, -3, 3, 3);
        }
        const QImage shot = seat.screen().convertToFormat(QImage::Format_RGB32);
        if (at.isEmpty() || shot.isNull())
            return -1;
        const auto near = [](int a, int b) { return std::abs(a - b) <= 40; };
        int n = 0;
        at &= shot.rect();
        for (int y = at.top(); y <= at.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
            for (int x = at.left(); x <= at.right(); ++x) {
                const QRgb c = line[x];
                if (near(qRed(c), 0x2B) && near(qGreen(c), 0xE8) && near(qBlue(c), 0xC8) &&
                    std::none_of(others.begin(), others.end(), [&](const QRect &o) { return o.contains(x, y); }))
                    ++n;
            }
        }
        return n;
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

    // The teacher's microphone plays its tone from the start of the class: the student let in
    // later sees the teacher's tile ringed as speaking, as the teacher's own stage shows it.
    void aNewcomerSeesWhoIsTalking()
    {
        if (!inClass())
            QSKIP("the class did not start");
        const QString teacher = QString::fromLatin1(SeatClass::kTeacherName);
        int ring = -1;
        QVERIFY2(TestEnv::waitFor([&] { return (ring = ringOn(*m_teacher, teacher)) > 40; }, 20000),
                 qPrintable(QStringLiteral("the teacher's own tile shows %1 ring pixels").arg(ring) +
                            m_teacher->grab(QStringLiteral("teacher-speaking"))));
        QVERIFY2(TestEnv::waitFor([&] { return (ring = ringOn(*m_student, teacher)) > 40; }, 15000),
                 qPrintable(QStringLiteral("the student's tile of the teacher shows %1 ring pixels; drawn: ").arg(ring) +
                            m_student->drawnTexts().join(u'|') + m_student->grab(QStringLiteral("student-speaking"))));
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

    // The chat's Screenshot lets the teacher choose what goes out: Escape sends nothing, and a
    // drag sends just that area, which reaches the student's chat as the teacher saw it.
    void aScreenshotSendsOnlyTheChosenArea()
    {
        if (!inClass())
            QSKIP("the class did not start");
        for (Seat *seat : {m_teacher.get(), m_student.get()})
            if (!seat->shown(QStringLiteral("chatBox")))
                SEAT_DO(*seat, click(QStringLiteral("tool:chat")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("screenshotButton")));
        const auto cards = [this] {
            const QStringList texts = m_student->drawnTexts(QStringLiteral("chatLines"));
            return std::count_if(texts.begin(), texts.end(),
                                 [](const QString &t) { return t.startsWith(QStringLiteral("Screenshot ")); });
        };
        const auto choosing = [this] {
            return TestEnv::waitFor([this] { return m_teacher->keyboardWindow() == QStringLiteral("Screenshot"); },
                                    10000);
        };
        const QStringList kept = m_world->chatFiles();
        const qsizetype before = cards();

        SEAT_DO(*m_teacher, click(QStringLiteral("screenshotButton")));
        QVERIFY2(choosing(), qPrintable(QStringLiteral("the keyboard is with \"%1\"").arg(m_teacher->keyboardWindow())));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        QVERIFY2(TestEnv::waitFor([this] { return m_teacher->windowTitled(QStringLiteral("Screenshot")).isEmpty(); },
                                  10000),
                 "Escape left the choice open");

        const QRect lines = m_teacher->screenRect(QStringLiteral("chatLines"));
        QVERIFY(lines.width() > 60 && lines.height() > 60);
        const QRect area(lines.topLeft() + QPoint(10, 10),
                         QSize(std::min(220, lines.width() - 20), std::min(140, lines.height() - 20)));
        const QImage seen = m_teacher->screen().copy(area).convertToFormat(QImage::Format_RGB32);
        SEAT_DO(*m_teacher, click(QStringLiteral("screenshotButton")));
        QVERIFY(choosing());
        SEAT_DO(*m_teacher, drag({area.topLeft(), area.center(), area.topLeft() + QPoint(area.width(), area.height())}));
        // One card, so the Escape before it sent nothing either.
        QVERIFY2(TestEnv::waitFor([&] { return cards() == before + 1; }, 20000),
                 qPrintable(m_student->drawnTexts(QStringLiteral("chatLines")).join(QStringLiteral(" | "))));
        QStringList sent = m_world->chatFiles();
        for (const QString &old : kept)
            sent.removeAll(old);
        QCOMPARE(sent.size(), 1);
        const QImage picture = QImage(sent.first(), "PNG").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), area.size());
        const int apart = Seat::pixelsApart(picture, seen);
        QVERIFY2(apart < area.width() * area.height() / 50,
                 qPrintable(QStringLiteral("%1 pixels differ from what the teacher saw").arg(apart)));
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
        // The recording's window says where the converted file is; the teacher presses OK.
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("The recording is converted"), 90000));
        SEAT_DO(*m_teacher, click(QStringLiteral("convertButton:OK"), 10000));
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

    // A host whose settings turn virtual backgrounds off: a participant who switches the blur
    // on is told why it does not show.
    void aHostWithoutBackgroundsSaysSo()
    {
        Seat maths(QStringLiteral("maths"));
        QVERIFY2(maths.start(*m_world), qPrintable(maths.error()));
        QVERIFY2(SeatClass::signIn(maths, QString::fromLatin1(SeatClass::kMathsEmail),
                                   QString::fromLatin1(SeatClass::kMathsPassword)),
                 qPrintable(maths.error()));
        const QString id = QString::fromLatin1(SeatClass::kMathsClassId);
        QVERIFY2(SeatClass::startClass(maths, id), qPrintable(maths.error()));
        Seat pupil(QStringLiteral("pupil"));
        QVERIFY2(SeatClass::joinByLink(pupil, *m_world, QStringLiteral("Pat Pupil"), id), qPrintable(pupil.error()));
        QString why;
        QVERIFY2(SeatClass::admitTheWaiting(maths, pupil, &why), qPrintable(why));
        SEAT_DO(pupil, click(QStringLiteral("caret:video")));
        SEAT_DO(pupil, click(QStringLiteral("menuRow:Blur my background"), 15000, QStringLiteral("rowMenu")));
        SEAT_DO(pupil, waitSees(QStringLiteral("The host turned off virtual backgrounds for this meeting.")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsClassLife)
#include "tst_seats_class_life.moc"
