// What a screen reader hears in a class: the teacher's app on an accessibility bus, with a
// listener on it as a screen reader listens, while a student follows the link, waits, is let in
// and writes in the chat. Both seats are driven as people drive them; in one class the teacher
// has only the keyboard.

#include "Seat.h"
#include "SeatApi.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatKeys.h"
#include "SeatPixels.h"
#include "SeatScreenReader.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

#include <memory>

// QVERIFY2 returns from the function it stands in, so a failed step ends the test there; use this
// in void test functions, not in helpers that return a value. The message is read after the call,
// so it carries that call's own error. It speaks for m_reader alone: checks on a student's reader
// are written out in full.
#define READER_DO(call) QVERIFY2(m_reader->call, qPrintable(QStringLiteral("screen reader: ") + m_reader->error()))

// Each test puts a teacher and a student seat in m_teacher and m_student, either through inClass()
// or step by step, then starts m_reader on the teacher. From there it alternates: act on a seat,
// wait until the line is heard, act again. The waits keep the steps in order, because the apps run
// on their own and speak some time after the input.
class TestSeatsAnnounce : public SeatClassTest
{
    Q_OBJECT

    // Each test's own, on its teacher's bus.
    std::unique_ptr<SeatScreenReader> m_reader;

    // The seconds the teacher's meeting timer draws; -1 before it draws one.
    int drawnMeetingSeconds()
    {
        // Takes the first text that splits into three parts at the colons: "00:01:15" gives 0 *
        // 3600 + 1 * 60 + 15 = 75. A text with any other number of parts is passed over.
        for (const QString &text : m_teacher->drawnTexts(QStringLiteral("meetingTimer"))) {
            const QStringList parts = text.split(u':');
            if (parts.size() == 3)
                return parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt();
        }
        // Below any real time, so a wait for a minimum goes on while no timer is drawn.
        return -1;
    }

    // The first name on the focus path, or an empty string when the path is empty, which matches
    // none of the names the tests wait for.
    QString focused() { return SeatKeys::focusPath(*m_teacher).value(0); }
    // Typed text goes wherever the keyboard is, and focus moves some time after the key that moves
    // it. The tests therefore wait here before typing into a field that a key has just opened.
    bool waitFocused(const QString &name, int timeoutMs = 10000)
    {
        return TestEnv::waitFor([&] { return focused() == name; }, timeoutMs);
    }
    // Reads the focus afresh, so in a failure message it tells where the keyboard was once the
    // wait had run out, with the whole path and not just its first name.
    QString focusWhy() { return QStringLiteral("the keyboard is on ") + SeatKeys::focusPath(*m_teacher).join(u'<'); }

    // The points of the teacher's Audio button that the red strike of a muted microphone covers.
    int audioStruck()
    {
        // The matching share of the button's rectangle is multiplied by its area: a share of 0.02
        // on a 40 by 40 button gives 32. A button that is not on screen gives 0, the same as an
        // unstruck one, so the caller first waits until the button is seen.
        const QRect button = m_teacher->screenRect(QStringLiteral("tool:audio"));
        return button.isEmpty() ? 0
                                : qRound(nearColour(m_teacher->screen(), button, qRgb(255, 59, 78), 40) * button.width() *
                                         button.height());
    }

    // Arrivals in a meeting's first seconds are not spoken: until the timer is past them.
    bool pastTheFirstSeconds()
    {
        // Both callers turn on meetings.showTimer before they launch the seat: with no timer drawn
        // the seconds stay at -1 and this returns false after 30 seconds.
        return TestEnv::waitFor([this] { return drawnMeetingSeconds() >= 10; }, 30000);
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so lines heard in one
    // row cannot satisfy the next. The reader is not started here, since the teacher it listens to
    // may not exist yet; each test starts it at the point from which it wants to hear.
    void init() { m_reader = std::make_unique<SeatScreenReader>(); }

    // Builds its class step by step and not through inClass(), so that the reader is listening
    // before the class begins.
    void aClassIsHeard()
    {
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_teacher->useAccessibilityBus();
        // Set before the launch; pastTheFirstSeconds() depends on this timer further down.
        QVERIFY(m_teacher->setSetting(QStringLiteral("meetings.showTimer"), true));
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, *m_world), qPrintable(m_teacher->error()));
        READER_DO(start(*m_teacher));
        QVERIFY2(SeatClass::startClass(*m_teacher), qPrintable(m_teacher->error()));

        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        m_student->useAccessibilityBus();
        QVERIFY2(SeatClass::joinByLink(*m_student, *m_world, QStringLiteral("Sam Student")),
                 qPrintable(m_student->error()));
        READER_DO(waitHears(QStringLiteral("Sam Student has joined the waiting room"), 30000));
        // A second reader, as m_reader is tied to the teacher. It starts while the student is
        // still waiting, well before the recording lines it is asked for.
        SeatScreenReader studentReader;
        QVERIFY2(studentReader.start(*m_student), qPrintable(studentReader.error()));

        // Has to come before the student is let in: an arrival in the first seconds would go
        // unspoken, and the wait for "has joined the meeting" would run out.
        QVERIFY2(pastTheFirstSeconds(),
                 qPrintable(m_teacher->drawnTexts(QStringLiteral("meetingTimer")).join(u',')));
        QString why;
        QVERIFY2(SeatClass::admitTheWaiting(*m_teacher, *m_student, &why), qPrintable(why));
        READER_DO(waitHears(QStringLiteral("Sam Student has joined the meeting")));

        SEAT_DO(*m_student, click(QStringLiteral("tool:chat")));
        SEAT_DO(*m_student, click(QStringLiteral("chatBox")));
        SEAT_DO(*m_student, typeText(QStringLiteral("Is the lab open on Friday?")));
        SEAT_DO(*m_student, key(QStringLiteral("Return")));
        READER_DO(waitHears(QStringLiteral("Chat message from Sam Student: Is the lab open on Friday?")));
        // A long line is heard cut short, not read out to its end.
        const QString longLine = QStringLiteral("Could we also ") + QStringLiteral("book the lab ").repeated(14) +
                                 QStringLiteral("for the science fair tomorrow");
        // The line is 14 + 14 * 13 + 29 = 225 characters long, and "science fair" begins after the
        // first 204, well beyond a cut at 160.
        SEAT_DO(*m_student, typeText(longLine));
        SEAT_DO(*m_student, key(QStringLiteral("Return")));
        // The first 160 characters end inside the twelfth "book the lab", so what is expected
        // closes with "book the lab boo…". The cut counts the message alone, without the "Chat
        // message from" words before it.
        READER_DO(waitHears(QStringLiteral("Chat message from Sam Student: ") + longLine.left(160) + QStringLiteral("…")));
        // Looks through all lines heard so far, since a full reading could stand beside the
        // shortened one and the wait above would still pass.
        for (const QString &said : m_reader->heard())
            QVERIFY2(!said.contains(QLatin1String("science fair")), qPrintable(QStringLiteral("heard in full: ") + said));

        // The teacher records on this computer: both hear it start and stop.
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Record")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Record on this computer")));
        // The two seats hear different sentences for a recording on the teacher's computer: the
        // teacher a plain notice, the student one that names who is recording.
        READER_DO(waitHears(QStringLiteral("Recording started"), 20000));
        QVERIFY2(studentReader.waitHears(QStringLiteral("Daniel Okafor is recording this meeting."), 20000),
                 qPrintable(studentReader.heard().join(u'|') + studentReader.error()));
        // While a recording runs the tile is found as "Recording", not "Record", so the start must
        // have been heard before this path is taken.
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Recording")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Stop recording")));
        READER_DO(waitHears(QStringLiteral("Recording stopped"), 20000));
        QVERIFY2(studentReader.waitHears(QStringLiteral("Daniel Okafor stopped recording."), 20000),
                 qPrintable(studentReader.heard().join(u'|') + studentReader.error()));

        // The student shares the screen, then stops: the teacher hears both.
        SEAT_DO(*m_student, click(QStringLiteral("tool:share")));
        SEAT_DO(*m_student, click(QStringLiteral("pickerShare"), 20000));
        READER_DO(waitHears(QStringLiteral("Sam Student has started screen sharing"), 30000));
        SEAT_DO(*m_student, click(QStringLiteral("barStop"), 20000));
        READER_DO(waitHears(QStringLiteral("Sam Student has stopped screen sharing"), 30000));
    }

    // The teacher starts the class's cloud recording from another app and later stops it: the
    // room itself tells both seats, and both screen readers hear it start and stop.
    void aCloudRecordingIsHeard()
    {
        // A class that does not come up is reported as a skip, not a failure: these tests judge
        // what is spoken, not whether a class can start.
        if (!inClass())
            QSKIP("the class did not start");
        // Both readers listen before the request is sent, so the start cannot be spoken ahead of
        // them.
        READER_DO(start(*m_teacher));
        SeatScreenReader studentReader;
        QVERIFY2(studentReader.start(*m_student), qPrintable(studentReader.error()));
        // Signs in as the teacher apart from the teacher's seat, so neither app is clicked to
        // start or stop this recording.
        SeatApi web(m_world->apiBase());
        QVERIFY(web.signInAsTeacher());
        const QString live = QStringLiteral("/recordings/live/") + QString::fromLatin1(SeatClass::kClassId);
        // A status of 200 is required before anything is listened for, so a refused request fails
        // here and does not look like a silent screen reader.
        QCOMPARE(web.call("POST", live + QStringLiteral("/start")).first, 200);
        // Here both seats hear the same sentence, unlike a recording on the teacher's computer.
        // Both must have heard the start before the stop is sent.
        READER_DO(waitHears(QStringLiteral("Recording started"), 20000));
        QVERIFY2(studentReader.waitHears(QStringLiteral("Recording started"), 20000), qPrintable(studentReader.error()));
        QCOMPARE(web.call("POST", live + QStringLiteral("/stop")).first, 200);
        READER_DO(waitHears(QStringLiteral("Recording stopped"), 20000));
        QVERIFY2(studentReader.waitHears(QStringLiteral("Recording stopped"), 20000), qPrintable(studentReader.error()));
    }

    // One's own microphone, camera and hand are heard both ways, pressed as a person presses them.
    void ownChangesAreHeard_data()
    {
        // The column names must match those fetched in the test. A row holds a list of presses
        // because the hand takes two clicks, the reactions tool and then the hand button; which
        // sentence is "one" and which "other" does not matter.
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("other");
        QTest::newRow("microphone") << QStringList{QStringLiteral("tool:audio")} << QStringLiteral("Microphone muted")
                                    << QStringLiteral("Microphone unmuted");
        QTest::newRow("camera") << QStringList{QStringLiteral("tool:video")} << QStringLiteral("Camera on")
                                << QStringLiteral("Camera off");
        QTest::newRow("hand") << QStringList{QStringLiteral("tool:react"), QStringLiteral("handButton")}
                              << QStringLiteral("Hand raised") << QStringLiteral("Hand lowered");
    }

    void ownChangesAreHeard()
    {
        QFETCH(QStringList, presses);
        QFETCH(QString, one);
        QFETCH(QString, other);
        if (!inClass())
            QSKIP("the class did not start");
        READER_DO(start(*m_teacher));
        // Whichever state it starts in, the first press is heard as one of the two, the second as
        // the other.
        QString first;
        // Returns the first heard line that is one of the row's two sentences and is not not_.
        // Lines stay in the list after they are heard, so the second search must leave out the
        // first answer: after "Microphone muted" only "Microphone unmuted" will do. An empty not_
        // leaves nothing out.
        auto heardOne = [&](const QString &not_) {
            for (const QString &h : m_reader->heard())
                if ((h == one || h == other) && h != not_)
                    return h;
            return QString();
        };
        for (const QString &press : presses)
            SEAT_DO(*m_teacher, click(press, 10000));
        // The wait stores what it found in first, which the second wait then excludes. The second
        // press comes after this, so each sentence belongs to its own press.
        QVERIFY2(TestEnv::waitFor([&] { return !(first = heardOne({})).isEmpty(); }, 10000),
                 qPrintable(QStringLiteral("heard: ") + m_reader->heard().join(u'|')));
        for (const QString &press : presses)
            SEAT_DO(*m_teacher, click(press, 10000));
        QVERIFY2(TestEnv::waitFor([&] { return !heardOne(first).isEmpty(); }, 10000),
                 qPrintable(QStringLiteral("heard only ") + first + QStringLiteral(": ") + m_reader->heard().join(u'|')));
    }

    void aTurnedOffAlertIsNotHeard_data()
    {
        // kind completes the name of the switch, label is the text shown beside it, and spoken is
        // the start shared by both sentences of that change, so "Hand" covers raised and lowered
        // alike. The camera has no row because the test uses it as the alert that must still be
        // heard.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("microphone") << QStringLiteral("myAudio") << QStringLiteral("My microphone muted/unmuted")
                                    << QStringList{QStringLiteral("tool:audio")} << QStringLiteral("Microphone");
        QTest::newRow("hand") << QStringLiteral("myHand") << QStringLiteral("My hand raised/lowered")
                              << QStringList{QStringLiteral("tool:react"), QStringLiteral("handButton")}
                              << QStringLiteral("Hand");
    }

    // Settings' Accessibility page has a switch for one's own changes; turned off there, that
    // change is no longer spoken while the camera's still is.
    void aTurnedOffAlertIsNotHeard()
    {
        QFETCH(QString, kind);
        QFETCH(QString, label);
        QFETCH(QStringList, presses);
        QFETCH(QString, spoken);
        if (!inClass())
            QSKIP("the class did not start");
        const QString alert = QStringLiteral("switch:accessibility.alert.") + kind;
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Settings")));
        SEAT_DO(*m_teacher, click(QStringLiteral("nav:Accessibility"), 20000));
        // Text from the page itself has to be drawn before Tab is pressed, or the walk could begin
        // on the page shown before.
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Chat display size (ctrl+/-)"), 20000));
        QStringList walked;
        QVERIFY2(SeatKeys::tabTo(*m_teacher, alert, &walked, 120),
                 qPrintable(QStringLiteral("Tab never reached the alert's switch: ") + walked.join(u',')));
        SEAT_DO(*m_teacher, waitSees(label, 5000));
        // Taken once the keyboard is already on the switch, so a focus mark is in both pictures
        // and does not pass for the switch turning.
        const QImage on = m_teacher->picture(alert);
        // Space acts on whatever has the keyboard, which is why the walk above must have ended on
        // this switch.
        SEAT_DO(*m_teacher, key(QStringLiteral("space")));
        QVERIFY2(TestEnv::waitFor([&] { return Seat::pixelsApart(on, m_teacher->picture(alert)) > 20; }, 5000),
                 "the switch does not turn");
        SEAT_DO(*m_teacher, closeWindow(QStringLiteral("Settings")));
        // Started after the switch is turned and Settings closed, so that what is checked below
        // comes from the presses that follow.
        READER_DO(start(*m_teacher));
        for (const QString &press : presses)
            SEAT_DO(*m_teacher, click(press, 10000));
        // Spoken in the order pressed: once the camera is heard, the change before would have been.
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:video"), 10000));
        // Either sentence will do, as the test does not know whether the camera was on.
        QVERIFY2(TestEnv::waitFor([&] {
                     return m_reader->heard().contains(QStringLiteral("Camera on")) ||
                            m_reader->heard().contains(QStringLiteral("Camera off"));
                 }, 10000),
                 qPrintable(QStringLiteral("heard: ") + m_reader->heard().join(u'|')));
        for (const QString &h : m_reader->heard())
            QVERIFY2(!h.startsWith(spoken), qPrintable(QStringLiteral("heard: ") + h));
    }

    // The teacher signs in, joins the class by its ID, mutes, is heard a student wait and join,
    // lets them in, chats and ends the class with keys alone; the student uses the mouse.
    void aKeyboardOnlyTeacherRunsAClass()
    {
        // Replaces any class an earlier test left with a fresh world and a teacher who is not
        // signed in, as this test covers the sign-in too.
        closeClass();
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
        m_teacher = std::make_unique<Seat>(QStringLiteral("keyboard-teacher"));
        Seat &teacher = *m_teacher;
        teacher.useAccessibilityBus();
        QVERIFY(teacher.setSetting(QStringLiteral("meetings.showTimer"), true));
        SEAT_DO(teacher, start(*m_world));
        // Listening from the launch on, as a screen reader that was already running.
        READER_DO(start(teacher));
        // Noted before the first key, to be compared at the end.
        const QPoint pointerAt = teacher.pointer();

        QStringList walked;
        SEAT_DO(teacher, waitSees(QStringLiteral("Sign in"), 30000, QStringLiteral("landingSignIn")));
        QVERIFY2(SeatKeys::tabTo(teacher, QStringLiteral("landingSignIn"), &walked, 20),
                 qPrintable(QStringLiteral("Tab never reached Sign in: ") + walked.join(u',')));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        QVERIFY2(waitFocused(QStringLiteral("signInEmail")), qPrintable(focusWhy()));
        SEAT_DO(teacher, typeText(QString::fromLatin1(SeatClass::kTeacherEmail)));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        QVERIFY2(waitFocused(QStringLiteral("signInPassword")), qPrintable(focusWhy()));
        SEAT_DO(teacher, typeText(QString::fromLatin1(SeatClass::kTeacherPassword)));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        SEAT_DO(teacher, waitSees(QStringLiteral("My Notes"), 20000));

        walked.clear();
        // Accepts tileJoin anywhere on the focus path, so the keyboard may be on something inside
        // the tile; focused() would see the first name alone.
        QVERIFY2(SeatKeys::tabUntil(teacher, [](const QStringList &p) { return p.contains(QLatin1String("tileJoin")); }, &walked),
                 qPrintable(QStringLiteral("Tab never reached Join: ") + walked.join(u',')));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        QVERIFY2(waitFocused(QStringLiteral("idField")), qPrintable(focusWhy()));
        SEAT_DO(teacher, typeText(QString::fromLatin1(SeatClass::kClassId)));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        // No Tab is needed here: Return joins as soon as the button can be reached.
        SEAT_DO(teacher, waitReachable(QStringLiteral("joinButton"), 30000, QStringLiteral("prejoinCard")));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        SEAT_DO(teacher, waitSees(QStringLiteral("Audio"), 30000, QStringLiteral("tool:audio")));

        // Shows that the strike comes from the mute and was not there before. Fewer than 5 points
        // counts as unstruck and more than 20 as struck; the gap keeps a few stray red points from
        // deciding it.
        int struck = audioStruck();
        QVERIFY2(struck < 5, qPrintable(QStringLiteral("the Audio button is struck through before the mute: %1").arg(struck)));
        SEAT_DO(teacher, key(QStringLiteral("alt+a")));
        // struck is updated at each try, so the message gives the last count.
        QVERIFY2(TestEnv::waitFor([&] { return (struck = audioStruck()) > 20; }, 10000),
                 qPrintable(QStringLiteral("Alt+A left the Audio button unstruck: %1").arg(struck)));

        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        Seat &student = *m_student;
        QVERIFY2(SeatClass::joinByLink(student, *m_world, QStringLiteral("Sam Student")), qPrintable(student.error()));
        READER_DO(waitHears(QStringLiteral("Sam Student has joined the waiting room"), 30000));
        QVERIFY2(pastTheFirstSeconds(), qPrintable(teacher.drawnTexts(QStringLiteral("meetingTimer")).join(u',')));
        SEAT_DO(teacher, waitSees(QStringLiteral("Sam Student"), 30000, QStringLiteral("admitBar")));
        walked.clear();
        QVERIFY2(SeatKeys::tabTo(teacher, QStringLiteral("admitButton"), &walked),
                 qPrintable(QStringLiteral("Tab never reached the banner's Admit: ") + walked.join(u',')));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        // The student's own Audio button can be reached once they are in the meeting, which
        // confirms the admission from the other side.
        SEAT_DO(student, waitReachable(QStringLiteral("tool:audio"), 30000));
        READER_DO(waitHears(QStringLiteral("Sam Student has joined the meeting")));

        const QString hello = QStringLiteral("Welcome to the lab, everyone");
        SEAT_DO(teacher, key(QStringLiteral("alt+h")));
        QVERIFY2(waitFocused(QStringLiteral("chatBox")), qPrintable(focusWhy()));
        SEAT_DO(teacher, typeText(hello));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        SEAT_DO(student, click(QStringLiteral("tool:chat")));
        // The greeting also serves as a marker later: it must be gone from both seats once the
        // meeting has ended.
        SEAT_DO(student, waitSees(hello, 15000));
        SEAT_DO(student, click(QStringLiteral("chatBox")));
        SEAT_DO(student, typeText(QStringLiteral("Is the lab open on Friday?")));
        SEAT_DO(student, key(QStringLiteral("Return")));
        READER_DO(waitHears(QStringLiteral("Chat message from Sam Student")));
        SEAT_DO(teacher, waitSees(QStringLiteral("Is the lab open on Friday?")));

        // Alt's letters type into the chat box; Tab leads out of it to End.
        walked.clear();
        QVERIFY2(SeatKeys::tabTo(teacher, QStringLiteral("toolEnd"), &walked),
                 qPrintable(QStringLiteral("Tab never reached End: ") + walked.join(u',')));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        SEAT_DO(teacher, waitSees(QStringLiteral("End meeting for all"), 10000, QStringLiteral("endPopup")));
        walked.clear();
        // If the popup already put the keyboard on this button, no Tab is pressed, since one would
        // move off it.
        QVERIFY2(focused() == QLatin1String("endButton:End meeting for all") ||
                     SeatKeys::tabTo(teacher, QStringLiteral("endButton:End meeting for all"), &walked, 8),
                 qPrintable(QStringLiteral("Tab never reached End meeting for all: ") + walked.join(u',')));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        SEAT_DO(teacher, waitSeesNot(hello, 30000));
        // "My Notes" was also what showed the sign-in had worked, so seeing it means the teacher
        // is back there. With no "Return to meeting" on offer, the meeting has ended and is not
        // merely out of sight.
        SEAT_DO(teacher, waitSees(QStringLiteral("My Notes")));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("Return to meeting")));
        SEAT_DO(student, waitSeesNot(hello, 30000));

        // Two separate proofs that the teacher used keys alone: the seat was sent no pointer
        // input, and its pointer is where it was after the launch. The student's clicks go to
        // another seat and do not count.
        QCOMPARE(teacher.pointerInputs(), 0);
        QCOMPARE(teacher.pointer(), pointerAt);
    }
};

// The generated moc code is included below the class because Q_OBJECT is used in a .cpp file, and
// that code needs the full class definition above it.
TANDRO_TEST_MAIN_CORE(TestSeatsAnnounce)
#include "tst_seats_announce.moc"
