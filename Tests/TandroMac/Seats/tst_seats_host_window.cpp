// What the host's own meeting window shows and leaves behind, on a display of its own: the mark
// of a recording this computer makes, that recording played in the app's own player once the
// class is over, and a student's feedback form after Leave with "Give feedback" ticked, in front of Home
// and taking the keys typed next.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

#include <memory>

class TestSeatsHostWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeatWorld> m_world;
    std::unique_ptr<Seat> m_host;

    // The teacher signed in and in the class's meeting window.
    bool inClass(Seat &seat)
    {
        return SeatClass::startAsTeacher(seat, *m_world) && SeatClass::startClass(seat) && SeatClass::enterRoom(seat);
    }

    // The file a recorder writes, somewhere in the seat's home; empty when there is none.
    static QString writingFile(const Seat &seat)
    {
        QDirIterator it(seat.home(), {QStringLiteral("tandro_0.mp4"), QStringLiteral("tandro_0.mov")},
                        QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

private slots:
    void initTestCase()
    {
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
    }

    void cleanupTestCase()
    {
        m_host.reset();
        m_world.reset();
    }

    // The host records on this computer: while the file grows, the meeting window itself says so.
    void theHostSeesItsOwnRecording()
    {
        m_host = std::make_unique<Seat>(QStringLiteral("teacher"));
        Seat &seat = *m_host;
        QVERIFY2(inClass(seat), qPrintable(seat.error()));
        SEAT_DO(seat, waitSeesNot(QStringLiteral("Recording…"), 3000));
        SEAT_DO(seat, click(QStringLiteral("tool:more")));
        SEAT_DO(seat, click(QStringLiteral("moreTile:Record")));
        SEAT_DO(seat, click(QStringLiteral("menuRow:Record on this computer")));
        QVERIFY2(TestEnv::waitFor([&] { return !writingFile(seat).isEmpty(); }, 20000),
                 "no recording is written on this computer");
        QVERIFY2(seat.waitSees(QStringLiteral("Recording…"), 15000),
                 qPrintable(QStringLiteral("the meeting window shows: ") + seat.drawnTexts().join(QStringLiteral(" | ")) +
                            QStringLiteral("; ") + seat.grab(QStringLiteral("pill"))));
        // The mark lies inside the meeting window, not in a panel of its own.
        const QRect meeting = seat.windowTitled(QStringLiteral("Tandro Meeting"));
        QRect mark;
        for (const Seat::Drawn &d : seat.drawn())
            if (d.text == QStringLiteral("Recording…"))
                mark = d.rect;
        QVERIFY2(meeting.contains(mark), qPrintable(QStringLiteral("the mark at %1,%2 lies outside the meeting window at %3,%4 %5x%6")
                                                      .arg(mark.x()).arg(mark.y()).arg(meeting.x()).arg(meeting.y())
                                                      .arg(meeting.width()).arg(meeting.height())));
    }

    // The class ends and its recording is converted; Recordings ▸ Local recordings ▸ Play shows it
    // in a player of the app's own, which plays it: no video player of the desktop is needed.
    void theRecordingPlaysInTheApp()
    {
        if (!m_host || !m_host->running())
            QSKIP("the host is not recording");
        Seat &seat = *m_host;
        // A few seconds of class on the file.
        QTest::qWait(5000);
        SEAT_DO(seat, click(QStringLiteral("toolEnd")));
        SEAT_DO(seat, click(QStringLiteral("endButton:End meeting for all")));
        const QString kConvert = QStringLiteral("Convert Meeting Recording");
        QVERIFY2(TestEnv::waitFor([&] { return seat.windowTitled(QStringLiteral("Tandro Meeting")).isEmpty(); }, 30000),
                 "the meeting window stays open");
        // Nobody asked for this conversion: it runs in a window of its own that leaves the
        // keyboard where it was, and ends by saying where the recording is, opening nothing.
        // Windows of other programs on the display (a file manager, a browser).
        const auto strangers = [&] {
            const QList<Seat::Client> shown = seat.clients();
            QString ours;
            for (const Seat::Client &c : shown)
                if (c.title == kConvert)
                    ours = c.wmClass;
            QStringList out;
            for (const Seat::Client &c : shown)
                if (c.wmClass != ours)
                    out << c.title + QStringLiteral(" (") + c.wmClass + u')';
            return out;
        };
        QVERIFY2(TestEnv::waitFor([&] { return !seat.windowTitled(kConvert).isEmpty(); }, 15000),
                 "no conversion window");
        const QString converted = QStringLiteral("The recording is converted");
        QVERIFY2(seat.waitSees(converted, 90000),
                 qPrintable(QStringLiteral("the conversion does not end: ") + seat.grab(QStringLiteral("convert"))));
        QVERIFY2(seat.keyboardWindow() != kConvert, "the conversion window took the keyboard");
        QString where;
        for (const QString &t : seat.drawnTexts())
            if (t.startsWith(QLatin1String("The meeting recording is in /")))
                where = t;
        QVERIFY2(!where.isEmpty(), qPrintable(seat.drawnTexts().join(u'|')));
        const QString folder = where.mid(int(qstrlen("The meeting recording is in ")));
        QVERIFY2(QFileInfo(folder.chopped(1)).isDir(), qPrintable(folder));
        SEAT_DO(seat, waitSees(QStringLiteral("Open folder"), 5000));
        // A little while for anything started to show.
        QTest::qWait(2000);
        QVERIFY2(strangers().isEmpty(), qPrintable(strangers().join(QStringLiteral(", "))));
        SEAT_DO(seat, click(QStringLiteral("convertButton:OK"), 10000));
        QVERIFY2(TestEnv::waitFor([&] { return seat.windowTitled(kConvert).isEmpty(); }, 10000),
                 "OK leaves the conversion window open");
        if (!seat.running())
            qInfo("%s", qPrintable(seat.logTail(30)));
        SEAT_DO(seat, click(QStringLiteral("railItem-2"), 20000));
        SEAT_DO(seat, click(QStringLiteral("recNav1"), 20000));
        SEAT_DO(seat, click(QStringLiteral("recTab2"), 20000));
        QStringList rows;
        QVERIFY2(TestEnv::waitFor([&] { return !(rows = seat.names(QStringLiteral("localRec:"))).isEmpty(); }, 20000),
                 qPrintable(seat.drawnTexts().join(u'|')));
        const QString title = rows.first().mid(int(qstrlen("localRec:")));
        SEAT_DO(seat, click(QStringLiteral("localRecButton:Play"), 20000, rows.first()));
        QVERIFY2(TestEnv::waitFor([&] { return !seat.windowTitled(title).isEmpty(); }, 20000),
                 qPrintable(QStringLiteral("no player window titled ") + title + QStringLiteral(": ") +
                            seat.grab(QStringLiteral("play"))));
        // Its bar counts the file's time: "0:01 / 0:04" and on.
        QString clock;
        const bool counts = TestEnv::waitFor(
            [&] {
                for (const QString &t : seat.drawnTexts(QStringLiteral("recBar")))
                    if (t.contains(QLatin1String(" / ")) && !t.endsWith(QLatin1String("/ 0:00")))
                        return !(clock = t).isEmpty();
                return false;
            },
            30000);
        if (!counts)
            qInfo("%s", qPrintable(seat.logTail(15)));
        QVERIFY2(counts, qPrintable(QStringLiteral("the player's bar shows: ") +
                                    seat.drawnTexts(QStringLiteral("recBar")).join(u'|') + QStringLiteral("; ") +
                                    seat.grab(QStringLiteral("player"))));
        // Deleting asks first, Cancel before Delete. Return is the safe answer and keeps the
        // recording; Delete takes it off the list.
        SEAT_DO(seat, closeWindow(title));
        const QString question = QStringLiteral("\"") + title + QStringLiteral("\" will be moved to the Trash.");
        SEAT_DO(seat, click(QStringLiteral("localRecButton:Delete"), 20000, rows.first()));
        SEAT_DO(seat, waitSees(question, 10000));
        QRect cancel, remove;
        for (const Seat::Drawn &d : seat.drawn())
            if (d.text == u"Cancel")
                cancel = d.rect;
        for (const Seat::Drawn &d : seat.drawn())
            if (d.text == u"Delete" && !cancel.isEmpty() && qAbs(d.rect.center().y() - cancel.center().y()) < 8)
                remove = d.rect;
        QVERIFY2(!remove.isEmpty() && cancel.right() < remove.left(),
                 qPrintable(QStringLiteral("Cancel should come before Delete: ") + seat.grab(QStringLiteral("delete"))));
        SEAT_DO(seat, key(QStringLiteral("Return")));
        QVERIFY2(seat.waitSeesNot(question, 5000),
                 qPrintable(QStringLiteral("Return leaves the question open: ") + seat.grab(QStringLiteral("return"))));
        SEAT_DO(seat, waitSees(title, 5000, rows.first()));
        QVERIFY(!seat.logTail(100000).contains(QStringLiteral("lrec: delete ")));
        SEAT_DO(seat, click(QStringLiteral("localRecButton:Delete"), 20000, rows.first()));
        SEAT_DO(seat, click(QStringLiteral("localRecDeleteButton:Delete"), 10000));
        SEAT_DO(seat, waitSees(QStringLiteral("No local recordings"), 10000));
        QVERIFY2(seat.logTail(100000).contains(QStringLiteral(" - moved to the Trash")), qPrintable(seat.logTail(10)));
        m_host.reset();
    }

    // A student leaves with "Give feedback" ticked: the form opens, and Home coming back three
    // seconds on stays behind it; what the student types next lands in the form.
    void theFeedbackFormStaysInFront()
    {
        std::unique_ptr<Seat> teacher, student;
        QString why;
        QVERIFY2(SeatClass::openNewClass(teacher, student, *m_world, &why), qPrintable(why));
        SEAT_DO(*student, click(QStringLiteral("toolEnd")));
        SEAT_DO(*student, click(QStringLiteral("giveFeedback"), 15000, QStringLiteral("endPopup")));
        SEAT_DO(*student, click(QStringLiteral("endButton:Leave meeting")));
        const QString kHeading = QStringLiteral("How was your experience?");
        SEAT_DO(*student, waitSees(kHeading, 20000));
        QVERIFY2(TestEnv::waitFor([&] { return student->windowTitled(QStringLiteral("Tandro Meeting")).isEmpty(); }, 20000),
                 "the meeting window stays open");
        // Home is back by now, and the form is still the window in front.
        QTest::qWait(1500);
        QVERIFY2(student->waitSees(kHeading, 3000),
                 qPrintable(QStringLiteral("the form is covered: ") + student->drawnTexts().join(QStringLiteral(" | ")) +
                            QStringLiteral("; ") + student->grab(QStringLiteral("feedback"))));
        SEAT_DO(*student, typeText(QStringLiteral("The sound was clear")));
        QVERIFY2(student->waitSees(QStringLiteral("The sound was clear"), 5000),
                 qPrintable(QStringLiteral("the keys went elsewhere: ") + student->grab(QStringLiteral("typed"))));
        student.reset();
        teacher.reset();
    }

    // The teacher writes in the meeting's own chat while a student's lines come in: they show in
    // the chat, and no card repeats them over the field the teacher types in.
    void noCardForTheMeetingsOwnChat()
    {
        std::unique_ptr<Seat> teacher, student;
        QString why;
        QVERIFY2(SeatClass::openNewClass(teacher, student, *m_world, &why), qPrintable(why));
        SEAT_DO(*teacher, click(QStringLiteral("tool:chat")));
        SEAT_DO(*teacher, click(QStringLiteral("chatBox")));
        SEAT_DO(*student, click(QStringLiteral("tool:chat")));
        SEAT_DO(*student, click(QStringLiteral("chatBox")));
        const QString line = QStringLiteral("Is the lab open after lunch?");
        SEAT_DO(*student, typeText(line));
        SEAT_DO(*student, key(QStringLiteral("Return")));
        SEAT_DO(*teacher, waitSees(line, 15000, QStringLiteral("chatLines")));
        const auto times = [&] {
            int n = 0;
            for (const Seat::Drawn &d : teacher->drawn())
                n += d.text.contains(line) ? 1 : 0;
            return n;
        };
        // Past the team chat's polls: the line is drawn once, in the chat.
        const bool carded = TestEnv::waitFor([&] { return times() > 1; }, 20000);
        QVERIFY2(!carded, qPrintable(QStringLiteral("the line is drawn again: ") + teacher->grab(QStringLiteral("card"))));
        student.reset();
        teacher.reset();
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsHostWindow)
#include "tst_seats_host_window.moc"
