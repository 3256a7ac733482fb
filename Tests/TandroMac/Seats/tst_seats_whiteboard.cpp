// A large live whiteboard in a class: the teacher shares a board of ten thousand elements, someone
// else saves the board meanwhile, and the teacher's next stroke meets that conflict, which sends
// the teacher's board again. The student's canvas must end with the very board the teacher's shows.
// On the Whiteboards page: a card's More menu at the window's bottom edge keeps its entries in
// reach, and a board the teacher shares from its share panel lists each person once for the
// editor invited.

#include "Seat.h"
#include "SeatApi.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatPixels.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

constexpr int kElements = 10000;
constexpr auto kBoardTitle = "Ten thousand marks";

// One pen mark of the board's stored form.
QJsonObject mark(const QString &id, int i)
{
    const double x = (i % 100) * 12.0, y = (i / 100) * 9.0;
    return {{"id", id},
            {"k", "pen"},
            {"x", 0},
            {"y", 0},
            {"w", 0},
            {"h", 0},
            {"pts", QJsonArray{x, y, x + 6, y + 4}},
            {"s", "#1E66F5"},
            {"f", "#FFFFFF"},
            {"hf", false},
            {"sw", 2},
            {"o", 1},
            {"r", 0},
            {"t", ""},
            {"fs", 16},
            {"from", ""},
            {"to", ""},
            {"z", i + 1},
            {"a", "someone"}};
}

QJsonObject board(const QJsonArray &els, const QString &title = QString::fromLatin1(kBoardTitle))
{
    return {{"v", 1}, {"title", title}, {"bg", "#F2F2F2"}, {"els", els}};
}

// A board of the signed-in account's own, empty; its id, or empty.
QString makeBoard(SeatApi &api, const QString &title)
{
    const auto [made, created] =
        api.call("POST", QStringLiteral("/whiteboards"), {{"title", title}, {"data", board({}, title)}});
    return made / 100 == 2 ? created.value(QStringLiteral("id")).toString() : QString();
}

} // namespace

class TestSeatsWhiteboard : public SeatClassTest
{
    Q_OBJECT

    // The canvas's screen rectangle on a seat; empty until it is shown.
    static QRect canvasRect(Seat &seat)
    {
        const QJsonObject at = seat.ask({{"op", "reach"}, {"name", "wbCanvas"}});
        const QJsonArray item = at.value(QStringLiteral("item")).toArray();
        const QJsonArray window = at.value(QStringLiteral("window")).toArray();
        if (item.size() != 4 || window.size() != 4)
            return {};
        return QRect(int(window[0].toDouble() + item[0].toDouble()), int(window[1].toDouble() + item[1].toDouble()),
                     int(item[2].toDouble()), int(item[3].toDouble()));
    }

    // Where the board's ink is drawn on a seat's canvas, from the canvas's top left: the pixels
    // far from the board's paper, away from the canvas's edges where its bars lie.
    static QRect inkBox(Seat &seat)
    {
        const QRect canvas = canvasRect(seat);
        if (canvas.isEmpty())
            return {};
        const QImage screen = seat.screen();
        const QRect in = canvas.adjusted(80, 80, -80, -80).intersected(screen.rect());
        const QColor paper = screen.pixelColor(in.left(), in.bottom());
        QRect box;
        for (int y = in.top(); y <= in.bottom(); ++y)
            for (int x = in.left(); x <= in.right(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                if (qAbs(c.red() - paper.red()) + qAbs(c.green() - paper.green()) + qAbs(c.blue() - paper.blue()) > 150)
                    box |= QRect(x - canvas.x(), y - canvas.y(), 1, 1);
            }
        return box;
    }

    static int count(Seat &seat)
    {
        return seat.read(QStringLiteral("wbCanvas"), QStringLiteral("elementCount")).toInt(-1);
    }
    static QString digest(Seat &seat)
    {
        return seat.read(QStringLiteral("wbCanvas"), QStringLiteral("boardDigest")).toString();
    }

    // Both canvases show `n` elements, the same ones in the same order.
    bool sameBoard(int n, int timeoutMs, QString *seen)
    {
        const bool ok = TestEnv::waitFor(
            [&] {
                const QString d = digest(*m_teacher);
                return count(*m_teacher) == n && count(*m_student) == n && !d.isEmpty() && d == digest(*m_student);
            },
            timeoutMs);
        *seen = QStringLiteral("teacher %1 elements (%2), student %3 elements (%4)")
                    .arg(count(*m_teacher))
                    .arg(digest(*m_teacher))
                    .arg(count(*m_student))
                    .arg(digest(*m_student));
        return ok;
    }

    // The Whiteboards page with the boards the search finds among all of the service's.
    static bool searchBoards(Seat &seat, const QString &query)
    {
        return seat.click(QStringLiteral("railItem-6"), 20000) && seat.click(QStringLiteral("wbSearch"), 20000) &&
               seat.key(QStringLiteral("ctrl+a")) && seat.typeText(query) && seat.key(QStringLiteral("Return"));
    }

    // The board's editor opened from its card, then its share panel.
    static bool openSharePanel(Seat &seat, const QString &title)
    {
        return searchBoards(seat, title) && seat.click(QStringLiteral("wbThumb:") + title, 20000) &&
               seat.click(QStringLiteral("wbShare"), 30000) && seat.waitReachable(QStringLiteral("wbSharePanel"), 10000);
    }

private slots:
    void largeBoardConvergesAfterAConflict()
    {
        SeatApi api(m_world->apiBase());
        QVERIFY(api.signInAsTeacher());
        QJsonArray els;
        for (int i = 0; i < kElements; ++i)
            els.append(mark(QStringLiteral("m%1").arg(i), i));
        const auto [made, created] =
            api.call("POST", QStringLiteral("/whiteboards"), {{"title", kBoardTitle}, {"data", board(els)}});
        QCOMPARE(made / 100, 2);
        const QString id = created.value(QStringLiteral("id")).toString();
        QVERIFY(!id.isEmpty());

        QString why;
        QVERIFY2(SeatClass::openNewClass(m_teacher, m_student, *m_world, &why), qPrintable(why));

        // The teacher shares the board from the share menu.
        SEAT_DO(*m_teacher, click(QStringLiteral("caret:share")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Share whiteboard"), 15000, QStringLiteral("rowMenu")));
        SEAT_DO(*m_teacher, click(QStringLiteral("wbPick:") + QString::fromLatin1(kBoardTitle), 30000));
        QString seen;
        // Pictures only for a failure: the message is made whatever the outcome.
        if (!sameBoard(kElements, 90000, &seen))
            QFAIL(qPrintable(QStringLiteral("the shared board: ") + seen + m_student->grab(QStringLiteral("shared"))));

        // Someone else saves the board: one mark of theirs more.
        const auto [got, current] = api.call("GET", QStringLiteral("/whiteboards/") + id);
        QCOMPARE(got, 200);
        els.append(mark(QStringLiteral("theirs"), kElements));
        const auto [put, saved] = api.call(
            "PUT", QStringLiteral("/whiteboards/") + id,
            {{"title", kBoardTitle}, {"version", current.value(QStringLiteral("version"))}, {"data", board(els)}});
        QCOMPARE(put, 200);

        // The teacher draws a stroke with the pen; its save meets the newer board.
        SEAT_DO(*m_teacher, click(QStringLiteral("wbTool:Pen")));
        const QRect canvas = canvasRect(*m_teacher);
        QVERIFY(!canvas.isEmpty());
        QList<QPoint> path;
        for (int i = 0; i <= 12; ++i)
            path.append(canvas.center() + QPoint(i * 10 - 60, (i % 3) * 8));
        SEAT_DO(*m_teacher, drag(path));
        if (!sameBoard(kElements + 2, 120000, &seen))
            QFAIL(qPrintable(QStringLiteral("after the conflict: ") + seen + m_student->grab(QStringLiteral("resent")) +
                             QStringLiteral("\n") + m_teacher->logTail(20)));
    }

    // The teacher's ink lands on the student's canvas at the teacher's size, and stays so when
    // the student's window changes size and after the teacher's board is sent again whole (a
    // save that met someone else's).
    void inkKeepsItsSizeOnTheStudentsCanvas()
    {
        SeatApi api(m_world->apiBase());
        QVERIFY(api.signInAsTeacher());
        const QString title = QStringLiteral("Ink at size");
        const QString id = makeBoard(api, title);
        QVERIFY(!id.isEmpty());
        QString why;
        QVERIFY2(SeatClass::openNewClass(m_teacher, m_student, *m_world, &why), qPrintable(why));
        SEAT_DO(*m_teacher, click(QStringLiteral("caret:share")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Share whiteboard"), 15000, QStringLiteral("rowMenu")));
        SEAT_DO(*m_teacher, click(QStringLiteral("wbPick:") + title, 30000));
        QString seen;
        QVERIFY2(sameBoard(0, 60000, &seen), qPrintable(seen));

        // A stroke across the middle of the teacher's canvas.
        SEAT_DO(*m_teacher, click(QStringLiteral("wbTool:Pen")));
        const QRect canvas = canvasRect(*m_teacher);
        QVERIFY(!canvas.isEmpty());
        const auto stroke = [&](QPoint from, int steps) {
            QList<QPoint> path;
            for (int i = 0; i <= steps; ++i)
                path.append(from + QPoint(i * 12, (i % 4) * 10));
            return m_teacher->drag(path);
        };
        QVERIFY(stroke(canvas.center() - QPoint(120, 40), 20));
        QVERIFY2(sameBoard(1, 30000, &seen), qPrintable(seen));
        QString sizes;
        const auto sameInk = [&] {
            const QRect t = inkBox(*m_teacher), s = inkBox(*m_student);
            sizes = QStringLiteral("teacher's ink %1x%2, student's %3x%4")
                        .arg(t.width()).arg(t.height()).arg(s.width()).arg(s.height());
            return t.width() > 200 && qAbs(t.width() - s.width()) <= 4 && qAbs(t.height() - s.height()) <= 4;
        };
        QVERIFY2(TestEnv::waitFor(sameInk, 10000), qPrintable(sizes + m_student->grab(QStringLiteral("ink"))));

        // The student makes the meeting window a little smaller.
        const QString meeting = QStringLiteral("Tandro Meeting");
        const QRect was = m_student->windowTitled(meeting);
        QVERIFY(!was.isEmpty());
        const QSize canvasWas = canvasRect(*m_student).size();
        SEAT_DO(*m_student, resizeWindow(meeting, was.size() - QSize(60, 40)));
        QVERIFY2(TestEnv::waitFor([&] { return canvasRect(*m_student).size() != canvasWas; }, 10000),
                 "the student's canvas kept its size");
        // Drawn again at the new size and the same zoom, and held there.
        QVERIFY2(TestEnv::waitStill(
                     [&] {
                         const QRect s = inkBox(*m_student);
                         return qint64(s.width()) * 100000 + s.height();
                     },
                     1500, 10000) &&
                     sameInk(),
                 qPrintable(sizes + m_student->grab(QStringLiteral("ink-resized"))));

        // Someone else saves the board; the teacher's next stroke meets it and sends the board again.
        const auto [got, current] = api.call("GET", QStringLiteral("/whiteboards/") + id);
        QCOMPARE(got, 200);
        const auto [put, saved] = api.call("PUT", QStringLiteral("/whiteboards/") + id,
                                           {{"title", title},
                                            {"version", current.value(QStringLiteral("version"))},
                                            {"data", board({mark(QStringLiteral("theirs"), 0)}, title)}});
        QCOMPARE(put, 200);
        QVERIFY(stroke(canvas.center() + QPoint(-120, 40), 4));
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const int n = count(*m_teacher);
                         return n >= 2 && count(*m_student) == n && digest(*m_student) == digest(*m_teacher);
                     },
                     60000),
                 qPrintable(QStringLiteral("teacher %1, student %2").arg(count(*m_teacher)).arg(count(*m_student))));
        QVERIFY2(TestEnv::waitFor(sameInk, 10000), qPrintable(sizes + m_student->grab(QStringLiteral("ink-again"))));
    }

    // The lowest card whose More button the window shows: its menu would run off the bottom if
    // it hung below the button. The entries stay drawn whole inside the window, uncovered, and
    // Move to trash takes the board off the list.
    void aCardsMenuAtTheBottomEdgeStaysInTheWindow()
    {
        m_student.reset();
        m_teacher.reset();
        SeatApi api(m_world->apiBase());
        QVERIFY(api.signInAsTeacher());
        const QString prefix = QStringLiteral("Edge plan ");
        QStringList titles;
        for (int i = 1; i <= 6; ++i) {
            titles << prefix + QString::number(i);
            QVERIFY(!makeBoard(api, titles.last()).isEmpty());
        }
        QVERIFY2(teacherSignedIn(), qPrintable(m_teacher->error()));
        Seat &teacher = *m_teacher;
        QVERIFY2(searchBoards(teacher, prefix), qPrintable(teacher.error()));
        const QRect window = teacher.windowTitled(QStringLiteral("Tandro"));
        QVERIFY(!window.isEmpty());
        // The cards in reach; the lowest More button is nearest the window's bottom edge.
        QStringList reachable;
        QString lowest;
        QVERIFY(TestEnv::waitFor(
            [&] {
                reachable.clear();
                int bottom = -1;
                for (const QString &title : titles) {
                    const QJsonObject at = teacher.ask({{"op", "reach"}, {"name", QStringLiteral("wbMore:") + title}});
                    if (!at.value(QStringLiteral("reachable")).toBool())
                        continue;
                    reachable << title;
                    if (const int y = at.value(QStringLiteral("y")).toInt(); y > bottom) {
                        bottom = y;
                        lowest = title;
                    }
                }
                return reachable.size() > 1;
            },
            30000));
        SEAT_DO(teacher, click(QStringLiteral("wbMore:") + lowest, 10000));
        QString why;
        for (const QString &entry : {QStringLiteral("Star"), QStringLiteral("Copy link"), QStringLiteral("Move to trash")}) {
            const bool inside = TestEnv::waitFor(
                [&] {
                    for (const Seat::Drawn &d : teacher.drawn(QStringLiteral("wbCardMenu:") + entry)) {
                        if (d.text == entry && d.whole && window.contains(d.rect))
                            return true;
                    }
                    why = entry + QStringLiteral(" is not drawn whole inside the window %1,%2 %3x%4; drawn: ")
                                      .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height()) +
                          teacher.drawnTexts().join(u'|');
                    return false;
                },
                10000);
            QVERIFY2(inside, qPrintable(why + QStringLiteral("; ") + teacher.grab(QStringLiteral("card-menu"))));
        }
        SEAT_DO(teacher, click(QStringLiteral("wbCardMenu:Move to trash"), 10000));
        SEAT_DO(teacher, waitSeesNot(lowest, 20000));
        // The other boards stay.
        reachable.removeOne(lowest);
        SEAT_DO(teacher, waitSees(reachable.first(), 10000));
    }

    // The teacher invites Sam as an editor from the board's share panel; Sam's panel lists the
    // owner once, Sam once as you, and nobody twice.
    void theSharePanelListsEachPersonOnce()
    {
        const QString title = QStringLiteral("Lab plan for two");
        SeatApi api(m_world->apiBase());
        QVERIFY(api.signInAsTeacher());
        QVERIFY(!makeBoard(api, title).isEmpty());
        QVERIFY2(teacherSignedIn(), qPrintable(m_teacher->error()));
        Seat &teacher = *m_teacher;
        QVERIFY2(openSharePanel(teacher, title), qPrintable(teacher.error()));
        SEAT_DO(teacher, click(QStringLiteral("wbShareEmail"), 10000, QStringLiteral("wbSharePanel")));
        SEAT_DO(teacher, typeText(QString::fromLatin1(SeatClass::kStudentEmail)));
        SEAT_DO(teacher, click(QStringLiteral("wbShareInvite"), 10000, QStringLiteral("wbSharePanel")));
        const QString student = QString::fromLatin1(SeatClass::kStudentName);
        SEAT_DO(teacher, waitSees(student, 20000, QStringLiteral("wbSharePeople")));

        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        Seat &sam = *m_student;
        SEAT_DO(sam, start(*m_world));
        QVERIFY2(SeatClass::signIn(sam, QString::fromLatin1(SeatClass::kStudentEmail),
                                   QString::fromLatin1(SeatClass::kStudentPassword)),
                 qPrintable(sam.error()));
        QVERIFY2(openSharePanel(sam, title), qPrintable(sam.error()));
        const QString owner = QString::fromLatin1(SeatClass::kTeacherName);
        const QString me = student + QStringLiteral(" (you)");
        QStringList people;
        const bool listed = TestEnv::waitFor(
            [&] {
                people = sam.drawnTexts(QStringLiteral("wbSharePeople"));
                return people.contains(owner) && people.contains(me);
            },
            20000);
        const QString shown = people.join(QStringLiteral(" | "));
        QVERIFY2(listed, qPrintable(shown + QStringLiteral("; ") + sam.grab(QStringLiteral("share-panel"))));
        QVERIFY2(people.count(owner) == 1 && people.count(me) == 1 && !people.contains(student), qPrintable(shown));
        QVERIFY2(people.count(QStringLiteral("Owner")) == 1 && people.count(QStringLiteral("Editor")) == 1,
                 qPrintable(shown));
        // Nobody twice: no line of the list, the avatars' initials included, comes again.
        QVERIFY2(QSet<QString>(people.begin(), people.end()).size() == people.size(), qPrintable(shown));
    }

    // A sticky note written and left by a click beside it: the board has the keys again, and
    // Delete takes the selected note away.
    void theBoardTakesTheKeysAfterANote()
    {
        const QString title = QStringLiteral("Notes then keys");
        SeatApi api(m_world->apiBase());
        QVERIFY(api.signInAsTeacher());
        QVERIFY(!makeBoard(api, title).isEmpty());
        QVERIFY2(teacherSignedIn(), qPrintable(m_teacher->error()));
        Seat &teacher = *m_teacher;
        // Back to the list from a board left open before.
        SEAT_DO(teacher, key(QStringLiteral("Escape")));
        if (teacher.shown(QStringLiteral("wbBack")))
            SEAT_DO(teacher, click(QStringLiteral("wbBack"), 10000));
        QVERIFY2(searchBoards(teacher, title) && teacher.click(QStringLiteral("wbThumb:") + title, 20000),
                 qPrintable(teacher.error()));
        SEAT_DO(teacher, waitReachable(QStringLiteral("wbCanvas"), 20000));
        const QRect canvas = canvasRect(teacher);
        QVERIFY(!canvas.isEmpty());
        // How much of the canvas the note's paper covers.
        const auto paper = [&] {
            const QImage shot = teacher.picture(QStringLiteral("wbCanvas"));
            return nearColour(shot, shot.rect(), qRgb(0xFF, 0xF5, 0x9D), 10);
        };
        SEAT_DO(teacher, click(QStringLiteral("wbTool:Sticky notes")));
        SEAT_DO(teacher, clickPoint(QStringLiteral("wbCanvas"), canvas.center()));
        SEAT_DO(teacher, typeText(QStringLiteral("Bring goggles")));
        SEAT_DO(teacher, clickPoint(QStringLiteral("wbCanvas"), canvas.center() + QPoint(canvas.width() / 3, canvas.height() / 3)));
        QVERIFY2(TestEnv::waitFor([&] { return paper() > 0.02; }, 10000),
                 qPrintable(QStringLiteral("no note: ") + teacher.grab(QStringLiteral("note"))));
        SEAT_DO(teacher, key(QStringLiteral("Delete")));
        QVERIFY2(TestEnv::waitFor([&] { return paper() < 0.002; }, 10000),
                 qPrintable(QStringLiteral("Delete leaves the note: ") + teacher.grab(QStringLiteral("deleted"))));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsWhiteboard)
#include "tst_seats_whiteboard.moc"
