// A large live whiteboard in a class: the teacher shares a board of ten thousand elements, someone
// else saves the board meanwhile, and the teacher's next stroke meets that conflict, which sends
// the teacher's board again. The student's canvas must end with the very board the teacher's shows.

#include "Seat.h"
#include "SeatApi.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

QJsonObject board(const QJsonArray &els)
{
    return {{"v", 1}, {"title", kBoardTitle}, {"bg", "#F2F2F2"}, {"els", els}};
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
};

TANDRO_TEST_MAIN_CORE(TestSeatsWhiteboard)
#include "tst_seats_whiteboard.moc"
