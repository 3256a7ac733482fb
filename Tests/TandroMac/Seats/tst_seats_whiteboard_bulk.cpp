// A bulk edit on a shared board: the teacher selects all of a board of ten thousand marks and
// duplicates them with the keyboard. The student's drawn canvas must come to show every copy
// beside every original, while the teacher's app keeps answering.

#include "Seat.h"
#include "SeatApi.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

constexpr int kCols = 100;
constexpr int kRows = 50;
constexpr double kPitch = 48;
constexpr double kSide = 24;
// Two marks a cell, one over the other: ten thousand elements in a picture of five thousand,
// whose squares stay big enough to count on a seat's screen.
constexpr int kLayers = 2;
// Where Ctrl+D puts a copy, from its original.
constexpr double kCopyOffset = 20;
constexpr QRgb kInk = 0x7A1FA2;
constexpr QRgb kPaper = 0xF2F2F2;
constexpr auto kBoardTitle = "Ten thousand squares";
// The tool strip stands over the canvas's left side.
constexpr int kToolStrip = 100;

// The squares are listed from the board's far end, so the ones a seat shows first, near the
// board's origin, are the last to be copied.
QJsonObject square(int i)
{
    const int cell = kCols * kRows - 1 - i % (kCols * kRows);
    return {{"id", QStringLiteral("q%1").arg(i)},
            {"k", "rect"},
            {"x", (cell % kCols) * kPitch},
            {"y", (cell / kCols) * kPitch},
            {"w", kSide},
            {"h", kSide},
            {"s", "#7A1FA2"},
            {"f", "#7A1FA2"},
            {"hf", true},
            {"sw", 1},
            {"z", i + 1},
            {"a", "someone"}};
}

// Nearer the ink than the paper: a square's edge drawn across a pixel counts when it covers
// most of it, so the count is the squares' area at any zoom the seat draws them.
bool isInk(QRgb c)
{
    const auto dist = [c](QRgb to) {
        const int r = qRed(c) - qRed(to), g = qGreen(c) - qGreen(to), b = qBlue(c) - qBlue(to);
        return r * r + g * g + b * b;
    };
    return dist(kInk) < dist(kPaper);
}

// The share of the board's drawn part that is inked, on a seat's canvas right of the tool strip.
// The part is where the squares are drawn (found when `area` is empty, then kept), less its
// edges; whatever the seat's zoom, copies between the originals double it.
double inked(Seat &seat, QRect &area)
{
    const QRect canvas = seat.screenRect(QStringLiteral("wbCanvas")).adjusted(kToolStrip, 0, 0, 0);
    const QImage shot = seat.screen();
    if (canvas.isEmpty() || shot.isNull())
        return -1;
    const QImage img = shot.copy(canvas).convertToFormat(QImage::Format_RGB32);
    if (area.isEmpty()) {
        QRect drawn;
        for (int y = 0; y < img.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (isInk(line[x]))
                    drawn |= QRect(x, y, 1, 1);
        }
        if (drawn.width() < 100 || drawn.height() < 100)
            return 0;
        area = drawn.adjusted(drawn.width() / 20, drawn.height() / 20, -drawn.width() / 20, -drawn.height() / 20);
    }
    qint64 ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        ink += std::count_if(line + area.left(), line + area.right() + 1, isInk);
    }
    return double(ink) / (qint64(area.width()) * area.height());
}

} // namespace

class TestSeatsWhiteboardBulk : public SeatClassTest
{
    Q_OBJECT

private slots:
    void selectAllAndDuplicateReachesTheStudent()
    {
        constexpr int kMarks = kLayers * kCols * kRows;
        SeatApi api(m_world->apiBase());
        QVERIFY(api.signInAsTeacher());
        QJsonArray els;
        for (int i = 0; i < kMarks; ++i)
            els.append(square(i));
        const QJsonObject data{{"v", 1}, {"title", kBoardTitle}, {"bg", "#F2F2F2"}, {"els", els}};
        const auto [made, created] =
            api.call("POST", QStringLiteral("/whiteboards"), {{"title", kBoardTitle}, {"data", data}});
        QCOMPARE(made / 100, 2);

        QString why;
        QVERIFY2(SeatClass::openNewClass(m_teacher, m_student, *m_world, &why), qPrintable(why));
        SEAT_DO(*m_teacher, click(QStringLiteral("caret:share")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Share whiteboard"), 15000, QStringLiteral("rowMenu")));
        SEAT_DO(*m_teacher, click(QStringLiteral("wbPick:") + QString::fromLatin1(kBoardTitle), 30000));

        // Each square takes a quarter of its cell; at a small zoom its edge, which never draws
        // thinner than a hairline, adds up to a pixel round it.
        double before = -1;
        QRect area;
        if (!TestEnv::waitFor(
                [&] {
                    area = {};
                    before = inked(*m_student, area);
                    return before > 0.2 && before < 0.4;
                },
                60000))
            QFAIL(qPrintable(QStringLiteral("the shared board is %1 inked, in %2 x %3 px")
                                 .arg(before)
                                 .arg(area.width())
                                 .arg(area.height()) +
                             m_student->grab(QStringLiteral("shared"))));

        // The teacher's canvas takes the keys once it is clicked.
        SEAT_DO(*m_teacher, click(QStringLiteral("wbCanvas")));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+a")));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+d")));

        // A copy beside each square, overlapping it by a corner: twice the ink, less the corners.
        const double doubled = before * (2 * kSide * kSide - 16.0) / (kSide * kSide);
        double after = -1;
        bool answering = true;
        const bool all = TestEnv::waitFor(
            [&] {
                // The driver asks the teacher's app on its main thread: no answer is a freeze.
                answering = answering && !m_teacher->stats().isEmpty();
                after = inked(*m_student, area);
                // Edges drawn at fractions of a pixel make the measure a little short of the sum;
                // a freeze or a trickle ends far below it.
                return !answering || after > doubled * 0.9;
            },
            30000);
        QVERIFY2(answering, "the teacher's app stopped answering during the duplicate");
        if (!all)
            QFAIL(qPrintable(
                QStringLiteral("after the duplicate the board is %1 inked, not %2").arg(after).arg(doubled) +
                m_student->grab(QStringLiteral("duplicated")) + QStringLiteral("\n") + m_teacher->logTail(20)));
        QVERIFY2(after < doubled * 1.03, qPrintable(QString::number(after)));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsWhiteboardBulk)
#include "tst_seats_whiteboard_bulk.moc"
