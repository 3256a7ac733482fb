// A teacher draws on the shared screen of a class, as a person does, on each kind of desktop: the
// drawing layer over the screen must leave the screen visible (for the teacher and in the picture
// the student receives), show its ink on both screens and never cover the toolbars that end it;
// the teacher's own windows over the screen never reach the student's picture.
// Behind the app stands another program's white window, as a worksheet would.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatPixels.h"
#include "SeatWindow.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QColor>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// What a part of a picture shows: how much of it is black, and how much is the ink's red.
struct Look
{
    double black = 0;
    double red = 0;
    double white = 0;
};

Look look(const QImage &image, const QRect &area)
{
    const QRect r = area & image.rect();
    Look out;
    if (r.isEmpty())
        return out;
    qint64 black = 0;
    qint64 red = 0;
    qint64 white = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) < 16 && qGreen(p) < 16 && qBlue(p) < 16)
                ++black;
            else if (qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90)
                ++red;
            else if (qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235)
                ++white;
        }
    }
    const double n = double(r.width()) * r.height();
    out.black = black / n;
    out.red = red / n;
    out.white = white / n;
    return out;
}

QString describe(const Look &l)
{
    return QStringLiteral("%1 % black, %2 % ink red, %3 % white")
        .arg(l.black * 100, 0, 'f', 1)
        .arg(l.red * 100, 0, 'f', 2)
        .arg(l.white * 100, 0, 'f', 1);
}

// The colour most of a part of a picture has (each channel to a sixteenth), and how much of it.
std::pair<QRgb, double> mostly(const QImage &image, const QRect &area)
{
    const QRect r = area & image.rect();
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[line[x] & 0xF0F0F0];
    }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key() | 0xFF080808;
        }
    }
    return {best, r.isEmpty() ? 0.0 : double(most) / (double(r.width()) * r.height())};
}

// How far apart two pictures look, seen small: the mean difference of their channels (0 to 255).
double apart(const QImage &a, const QImage &b)
{
    const QSize small(48, 30);
    const QImage x = a.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || b.isNull())
        return 255;
    double sum = 0;
    for (int row = 0; row < small.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < small.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * small.width() * small.height());
}

QString colourName(QRgb c)
{
    return QColor(c).name();
}

} // namespace

// Fails with the message, and a picture of the seat's screen, only when the check does not hold.
#define SEAT_CHECK(check, message)                                                                                     \
    do {                                                                                                               \
        if (!(check))                                                                                                  \
            QFAIL(message);                                                                                            \
    } while (false)

// Gives up the step, saying why, when a seat's wait fails.
#define SEAT_WAIT_OR(call, why)                                                                                        \
    do {                                                                                                               \
        if (!(call)) {                                                                                                 \
            *(why) = m_teacher->error();                                                                               \
            return {};                                                                                                 \
        }                                                                                                              \
    } while (false)

class TestSeatsAnnotate : public SeatClassTest
{
    Q_OBJECT

    // The student's share tile on the student's screen.
    QRect m_tile;
    QSize m_teacherSize;
    std::unique_ptr<SeatWindow> m_worksheet;
    // The app's windows other than the share's own that stood over the worksheet as the share began.
    QStringList m_overBeforeShare;
    Look m_teacherBefore;
    Look m_studentBefore;
    // Where the teacher draws: the middle of the screen, clear of the toolbars.
    const QList<QPoint> m_stroke = [] {
        QList<QPoint> path;
        for (int i = 0; i <= 20; ++i)
            path.append(QPoint(420 + i * 22, 360 + i * 3));
        return path;
    }();
    const QRect m_strokeBox = QRect(400, 340, 480, 100);
    // The annotation toolbar's cells as drawn just after it opened: Draw lit, Mouse not, Undo dim.
    QImage m_drawOpened;
    QImage m_mouseOpened;
    QImage m_undoDim;

    // The cell as drawn once two looks in a row agree; null when it is not shown.
    QImage cellAtRest(const QString &cell)
    {
        QImage now;
        TestEnv::waitFor(
            [&] {
                const QImage was = m_teacher->picture(cell);
                now = m_teacher->picture(cell);
                return !now.isNull() && Seat::pixelsApart(was, now) == 0;
            },
            5000);
        return now;
    }

    // Until the cell is drawn other than `was` (lit or dimmed anew); then it is kept in `now`.
    bool cellTurns(const QString &cell, const QImage &was, QImage *now = nullptr)
    {
        QImage seen;
        const bool turned = TestEnv::waitFor(
            [&] {
                seen = m_teacher->picture(cell);
                return !seen.isNull() && Seat::pixelsApart(seen, was) > 8;
            },
            15000);
        if (now)
            *now = seen;
        return turned;
    }

    // The picker as a person goes through it: it lies over the meeting window, leaves itself and
    // the app out of the screen's picture, lists screens and windows under their headings, keeps
    // the portion under Other, shows the app's windows on request and the preview big; Escape
    // closes it, and the share button opens it again.
    void choosesInThePicker(QRect picker, QRect meeting)
    {
        if (meeting.width() >= 700 && meeting.height() >= 480)
            QVERIFY2(std::abs(picker.left() - meeting.left()) <= 2 && std::abs(picker.top() - meeting.top()) <= 2 &&
                         std::abs(picker.width() - meeting.width()) <= 2 &&
                         std::abs(picker.height() - meeting.height()) <= 2,
                     "the picker does not lie over the meeting window");
        else
            QCOMPARE(picker.size(), QSize(1000, 685));
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("Screens"), 15000, QStringLiteral("pickerGrid")), "no Screens heading");
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("Windows"), 15000, QStringLiteral("pickerGrid")), "no Windows heading");

        // The list is short enough to show whole: Windows taps to nothing to scroll, and the lit
        // tab stays on the section in sight, Screens.
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerTab1")));
        const auto pill = [&](const QString &tab) {
            const QRect r = m_teacher->screenRect(tab);
            return nearColour(m_teacher->screen(), QRect(r.left() + 3, r.center().y() - 2, 4, 4), qRgb(0x2D, 0x2D, 0x2D), 3);
        };
        QVERIFY2(TestEnv::waitFor([&] { return pill(QStringLiteral("pickerTab0")) > 0.9; }, 5000) &&
                     pill(QStringLiteral("pickerTab1")) < 0.1,
                 qPrintable(QStringLiteral("Windows is lit over a list that shows Screens") +
                            saved(*m_teacher, QStringLiteral("picker-tabs"))));

        // The white worksheet under the app's windows fills the screen's card: neither the
        // picker nor the meeting window is in it.
        QStringList thumbs;
        QVERIFY(TestEnv::waitFor(
            [&] { return !(thumbs = m_teacher->names(QStringLiteral("pickerThumb:screen:"))).isEmpty(); }, 15000));
        double white = 0;
        const bool clean = TestEnv::waitFor(
            [&] {
                const QRect card = m_teacher->screenRect(thumbs.first());
                const QRect middle = card.adjusted(card.width() / 4, card.height() / 4, -card.width() / 4,
                                                   -card.height() / 4);
                white = nearColour(m_teacher->screen(), middle, qRgb(255, 255, 255), 24);
                return !card.isEmpty() && white > 0.95;
            },
            15000);
        QVERIFY2(clean, qPrintable(QStringLiteral("the screen's card shows the app's windows: %1 white").arg(white) +
                                   saved(*m_teacher, QStringLiteral("picker-thumb"))));

        // Other holds the portion; choosing a screen card again ends it.
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerTab2")));
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("Portion of screen"), 15000, QStringLiteral("pickerOther")),
                   "Other shows no portion card");
        SEAT_CHECK(m_teacher->waitSeesNot(QStringLiteral("Screens"), 15000, QStringLiteral("pickerGrid")),
                   "the list stays over Other");
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerPortion")));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerTab0")));
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("Screens"), 15000, QStringLiteral("pickerGrid")),
                   "Screens does not bring the list back");
        const QString screenCard = QString(thumbs.first()).replace(QStringLiteral("pickerThumb:"),
                                                                   QStringLiteral("pickerSource:"));
        SEAT_DO(*m_teacher, click(screenCard));

        // The app's own windows are offered only while asked for.
        SEAT_CHECK(m_teacher->waitSeesNot(QStringLiteral("Tandro Meeting"), 15000, QStringLiteral("pickerGrid")),
                   "the meeting window is offered");
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerShowOwn")));
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("Tandro Meeting"), 15000, QStringLiteral("pickerGrid")),
                   qPrintable(QStringLiteral("Share Tandro windows does not offer the meeting window: ") +
                              m_teacher->drawnTexts(QStringLiteral("pickerGrid")).join(QStringLiteral(" | "))));
        SEAT_CHECK(m_teacher->waitSeesNot(QStringLiteral("Share screen"), 15000, QStringLiteral("pickerGrid")),
                   "the picker offers itself");
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerShowOwn")));
        SEAT_CHECK(m_teacher->waitSeesNot(QStringLiteral("Tandro Meeting"), 15000, QStringLiteral("pickerGrid")),
                   "the meeting window stays offered");

        // Expand shows what participants see big in place of the list, Collapse brings it back.
        const int small = m_teacher->screenRect(QStringLiteral("pickerPreview")).width();
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerExpand")));
        SEAT_CHECK(m_teacher->waitSeesNot(QStringLiteral("Windows"), 15000, QStringLiteral("pickerGrid")),
                   "the list stays beside the big preview");
        QVERIFY(TestEnv::waitFor(
            [&] { return m_teacher->screenRect(QStringLiteral("pickerBigPreview")).width() > 2 * small; }, 15000));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerExpand")));
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("Windows"), 15000, QStringLiteral("pickerGrid")),
                   "Collapse does not bring the list back");

        // Escape closes it; the share button opens it again.
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        QVERIFY2(TestEnv::waitFor([&] { return m_teacher->windowTitled(QStringLiteral("Share screen")).isEmpty(); },
                                  15000),
                 "Escape leaves the picker open");
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:share")));
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("Screen"), 20000, QStringLiteral("pickerGrid")),
                   "the picker does not open again");
    }

    // The app's windows other than the share's own that stand above the worksheet, bottom up;
    // `listed` says whether the worksheet itself is shown.
    QStringList overTheWorksheet(bool *listed)
    {
        QStringList over;
        *listed = false;
        for (const Seat::Client &c : m_teacher->clients()) {
            if (c.id == m_worksheet->id())
                *listed = true;
            else if (*listed && c.wmClass.contains(QLatin1String("tandro"), Qt::CaseInsensitive) &&
                     !c.title.startsWith(QLatin1String("Tandro - ")))
                over << c.title;
        }
        return over;
    }

    QString saved(Seat &seat, const QString &what)
    {
        const QString file = Seat::pictureStem(seat.name() + QStringLiteral("-screen-") + what) + QStringLiteral(".png");
        seat.screen().save(file);
        return QStringLiteral(" (screen saved to %1)").arg(file);
    }

    // The student's share tile, in screen coordinates; empty until there is one.
    QRect studentTile()
    {
        for (const QString &name : m_student->names(QStringLiteral("tile:"))) {
            if (!m_student->read(name, QStringLiteral("isScreen")).toBool())
                continue;
            const QJsonObject at =
                m_student->ask({{QStringLiteral("op"), QStringLiteral("reach")}, {QStringLiteral("name"), name}});
            const QJsonArray item = at.value(QStringLiteral("item")).toArray();
            const QJsonArray window = at.value(QStringLiteral("window")).toArray();
            if (item.size() == 4 && window.size() == 4)
                return QRect(int(window[0].toDouble() + item[0].toDouble()),
                             int(window[1].toDouble() + item[1].toDouble()), int(item[2].toDouble()),
                             int(item[3].toDouble()))
                    .adjusted(4, 4, -4, -4);
        }
        return {};
    }

    // Where a part of the teacher's screen shows in the student's tile: the picture fits the tile.
    QRect inTile(const QRect &onTeacher) const
    {
        const QSizeF shown = QSizeF(m_teacherSize).scaled(QSizeF(m_tile.size()), Qt::KeepAspectRatio);
        const double k = shown.width() / m_teacherSize.width();
        const QPointF origin = QPointF(m_tile.center()) - QPointF(shown.width() / 2, shown.height() / 2);
        return QRectF(origin + QPointF(onTeacher.topLeft()) * k, QSizeF(onTeacher.size()) * k).toRect();
    }

    // Waits until the student's picture of that part of the share satisfies the test; the whole
    // tile without a part.
    bool studentSees(const std::function<bool(const Look &)> &ok, Look &last, const QRect &part = {},
                     int timeoutMs = 45000)
    {
        const QRect area = part.isEmpty() ? m_tile : inTile(part);
        return TestEnv::waitFor([&] { return ok(last = look(m_student->screen(), area)); }, timeoutMs);
    }

    // The pointer rests on the teacher's item until a text is drawn whole that the item's own
    // texts do not hold (its tip); the tip as drawn, or why none came.
    std::optional<Seat::Drawn> tipOf(const QString &item, const QString &tip, QString *why)
    {
        SEAT_WAIT_OR(m_teacher->waitReachable(item), why);
        const QRect at = m_teacher->screenRect(item);
        if (at.isEmpty() || !m_teacher->hover(at.center())) {
            *why = QStringLiteral("%1 is not on the screen: %2").arg(item, m_teacher->error());
            return {};
        }
        std::optional<Seat::Drawn> found;
        QPoint resting = at.center();
        TestEnv::waitFor(
            [&] {
                found.reset();
                // The bar grows when a tool it waited for comes (Layout once the room is
                // connected, Remote control once the viewer may ask), and, centred, moves its tools
                // from under the pointer: the pointer follows the tool, as a person's hand would.
                const QRect now = m_teacher->screenRect(item);
                if (!now.isEmpty() && !now.contains(resting)) {
                    resting = now.center();
                    m_teacher->hover(resting);
                    return false;
                }
                // The tool's own label may read the same: the tip lies outside the tool.
                for (const Seat::Drawn &d : m_teacher->drawn())
                    if (d.text == tip && !now.intersects(d.rect))
                        found = d;
                return found && found->whole;
            },
            15000);
        if (!found || !found->whole)
            *why = QStringLiteral("resting on %1 draws no whole tip \"%2\"; drawn: %3")
                       .arg(item, tip, m_teacher->drawnTexts().join(QStringLiteral(" | "))) +
                   saved(*m_teacher, QStringLiteral("tip"));
        return found && found->whole ? found : std::nullopt;
    }

    // A tip as a person reads it: on one line, on the screen, and its letters drawn from the
    // first to the last (a window's outline cutting it leaves what lies behind instead).
    bool tipReadsWhole(const Seat::Drawn &tip, QString *why)
    {
        const QImage screen = m_teacher->screen();
        const QRect r = tip.rect;
        auto fail = [&](const QString &what) {
            *why = QStringLiteral("the tip \"%1\" at %2,%3 %4x%5 %6")
                       .arg(tip.text)
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(what) +
                   saved(*m_teacher, QStringLiteral("tip-cut"));
            return false;
        };
        if (!screen.rect().contains(r))
            return fail(QStringLiteral("runs off the screen"));
        // One line of the tips' letters is under 24 px tall on the seats' screens.
        if (r.height() >= 24)
            return fail(QStringLiteral("is wrapped onto several lines"));
        const QRgb ground = mostly(screen, r).first;
        for (const QRect &end : {QRect(r.x(), r.y(), r.width() / 4, r.height()),
                                 QRect(r.right() - r.width() / 4, r.y(), r.width() / 4, r.height())}) {
            if (1 - nearColour(screen, end, ground, 60) < 0.04)
                return fail(QStringLiteral("has no letters at %1..%2").arg(end.left()).arg(end.right()));
        }
        return true;
    }

    bool teacherSees(const std::function<bool(const Look &)> &ok, Look &last, const QRect &area, int timeoutMs = 20000)
    {
        return TestEnv::waitFor([&] { return ok(last = look(m_teacher->screen(), area)); }, timeoutMs);
    }

    // The bar's tab as drawn: a face of that colour and width left of the Stop button, and the
    // button's red over its whole width, along a line above their texts and marks. Empty when it
    // is, else what is drawn instead.
    QString tabDrawnWhole(QRgb face, int faceWidth)
    {
        double faceShown = 0;
        double stopShown = 0;
        const bool whole = TestEnv::waitFor(
            [&] {
                const QRect stop = m_teacher->screenRect(QStringLiteral("barStop"));
                if (stop.width() < 90)
                    return false;
                const QImage screen = m_teacher->screen();
                faceShown = nearColour(screen, QRect(stop.left() - faceWidth + 2, stop.top() + 1, faceWidth - 4, 2),
                                       face, 8);
                stopShown = nearColour(screen, QRect(stop.left() + 1, stop.top() + 1, stop.width() - 2, 2),
                                       0xFFE02828, 8);
                return faceShown > 0.97 && stopShown > 0.97;
            },
            5000);
        if (whole)
            return {};
        return QStringLiteral("the tab shows %1 % of its %2-px face and %3 % of its Stop button")
                   .arg(faceShown * 100, 0, 'f', 1)
                   .arg(faceWidth)
                   .arg(stopShown * 100, 0, 'f', 1) +
               m_teacher->grab(QStringLiteral("tab"));
    }

    // The screen below the meeting's floating bar and video panel, whose own pictures may be dark
    // for a while (a camera's first frames): an opaque layer, or a patch it left, darkens this too.
    QRect teacherScreen()
    {
        QRect r = m_teacher->screen().rect();
        r.setTop(r.height() / 3);
        return r;
    }

    // Whether the student's picture leaves out the teacher's window of that title (or, for a
    // round button, that item's middle): the colour most of it has on the teacher's screen,
    // which the worksheet under it does not, is not in its place in the student's tile.
    bool studentSeesNot(const QString &title, const QString &item, QString *why)
    {
        QRect window;
        std::pair<QRgb, double> face{0, 0};
        const bool drawn = TestEnv::waitFor(
            [&] {
                window = m_teacher->windowTitled(title) & QRect(QPoint(0, 0), m_teacherSize);
                if (!item.isEmpty()) {
                    const QRect r = m_teacher->screenRect(item) & window;
                    window = r.adjusted(r.width() / 5, r.height() / 5, -r.width() / 5, -r.height() / 5);
                }
                if (window.width() <= 16 || window.height() <= 16)
                    return false;
                face = mostly(m_teacher->screen(), window.adjusted(4, 4, -4, -4));
                return face.second > 0.3 && qGray(face.first) < 200;
            },
            15000);
        if (!drawn) {
            *why = QStringLiteral("the teacher's screen shows no \"%1\" window (mostly %2, %3 %)")
                       .arg(title, colourName(face.first))
                       .arg(face.second * 100, 0, 'f', 1) +
                   saved(*m_teacher, QStringLiteral("own-window"));
            return false;
        }
        const QRect there = inTile(window.adjusted(4, 4, -4, -4));
        double shown = 1;
        if (TestEnv::waitFor([&] { return (shown = nearColour(m_student->screen(), there, face.first, 24)) < 0.05; }, 30000))
            return true;
        *why = QStringLiteral("the student's picture shows the teacher's \"%1\" window at %2,%3 %4x%5: %6 % of its "
                              "place is its colour %7 (%8 % of the window)")
                   .arg(title)
                   .arg(window.x())
                   .arg(window.y())
                   .arg(window.width())
                   .arg(window.height())
                   .arg(shown * 100, 0, 'f', 1)
                   .arg(colourName(face.first))
                   .arg(face.second * 100, 0, 'f', 1) +
               saved(*m_student, QStringLiteral("own-window")) + saved(*m_teacher, QStringLiteral("own-window"));
        return false;
    }

    // Fluxbox's maximise button on a title bar: the buttons at its right end are small square
    // windows of their own, the close button last and the maximise button before it.
    std::optional<QPoint> maximiseButton(QPoint titleBar, int right)
    {
        Display *x = openSeatDisplay(m_teacher->display());
        if (!x)
            return std::nullopt;
        const Window root = DefaultRootWindow(x);
        const auto deepest = [&](int px) {
            Window from = root;
            Window child = 0;
            Window found = 0;
            int tx = 0;
            int ty = 0;
            while (XTranslateCoordinates(x, root, from, px, titleBar.y(), &tx, &ty, &child) && child) {
                found = child;
                from = child;
            }
            return found;
        };
        const Window bar = deepest(titleBar.x());
        QList<Window> buttons;
        QList<int> starts;
        std::optional<QPoint> out;
        for (int px = right; px > titleBar.x() && buttons.size() < 3; --px) {
            const Window at = deepest(px);
            if (at == bar || at == 0)
                continue;
            // A button is a small square; the frame's edge and handle are not.
            XWindowAttributes a{};
            if (!XGetWindowAttributes(x, at, &a) || a.width > 32 || a.height > 32 || std::abs(a.width - a.height) > 2)
                continue;
            if (buttons.isEmpty() || buttons.last() != at) {
                buttons.append(at);
                starts.append(px);
            }
            if (buttons.size() == 2)
                out = QPoint(px, titleBar.y());
        }
        XCloseDisplay(x);
        // The middle of the second button from the right.
        if (out && starts.size() >= 2)
            out->setX((starts[1] + out->x()) / 2);
        return out;
    }

private slots:
    void cleanupTestCase()
    {
        m_worksheet.reset();
        closeClass();
    }

    // The teacher starts the class and shares the screen; the student sees the share.
    void teacherSharesTheScreen()
    {
        QString why;
        QVERIFY2(SeatClass::openNewClass(m_teacher, m_student, *m_world, &why), qPrintable(why));
        m_worksheet = std::make_unique<SeatWindow>();
        QVERIFY2(m_worksheet->open(m_teacher->display(), m_teacher->screen().rect(), &why, true), qPrintable(why));

        SEAT_DO(*m_teacher, click(QStringLiteral("tool:share")));
        // The seat's one display is offered by a person's word for it, not by its output's name.
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("Screen"), 20000, QStringLiteral("pickerGrid")),
                   qPrintable(QStringLiteral("the picker names the display: ") +
                              m_teacher->drawnTexts(QStringLiteral("pickerGrid")).join(QStringLiteral(" | "))));
        // The picker stands on the screen, centred on the meeting window it was opened from,
        // with or without a window manager to place it.
        QRect picker;
        QRect meeting;
        const QRect screen = m_teacher->screen().rect();
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         picker = m_teacher->windowTitled(QStringLiteral("Share screen"));
                         meeting = m_teacher->windowTitled(QStringLiteral("Tandro Meeting"));
                         const QPoint off = picker.center() - meeting.center();
                         return !picker.isEmpty() && !meeting.isEmpty() && screen.contains(picker) &&
                                std::abs(off.x()) <= 40 && std::abs(off.y()) <= 40;
                     },
                     15000),
                 qPrintable(QStringLiteral("the picker at %1,%2 %3x%4 is not centred on the meeting window at "
                                           "%5,%6 %7x%8")
                                .arg(picker.x())
                                .arg(picker.y())
                                .arg(picker.width())
                                .arg(picker.height())
                                .arg(meeting.x())
                                .arg(meeting.y())
                                .arg(meeting.width())
                                .arg(meeting.height()) +
                            saved(*m_teacher, QStringLiteral("picker"))));
        choosesInThePicker(picker, meeting);
        if (QTest::currentTestFailed())
            return;
        bool listed = false;
        m_overBeforeShare = overTheWorksheet(&listed);
        QVERIFY2(listed && m_overBeforeShare.contains(QStringLiteral("Tandro Meeting")),
                 qPrintable(QStringLiteral("over the worksheet stand: ") + m_overBeforeShare.join(QStringLiteral(", "))));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerShare"), 20000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barTool-annotate"), 20000));

        m_teacherSize = m_teacher->screen().size();
        QVERIFY2(TestEnv::waitFor([&] { return !(m_tile = studentTile()).isEmpty(); }, 30000),
                 qPrintable(QStringLiteral("the student shows no share tile") +
                            m_student->grab(QStringLiteral("no-share"))));
        // The picture has arrived once the tile is no longer a black box.
        SEAT_CHECK(studentSees([](const Look &l) { return l.black < 0.9; }, m_studentBefore, teacherScreen(), 30000),
                   qPrintable(QStringLiteral("the student's share tile stays dark: ") + describe(m_studentBefore) +
                              saved(*m_student, QStringLiteral("no-picture"))));
        // The floating annotate button is part of the screen as it was.
        SEAT_DO(*m_teacher, waitShown(QStringLiteral("pencilButton")));
        m_teacherSize = m_teacher->screen().size();
        m_teacherBefore = look(m_teacher->screen(), teacherScreen());
        qInfo("before annotating: teacher %s; student's tile %s", qPrintable(describe(m_teacherBefore)),
              qPrintable(describe(m_studentBefore)));
    }

    // The share was started from the app, so the bar is where the teacher goes next: the keyboard
    // is on its first control, Audio, and Tab and Space work there. Giving it the keyboard brought
    // none of the app's other windows over the shared worksheet.
    void theBarHasTheKeyboardOnceTheShareStarts()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        // Of what stood over the worksheet before, the meeting window leaves the screen for the
        // share (as the window manager gets to it), and nothing else of the app comes up.
        QStringList stays = m_overBeforeShare;
        stays.removeAll(QStringLiteral("Tandro Meeting"));
        const auto stackedBelow = [&](const QString &when) {
            bool listed = false;
            QStringList risen;
            TestEnv::waitFor(
                [&] {
                    risen = overTheWorksheet(&listed);
                    for (const QString &title : std::as_const(stays))
                        risen.removeOne(title);
                    return listed && risen.isEmpty();
                },
                10000);
            QVERIFY2(listed, "the worksheet is not among the display's shown windows");
            QVERIFY2(risen.isEmpty(), qPrintable(QStringLiteral("%1 the app's \"%2\" stands over the shared worksheet")
                                                     .arg(when, risen.join(QStringLiteral("\", \""))) +
                                                 saved(*m_teacher, QStringLiteral("over-worksheet"))));
        };
        stackedBelow(QStringLiteral("once the share started"));
        if (QTest::currentTestFailed())
            return;

        // The pointer on the bar's tab keeps the bar out and rests on none of its tools.
        SEAT_DO(*m_teacher, hover(m_teacher->screenRect(QStringLiteral("barTabRow")).center()));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barTool-audio")));
        const auto keyboardIs = [&] {
            QStringList stack;
            for (const Seat::Client &c : m_teacher->clients())
                stack << QStringLiteral("%1 [%2]").arg(c.title, c.states.join(QLatin1Char(' ')));
            return QStringLiteral(" (the keyboard is with \"%1\"; bottom up: %2)")
                       .arg(m_teacher->keyboardWindow(), stack.join(QStringLiteral(", "))) +
                   saved(*m_teacher, QStringLiteral("bar-keys"));
        };
        QVERIFY2(TestEnv::waitFor([&] { return m_teacher->keyboardWindow() == QLatin1String("Tandro - sharing"); }, 10000),
                 qPrintable(QStringLiteral("the bar has no keyboard") + keyboardIs()));
        // From Audio, Tab goes to its caret and Space opens the caret's menu; Escape closes it.
        SEAT_DO(*m_teacher, key(QStringLiteral("Tab")));
        SEAT_DO(*m_teacher, key(QStringLiteral("space")));
        QVERIFY2(m_teacher->waitSees(QStringLiteral("Select a microphone"), 10000),
                 qPrintable(QStringLiteral("Tab and Space opened no Audio menu") + keyboardIs()));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        QVERIFY2(m_teacher->waitSeesNot(QStringLiteral("Select a microphone"), 10000),
                 qPrintable(QStringLiteral("Escape left the Audio menu open") + keyboardIs()));
        stackedBelow(QStringLiteral("after the keys"));
    }

    // The teacher's own windows over the shared screen stay the teacher's: where each lies, the
    // student's picture shows the worksheet under it.
    void studentSeesNoneOfTheTeachersWindows_data()
    {
        // The window by its title; where only an item of it is drawn (a round button), that item's
        // middle.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("item");
        QTest::newRow("share bar") << QStringLiteral("Tandro - sharing") << QString();
        QTest::newRow("video panel") << QStringLiteral("Tandro - video panel") << QString();
        QTest::newRow("annotate button") << QStringLiteral("Tandro - annotate") << QStringLiteral("pencilButton");
    }

    void studentSeesNoneOfTheTeachersWindows()
    {
        QFETCH(QString, title);
        QFETCH(QString, item);
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        QString why;
        QVERIFY2(studentSeesNot(title, item, &why), qPrintable(why));
    }

    // The whole screen is shared: its outermost line shows the share's colour to the teacher,
    // and the student's picture leaves that line out with the teacher's other windows.
    void teacherSeesTheScreenBorder()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        const QRgb live = qRgb(154, 107, 255);
        // The strip's outer column.
        const QRect left(0, m_teacherSize.height() / 3, 1, m_teacherSize.height() / 3);
        double shown = 0;
        QVERIFY2(TestEnv::waitFor([&] { return (shown = nearColour(m_teacher->screen(), left, live, 24)) > 0.9; }, 15000),
                 qPrintable(QStringLiteral("the screen's left edge is %1 % the share's colour").arg(shown * 100) +
                            saved(*m_teacher, QStringLiteral("no-border"))));
    }

    // None of the share's own windows is listed in a taskbar or a pager: each tells the window
    // manager so, with the type of a panel, as the X server holds them.
    void shareWindowsStayOffTheTaskbar()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barTool-more")));
        const QStringList panelTypes{QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY"),
                                     QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK"),
                                     QStringLiteral("_NET_WM_WINDOW_TYPE_NOTIFICATION")};
        QStringList own;
        QStringList listed;
        // The share's own windows are the app's "Tandro - …" ones; its main window is listed as
        // a program's window is.
        for (const Seat::Client &c : m_teacher->clients()) {
            if (!c.wmClass.contains(QLatin1String("tandro"), Qt::CaseInsensitive) ||
                !c.title.startsWith(QLatin1String("Tandro - ")))
                continue;
            own << c.title;
            const bool panel = std::any_of(c.types.cbegin(), c.types.cend(),
                                           [&](const QString &t) { return panelTypes.contains(t); });
            if (!panel || !c.states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) ||
                !c.states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")))
                listed << QStringLiteral("\"%1\" (%2; %3)")
                              .arg(c.title, c.types.join(QLatin1Char(' ')), c.states.join(QLatin1Char(' ')));
        }
        // The bar, the four strips of the border, the video panel and the annotate button.
        QVERIFY2(own.count(QStringLiteral("Tandro - share border")) == 4 && own.contains(QStringLiteral("Tandro - sharing")),
                 qPrintable(QStringLiteral("the teacher's display shows these windows of the app: ") +
                            own.join(QStringLiteral(", "))));
        QVERIFY2(listed.isEmpty(), qPrintable(QStringLiteral("a taskbar lists: ") + listed.join(QStringLiteral(", "))));
    }

    // The bar and the border stand inside the screen's work area, where the window manager has
    // put them: none under a taskbar or off the screen, and the border on the area's edges.
    void barAndBorderInsideTheWorkArea()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        const QRect work = m_teacher->workArea();
        QRect bar;
        QRect border;
        QStringList strips;
        const bool placed = TestEnv::waitFor(
            [&] {
                bar = QRect();
                border = QRect();
                strips.clear();
                bool stripsInside = true;
                for (const Seat::Client &c : m_teacher->clients()) {
                    if (c.title == QLatin1String("Tandro - sharing"))
                        bar = c.rect;
                    if (c.title == QLatin1String("Tandro - share border")) {
                        border |= c.rect;
                        stripsInside = stripsInside && work.contains(c.rect);
                        strips << QStringLiteral("%1,%2 %3x%4")
                                      .arg(c.rect.x())
                                      .arg(c.rect.y())
                                      .arg(c.rect.width())
                                      .arg(c.rect.height());
                    }
                }
                return strips.size() == 4 && stripsInside && border == work && !bar.isEmpty() && work.contains(bar);
            },
            15000);
        QVERIFY2(placed, qPrintable(QStringLiteral("in the work area %1,%2 %3x%4 the bar is at %5,%6 %7x%8 and the "
                                                   "border's strips at %9")
                                        .arg(work.x())
                                        .arg(work.y())
                                        .arg(work.width())
                                        .arg(work.height())
                                        .arg(bar.x())
                                        .arg(bar.y())
                                        .arg(bar.width())
                                        .arg(bar.height())
                                        .arg(strips.join(QStringLiteral("; "))) +
                                    saved(*m_teacher, QStringLiteral("work-area"))));
    }

    // The video panel that stands in for the minimised meeting window keeps off the share bar,
    // also once the bar has grown to the running share's tools.
    void videoPanelKeepsOffTheBar()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barTool-more")));
        QRect bar;
        QRect panel;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         bar = m_teacher->windowTitled(QStringLiteral("Tandro - sharing"));
                         panel = m_teacher->windowTitled(QStringLiteral("Tandro - video panel"));
                         return !bar.isEmpty() && !panel.isEmpty() && !bar.intersects(panel);
                     },
                     15000),
                 qPrintable(QStringLiteral("the video panel at %1,%2 %3x%4 covers the share bar at %5,%6 %7x%8")
                                .arg(panel.x())
                                .arg(panel.y())
                                .arg(panel.width())
                                .arg(panel.height())
                                .arg(bar.x())
                                .arg(bar.y())
                                .arg(bar.width())
                                .arg(bar.height()) +
                            saved(*m_teacher, QStringLiteral("panel"))));
    }

    // The pointer rests on a tool of the share bar: its tip is drawn whole on one line, also
    // where it reaches past the bar's strip and tab.
    void barToolTipsShowWhole_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tip");
        QTest::newRow("participants") << QStringLiteral("barTool-participants")
                                      << QStringLiteral("Open the participants list");
        QTest::newRow("pause") << QStringLiteral("barTool-pause") << QStringLiteral("Pause share");
        QTest::newRow("audio caret") << QStringLiteral("barCaret-audio") << QStringLiteral("Audio options");
        QTest::newRow("chat") << QStringLiteral("barTool-chat") << QStringLiteral("Open chat");
        // Right over the tab's Stop share.
        QTest::newRow("layout") << QStringLiteral("barTool-layout") << QStringLiteral("Layout");
    }

    void barToolTipsShowWhole()
    {
        QFETCH(QString, item);
        QFETCH(QString, tip);
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        QString why;
        const std::optional<Seat::Drawn> shown = tipOf(item, tip, &why);
        QVERIFY2(shown, qPrintable(why));
        QVERIFY2(tipReadsWhole(*shown, &why), qPrintable(why));
        // A tip never covers the bar's tab with Stop share: its window pads the letters by 8 and 4.
        const QRect tab = m_teacher->screenRect(QStringLiteral("barTabRow"));
        QVERIFY(!tab.isEmpty());
        SEAT_CHECK(!shown->rect.adjusted(-8, -4, 8, 4).intersects(tab),
                   qPrintable(QStringLiteral("the tip \"%1\" lies over the bar's tab").arg(tip) +
                              saved(*m_teacher, QStringLiteral("tip-over-tab"))));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barStop")));
    }

    // Annotate, a stroke with the mouse: the ink shows on both screens, the rest of the screen
    // stays as it was, and the toolbars over the layer still take clicks.
    void teacherDrawsAStroke()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        // As a person does: the pointer on the bar, and the click once the bar has slid fully out.
        SEAT_DO(*m_teacher, hover(m_teacher->screenRect(QStringLiteral("barTool-annotate")).center()));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barTool-annotate")));
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-annotate")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("annCell:draw")));
        // The pointer off the cells, where the stroke begins, so that none is drawn hovered.
        SEAT_DO(*m_teacher, hover(m_stroke.first()));
        m_drawOpened = cellAtRest(QStringLiteral("annCell:draw"));
        m_mouseOpened = cellAtRest(QStringLiteral("annCell:mouse"));
        m_undoDim = cellAtRest(QStringLiteral("annCell:undo"));
        QVERIFY(!m_drawOpened.isNull() && !m_mouseOpened.isNull() && !m_undoDim.isNull());
        Look teacher;
        SEAT_CHECK(teacherSees([&](const Look &l) { return l.black < m_teacherBefore.black + 0.05; }, teacher,
                               teacherScreen()),
                   qPrintable(QStringLiteral("the open layer darkens the teacher's screen: ") + describe(teacher) +
                              " against " + describe(m_teacherBefore) +
                              saved(*m_teacher, QStringLiteral("layer-open"))));

        SEAT_DO(*m_teacher, drag(m_stroke));
        SEAT_CHECK(cellTurns(QStringLiteral("annCell:undo"), m_undoDim),
                   qPrintable(QStringLiteral("the drag drew nothing: Undo stays dim") +
                              saved(*m_teacher, QStringLiteral("dragged"))));
        SEAT_CHECK(teacherSees([](const Look &l) { return l.red > 0.01; }, teacher, m_strokeBox),
                   qPrintable(QStringLiteral("the teacher's stroke does not show where it was drawn: ") +
                              describe(teacher) + saved(*m_teacher, QStringLiteral("no-stroke"))));
        teacher = look(m_teacher->screen(), teacherScreen());
        SEAT_CHECK(teacher.black < m_teacherBefore.black + 0.05,
                   qPrintable(QStringLiteral("the teacher's screen turned dark: ") + describe(teacher) + " against " +
                              describe(m_teacherBefore) + saved(*m_teacher, QStringLiteral("dark"))));
        Look student;
        SEAT_CHECK(studentSees([](const Look &l) { return l.red > 0.01; }, student, m_strokeBox),
                   qPrintable(QStringLiteral("the student's picture shows no ink: ") + describe(student) +
                              saved(*m_student, QStringLiteral("no-ink"))));
        // The layer with its ink is in the picture; the bar under it still is not.
        QString why;
        QVERIFY2(studentSeesNot(QStringLiteral("Tandro - sharing"), QString(), &why), qPrintable(why));
        student = look(m_student->screen(), inTile(teacherScreen()));
        SEAT_CHECK(student.black < m_studentBefore.black + 0.1,
                   qPrintable(QStringLiteral("the student's picture turned dark: ") + describe(student) + " against " +
                              describe(m_studentBefore) + saved(*m_student, QStringLiteral("dark"))));

        // Both toolbars stay above the layer after the stroke.
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("annCell:close")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barTool-more")));
    }

    // The pointer rests on a cell of the annotation toolbar: its tip is one line beside the
    // toolbar, over none of the neighbouring cells' own pixels.
    void annotationToolTipsAreOneLine_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tip");
        QTest::newRow("format") << QStringLiteral("annCell:format") << QStringLiteral("Format");
        QTest::newRow("clear") << QStringLiteral("annCell:clear") << QStringLiteral("Clear");
        QTest::newRow("close") << QStringLiteral("annCell:close") << QStringLiteral("Close annotation");
    }

    void annotationToolTipsAreOneLine()
    {
        QFETCH(QString, item);
        QFETCH(QString, tip);
        if (!inClass() || !m_teacher->shown(QStringLiteral("annCell:close")))
            QSKIP("annotation is not open");
        QString why;
        const std::optional<Seat::Drawn> shown = tipOf(item, tip, &why);
        QVERIFY2(shown, qPrintable(why));
        QVERIFY2(tipReadsWhole(*shown, &why), qPrintable(why));
    }

    // A card opened from the toolbar shows its first row whole: the tip of the cell that opened
    // it, which stood beside the cell, does not stay over the card.
    void annotationCardsShowTheirFirstRow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("row");
        QTest::newRow("more") << QStringLiteral("annCell:more") << QStringLiteral("More")
                              << QStringLiteral("Dock toolbar");
        QTest::newRow("annotators") << QStringLiteral("annCell:annotators") << QStringLiteral("Annotators")
                                    << QStringLiteral("Show names of annotators");
        QTest::newRow("clear") << QStringLiteral("annCell:clear") << QStringLiteral("Clear")
                               << QStringLiteral("Clear all drawings");
    }

    void annotationCardsShowTheirFirstRow()
    {
        QFETCH(QString, item);
        QFETCH(QString, tip);
        QFETCH(QString, row);
        if (!inClass() || !m_teacher->shown(QStringLiteral("annCell:close")))
            QSKIP("annotation is not open");
        QString why;
        QVERIFY2(tipOf(item, tip, &why), qPrintable(why));
        SEAT_DO(*m_teacher, click(item));
        SEAT_DO(*m_teacher, waitSees(row));
        // Neither the tip nor anything else is drawn over the row's line.
        QStringList over;
        const bool whole = TestEnv::waitFor(
            [&] {
                const QList<Seat::Drawn> drawn = m_teacher->drawn();
                QRect line;
                for (const Seat::Drawn &d : drawn)
                    if (d.text == row)
                        line = QRect(d.rect.left() - 40, d.rect.top(), d.rect.width() + 40, d.rect.height());
                over.clear();
                for (const Seat::Drawn &d : drawn)
                    if (d.text != row && d.text != QStringLiteral("\u2713") && d.rect.intersects(line))
                        over.append(d.text);
                return !line.isEmpty() && over.isEmpty();
            },
            3000);
        const QString seen = QStringLiteral("drawn over \"%1\": %2").arg(row, over.join(QStringLiteral(" | "))) +
                             m_teacher->grab(QStringLiteral("card"));
        // The cell closes its card again.
        SEAT_DO(*m_teacher, click(item));
        SEAT_DO(*m_teacher, waitSeesNot(row));
        QVERIFY2(whole, qPrintable(seen));
    }

    // Ctrl+Z takes the stroke off both screens; Escape stops drawing (the Mouse tool lets clicks
    // through again) and the close button ends annotation, leaving no trace.
    void teacherUndoesAndCloses()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        const QImage undoLit = cellAtRest(QStringLiteral("annCell:undo"));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+z")));
        QImage undoAfter;
        SEAT_CHECK(cellTurns(QStringLiteral("annCell:undo"), undoLit, &undoAfter) &&
                       Seat::pixelsApart(undoAfter, m_undoDim) <= 8,
                   qPrintable(QStringLiteral("Undo is not dimmed again after Ctrl+Z") +
                              saved(*m_teacher, QStringLiteral("undo-lit"))));
        Look teacher;
        SEAT_CHECK(teacherSees([](const Look &l) { return l.red < 0.001; }, teacher, m_strokeBox),
                   qPrintable(QStringLiteral("the undone stroke still shows: ") + describe(teacher) +
                              saved(*m_teacher, QStringLiteral("undone"))));
        Look student;
        SEAT_CHECK(studentSees([](const Look &l) { return l.red < 0.001; }, student, m_strokeBox),
                   qPrintable(QStringLiteral("the student still sees the undone stroke: ") + describe(student) +
                              saved(*m_student, QStringLiteral("undone"))));

        // Escape hands the light from Draw to Mouse.
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_CHECK(cellTurns(QStringLiteral("annCell:mouse"), m_mouseOpened) &&
                       cellTurns(QStringLiteral("annCell:draw"), m_drawOpened),
                   qPrintable(QStringLiteral("Escape does not light Mouse in Draw's place") +
                              saved(*m_teacher, QStringLiteral("escape-tools"))));
        SEAT_DO(*m_teacher, click(QStringLiteral("annCell:close")));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("annCell:close")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barTool-annotate")));
        SEAT_CHECK(teacherSees([&](const Look &l) { return l.black < m_teacherBefore.black + 0.02; }, teacher,
                               teacherScreen()),
                   qPrintable(QStringLiteral("closing left dark patches on the teacher's screen: ") +
                              describe(teacher) + " against " + describe(m_teacherBefore) +
                              saved(*m_teacher, QStringLiteral("closed"))));
        SEAT_CHECK(studentSees([&](const Look &l) { return l.black < m_studentBefore.black + 0.05; }, student,
                               teacherScreen()),
                   qPrintable(QStringLiteral("closing left dark patches in the student's picture: ") +
                              describe(student) + " against " + describe(m_studentBefore) +
                              saved(*m_student, QStringLiteral("closed"))));
    }

    // The pointer rests on Pause until its tip shows, then clicks: the button now resumes the
    // share, and its tip says so.
    void pausedBarOffersResume()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barTool-pause")));
        const QJsonObject at = m_teacher->ask(
            {{QStringLiteral("op"), QStringLiteral("reach")}, {QStringLiteral("name"), QStringLiteral("barTool-pause")}});
        const QJsonArray item = at.value(QStringLiteral("item")).toArray();
        const QJsonArray window = at.value(QStringLiteral("window")).toArray();
        QCOMPARE(item.size(), 4);
        QCOMPARE(window.size(), 4);
        const QPoint centre(int(window[0].toDouble() + item[0].toDouble() + item[2].toDouble() / 2),
                            int(window[1].toDouble() + item[1].toDouble() + item[3].toDouble() / 2));
        // The share has settled: the notice that the student sees it has gone.
        const QString notice = QStringLiteral("Participants can now see your screen");
        if (m_teacher->drawnTexts().contains(notice))
            SEAT_DO(*m_teacher, waitSeesNot(notice, 15000));
        SEAT_DO(*m_teacher, hover(centre));
        SEAT_DO(*m_teacher, waitTip(QStringLiteral("barTool-pause"), QStringLiteral("Pause share")));
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-pause")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Resume")));
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("Resume share")),
                   qPrintable(QStringLiteral("the Resume button's tip is not \"Resume share\"; shown: ") +
                              m_teacher->drawnTexts().join(QStringLiteral(" | ")) +
                              m_teacher->grab(QStringLiteral("resume-tip"))));
        // The paused tab is wider: its amber face and the whole red Stop button are drawn. The
        // pointer leaves first, so that the button's tip stands over nothing of the tab.
        SEAT_DO(*m_teacher, hover(QPoint(640, 500)));
        const QString paused = tabDrawnWhole(0xFFFDC357, 307);
        QVERIFY2(paused.isEmpty(), qPrintable(paused));
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-pause")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Pause")));
        const QString sharing = tabDrawnWhole(0xFFC2B8FF, 266);
        QVERIFY2(sharing.isEmpty(), qPrintable(sharing));
    }

    // Alt held while clicking another program's window (the window manager's Alt+drag) is no Alt
    // tap: the bar stays, and the next tap alone sends it to its tab; one more brings it back.
    void altWithAClickElsewhereIsNoTap()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        SEAT_DO(*m_teacher, waitShown(QStringLiteral("barTool-audio")));
        const QRect audio = m_teacher->screenRect(QStringLiteral("barTool-audio"));
        // The strip's lower edge, beside the tab below it: the last of the strip to go.
        const QRect edge(audio.left() + 4, audio.bottom() - 6, audio.width() - 8, 4);
        const auto strip = [&] { return nearColour(m_teacher->screen(), edge, 0xFF141416, 8); };
        QVERIFY2(TestEnv::waitFor([&] { return strip() > 0.9; }, 5000), qPrintable(m_teacher->grab(QStringLiteral("bar"))));
        Display *x = openSeatDisplay(m_teacher->display());
        QVERIFY(x);
        auto closeX = qScopeGuard([x] { XCloseDisplay(x); });
        const KeyCode alt = XKeysymToKeycode(x, XK_Alt_L);
        // As long as a person holds a key or a button.
        const auto hold = [] { TestEnv::waitFor([] { return false; }, 80); };
        const auto tap = [&](bool click) {
            XTestFakeKeyEvent(x, alt, True, CurrentTime);
            XSync(x, False);
            hold();
            if (click) {
                // Left of the main window, on the worksheet behind it.
                XTestFakeMotionEvent(x, -1, 12, 400, CurrentTime);
                XTestFakeButtonEvent(x, 1, True, CurrentTime);
                XSync(x, False);
                hold();
                XTestFakeButtonEvent(x, 1, False, CurrentTime);
                XSync(x, False);
                hold();
            }
            XTestFakeKeyEvent(x, alt, False, CurrentTime);
            XSync(x, False);
        };
        // What the strip's edge shows once the bar has stopped sliding, in per cent.
        const auto settled = [&] {
            TestEnv::waitStill([&] { return qint64(strip() * 100); }, 600, 5000);
            return strip() * 100;
        };
        tap(true);
        const double afterClick = settled();
        if (afterClick < 90)
            tap(false);
        QVERIFY2(afterClick > 90, qPrintable(QStringLiteral("Alt with a click on another window sent the bar away: "
                                                            "%1 % of the strip's edge is drawn")
                                                 .arg(afterClick, 0, 'f', 1) +
                                             m_teacher->grab(QStringLiteral("alt-click"))));
        tap(false);
        const double afterTap = settled();
        if (afterTap < 5)
            tap(false);
        QVERIFY2(afterTap < 5, qPrintable(QStringLiteral("Alt alone leaves %1 % of the strip's edge drawn")
                                              .arg(afterTap, 0, 'f', 1) +
                                          m_teacher->grab(QStringLiteral("alt-tap"))));
        QVERIFY2(settled() > 90, qPrintable(QStringLiteral("a second Alt tap does not bring the bar back") +
                                            m_teacher->grab(QStringLiteral("alt-back"))));
    }

    // On the teacher's 800-px-high screen the Presenter layout window, centred on the screen,
    // would lie over the bar's tab: it opens clear of it, and Stop share stays within reach.
    void layoutWindowLeavesStopShareFree()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-layout")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("layoutClose")));
        SEAT_CHECK(m_teacher->waitReachable(QStringLiteral("barStop"), 3000),
                   qPrintable(QStringLiteral("the Presenter layout window covers Stop share") +
                              saved(*m_teacher, QStringLiteral("layout-over-bar"))));
        SEAT_DO(*m_teacher, click(QStringLiteral("layoutClose")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Presenter layout")));
    }

    // A paused share stays on the student's stage, marked paused, with its last picture; it
    // goes on where it was once the teacher resumes.
    void studentSeesThePausedShare()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-pause")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Daniel Okafor has paused the screen share.")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Screen sharing paused")));
        QVERIFY2(m_student->drawnTexts().contains(QStringLiteral("Daniel Okafor (screen)")),
                 qPrintable(QStringLiteral("the paused share's tile is gone; shown: ") +
                            m_student->drawnTexts().join(QStringLiteral(" | "))));
        Look student;
        SEAT_CHECK(studentSees([](const Look &l) { return l.black < 0.2; }, student, teacherScreen()),
                   qPrintable(QStringLiteral("the paused share shows no picture: ") + describe(student) +
                              saved(*m_student, QStringLiteral("paused"))));
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-pause")));
        SEAT_DO(*m_student, waitSeesNot(QStringLiteral("Screen sharing paused")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Daniel Okafor (screen)")));
    }

    // The bar's More menu closes with Escape and opens again, and so after a pause and its
    // resume; a click on Pause while it is open closes it.
    void moreMenuOpensAgainAndClosesWithEscape()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        const QString row = QStringLiteral("Hide floating meeting controls");
        auto openAndEscape = [&](const char *when) {
            SEAT_DO(*m_teacher, click(QStringLiteral("barTool-more")));
            QVERIFY2(m_teacher->waitSees(row), qPrintable(QStringLiteral("%1: the More menu did not open").arg(when) +
                                                          m_teacher->grab(QStringLiteral("more-open"))));
            SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
            QVERIFY2(m_teacher->waitSeesNot(row),
                     qPrintable(QStringLiteral("%1: Escape left the More menu open").arg(when) +
                                m_teacher->grab(QStringLiteral("more-escape"))));
        };
        openAndEscape("first");
        if (QTest::currentTestFailed())
            return;
        openAndEscape("after Escape");
        if (QTest::currentTestFailed())
            return;
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-more")));
        SEAT_DO(*m_teacher, waitSees(row));
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-pause")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Resume")));
        QVERIFY2(m_teacher->waitSeesNot(row), qPrintable(QStringLiteral("the click on Pause left the More menu open") +
                                                         m_teacher->grab(QStringLiteral("more-pause"))));
        openAndEscape("paused");
        if (QTest::currentTestFailed())
            return;
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-pause")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Pause")));
        openAndEscape("resumed");
    }

    // Recording while the screen is shared: the pill at the screen's corner takes its clicks,
    // though the share bar reaches that corner on this screen. Pause shows on the pill; Stop
    // ends the recording, and the student is told.
    void recordingPillWorksDuringTheShare()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-meeting")));
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:more")));
        SEAT_DO(*m_teacher, click(QStringLiteral("moreTile:Record")));
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow:Record on this computer")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Daniel Okafor is recording this meeting.")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Recording…")));

        // The pill's window keeps its place and size while the pointer rests on its buttons and
        // the recording pauses and resumes: a press and its release land on the same button, and
        // each click counts once.
        const QString kPill = QStringLiteral("Tandro - recording");
        QRect pill;
        QVERIFY(TestEnv::waitFor([&] { return !(pill = m_teacher->windowTitled(kPill)).isEmpty(); }, 15000));
        const auto steady = [&](const QString &after) {
            const QRect now = m_teacher->windowTitled(kPill);
            return now == pill ? QString()
                               : QStringLiteral("after %1 the pill's window is %2,%3 %4x%5, not %6,%7 %8x%9")
                                     .arg(after)
                                     .arg(now.x())
                                     .arg(now.y())
                                     .arg(now.width())
                                     .arg(now.height())
                                     .arg(pill.x())
                                     .arg(pill.y())
                                     .arg(pill.width())
                                     .arg(pill.height());
        };
        const struct
        {
            const char *button;
            const char *shows;
        } steps[] = {{"Pause recording", "Recording paused"},
                     {"Resume recording", "Recording…"},
                     {"Pause recording", "Recording paused"}};
        for (const auto &step : steps) {
            SEAT_DO(*m_teacher, click(QStringLiteral("recPill:") + QString::fromUtf8(step.button)));
            SEAT_DO(*m_teacher, waitSees(QString::fromUtf8(step.shows), 5000));
            const QString moved = steady(QString::fromUtf8(step.button));
            QVERIFY2(moved.isEmpty(), qPrintable(moved));
        }
        SEAT_DO(*m_teacher, click(QStringLiteral("recPill:Stop recording")));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Daniel Okafor stopped recording.")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("Recording paused")));
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-meeting")));
    }

    // The teacher lets the app's own windows into the share from Share settings; the share bar's
    // menu and the Settings window opened again after that are ones no share shows: from the
    // first moment they are open, the student's picture shows at their place what lies under
    // them on the teacher's screen.
    void settingsOpenedDuringTheShareStayOutOfIt()
    {
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        const QString kSettings = QStringLiteral("Settings");
        const QString kOwn = QStringLiteral("switch:share.showOwnWindows");
        const QString kChrome = QStringLiteral("Include sharing toolbar, annotation toolbar, and meeting notifications");
        auto openSettings = [&] {
            SEAT_DO(*m_teacher, click(QStringLiteral("barCaret-share")));
            SEAT_DO(*m_teacher, click(QStringLiteral("menuRow-settings")));
        };
        auto closeSettings = [&] {
            SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
            QVERIFY2(TestEnv::waitFor([&] { return m_teacher->windowTitled(kSettings).isEmpty(); }, 15000),
                     "Escape leaves the Settings window open");
        };
        openSettings();
        if (QTest::currentTestFailed())
            return;
        SEAT_DO(*m_teacher, click(kOwn, 20000));
        SEAT_DO(*m_teacher, waitSees(kChrome));
        closeSettings();
        if (QTest::currentTestFailed())
            return;
        // The student's picture has caught up with the middle of the teacher's screen, where the
        // app's main window now shows in it.
        const QRect middle(m_teacherSize.width() / 4, m_teacherSize.height() / 4, m_teacherSize.width() / 2,
                           m_teacherSize.height() / 2);
        QImage under;
        double behind = 0;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         under = m_teacher->screen();
                         behind = apart(m_student->screen().copy(inTile(middle)), under.copy(middle));
                         return behind < 10;
                     },
                     30000),
                 qPrintable(QStringLiteral("the student's picture stays %1 apart from the teacher's screen").arg(behind) +
                            saved(*m_student, QStringLiteral("own-shown"))));

        // Every picture of the student's tile from just before the window opens until it has
        // stood for longer than the share's one-second watch, kept at a quarter of its size.
        QList<QImage> seen;
        const auto sample = [&] {
            const QImage tile = m_student->screen().copy(m_tile);
            seen.append(tile.scaled(tile.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        };
        QRect settings;
        QElapsedTimer open;
        sample();
        // The bar's menu on the way is one of the share's own controls: it stays out too.
        SEAT_DO(*m_teacher, click(QStringLiteral("barCaret-share")));
        QRect menu;
        QElapsedTimer menuOpen;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         sample();
                         if (menu.isEmpty() && !(menu = m_teacher->windowTitled(QStringLiteral("Tandro menu"))).isEmpty())
                             menuOpen.start();
                         return menuOpen.isValid() && menuOpen.elapsed() > 1500;
                     },
                     15000),
                 "the share menu does not open");
        menu = m_teacher->windowTitled(QStringLiteral("Tandro menu")).adjusted(6, 6, -6, -6);
        const QImage withMenu = m_teacher->screen();
        SEAT_DO(*m_teacher, click(QStringLiteral("menuRow-settings")));
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         sample();
                         if (settings.isEmpty() && !(settings = m_teacher->windowTitled(kSettings)).isEmpty())
                             open.start();
                         return open.isValid() && open.elapsed() > 3000;
                     },
                     20000),
                 "no Settings window opens from the share bar");
        settings = m_teacher->windowTitled(kSettings) & QRect(QPoint(0, 0), m_teacherSize);
        // The page's lit row in the window's list, a colour nothing under the window has there.
        QRect lit;
        for (const Seat::Drawn &d : m_teacher->drawn())
            if (d.text == QLatin1String("Share screen") && settings.contains(d.rect))
                lit = d.rect.adjusted(-30, -8, 80, 8);
        const QImage with = m_teacher->screen();
        const QRgb violet = mostly(with, lit).first;
        const double litThere = nearColour(with, lit, violet, 24);
        const double litBefore = nearColour(under, lit, violet, 48);
        const QRect full = inTile(lit).translated(-m_tile.topLeft());
        const QRect there(full.topLeft() / 4, full.size() / 4);
        const QRgb card = mostly(withMenu, menu).first;
        const double cardThere = nearColour(withMenu, menu, card, 24);
        const double cardBefore = nearColour(under, menu, card, 48);
        const QRect menuFull = inTile(menu).translated(-m_tile.topLeft());
        const QRect menuThere(menuFull.topLeft() / 4, menuFull.size() / 4);
        // What must never show, where it would in the student's quarter-size pictures, and the
        // colour that would give it away.
        struct Kept
        {
            QString what;
            QRect place;
            QRgb colour;
            double most;
        };
        const QList<Kept> kept{{QStringLiteral("the share bar's menu"), menuThere, card, 0.5},
                               {QStringLiteral("the Settings window's lit row"), there, violet, 0.3}};
        QString leak;
        for (qsizetype i = 0; i < seen.size() && leak.isEmpty(); ++i) {
            for (const Kept &k : kept) {
                const double shown = nearColour(seen[i], k.place, k.colour, 48);
                if (shown < k.most)
                    continue;
                const QString file = Seat::pictureStem(QStringLiteral("student-own-window-%1.png").arg(i));
                seen[i].save(file);
                leak = QStringLiteral("picture %1 of %2 shows %3: %4 % of its place is its colour %5; saved to %6")
                           .arg(i)
                           .arg(seen.size())
                           .arg(k.what)
                           .arg(shown * 100, 0, 'f', 1)
                           .arg(colourName(k.colour), file);
                break;
            }
        }
        const QString plain = saved(*m_teacher, QStringLiteral("settings-open"));
        // The next shares leave the app's windows out again.
        SEAT_DO(*m_teacher, click(kOwn, 20000));
        SEAT_DO(*m_teacher, waitSeesNot(kChrome));
        closeSettings();
        QVERIFY2(!lit.isEmpty() && litThere > 0.4 && litBefore < 0.1,
                 qPrintable(QStringLiteral("the Settings window's lit row at %1,%2 %3x%4 is %5 % %6, %7 % before it "
                                           "opened")
                                .arg(lit.x())
                                .arg(lit.y())
                                .arg(lit.width())
                                .arg(lit.height())
                                .arg(litThere * 100, 0, 'f', 1)
                                .arg(colourName(violet))
                                .arg(litBefore * 100, 0, 'f', 1) +
                            plain));
        QVERIFY2(cardThere > 0.5 && cardBefore < 0.2,
                 qPrintable(QStringLiteral("the share menu is %1 % %2, %3 % before it opened")
                                .arg(cardThere * 100, 0, 'f', 1)
                                .arg(colourName(card))
                                .arg(cardBefore * 100, 0, 'f', 1) +
                            plain));
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    // A portion of the screen is shared anew; while the teacher annotates it, its frame says it
    // is locked and a drag by its tab leaves it where it is. Closing annotation without marks
    // frees it.
    void sharedPortionLocksWhileAnnotating()
    {
        const QRgb kLocked = qRgb(0xA7, 0x8B, 0xFA);
        if (!inClass() || m_tile.isEmpty())
            QSKIP("the share did not start");
        SEAT_DO(*m_teacher, click(QStringLiteral("barStop")));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("barStop")));
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:share")));
        // The portion lies under Other.
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerTab2"), 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerPortion"), 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerShare")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("\u2725  Drag to move")));
        // Once paused, nobody sees the screen: the notice saying they do goes with the pause, not
        // six seconds later.
        const QString seen = QStringLiteral("Participants can now see your screen");
        SEAT_DO(*m_teacher, waitSees(seen));
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-pause")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("Your screen sharing is paused")));
        SEAT_CHECK(m_teacher->waitSeesNot(seen, 1500),
                   qPrintable(QStringLiteral("the paused share still says participants see it") +
                              saved(*m_teacher, QStringLiteral("paused-notice"))));
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-pause")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("You are screen sharing")));
        // The worksheet under the teacher's windows fills the student's picture of the portion:
        // none of the app's windows over it is in the picture.
        QRect middle;
        double white = 0;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const QRect tile = studentTile();
                         middle = tile.adjusted(tile.width() / 3, tile.height() / 3, -tile.width() / 3,
                                                -tile.height() / 3);
                         white = nearColour(m_student->screen(), middle, qRgb(255, 255, 255), 24);
                         return !tile.isEmpty() && white > 0.9;
                     },
                     30000),
                 qPrintable(QStringLiteral("the student's picture of the portion is %1 % the worksheet's white")
                                .arg(white * 100, 0, 'f', 1) +
                            saved(*m_student, QStringLiteral("portion")) + saved(*m_teacher, QStringLiteral("portion"))));
        // Just outside the line what lies under the frame shows, with or without a compositor:
        // never a solid black band.
        const QRect left = m_teacher->screenRect(QStringLiteral("portionEdgeLeft"));
        const QRect right = m_teacher->screenRect(QStringLiteral("portionEdgeRight"));
        const QRect bottom = m_teacher->screenRect(QStringLiteral("portionEdgeBottom"));
        QVERIFY(!left.isEmpty() && !right.isEmpty() && !bottom.isEmpty());
        const QRect outside(left.x() - 7, left.y() + left.height() / 4, 6, 30);
        double black = 1;
        QVERIFY2(TestEnv::waitFor(
                     [&] { return (black = nearColour(m_teacher->screen(), outside, qRgb(0, 0, 0), 24)) < 0.3; },
                     10000),
                 qPrintable(QStringLiteral("just outside the portion's frame %1 % is black")
                                .arg(black * 100, 0, 'f', 1) +
                            saved(*m_teacher, QStringLiteral("portion-ring"))));
        // Its bottom right corner resizes the portion: a handle without a compositor, the ring with one.
        const QImage shot = m_teacher->screen();
        const QRgb line = shot.pixel(right.center());
        const QRect handle = m_teacher->screenRect(QStringLiteral("portionHandle3"));
        const QPoint corner = handle.isEmpty() ? QPoint(right.x() + 5, bottom.y() + 5) : handle.center();
        SEAT_DO(*m_teacher, drag({corner, corner - QPoint(30, 20), corner - QPoint(60, 40)}));
        QRect moved;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         moved = m_teacher->screenRect(QStringLiteral("portionEdgeRight"));
                         return moved.x() == right.x() - 60 &&
                                nearColour(m_teacher->screen(), moved.adjusted(0, 20, 0, -20), line, 12) > 0.9;
                     },
                     10000),
                 qPrintable(QStringLiteral("the portion's right edge is at %1, not %2").arg(moved.x()).arg(right.x() - 60) +
                            saved(*m_teacher, QStringLiteral("portion-resize"))));
        SEAT_CHECK(nearColour(m_teacher->screen(), right.adjusted(0, 20, 0, -60), qRgb(255, 255, 255), 24) > 0.9,
                   qPrintable(QStringLiteral("the old edge still shows") + saved(*m_teacher, QStringLiteral("portion-old-edge"))));
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-annotate")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("annCell:draw")));
        const QImage undoDim = cellAtRest(QStringLiteral("annCell:undo"));
        QVERIFY(!undoDim.isNull());
        // The layer lies over the frame's label; the frame's colour says it is locked.
        QRect tab = m_teacher->screenRect(QStringLiteral("portionTab"));
        QVERIFY(!tab.isEmpty());
        double shown = 0;
        QVERIFY2(TestEnv::waitFor(
                     [&] { return (shown = nearColour(m_teacher->screen(), tab.adjusted(2, 2, -2, -2), kLocked, 12)) > 0.4; },
                     15000),
                 qPrintable(QStringLiteral("the portion's tab is %1 % the locked colour").arg(shown * 100) +
                            saved(*m_teacher, QStringLiteral("not-locked"))));
        const QPoint from = tab.center();
        SEAT_DO(*m_teacher, drag({from, from + QPoint(30, 20), from + QPoint(60, 40)}));
        QVERIFY(nearColour(m_teacher->screen(), tab.adjusted(2, 2, -2, -2), kLocked, 12) > 0.4);
        QCOMPARE(m_teacher->screenRect(QStringLiteral("portionTab")), tab);
        // What the drag drew on the layer goes first: marks left keep the portion locked.
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+z")));
        SEAT_CHECK(TestEnv::waitFor(
                       [&] {
                           return Seat::pixelsApart(m_teacher->picture(QStringLiteral("annCell:undo")), undoDim) <= 8;
                       },
                       15000),
                   qPrintable(QStringLiteral("Undo is not dimmed again after Ctrl+Z") +
                              saved(*m_teacher, QStringLiteral("portion-undo"))));
        SEAT_DO(*m_teacher, click(QStringLiteral("annCell:close")));
        SEAT_DO(*m_teacher, waitSees(QStringLiteral("\u2725  Drag to move")));
    }

    // A meeting window maximised from its title bar comes back maximised when the share ends:
    // hiding it for the share must not forget how it stood.
    void aMaximisedMeetingComesBackMaximised()
    {
        if (!inClass())
            QSKIP("the class did not start");
        if (m_teacher->desktop() == QLatin1String("none"))
            QSKIP("without a window manager no title bar maximises the window");
        const QString kTitle = QStringLiteral("Tandro Meeting");
        if (m_teacher->shown(QStringLiteral("barStop"))) {
            SEAT_DO(*m_teacher, click(QStringLiteral("barStop")));
            SEAT_DO(*m_teacher, waitHidden(QStringLiteral("barStop")));
        }
        // Openbox slides a window that comes back from its icon: wait until it stands still.
        const QRect screen = m_teacher->screen().rect();
        QRect before;
        QElapsedTimer still;
        still.start();
        QVERIFY(TestEnv::waitFor(
            [&] {
                const QRect now = m_teacher->windowTitled(kTitle);
                if (now != before) {
                    before = now;
                    still.restart();
                }
                return !before.isEmpty() && screen.contains(before) && still.elapsed() >= 300;
            },
            15000));
        QVERIFY2(before.width() < screen.width() - 40, "the meeting window already fills the screen's width");
        // The window manager's title bar stands just above the window's content: a double click
        // on it maximises, except on fluxbox, where it rolls the window up and the maximise
        // button is pressed instead.
        const QPoint titleBar(before.center().x(), before.top() - 8);
        if (m_teacher->desktop().startsWith(QLatin1String("fluxbox"))) {
            const std::optional<QPoint> button = maximiseButton(titleBar, before.right());
            QVERIFY2(button, "fluxbox's title bar has no maximise button");
            SEAT_DO(*m_teacher, drag({*button, *button}));
        } else {
            SEAT_DO(*m_teacher, doubleClickAt(titleBar));
        }
        QRect maximised;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         maximised = m_teacher->windowTitled(kTitle);
                         return maximised.width() >= screen.width() - 4 && maximised.height() > before.height();
                     },
                     15000),
                 qPrintable(QStringLiteral("a double click on the title bar left the window at %1x%2")
                                .arg(maximised.width())
                                .arg(maximised.height()) +
                            saved(*m_teacher, QStringLiteral("not-maximised"))));

        SEAT_DO(*m_teacher, click(QStringLiteral("tool:share")));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerShare"), 20000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barStop"), 20000));
        SEAT_CHECK(TestEnv::waitFor([&] { return m_teacher->windowTitled(kTitle).isEmpty(); }, 15000),
                   "the meeting window stays on the screen during the share");
        SEAT_DO(*m_teacher, click(QStringLiteral("barStop")));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("barStop")));
        QRect after;
        QVERIFY2(TestEnv::waitFor([&] { return (after = m_teacher->windowTitled(kTitle)) == maximised; }, 15000),
                 qPrintable(QStringLiteral("after the share the meeting window is %1,%2 %3x%4, not maximised at "
                                           "%5,%6 %7x%8")
                                .arg(after.x())
                                .arg(after.y())
                                .arg(after.width())
                                .arg(after.height())
                                .arg(maximised.x())
                                .arg(maximised.y())
                                .arg(maximised.width())
                                .arg(maximised.height()) +
                            saved(*m_teacher, QStringLiteral("not-maximised-after"))));
    }

    // Ctrl+Q in the maximised meeting brings its end choices forward and leaves the window
    // maximised; Cancel keeps the class going.
    void quittingKeepsTheMeetingMaximised()
    {
        if (!inClass())
            QSKIP("the class did not start");
        if (m_teacher->desktop() == QLatin1String("none"))
            QSKIP("without a window manager no title bar maximises the window");
        const QString kTitle = QStringLiteral("Tandro Meeting");
        const QRect screen = m_teacher->screen().rect();
        const QRect maximised = m_teacher->windowTitled(kTitle);
        if (maximised.width() < screen.width() - 4)
            QSKIP("the meeting window did not stay maximised after the share");
        // The keys go to the meeting window: a click on the middle of its top bar, where nothing
        // else answers, gives it the keyboard.
        const QPoint topBar(maximised.center().x(), maximised.top() + 15);
        SEAT_DO(*m_teacher, drag({topBar, topBar}));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+q")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("endCancel"), 15000, QStringLiteral("endCard")));
        QRect now;
        const bool moved =
            TestEnv::waitFor([&] { return (now = m_teacher->windowTitled(kTitle)) != maximised; }, 2000);
        const QString picture = moved ? saved(*m_teacher, QStringLiteral("quit-unmaximised")) : QString();
        SEAT_DO(*m_teacher, click(QStringLiteral("endCancel"), 15000, QStringLiteral("endCard")));
        QVERIFY2(!moved, qPrintable(QStringLiteral("Ctrl+Q leaves the meeting window at %1,%2 %3x%4, not maximised at "
                                                   "%5,%6 %7x%8")
                                        .arg(now.x())
                                        .arg(now.y())
                                        .arg(now.width())
                                        .arg(now.height())
                                        .arg(maximised.x())
                                        .arg(maximised.y())
                                        .arg(maximised.width())
                                        .arg(maximised.height()) +
                                    picture));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("endCard")));
        QVERIFY(inClass());
    }

    // A window another program's window partly covers is shared: the student's picture is the
    // window whole, nothing of what covers it on the teacher's screen, the app's own windows
    // (the share bar, the video panel) included.
    void aCoveredWindowArrivesWhole()
    {
        if (!inClass())
            QSKIP("the class did not start");
        if (m_teacher->shown(QStringLiteral("barStop"))) {
            SEAT_DO(*m_teacher, click(QStringLiteral("barStop")));
            SEAT_DO(*m_teacher, waitHidden(QStringLiteral("barStop")));
        }
        // Under the share bar's place and the video panel's, as a window that fills the screen is.
        const QRect shared(160, 20, 960, 560);
        const QRgb kCover = qRgb(0x20, 0x50, 0xE0);
        SeatWindow notes;
        notes.setTitle(QStringLiteral("Lesson notes"));
        SeatWindow cover;
        cover.setTitle(QStringLiteral("Cover"));
        cover.setColour(kCover & 0xFFFFFF);
        QString why;
        QVERIFY2(notes.open(m_teacher->display(), shared, &why), qPrintable(why));
        QVERIFY2(cover.open(m_teacher->display(), QRect(440, 220, 300, 200), &why), qPrintable(why));
        const QPoint middle = notes.place().center();
        QVERIFY2(TestEnv::waitFor([&] { return cover.onTopAt(middle) && cover.place().intersects(notes.place()); }, 15000),
                 "the cover does not lie over the shared window");

        SEAT_DO(*m_teacher, click(QStringLiteral("tool:share")));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerTab1"), 20000));
        // A compositing manager keeps the window's own pixels: its card is the white window, not
        // the cover or the picker that lie over it on the screen.
        if (m_teacher->desktop().contains(QLatin1String("xcompmgr"))) {
            const QString thumb = QStringLiteral("pickerThumb:window:%1").arg(notes.id());
            double white = 0;
            const bool clean = TestEnv::waitFor(
                [&] {
                    const QRect r = m_teacher->screenRect(thumb);
                    const QRect middle = r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
                    white = middle.isEmpty() ? 0 : nearColour(m_teacher->screen(), middle, qRgb(255, 255, 255), 24);
                    return white > 0.95;
                },
                15000);
            QVERIFY2(clean, qPrintable(QStringLiteral("the covered window's card is %1 % white").arg(white * 100, 0, 'f', 1) +
                                       saved(*m_teacher, QStringLiteral("covered-card"))));
        }
        const QString card = QStringLiteral("pickerSource:window:%1").arg(notes.id());
        SEAT_DO(*m_teacher, click(card, 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerShare")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barStop"), 20000));
        // The teacher brings the other program over it again, as once the share has started.
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         cover.raise();
                         return TestEnv::waitFor([&] { return cover.onTopAt(middle); }, 1000);
                     },
                     15000),
                 "the cover does not come back over the shared window");
        QVERIFY2(TestEnv::waitFor([&] { return !(m_tile = studentTile()).isEmpty(); }, 30000),
                 qPrintable(QStringLiteral("the student shows no share tile") + m_student->grab(QStringLiteral("no-window"))));
        // The window's picture fitted into the tile, a margin in from its edges.
        const QSizeF fitted = QSizeF(notes.place().size()).scaled(QSizeF(m_tile.size()), Qt::KeepAspectRatio);
        const QRectF picture(QPointF(m_tile.center()) - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        const QRect inner = picture.adjusted(fitted.width() / 30, fitted.height() / 30, -fitted.width() / 30,
                                             -fitted.height() / 30)
                                .toRect();
        double white = 0;
        double covered = 0;
        const auto arrivesWhole = [&] {
            const QImage screen = m_student->screen();
            white = nearColour(screen, inner, qRgb(255, 255, 255), 24);
            covered = nearColour(screen, inner, kCover, 48);
            return white > 0.97 && covered < 0.005;
        };
        bool whole = TestEnv::waitFor(arrivesWhole, 30000);
        // And stays whole once nothing else keeps the windows' pixmaps: the picker's thumbnails
        // let theirs go five seconds after the last one.
        QElapsedTimer since;
        since.start();
        while (whole && since.elapsed() < 8000) {
            whole = arrivesWhole();
            TestEnv::waitFor([] { return false; }, 200);
        }
        const QString student = saved(*m_student, QStringLiteral("covered-window"));
        const QString teacher = saved(*m_teacher, QStringLiteral("covered-window"));
        SEAT_DO(*m_teacher, click(QStringLiteral("barStop")));
        QVERIFY2(whole, qPrintable(QStringLiteral("the student's picture of the window is %1 % white and %2 % the "
                                                  "cover's colour")
                                       .arg(white * 100, 0, 'f', 1)
                                       .arg(covered * 100, 0, 'f', 1) +
                                   student + teacher));
    }

    // While the teacher shares the screen the meeting window is out of sight: a student's raised
    // hand and chat line show on the share bar, as counts, and in the notice under it.
    void aStudentsHandAndChatReachTheSharingTeacher()
    {
        if (!inClass())
            QSKIP("the class did not start");
        if (m_teacher->shown(QStringLiteral("barStop"))) {
            SEAT_DO(*m_teacher, click(QStringLiteral("barStop")));
            SEAT_DO(*m_teacher, waitHidden(QStringLiteral("barStop")));
        }
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:share")));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerTab0"), 20000));
        QStringList screens;
        QVERIFY(TestEnv::waitFor(
            [&] { return !(screens = m_teacher->names(QStringLiteral("pickerSource:screen:"))).isEmpty(); }, 15000));
        SEAT_DO(*m_teacher, click(screens.first()));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerShare")));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barStop"), 20000));
        SEAT_CHECK(TestEnv::waitFor([&] { return m_teacher->windowTitled(QStringLiteral("Tandro Meeting")).isEmpty(); },
                                    15000),
                   "the meeting window stays on the screen during the share");
        // The bar shows no count before anyone asks.
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("✋ 1"), 5000, QStringLiteral("barTool-participants")));

        SEAT_DO(*m_student, click(QStringLiteral("tool:react")));
        SEAT_DO(*m_student, click(QStringLiteral("handButton")));
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("✋ 1"), 20000, QStringLiteral("barTool-participants")),
                   qPrintable(QStringLiteral("the share bar shows no raised hand: ") +
                              m_teacher->drawnTexts(QStringLiteral("barTool-participants")).join(QStringLiteral(" | ")) +
                              saved(*m_teacher, QStringLiteral("no-hand"))));
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("Sam Student raised a hand"), 10000, QStringLiteral("shareNotice")),
                   qPrintable(QStringLiteral("no notice of the hand: ") +
                              m_teacher->drawnTexts().join(QStringLiteral(" | ")) + saved(*m_teacher, QStringLiteral("no-hand-notice"))));

        const QString line = QStringLiteral("Can you scroll down a little?");
        SEAT_DO(*m_student, click(QStringLiteral("tool:chat")));
        SEAT_DO(*m_student, click(QStringLiteral("chatBox")));
        SEAT_DO(*m_student, typeText(line));
        SEAT_DO(*m_student, key(QStringLiteral("Return")));
        SEAT_DO(*m_student, waitSees(line, 15000, QStringLiteral("chatLines")));
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("Sam Student: ") + line, 20000, QStringLiteral("shareNotice")),
                   qPrintable(QStringLiteral("no notice of the chat line: ") +
                              m_teacher->drawnTexts().join(QStringLiteral(" | ")) + saved(*m_teacher, QStringLiteral("no-chat-notice"))));
        SEAT_CHECK(m_teacher->waitSees(QStringLiteral("1"), 10000, QStringLiteral("barTool-chat")),
                   qPrintable(QStringLiteral("the share bar counts no chat line: ") +
                              m_teacher->drawnTexts(QStringLiteral("barTool-chat")).join(QStringLiteral(" | "))));
        // The student's panel closes again, so the share tile has its place back.
        SEAT_DO(*m_student, click(QStringLiteral("tool:chat")));

        // A lowered hand leaves the count; opening the chat from the bar shows the line and
        // clears its count.
        SEAT_DO(*m_student, click(QStringLiteral("tool:react")));
        SEAT_DO(*m_student, click(QStringLiteral("handButton")));
        SEAT_CHECK(m_teacher->waitSeesNot(QStringLiteral("✋ 1"), 20000, QStringLiteral("barTool-participants")),
                   "the share bar still counts a lowered hand");
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-chat")));
        SEAT_DO(*m_teacher, waitSees(line, 20000, QStringLiteral("chatLines")));
        SEAT_CHECK(m_teacher->waitSeesNot(QStringLiteral("1"), 10000, QStringLiteral("barTool-chat")),
                   "the share bar still counts a line the teacher has read");
        SEAT_DO(*m_teacher, click(QStringLiteral("barStop")));
        SEAT_DO(*m_teacher, waitHidden(QStringLiteral("barStop")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsAnnotate)
#include "tst_seats_annotate.moc"
