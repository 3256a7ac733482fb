// A class as a teacher and a student hold it: two copies of the app on two displays, each used
// with the pointer and the keyboard, meeting through the stand-in service and tandro-room.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QColor>
#include <QImage>
#include <QJsonValue>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

using SeatClass::kWaitForHost;

class TestSeatsClassroom : public SeatClassTest
{
    Q_OBJECT


    // The student's audio packets that reach the teacher in two seconds, from the meeting's
    // statistics (a voice sends fifty a second).
    double teacherHears()
    {
        const auto packets = [this] {
            return m_teacher->stats().value(QStringLiteral("audioRecv")).toObject().value(QStringLiteral("packetsExpected")).toDouble();
        };
        const double before = packets();
        TestEnv::waitFor([] { return false; }, 2000);
        return packets() - before;
    }

    // The audio packets the student sends in two seconds.
    double studentSends()
    {
        const auto packets = [this] {
            return m_student->stats().value(QStringLiteral("audioSend")).toObject().value(QStringLiteral("packetsExpected")).toDouble();
        };
        const double before = packets();
        TestEnv::waitFor([] { return false; }, 2000);
        return packets() - before;
    }

    // The student's mark in the teacher's list as drawn, with the pointer off the list's rows so
    // that no row is drawn hovered.
    QImage studentMicMark(const QString &row)
    {
        const QRect title = m_teacher->screenRect(QStringLiteral("partTitle"));
        if (!title.isEmpty())
            m_teacher->hover(title.center());
        return m_teacher->picture(QStringLiteral("micMark"), row);
    }

    // Until the student's mark is drawn other than `was`; then it is kept in `now`.
    bool micMarkChanges(const QString &row, const QImage &was, QImage *now)
    {
        return TestEnv::waitFor(
            [&] {
                *now = studentMicMark(row);
                return !now->isNull() && Seat::pixelsApart(*now, was) > 12;
            },
            15000);
    }

    // The student's own Audio button offers to unmute, the notice says the host muted them, the
    // student's mark in the teacher's list turns from how it was drawn in `unmuted`, and the
    // teacher receives no audio of theirs; the student's own click brings it back.
    void checkStudentMuted(const QString &row, const QImage &unmuted)
    {
        SEAT_DO(*m_student, waitSees(QStringLiteral("The host muted your audio")));
        SEAT_DO(*m_student, waitTip(QStringLiteral("tool:audio"), QStringLiteral("Unmute my audio")));
        QImage muted;
        QVERIFY2(micMarkChanges(row, unmuted, &muted),
                 qPrintable(QStringLiteral("the student's mark in the teacher's list looks as before the mute") +
                            m_teacher->grab(QStringLiteral("mic-mark-muted"))));
        // The statistics are sampled once a second: wait for a window that has seen none.
        QVERIFY2(TestEnv::waitFor([&] { return teacherHears() <= 2; }, 12000),
                 qPrintable(QStringLiteral("the teacher still receives %1 packets in 2 s of the student's audio").arg(teacherHears())));

        SEAT_DO(*m_student, click(QStringLiteral("tool:audio")));
        SEAT_DO(*m_student, waitTip(QStringLiteral("tool:audio"), QStringLiteral("Mute my audio")));
        QImage back;
        QVERIFY2(micMarkChanges(row, muted, &back),
                 qPrintable(QStringLiteral("the student's mark in the teacher's list stays muted after the unmute") +
                            m_teacher->grab(QStringLiteral("mic-mark-unmuted"))));
        QVERIFY2(Seat::pixelsApart(back, unmuted) <= 12,
                 qPrintable(QStringLiteral("the student's mark after the unmute is not drawn as before the mute") +
                            m_teacher->grab(QStringLiteral("mic-mark-back"))));
        QVERIFY2(TestEnv::waitFor([&] { return teacherHears() > 40; }, 12000),
                 qPrintable(QStringLiteral("the teacher receives %1 packets in 2 s after the unmute (the student sent %2)")
                                .arg(teacherHears())
                                .arg(studentSends())));
    }

    // The student turns the microphone off from the bar: the teacher's list follows, and the
    // student's window never says the host did it. Turned on again after.
    void checkOwnMuteIsNoHostMute(const QString &row)
    {
        const QString notice = QStringLiteral("The host muted your audio");
        SEAT_DO(*m_student, waitSeesNot(notice, 10000));
        const QImage live = studentMicMark(row);
        QVERIFY(!live.isNull());
        SEAT_DO(*m_student, click(QStringLiteral("tool:audio")));
        SEAT_DO(*m_student, waitTip(QStringLiteral("tool:audio"), QStringLiteral("Unmute my audio")));
        // The student's own room events come before the teacher's list changes: the notice is
        // looked for all along until then.
        bool told = false;
        QImage muted;
        const bool marked = TestEnv::waitFor(
            [&] {
                told = told || m_student->drawnTexts().contains(notice);
                muted = studentMicMark(row);
                return !muted.isNull() && Seat::pixelsApart(muted, live) > 12;
            },
            15000);
        QVERIFY2(marked, qPrintable(QStringLiteral("the student's own mute does not reach the teacher's list") +
                                    m_teacher->grab(QStringLiteral("own-mute-mark"))));
        QVERIFY2(!told, qPrintable(QStringLiteral("the student's own mute was shown as the host's") +
                                   m_student->grab(QStringLiteral("own-mute-notice"))));
        SEAT_DO(*m_student, click(QStringLiteral("tool:audio")));
        SEAT_DO(*m_student, waitTip(QStringLiteral("tool:audio"), QStringLiteral("Mute my audio")));
    }

    bool teacherStartsClass() { return SeatClass::startClass(*m_teacher); }

    // Pixels of an emoji's colours in the area: white and grey letters and the chip's dark
    // pill have none.
    static int colourful(const QImage &screen, const QRect &area)
    {
        int n = 0;
        const QRect in = area & screen.rect();
        for (int y = in.top(); y <= in.bottom(); ++y) {
            for (int x = in.left(); x <= in.right(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 100)
                    ++n;
            }
        }
        return n;
    }

    // Until the seat's stage draws a reaction chip: `who`, and on its left on the same row the
    // emoji, its text and its colours on the screen.
    static bool chipShows(Seat &seat, const QString &emoji, const QString &who, QString *why)
    {
        QStringList texts;
        int pixels = -1;
        const bool shown = TestEnv::waitFor(
            [&] {
                const QList<Seat::Drawn> drawn = seat.drawn();
                texts.clear();
                for (const Seat::Drawn &d : drawn)
                    texts << d.text;
                for (const Seat::Drawn &name : drawn) {
                    if (name.text != who)
                        continue;
                    for (const Seat::Drawn &e : drawn) {
                        const bool beside = e.rect.right() <= name.rect.left() + 2 &&
                                            name.rect.left() - e.rect.right() < 40 &&
                                            std::abs(e.rect.center().y() - name.rect.center().y()) < 14;
                        if (!beside || !e.text.startsWith(emoji))
                            continue;
                        pixels = colourful(seat.screen(), e.rect);
                        if (pixels >= 30)
                            return true;
                    }
                }
                return false;
            },
            10000);
        if (!shown)
            *why = QStringLiteral("%1 shows no chip of \"%2\" with %3 drawn in colour (%4 coloured pixels); the texts "
                                  "drawn: %5")
                       .arg(seat.name(), who, emoji)
                       .arg(pixels)
                       .arg(texts.join(QStringLiteral(" | "))) +
                   seat.grab(QStringLiteral("chip"));
        return shown;
    }

    // The mark left of the top bar's "REC" is the record mark, a red ring around a dot, and not
    // the filled cloud: its red is as wide as high, and hollow between the ring and the dot.
    static bool recordMarkShows(Seat &seat, QString *why)
    {
        QString last = QStringLiteral("no \"REC\" is drawn");
        const bool shown = TestEnv::waitFor(
            [&] {
                const QList<Seat::Drawn> drawn = seat.drawn();
                const auto rec = std::find_if(drawn.begin(), drawn.end(),
                                              [](const Seat::Drawn &d) { return d.text == QLatin1String("REC"); });
                if (rec == drawn.end())
                    return false;
                const QImage screen = seat.screen();
                const QRect area(rec->rect.left() - 28, rec->rect.center().y() - 14, 28, 28);
                const auto red = [&](int x, int y) {
                    const QColor c = screen.pixelColor(x, y);
                    return c.red() > 140 && c.red() - c.green() > 80 && c.red() - c.blue() > 80;
                };
                QRect box;
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    for (int x = area.left(); x <= area.right(); ++x) {
                        if (red(x, y))
                            box |= QRect(x, y, 1, 1);
                    }
                }
                if (box.width() < 8) {
                    last = QStringLiteral("no red mark left of \"REC\"");
                    return false;
                }
                const QPoint c = box.center();
                const int dx = qRound(box.width() * 0.31), dy = qRound(box.height() * 0.31);
                const bool hollow = !red(c.x() + dx, c.y()) && !red(c.x() - dx, c.y()) && !red(c.x(), c.y() + dy) &&
                                    !red(c.x(), c.y() - dy);
                last = QStringLiteral("the red mark is %1 x %2, %3").arg(box.width()).arg(box.height())
                           .arg(hollow ? QStringLiteral("hollow") : QStringLiteral("filled"));
                return std::abs(box.width() - box.height()) <= 2 && hollow;
            },
            10000);
        if (!shown)
            *why = seat.name() + QStringLiteral(": ") + last + seat.grab(QStringLiteral("recmark"));
        return shown;
    }

private slots:
    // The student follows the class's link before the teacher is there and waits for them; the
    // teacher signs in, starts the class from the Meetings page and lets the student in from the
    // participants list. Each then sees the other in the list.
    void studentWaitsForTheTeacher()
    {
        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        QVERIFY2(SeatClass::joinByLink(*m_student, *m_world, QStringLiteral("Sam Student")), qPrintable(m_student->error()));
        SEAT_DO(*m_student, waitSees(QString::fromLatin1(kWaitForHost)));
        // Once a poll has answered too, the card says it once.
        QTest::qWait(3500);
        const QStringList card = m_student->drawnTexts(QStringLiteral("waitCard"));
        QVERIFY2(card.count(QString::fromLatin1(kWaitForHost)) == 1, qPrintable(card.join(QStringLiteral(" | "))));
        QVERIFY(!m_student->shown(QStringLiteral("tool:audio")));

        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, *m_world), qPrintable(m_teacher->error()));
        QVERIFY2(teacherStartsClass(), qPrintable(m_teacher->error()));

        // Now the class's waiting room holds the student until the teacher lets them in.
        const QStringList held{QStringLiteral("Host has joined. We’ve let them know you’re here."),
                               QStringLiteral("Please wait, the meeting host will let you in soon.")};
        QStringList drawn;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         drawn = m_student->drawnTexts();
                         return !drawn.contains(QString::fromLatin1(kWaitForHost)) &&
                                std::any_of(held.begin(), held.end(), [&](const QString &h) { return drawn.contains(h); });
                     },
                     15000),
                 qPrintable(QStringLiteral("the student's waiting room does not say the host is there: ") +
                            drawn.join(QStringLiteral(" | "))));
        QVERIFY(!m_student->shown(QStringLiteral("tool:audio")));
        QString why;
        QVERIFY2(SeatClass::admitTheWaiting(*m_teacher, *m_student, &why), qPrintable(why));

        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Participants (2)")));
        SEAT_DO(*m_student, click(QStringLiteral("tool:participants")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Participants (2)")));
    }

    // The teacher mutes the student from the student's row in the participants list; the
    // student's own mute after is not told as the host's.
    void teacherMutesOneStudent()
    {
        if (!inClass())
            QSKIP("the class did not start");
        // Heard before the mute, so that silence after it means something.
        QVERIFY2(TestEnv::waitFor([&] { return teacherHears() > 40; }, 15000),
                 qPrintable(QStringLiteral("the teacher receives %1 packets in 2 s from the student").arg(teacherHears())));
        const QString row = studentRow();
        QVERIFY(!row.isEmpty());
        const QImage unmuted = studentMicMark(row);
        QVERIFY(!unmuted.isNull());
        SEAT_DO(*m_teacher, click(QStringLiteral("partMore"), 15000, row));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Mute")));
        checkStudentMuted(row, unmuted);
        checkOwnMuteIsNoHostMute(row);
    }

    // Mute all, confirmed in its dialog, mutes the student too.
    void teacherMutesEveryone()
    {
        if (!inClass())
            QSKIP("the class did not start");
        const QString row = studentRow();
        QVERIFY(!row.isEmpty());
        const QImage unmuted = studentMicMark(row);
        QVERIFY(!unmuted.isNull());
        SEAT_DO(*m_teacher, click(QStringLiteral("muteAll")));
        SEAT_DO(*m_teacher, click(QStringLiteral("dialogPrimary")));
        checkStudentMuted(row, unmuted);
    }

    // A reaction chosen from the React menu, and a raised hand, float on the sender's stage and
    // on the teacher's as their emoji and who sent them.
    void reactionShowsOnBothSeats_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("seen");
        const QString thumbs = QString::fromUcs4(U"\U0001F44D");
        QTest::newRow("thumbs up") << QStringLiteral("reaction:") + thumbs << thumbs << QStringLiteral("You")
                                   << QStringLiteral("Sam Student");
        QTest::newRow("raised hand") << QStringLiteral("handButton") << QString::fromUcs4(U"\u270B")
                                     << QStringLiteral("You raised your hand") << QStringLiteral("Sam Student raised a hand");
    }

    void reactionShowsOnBothSeats()
    {
        if (!inClass())
            QSKIP("the class did not start");
        QFETCH(QString, button);
        QFETCH(QString, emoji);
        QFETCH(QString, own);
        QFETCH(QString, seen);
        SEAT_DO(*m_student, click(QStringLiteral("tool:react")));
        SEAT_DO(*m_student, click(button));
        QString why;
        QVERIFY2(chipShows(*m_student, emoji, own, &why), qPrintable(why));
        QVERIFY2(chipShows(*m_teacher, emoji, seen, &why), qPrintable(why));
        // While it shows, no emoji lies over another text: the student's name on their tile
        // stays readable on both screens.
        for (Seat *seat : {m_student.get(), m_teacher.get()}) {
            const QList<Seat::Drawn> drawn = seat->drawn();
            QStringList over;
            for (const Seat::Drawn &e : drawn) {
                if (!e.text.startsWith(emoji))
                    continue;
                for (const Seat::Drawn &d : drawn)
                    if (&d != &e && d.rect.intersects(e.rect))
                        over << d.text;
            }
            QVERIFY2(over.isEmpty(), qPrintable(seat->name() + QStringLiteral(": the reaction lies over ") +
                                                over.join(QStringLiteral(" | ")) + seat->grab(QStringLiteral("overname"))));
        }
        if (button == QLatin1String("handButton")) {
            SEAT_DO(*m_student, click(QStringLiteral("tool:react")));
            SEAT_DO(*m_student, click(QStringLiteral("handButton")));
        }
    }

    // Alt pressed and let go on its own hides the teacher's controls, with the notice, and they
    // stay hidden; Alt again shows them.
    void altAloneHidesTheControls()
    {
        if (!inClass())
            QSKIP("the class did not start");
        const QString react = QStringLiteral("React");
        SEAT_DO(*m_teacher, waitSees(react));
        SEAT_DO(*m_teacher, key(QStringLiteral("Alt_L")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Meeting controls hidden. Press Alt to show them")));
        SEAT_DO(*m_teacher, waitSeesNot(react));
        SEAT_DO(*m_teacher, key(QStringLiteral("Alt_L")));
        SEAT_DO(*m_teacher, waitSees(react));
    }

    // A menu opened under the pointer resting on its caret draws no row hovered; a row under the
    // pointer fills (and says what it does, where it has a tip), and both go once the pointer is
    // back on the caret.
    void menuRowsFollowThePointer_data()
    {
        QTest::addColumn<QString>("caret");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("tip");
        QTest::newRow("video") << QStringLiteral("caret:video") << QStringLiteral("Show self view") << QString();
        QTest::newRow("audio") << QStringLiteral("caret:audio") << QStringLiteral("Original sound for musicians")
                               << QStringLiteral("No noise removal and no volume levelling");
    }

    void menuRowsFollowThePointer()
    {
        if (!inClass())
            QSKIP("the class did not start");
        QFETCH(QString, caret);
        QFETCH(QString, row);
        QFETCH(QString, tip);
        const QString under = QStringLiteral("rowMenu");
        const QString name = QStringLiteral("menuRow:") + row;
        SEAT_DO(*m_teacher, click(caret));
        // A failed check leaves no menu open over the next test's controls.
        auto close = qScopeGuard([this] { m_teacher->key(QStringLiteral("Escape")); });
        SEAT_DO(*m_teacher, waitReachable(name, 15000, under));
        // Each row's fill at its left edge, where no letter or check mark is drawn.
        const auto fills = [&] {
            QList<QColor> out;
            const QImage screen = m_teacher->screen();
            for (const QString &r : m_teacher->names(QStringLiteral("menuRow:"))) {
                const QRect at = m_teacher->screenRect(r, under);
                if (!at.isEmpty())
                    out << screen.pixelColor(at.left() + 4, at.center().y());
            }
            return out;
        };
        const auto noneHovered = [&] {
            const QList<QColor> f = fills();
            return f.size() > 1 && std::all_of(f.begin(), f.end(), [&](const QColor &c) { return c == f.first(); });
        };
        QVERIFY2(TestEnv::waitFor(noneHovered, 5000),
                 qPrintable(QStringLiteral("a row is drawn hovered with the pointer on the caret") +
                            m_teacher->grab(QStringLiteral("menu-open"))));
        const QRect r = m_teacher->screenRect(name, under);
        const QColor plain = m_teacher->screen().pixelColor(r.left() + 4, r.center().y());
        SEAT_DO(*m_teacher, hover(r.center()));
        QVERIFY2(TestEnv::waitFor([&] { return m_teacher->screen().pixelColor(r.left() + 4, r.center().y()) != plain; },
                                  5000),
                 "the row under the pointer is not filled");
        if (!tip.isEmpty())
            SEAT_DO(*m_teacher, waitSeesPart(tip));
        SEAT_DO(*m_teacher, hover(m_teacher->screenRect(caret).center()));
        QVERIFY2(TestEnv::waitFor(noneHovered, 5000),
                 qPrintable(QStringLiteral("the row stays filled after the pointer left it") +
                            m_teacher->grab(QStringLiteral("menu-left"))));
        if (!tip.isEmpty())
            QVERIFY2(TestEnv::waitFor([&] { return m_teacher->drawnTexts().filter(tip).isEmpty(); }, 5000),
                     "the row's tip stays after the pointer left it");
        close.dismiss();
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitHidden(name, 15000, under));
    }

    // Original sound chosen in the audio menu shows the top bar's pill; a click on the pill goes
    // back to noise removal and the pill goes.
    void originalSoundFromTheMenuAndBack()
    {
        if (!inClass())
            QSKIP("the class did not start");
        const QString pill = QStringLiteral("Original sound for musicians: On");
        SEAT_DO(*m_teacher, click(QStringLiteral("caret:audio")));
        auto close = qScopeGuard([this] { m_teacher->key(QStringLiteral("Escape")); });
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Original sound for musicians"), 15000,
                                  QStringLiteral("rowMenu")));
        close.dismiss();
        SEAT_DO(*m_teacher, waitSees(pill));
        SEAT_DO(*m_teacher, click(QStringLiteral("origSoundPill")));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("origSoundPill")));
        SEAT_DO(*m_teacher, waitSeesNot(pill));
    }

    // Settings ▸ Statistics ▸ Overall counts what reaches the teacher from every track the
    // student sends, not from the first one alone.
    void theStatisticsCountWhatComesIn()
    {
        if (!inClass())
            QSKIP("the class did not start");
        Seat &teacher = *m_teacher;
        SEAT_DO(teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(teacher, click(QStringLiteral("moreTile:Settings")));
        SEAT_DO(teacher, click(QStringLiteral("nav:Statistics"), 20000));
        const QString row = QStringLiteral("stat:Bandwidth");
        QString shown;
        const bool counted = TestEnv::waitFor(
            [&] {
                for (const QString &t : teacher.drawnTexts(row)) {
                    const qsizetype down = t.indexOf(QStringLiteral("\u2193 "));
                    if (t.startsWith(QStringLiteral("\u2191 ")) && down > 0)
                        shown = t;
                }
                const qsizetype down = shown.indexOf(QStringLiteral("\u2193 "));
                return down > 0 && !shown.mid(down + 2).startsWith(QLatin1String("0 "));
            },
            20000);
        SEAT_DO(teacher, key(QStringLiteral("Escape")));
        QVERIFY2(counted, qPrintable(QStringLiteral("the bandwidth reads \"%1\"").arg(shown) +
                                     teacher.grab(QStringLiteral("bandwidth"))));
    }

    // The microphone's log line names the processing that runs here: GStreamer's WebRTC echo
    // canceller, not another system's.
    void theMicrophoneLineNamesWhatRuns()
    {
        if (!inClass())
            QSKIP("the class did not start");
        QStringList lines;
        for (const QString &line : m_student->logTail(5000).split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("mic: noise suppression")))
                lines << line;
        }
        QVERIFY2(!lines.isEmpty(), "the student's log has no microphone line");
        for (const QString &line : lines)
            QVERIFY2(line.contains(QLatin1String("WebRTC")) && !line.contains(QLatin1String("Apple")), qPrintable(line));
    }

    // The teacher records from More; the student is told and sees the mark until it stops.
    void teacherRecordsAndTheStudentIsTold()
    {
        if (!inClass())
            QSKIP("the class did not start");
        QVERIFY2(m_student->waitSeesNot(QStringLiteral("REC"), 5000), qPrintable(m_student->error()));
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Record")));
        // A menu of the meeting's width for it, its row unringed after a click: no tip-sized box.
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("menuRow:Record on this computer"), 10000));
        QCOMPARE(m_teacher->screenRect(QStringLiteral("rowMenu")).width(), 260);
        const QRect menu = m_teacher->screenRect(QStringLiteral("rowMenu"));
        const QImage screen = m_teacher->screen();
        int lilac = 0;
        for (int y = menu.top(); y <= menu.bottom(); ++y)
            for (int x = menu.left(); x <= menu.right(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                lilac += qAbs(c.red() - 0xC2) + qAbs(c.green() - 0xB8) + qAbs(c.blue() - 0xFF) < 40 ? 1 : 0;
            }
        QVERIFY2(lilac < 20, qPrintable(QStringLiteral("%1 px of the keyboard's ring").arg(lilac) +
                                        m_teacher->grab(QStringLiteral("record-menu"))));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Record on this computer")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Daniel Okafor is recording this meeting.")));
        QString why;
        QVERIFY2(recordMarkShows(*m_student, &why), qPrintable(why));

        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Recording")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Stop recording")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Daniel Okafor stopped recording.")));
        SEAT_DO(*m_student, waitSeesNot(QStringLiteral("REC")));
    }

    // Left computer audio, the microphone's button says how to get it back and does so; the
    // microphone stays off until it is pressed once more.
    void leftAudioIsJoinedFromTheBar()
    {
        if (!inClass())
            QSKIP("the class did not start");
        const QString cell = QStringLiteral("tool:audio");
        SEAT_DO(*m_teacher, waitTip(cell, QStringLiteral("Mute my audio")));
        SEAT_DO(*m_teacher, click(QStringLiteral("caret:audio")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Leave computer audio")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Join audio"), 10000, cell));
        SEAT_DO(*m_teacher, waitTip(cell, QStringLiteral("Join audio")));
        SEAT_DO(*m_teacher, click(cell));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Audio"), 10000, cell));
        SEAT_DO(*m_teacher, waitTip(cell, QStringLiteral("Unmute my audio")));
        SEAT_DO(*m_teacher, click(cell));
        SEAT_DO(*m_teacher, waitTip(cell, QStringLiteral("Mute my audio")));
    }

    // The teacher leaves without ending: the class waits for the host again, and goes on once the
    // teacher starts it anew.
    void teacherLeavesAndComesBack()
    {
        if (!inClass())
            QSKIP("the class did not start");
        SEAT_DO(*m_teacher, click(QStringLiteral("toolEnd")));
        SEAT_DO(*m_teacher, click(QStringLiteral("endButton:Leave meeting")));
        SEAT_DO(*m_student, waitSees(QString::fromLatin1(kWaitForHost)));
        // The left meeting's window is gone from the teacher's app, not only hidden: a hidden one
        // keeps its scene, its video and its render context.
        QJsonArray windows;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         windows = m_teacher->ask({{QStringLiteral("op"), QStringLiteral("memory")}})
                                       .value(QStringLiteral("quickWindows"))
                                       .toArray();
                         return !windows.isEmpty() && std::none_of(windows.begin(), windows.end(), [](const QJsonValue &w) {
                             return w.toObject().value(QStringLiteral("title")).toString() == QLatin1String("Tandro Meeting");
                         });
                     },
                     15000),
                 qPrintable(QStringLiteral("the teacher's app still holds these windows: ") +
                            QString::fromUtf8(QJsonDocument(windows).toJson(QJsonDocument::Compact))));
        // What the teacher recorded is converted now and its window says where it is: the
        // teacher reads it and presses OK.
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("The recording is converted"), 90000));
        SEAT_DO(*m_teacher, click(QStringLiteral("convertButton:OK"), 10000));
        QVERIFY2(TestEnv::waitFor([&] { return m_teacher->windowTitled(QStringLiteral("Convert Meeting Recording")).isEmpty(); }, 10000),
                 "OK leaves the conversion window open");
        QVERIFY2(teacherStartsClass(), qPrintable(m_teacher->error()));
        SEAT_DO(*m_student, waitReachable(QStringLiteral("tool:audio"), 30000));
    }

    // Quit during the meeting asks how to end it; leaving there quits Tandro, and the teacher sees
    // the student go.
    void quitAndLeaveQuits()
    {
        if (!inClass())
            QSKIP("the class did not start");
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:participants")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Participants (2)")));
        SEAT_DO(*m_student, click(QStringLiteral("tool:participants")));
        SEAT_DO(*m_student, key(QStringLiteral("ctrl+q")));
        SEAT_DO(*m_student, click(QStringLiteral("endButton:Leave meeting"), 15000, QStringLiteral("endCard")));
        SEAT_DO(*m_student, waitExit(15000));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Participants (1)")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsClassroom)
#include "tst_seats_classroom.moc"
