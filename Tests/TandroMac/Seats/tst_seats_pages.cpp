// The teacher's pages as a person uses them: the reminder of a meeting about to start leaves
// Home's controls and the Meetings page's view switch uncovered, the Meetings page's delete question answers Escape, a task
// ticked off in the list says what the next click does (and the Tasks search tip names Ctrl+F), Escape
// in the Tasks search clears it and then closes it, the assistant answers a question
// about the teacher's own day from the academy's data, and Contacts says when the service did
// not answer.

#include "Seat.h"
#include "SeatApi.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

#include <algorithm>

#include <signal.h>

namespace {

// The service stopped where it stands, as a server that takes no more requests, until it is thawed
// or the scope ends.
struct Frozen
{
    explicit Frozen(pid_t pid)
        : pid(pid)
        , held(pid > 0 && ::kill(pid, SIGSTOP) == 0)
    {
    }
    ~Frozen() { thaw(); }
    void thaw()
    {
        if (held)
            ::kill(pid, SIGCONT);
        held = false;
    }
    Frozen(const Frozen &) = delete;
    Frozen &operator=(const Frozen &) = delete;
    pid_t pid;
    bool held;
};

} // namespace

class TestSeatsPages : public QObject
{
    Q_OBJECT

    SeatWorld m_world;
    std::unique_ptr<Seat> m_teacher;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_world.start(), qPrintable(m_world.error()));
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, m_world), qPrintable(m_teacher->error()));
    }

    // While the reminder card shows, the Meetings page's view switch beside it is seen and in
    // reach, whichever view it names.
    void theReminderLeavesTheMeetingsViewUncovered()
    {
        Seat &teacher = *m_teacher;
        SEAT_DO(teacher, waitSees(QStringLiteral("Upcoming meeting"), 60000));
        SEAT_DO(teacher, click(QStringLiteral("railItem-1"), 20000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Upcoming meeting"), 10000));
        QString why;
        const auto uncovered = [&](const QString &view) {
            if (teacher.waitSees(view, 10000, QStringLiteral("meetingsView")) &&
                teacher.waitReachable(QStringLiteral("meetingsView"), 10000))
                return true;
            why = teacher.error() + QStringLiteral("; ") + teacher.grab(QStringLiteral("view-switch"));
            return false;
        };
        bool seen = uncovered(QStringLiteral("Agenda"));
        if (seen) {
            seen = teacher.click(QStringLiteral("meetingsView")) && teacher.click(QStringLiteral("meetingsViewDay"), 10000);
            if (!seen)
                why = teacher.error();
            else
                seen = uncovered(QStringLiteral("Day"));
            // Back to the agenda, the page's first view, for what follows.
            if (teacher.click(QStringLiteral("meetingsView")))
                teacher.click(QStringLiteral("meetingsViewAgenda"), 10000);
        }
        SEAT_DO(teacher, click(QStringLiteral("railItem-0"), 20000));
        QVERIFY2(seen, qPrintable(why));
    }

    // The reminder card hangs over the window's top right; Home's strip of the class on another
    // device keeps its Switch button uncovered.
    void theReminderLeavesTheSwitchUncovered()
    {
        Seat &teacher = *m_teacher;
        SEAT_DO(teacher, waitSees(QStringLiteral("Upcoming meeting"), 60000));
        // The demo's class starts a few minutes after the service.
        SEAT_DO(teacher, waitSees(QStringLiteral("Year 9 Physics: Lab safety"), 10000, QStringLiteral("reminderCard")));
        SEAT_DO(teacher, waitSees(QStringLiteral("Move this meeting to this computer."), 20000));
        QVERIFY2(teacher.waitSees(QStringLiteral("Switch"), 10000, QStringLiteral("switchStrip")),
                 qPrintable(teacher.drawnTexts().join(u'|') + QStringLiteral("; ") + teacher.grab(QStringLiteral("reminder"))));
        SEAT_DO(teacher, waitReachable(QStringLiteral("switchHere"), 10000));
        SEAT_DO(teacher, click(QStringLiteral("reminderDismiss"), 10000));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("Upcoming meeting"), 10000));
    }

    // Escape on the question answers Cancel: it closes and the meeting stays.
    void theDeleteQuestionClosesOnEscape()
    {
        Seat &teacher = *m_teacher;
        const QString id = QString::fromLatin1(SeatClass::kClassId);
        const QString question = QStringLiteral("Delete meeting");
        SEAT_DO(teacher, click(QStringLiteral("railItem-1"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("mtgMore:") + id, 20000));
        SEAT_DO(teacher, click(QStringLiteral("mtgMenuDelete:") + id, 10000));
        SEAT_DO(teacher, waitSees(question, 10000));
        SEAT_DO(teacher, key(QStringLiteral("Escape")));
        const bool closed = teacher.waitSeesNot(question, 5000);
        if (!closed) // leave the page usable for the next test
            teacher.click(QStringLiteral("alertButton-1"), 5000);
        QVERIFY2(closed, qPrintable(teacher.drawnTexts().join(u'|')));
        SEAT_DO(teacher, waitReachable(QStringLiteral("mtgMore:") + id, 10000));
    }

    // Once ticked off, the tick under the pointer offers to undo it.
    void aTickedTaskSaysItCanBeUndone()
    {
        Seat &teacher = *m_teacher;
        SeatApi api(m_world.apiBase());
        QVERIFY(api.signInAsTeacher());
        const QString title = QStringLiteral("Mark the lab reports");
        const auto [status, task] = api.call("POST", QStringLiteral("/tasks"), {{"title", title}});
        QCOMPARE(status, 201);
        // Starred, it stays in the Starred list once done.
        const QString id = task.value(QStringLiteral("id")).toString();
        QCOMPARE(api.call("POST", QStringLiteral("/tasks/%1/star").arg(id)).first / 100, 2);
        SEAT_DO(teacher, click(QStringLiteral("railItem-7"), 20000));
        // The search button's tip names this desktop's key.
        SEAT_DO(teacher, waitTip(QStringLiteral("taskSearch"), QStringLiteral("Search (Ctrl+F)"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("taskView3"), 20000));
        const QString tick = QStringLiteral("taskTick:") + title;
        SEAT_DO(teacher, waitReachable(tick, 20000));
        SEAT_DO(teacher, hover(teacher.screenRect(tick).center()));
        SEAT_DO(teacher, waitSees(QStringLiteral("Mark as done"), 10000));
        SEAT_DO(teacher, click(tick, 10000));
        QVERIFY2(teacher.waitSees(QStringLiteral("Mark as not done"), 10000),
                 qPrintable(teacher.drawnTexts().join(u'|') + QStringLiteral("; ") + teacher.grab(QStringLiteral("tick"))));
        SEAT_DO(teacher, waitSeesNot(QStringLiteral("Mark as done"), 10000));
        // The task's own pane: its button says the same after a click.
        SEAT_DO(teacher, click(QStringLiteral("taskRow:") + title, 10000));
        SEAT_DO(teacher, waitReachable(QStringLiteral("taskDone"), 10000));
        SEAT_DO(teacher, hover(teacher.screenRect(QStringLiteral("taskDone")).center()));
        SEAT_DO(teacher, waitSees(QStringLiteral("Mark as not done"), 10000));
        SEAT_DO(teacher, click(QStringLiteral("taskDone"), 10000));
        QVERIFY2(teacher.waitSees(QStringLiteral("Mark complete"), 10000) &&
                     teacher.waitSeesNot(QStringLiteral("Mark as not done"), 10000),
                 qPrintable(teacher.drawnTexts().join(u'|') + QStringLiteral("; ") + teacher.grab(QStringLiteral("done"))));
    }

    // Escape in the task search first clears what was typed, then closes the bar.
    void escapeInTheTaskSearchClearsThenCloses()
    {
        Seat &teacher = *m_teacher;
        const QString none = QStringLiteral("No tasks match \u201Czq\u201D");
        SEAT_DO(teacher, click(QStringLiteral("railItem-7"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("taskSearch"), 20000));
        SEAT_DO(teacher, waitReachable(QStringLiteral("taskSearchField"), 10000));
        SEAT_DO(teacher, typeText(QStringLiteral("zq")));
        SEAT_DO(teacher, waitSees(none, 10000));
        SEAT_DO(teacher, key(QStringLiteral("Escape")));
        QVERIFY2(teacher.waitSeesNot(none, 5000),
                 qPrintable(teacher.drawnTexts().join(u'|') + QStringLiteral("; ") + teacher.grab(QStringLiteral("search-esc"))));
        SEAT_DO(teacher, waitSees(QStringLiteral("Search tasks"), 5000));
        SEAT_DO(teacher, key(QStringLiteral("Escape")));
        QVERIFY2(teacher.waitSeesNot(QStringLiteral("Search tasks"), 5000),
                 qPrintable(teacher.drawnTexts().join(u'|') + QStringLiteral("; ") + teacher.grab(QStringLiteral("search-esc2"))));
    }

    // Screenshot mode's sample pages read as a person reads them: the tasks' own statuses and
    // priorities, the academy's departments, and a meeting still to come with its start time.
    void screenshotModeShowsItsSamples_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QString>("notSeen");
        QTest::newRow("a task in progress") << "tasks" << "taskRow:Send the revision sheet to parents"
                                            << QStringList{"In progress", "Medium"} << "To do";
        QTest::newRow("a task of high priority") << "tasks" << "taskRow:Mark the Grade 7 fractions test"
                                                 << QStringList{"To do", "High"} << "In progress";
        QTest::newRow("departments") << "contacts" << "" << QStringList{"Maths", "Science", "Office"} << "";
        QTest::newRow("a meeting to come") << "activity" << "" << QStringList{"Meeting starts soon"} << "Just now";
    }

    void screenshotModeShowsItsSamples()
    {
        QFETCH(QString, page);
        QFETCH(QString, click);
        QFETCH(QStringList, seen);
        QFETCH(QString, notSeen);
        Seat shot(QStringLiteral("shot"));
        shot.setEnv(QStringLiteral("TDX_SHOT"), page);
        SEAT_DO(shot, start(m_world));
        if (!click.isEmpty())
            SEAT_DO(shot, click(click, 20000));
        for (const QString &text : seen)
            QVERIFY2(shot.waitSees(text, 20000),
                     qPrintable(text + QStringLiteral(" is not drawn: ") + shot.drawnTexts().join(u'|') +
                                QStringLiteral("; ") + shot.grab(page)));
        if (!notSeen.isEmpty())
            QVERIFY2(shot.waitSeesNot(notSeen, 5000), qPrintable(shot.drawnTexts().join(u'|')));
        if (page == QLatin1String("activity")) {
            // Its time says when it starts, twenty-five minutes on.
            const QDateTime start = QDateTime::currentDateTime().addSecs(25 * 60);
            const QString day = start.date() == QDate::currentDate() ? QStringLiteral("Today, ") : QStringLiteral("Tomorrow, ");
            QVERIFY2(TestEnv::waitFor(
                         [&] {
                             const QStringList texts = shot.drawnTexts();
                             return std::any_of(texts.begin(), texts.end(), [&](const QString &t) {
                                 return t.startsWith(day) && t.endsWith(QLatin1String("M"));
                             });
                         },
                         10000),
                     qPrintable(shot.drawnTexts().join(u'|')));
        }
    }

    // "When is my next class" comes near the how-to on classes, but only the service knows the
    // teacher's day: the answer drawn in the panel names today's class.
    void theAssistantNamesTheNextClass()
    {
        Seat &teacher = *m_teacher;
        const QString panel = QStringLiteral("helpPanel");
        SEAT_DO(teacher, click(QStringLiteral("railItem-0"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("assistant"), 10000));
        SEAT_DO(teacher, click(QStringLiteral("helpInput"), 10000, panel));
        SEAT_DO(teacher, typeText(QStringLiteral("when is my next class")));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        const bool named = teacher.waitSeesPart(QStringLiteral("Year 9 Physics: Lab safety"), 20000, panel);
        const QString seen = named ? QString()
                                   : teacher.drawnTexts(panel).join(u'|') + QStringLiteral("; ") +
                                         teacher.grab(QStringLiteral("assistant"));
        SEAT_DO(teacher, click(QStringLiteral("assistant"), 10000));
        QVERIFY2(named, qPrintable(seen));
    }

    // The meeting chat of a scheduled meeting tells when the meeting was, in its meeting
    // details: yesterday's "Monday all-staff", by the date and time the service holds for it.
    void aMeetingChatSaysWhenItsMeetingIs()
    {
        Seat &teacher = *m_teacher;
        SEAT_DO(teacher, click(QStringLiteral("railItem-23"), 20000));
        QRect row;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const Seat::Drawn &d : teacher.drawn(QStringLiteral("chatList"))) {
                    if (d.text == QLatin1String("Monday all-staff"))
                        row = d.rect;
                }
                return row.isValid();
            }(),
            15000);
        SEAT_DO(teacher, clickPoint(QStringLiteral("chatList"), row.center()));
        SEAT_DO(teacher, click(QStringLiteral("chatDetailsButton"), 15000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Time")));
        QRect label;
        QString value;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QList<Seat::Drawn> drawn = teacher.drawn();
                for (const Seat::Drawn &d : drawn) {
                    if (d.text == QLatin1String("Time"))
                        label = d.rect;
                }
                for (const Seat::Drawn &d : drawn) {
                    if (label.isValid() && d.rect.left() == label.left() && d.rect.top() > label.bottom() &&
                        d.rect.top() - label.bottom() < 12)
                        value = d.text;
                }
                return !value.isEmpty();
            }(),
            5000);
        // The demo seeds it a day before the service's first start, which is this test's.
        const QDate day = QDateTime::currentDateTime().addSecs(-1440 * 60).date();
        const QString shown = QLocale(QLocale::English).toString(day, QStringLiteral("MMM d"));
        QVERIFY2(value.contains(shown), qPrintable(QStringLiteral("Time reads \"%1\", the meeting was on %2").arg(value, shown)));
        SEAT_DO(teacher, key(QStringLiteral("Escape")));
    }

    // While the service is slow to answer, the panel says "Thinking…" in its body size; the
    // answer takes its place.
    void theAssistantSaysItIsThinking()
    {
        Seat &teacher = *m_teacher;
        const QString panel = QStringLiteral("helpPanel");
        SEAT_DO(teacher, click(QStringLiteral("railItem-0"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("assistant"), 10000));
        SEAT_DO(teacher, click(QStringLiteral("helpInput"), 10000, panel));
        Frozen frozen(pid_t(m_world.servicePid()));
        QVERIFY(frozen.held);
        SEAT_DO(teacher, typeText(QStringLiteral("when is my next class")));
        SEAT_DO(teacher, key(QStringLiteral("Return")));
        const QString thinking = QStringLiteral("Thinking\u2026");
        QRect drawn;
        const bool seen = TestEnv::waitFor(
            [&] {
                for (const Seat::Drawn &d : teacher.drawn(panel))
                    if (d.text == thinking && d.whole)
                        drawn = d.rect;
                return drawn.isValid();
            },
            15000);
        const QString texts = teacher.drawnTexts(panel).join(u'|');
        frozen.thaw();
        QVERIFY2(seen, qPrintable(texts));
        // A 14-px line, not a 20-px bold one.
        QVERIFY2(drawn.height() >= 14 && drawn.height() <= 19, qPrintable(QString::number(drawn.height())));
        SEAT_DO(teacher, waitSeesPart(QStringLiteral("Year 9 Physics: Lab safety"), 30000, panel));
        SEAT_DO(teacher, waitSeesNot(thinking, 10000, panel));
        SEAT_DO(teacher, click(QStringLiteral("assistant"), 10000));
    }

    // An empty pane's line wraps inside 420 px and shows whole, centred under its title; the
    // block stands well below the pane's own title, at the 4 px under that title and its own
    // 56 px above.
    void anEmptyPaneWrapsItsLine()
    {
        Seat &teacher = *m_teacher;
        SEAT_DO(teacher, click(QStringLiteral("railItem-2"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("recNav4"), 20000));
        const QString line = QStringLiteral("Files are not part of Tandro yet. Your recordings are under All meeting assets.");
        SEAT_DO(teacher, waitSees(line, 20000));
        QRect title, text, pane;
        bool whole = false;
        for (const Seat::Drawn &d : teacher.drawn()) {
            if (d.text == line) {
                text = d.rect;
                whole = d.whole && !d.elided;
            } else if (d.text == QLatin1String("No files yet")) {
                title = d.rect;
            } else if (d.text == QLatin1String("All files")) {
                pane = d.rect;
            }
        }
        QVERIFY2(pane.isValid() && title.isValid(), qPrintable(teacher.drawnTexts().join(u'|')));
        const int gap = title.top() - pane.bottom() - 1;
        QVERIFY2(gap >= 56 && gap <= 64, qPrintable(QStringLiteral("the empty state's title is %1 px under the pane's").arg(gap)));
        QVERIFY2(title.isValid() && whole, qPrintable(teacher.drawnTexts().join(u'|')));
        QVERIFY2(text.width() <= 420 && text.height() >= 30,
                 qPrintable(QStringLiteral("the line is drawn %1x%2").arg(text.width()).arg(text.height())));
        QVERIFY2(qAbs(text.center().x() - title.center().x()) <= 2 && text.top() > title.bottom(),
                 qPrintable(QStringLiteral("the line is not centred under its title")));
        SEAT_DO(teacher, click(QStringLiteral("railItem-0"), 20000));
    }

    // The service stops answering as the teacher first opens Contacts, before the page knows the
    // teacher's academy: the page says the server did not answer, not that the account has no
    // academy. Shown again once the service is back, it lists the academy with no error left over.
    void contactsSayWhenTheServiceDidNotAnswer()
    {
        Seat &teacher = *m_teacher;
        const QString silent = QStringLiteral("The server did not answer. Check your connection and try again.");
        const QString noAcademy =
            QStringLiteral("Contacts show the people in your academy. This account isn't part of an academy yet.");
        Frozen frozen(pid_t(m_world.servicePid()));
        QVERIFY(frozen.held);
        SEAT_DO(teacher, click(QStringLiteral("railItem-5"), 20000));
        // A request gives up after 20 s. The meeting reminder may open over the page's bar.
        QStringList texts;
        const bool said = TestEnv::waitFor(
            [&] {
                if (teacher.shown(QStringLiteral("reminderDismiss")))
                    teacher.click(QStringLiteral("reminderDismiss"), 2000);
                texts = teacher.drawnTexts();
                return texts.contains(silent) || texts.contains(noAcademy);
            },
            35000);
        frozen.thaw();
        QVERIFY2(said && texts.contains(silent) && !texts.contains(noAcademy), qPrintable(texts.join(u'|')));
        SEAT_DO(teacher, click(QStringLiteral("railItem-0"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("railItem-5"), 20000));
        SEAT_DO(teacher, waitSees(QStringLiteral("Alex Morgan"), 20000, QStringLiteral("contactsList")));
        SEAT_DO(teacher, waitSeesNot(silent, 10000));
        SEAT_DO(teacher, click(QStringLiteral("railItem-0"), 20000));
    }

    // A contact's card offers a direct chat only with the academy's staff, the only people the
    // academy opens one with; Meet is offered for everyone. Chat, where offered, opens the
    // conversation.
    void aContactOffersWhatTheTeacherMayDo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("chat");
        QTest::newRow("a student") << "Sam Rivera" << false;
        QTest::newRow("a teacher") << "Mei Lin" << true;
    }
    void aContactOffersWhatTheTeacherMayDo()
    {
        QFETCH(QString, name);
        QFETCH(bool, chat);
        Seat &teacher = *m_teacher;
        const QString card = QStringLiteral("contactCard");
        SEAT_DO(teacher, click(QStringLiteral("railItem-5"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("contactRow:") + name, 20000));
        SEAT_DO(teacher, waitSees(name, 10000, card));
        SEAT_DO(teacher, waitSees(QStringLiteral("Meet"), 10000, card));
        const QStringList texts = teacher.drawnTexts(card);
        QVERIFY2(texts.contains(QStringLiteral("Chat")) == chat, qPrintable(texts.join(u'|')));
        if (chat) {
            SEAT_DO(teacher, click(QStringLiteral("contactChat"), 10000));
            SEAT_DO(teacher, waitHidden(card, 20000));
            SEAT_DO(teacher, waitSees(name, 20000));
        }
        SEAT_DO(teacher, click(QStringLiteral("railItem-0"), 20000));
    }

    // The demo's transcribed recording carries its transcript: its owner finds the Transcripts
    // tab under Recordings & transcripts, opens the recording's transcript and reads it.
    void theDemoTranscriptIsThere()
    {
        Seat owner(QStringLiteral("owner"));
        QVERIFY2(owner.start(m_world) && SeatClass::signIn(owner, QStringLiteral("owner@northfield.test"),
                                                          QStringLiteral("owner-demo-2026")),
                 qPrintable(owner.error()));
        SEAT_DO(owner, click(QStringLiteral("railItem-2"), 30000));
        SEAT_DO(owner, click(QStringLiteral("recNav1"), 20000));
        SEAT_DO(owner, waitSees(QStringLiteral("Transcripts"), 30000, QStringLiteral("recTab1")));
        SEAT_DO(owner, click(QStringLiteral("recTab1"), 10000));
        SEAT_DO(owner, click(QStringLiteral("recTrRow_rec-allstaff-0413"), 20000));
        SEAT_DO(owner, waitSeesPart(QStringLiteral("Three things this week"), 20000, QStringLiteral("recTrViewer")));
    }

    // After an instant meeting ends, Home's Join opens the Join window.
    void homeJoinAnswersAfterAMeeting()
    {
        Seat &teacher = *m_teacher;
        SEAT_DO(teacher, click(QStringLiteral("railItem-0"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("newMeeting"), 20000));
        QVERIFY2(SeatClass::enterRoom(teacher), qPrintable(teacher.error()));
        SEAT_DO(teacher, click(QStringLiteral("toolEnd")));
        SEAT_DO(teacher, click(QStringLiteral("endButton:End meeting for all"), 15000));
        SEAT_DO(teacher, waitHidden(QStringLiteral("tool:audio"), 20000));
        SEAT_DO(teacher, click(QStringLiteral("tileJoin"), 30000));
        SEAT_DO(teacher, waitReachable(QStringLiteral("idField"), 15000, QStringLiteral("joinDialog")));
        SEAT_DO(teacher, click(QStringLiteral("cancelButton"), 15000, QStringLiteral("joinDialog")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsPages)
#include "tst_seats_pages.moc"
