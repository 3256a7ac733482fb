// Remote control as a class uses it: the teacher shares the screen of one computer, the student
// on another asks for control, the teacher approves, and the student's click and key on the
// shared picture arrive on the teacher's screen. Two copies of the app on two displays; the
// teacher's display holds a small window of the test's own that records what reaches it, and
// a real terminal the controller types into. The controller's keys never reach the teacher's
// own Tandro windows.

#include "Seat.h"
#include "SeatWindow.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

// The teacher's screen, as Seat's displays are made.
constexpr int kScreenW = 1280;
constexpr int kScreenH = 800;

QRectF rectOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}

bool near(QPoint a, QPoint b, int by)
{
    return std::abs(a.x() - b.x()) <= by && std::abs(a.y() - b.y()) <= by;
}

QString pointText(QPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

} // namespace

class TestSeatsRemoteControl : public SeatClassTest
{
    Q_OBJECT

    QString m_shareTile;
    std::unique_ptr<SeatWindow> m_target;
    QPoint m_aim;
    // How near to the aim a click lands: one pixel of the student's picture is more than one of
    // the teacher's screen.
    int m_slack = 3;

    // The student's screen point that shows this point of the teacher's screen: the picture is
    // fitted into the input surface and centred.
    QPointF onPicture(QPoint teacher) { return onPicture(*m_student, m_shareTile, teacher); }

    // The window at the top of the stack at that point of the teacher's screen is, or lies
    // inside, that one.
    bool onTopAt(unsigned long window, QPoint at)
    {
        Display *x = openSeatDisplay(m_teacher->display());
        if (!x)
            return false;
        const Window root = DefaultRootWindow(x);
        Window from = root;
        Window child = 0;
        int tx = 0;
        int ty = 0;
        bool top = false;
        while (!top && XTranslateCoordinates(x, root, from, at.x(), at.y(), &tx, &ty, &child) && child) {
            top = child == window;
            from = child;
        }
        XCloseDisplay(x);
        return top;
    }

    // The same on any viewer's share tile, for a point of the sharer's screen.
    QPointF onPicture(Seat &viewer, const QString &tile, QPoint teacher)
    {
        const QJsonObject reach = viewer.ask({{QStringLiteral("op"), QStringLiteral("reach")},
                                              {QStringLiteral("name"), QStringLiteral("remoteSurface")},
                                              {QStringLiteral("under"), tile}});
        const QRectF surface = rectOf(reach.value(QStringLiteral("item")))
                                   .translated(rectOf(reach.value(QStringLiteral("window"))).topLeft());
        if (surface.width() < 100 || surface.height() < 100)
            return {};
        const double fit = std::min(surface.width() / kScreenW, surface.height() / kScreenH);
        m_slack = int(std::ceil(1 / fit)) + 2;
        const QSizeF drawn(kScreenW * fit, kScreenH * fit);
        const QPointF picture(surface.x() + (surface.width() - drawn.width()) / 2,
                              surface.y() + (surface.height() - drawn.height()) / 2);
        return {picture.x() + drawn.width() * teacher.x() / (kScreenW - 1),
                picture.y() + drawn.height() * teacher.y() / (kScreenH - 1)};
    }

private slots:
    void cleanupTestCase()
    {
        m_target.reset();
        closeClass();
    }

    // The teacher starts the class, lets the student in and shares the whole screen from the
    // picker; the student's stage shows it.
    void teacherSharesTheScreen()
    {
        QString why;
        QVERIFY2(SeatClass::openNewClass(m_teacher, m_student, *m_world, &why), qPrintable(why));

        SEAT_DO(*m_teacher, click(QStringLiteral("tool:share")));
        QStringList screens;
        QVERIFY2(
            TestEnv::waitFor(
                [&] { return !(screens = m_teacher->names(QStringLiteral("pickerSource:screen:"))).isEmpty(); }, 20000),
            qPrintable(QStringLiteral("the picker shows no screen") + m_teacher->grab(QStringLiteral("picker"))));
        // A double click on the card shares it at once.
        SEAT_DO(*m_teacher, doubleClick(screens.first()));

        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         for (const QString &tile : m_student->names(QStringLiteral("tile:")))
                             if (tile.endsWith(QLatin1String("|screen")))
                                 m_shareTile = tile;
                         return !m_shareTile.isEmpty();
                     },
                     30000),
                 qPrintable(QStringLiteral("the student's stage shows no shared screen") +
                            m_student->grab(QStringLiteral("stage"))));
    }

    // The student asks from the shared screen and confirms; the teacher approves in the ask
    // window. Both then show that the student controls the screen; the teacher's share bar
    // names the student in full.
    void studentIsGivenControl()
    {
        if (!inClass() || m_shareTile.isEmpty())
            QSKIP("the share did not start");
        SEAT_DO(*m_student, click(QStringLiteral("requestRemote"), 30000, m_shareTile));
        SEAT_DO(*m_student, click(QStringLiteral("confirmSend"), 15000, m_shareTile));
        SEAT_DO(*m_teacher, click(QStringLiteral("approve"), 30000));
        SEAT_DO(*m_student, waitReachable(QStringLiteral("remoteSurface"), 30000, m_shareTile));
        SEAT_DO(*m_student, waitReachable(QStringLiteral("bannerButton"), 15000, m_shareTile));
        SEAT_DO(*m_teacher, waitShown(QStringLiteral("stopRemote"), 15000));
        // The teacher's bar says who, in full.
        SEAT_DO(*m_teacher, waitSeesWhole(QStringLiteral("Sam Student is controlling your screen")));
        // The bar made room for the tab in one pass: no binding of its view went round in a loop.
        const QStringList loops = m_teacher->logTail(1 << 20)
                                      .split(QLatin1Char('\n'))
                                      .filter(QStringLiteral("Binding loop detected"));
        QVERIFY2(loops.isEmpty(), qPrintable(QStringLiteral("the teacher's log:\n") + loops.join(QLatin1Char('\n'))));
    }

    // A click on the shared picture lands on the teacher's screen at the same place of the
    // picture, in another program's window there, and a typed key reaches that window.
    void clickAndKeyReachTheTeachersScreen()
    {
        if (!inClass() || !m_student->shown(QStringLiteral("remoteSurface"), m_shareTile))
            QSKIP("the student does not control the screen");
        m_target = std::make_unique<SeatWindow>();
        SeatWindow &target = *m_target;
        QString why;
        QVERIFY2(target.open(m_teacher->display(), QRect(860, 470, 200, 150), &why), qPrintable(why));
        // The window manager has the last word on where it goes.
        const QRect place = target.place();
        const QPoint aim(place.x() + place.width() / 3, place.y() + place.height() / 2);
        QVERIFY2(TestEnv::waitFor([&] { return target.onTopAt(aim); }, 15000),
                 qPrintable(QStringLiteral("the test's window is not on top at %1").arg(pointText(aim))));
        QVERIFY2(!near(target.pointer(), aim, 20), "the teacher's pointer is already there");

        SEAT_DO(*m_student, clickPoint(QStringLiteral("remoteSurface"), onPicture(aim), 15000, m_shareTile));
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         target.pump();
                         return !target.presses.isEmpty();
                     },
                     30000),
                 qPrintable(QStringLiteral("no press reached the teacher's screen; its pointer is at %1, aimed at %2\n"
                                           "--- teacher\n%3\n--- student\n%4")
                                .arg(pointText(target.pointer()), pointText(aim), m_teacher->logTail(30),
                                     m_student->logTail(15))));
        QVERIFY2(
            near(target.presses.first(), aim, m_slack),
            qPrintable(
                QStringLiteral("pressed at %1, aimed at %2").arg(pointText(target.presses.first()), pointText(aim))));
        QVERIFY2(
            near(target.pointer(), aim, m_slack),
            qPrintable(
                QStringLiteral("the pointer is at %1, aimed at %2").arg(pointText(target.pointer()), pointText(aim))));
        QCOMPARE(target.presses.size(), 1);
        m_aim = aim;

        // The click gave the window the keyboard, as it does on a desktop; the student types.
        QVERIFY2(TestEnv::waitFor([&] { return target.focused(); }, 15000),
                 "the test's window does not have the keyboard");
        SEAT_DO(*m_student, key(QStringLiteral("k")));
        QVERIFY2(
            TestEnv::waitFor(
                [&] {
                    target.pump();
                    return !target.keys.isEmpty();
                },
                30000),
            qPrintable(QStringLiteral("no key reached the teacher's screen\n--- teacher\n") + m_teacher->logTail(20)));
        QCOMPARE(target.keys.size(), 1);
        QCOMPARE(target.keys.first(), KeySym(XK_k));
    }

    // A real terminal on the teacher's screen: the student clicks into it on the shared picture
    // and types a line, which the terminal's shell writes to a file.
    void studentTypesIntoATerminal()
    {
        if (!inClass() || !m_student->shown(QStringLiteral("remoteSurface"), m_shareTile))
            QSKIP("the student does not control the screen");
        const QString xterm = QStandardPaths::findExecutable(QStringLiteral("xterm"));
        QVERIFY2(!xterm.isEmpty(), "xterm is not installed (./tandro.sh test installs it)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("typed"));
        const QString title = QStringLiteral("Terminal %1").arg(QCoreApplication::applicationPid());
        QProcess term;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_teacher->display());
        term.setProcessEnvironment(env);
        term.setProcessChannelMode(QProcess::MergedChannels);
        // Away from the test's own window, which the next functions click on.
        term.start(xterm, {QStringLiteral("-geometry"), QStringLiteral("40x8+520+470"), QStringLiteral("-T"), title,
                           QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("IFS= read -r line && printf %s \"$line\" > \"$0\""), file});
        // Ends the terminal whichever way the function leaves.
        const auto end = qScopeGuard([&] {
            if (term.state() != QProcess::NotRunning) {
                term.kill();
                term.waitForFinished(5000);
            }
        });
        QVERIFY2(term.waitForStarted(5000), qPrintable(term.errorString()));

        // The window manager places it, or the terminal itself without one.
        Seat::Client shell;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         for (const Seat::Client &c : m_teacher->clients())
                             if (c.title == title && c.rect.width() > 50 && c.rect.height() > 50)
                                 shell = c;
                         return shell.id != 0;
                     },
                     15000),
                 qPrintable(QStringLiteral("the terminal is not shown on the teacher's screen\n") +
                            QString::fromLocal8Bit(term.readAll())));
        const QPoint aim = shell.rect.center();
        QVERIFY2(TestEnv::waitFor([&] { return onTopAt(shell.id, aim); }, 15000),
                 qPrintable(QStringLiteral("the terminal is not on top at %1").arg(pointText(aim))));

        SEAT_DO(*m_student, clickPoint(QStringLiteral("remoteSurface"), onPicture(aim), 15000, m_shareTile));
        QVERIFY2(TestEnv::waitFor([&] { return near(m_teacher->pointer(), aim, m_slack); }, 30000),
                 qPrintable(QStringLiteral("the teacher's pointer is at %1, aimed at %2")
                                .arg(pointText(m_teacher->pointer()), pointText(aim))));
        // The click gives the terminal the keyboard, with a window manager or without one.
        QVERIFY2(TestEnv::waitFor([&] { return m_teacher->keyboardWindow() == title; }, 15000),
                 qPrintable(QStringLiteral("the keyboard is with \"%1\", not the terminal\n--- teacher\n%2")
                                .arg(m_teacher->keyboardWindow(), m_teacher->logTail(20))));
        SEAT_DO(*m_student, typeText(QStringLiteral("ready")));
        SEAT_DO(*m_student, key(QStringLiteral("Return")));

        // The shell ends once it has the line.
        QVERIFY2(TestEnv::waitFor([&] { return term.state() == QProcess::NotRunning; }, 30000),
                 qPrintable(QStringLiteral("the terminal's shell had no line\n--- teacher\n") + m_teacher->logTail(20) +
                            m_teacher->grab(QStringLiteral("terminal"))));
        QFile typed(file);
        QVERIFY2(typed.open(QIODevice::ReadOnly), "the terminal's shell wrote nothing");
        QCOMPARE(QString::fromUtf8(typed.readAll()), QStringLiteral("ready"));
    }

    // Where the teacher's own app window is on top, the student's click stays out of it: the
    // pointer does not go there. The next click, back on the other program's window, arrives.
    void teachersOwnWindowsStayTheirs()
    {
        if (!inClass() || !m_target || m_aim.isNull())
            QSKIP("the student's click did not reach the teacher's screen");
        SeatWindow &target = *m_target;
        // The Meetings item of the teacher's main window, on top at its place.
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("railItem-1")));
        const QJsonObject rail = m_teacher->ask(
            {{QStringLiteral("op"), QStringLiteral("reach")}, {QStringLiteral("name"), QStringLiteral("railItem-1")}});
        const QPoint own(rail.value(QStringLiteral("x")).toInt(), rail.value(QStringLiteral("y")).toInt());
        QVERIFY2(!target.place().contains(own), "the teacher's window lies under the test's");
        target.pump();
        target.left = 0;
        const int pressed = int(target.presses.size());

        SEAT_DO(*m_student, clickPoint(QStringLiteral("remoteSurface"), onPicture(own), 15000, m_shareTile));
        SEAT_DO(*m_student, clickPoint(QStringLiteral("remoteSurface"), onPicture(m_aim), 15000, m_shareTile));
        // Input travels in order: once the second click is here, the first was dealt with.
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         target.pump();
                         return target.presses.size() > pressed;
                     },
                     30000),
                 qPrintable(QStringLiteral("the click back on the test's window did not arrive\n--- teacher\n") +
                            m_teacher->logTail(20)));
        QCOMPARE(target.left, 0);
        QVERIFY2(near(target.pointer(), m_aim, m_slack),
                 qPrintable(QStringLiteral("the pointer is at %1").arg(pointText(target.pointer()))));
        SEAT_DO(*m_teacher, waitShown(QStringLiteral("stopRemote")));
    }

    // The teacher is in Tandro's search field; the student's keys never reach it (nor any of the
    // teacher's Tandro windows).
    void keysStayOutOfTheTeachersApp()
    {
        if (!inClass() || !m_target || m_aim.isNull())
            QSKIP("the student's click did not reach the teacher's screen");
        SeatWindow &target = *m_target;
        // The share bar stands over the search pill's middle: the teacher goes there by its key.
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-1")));
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+e")));
        SEAT_DO(*m_teacher, waitValue(QStringLiteral("searchField"), QStringLiteral("activeFocus"),
                                      [](const QJsonValue &v) { return v.toBool(); }));
        // The teacher's own click holds the controller back a moment: the student's pointer
        // moves the teacher's once it is over. A click would take the keyboard from the field.
        const std::optional<QPoint> bare = target.bareSpot();
        QVERIFY2(bare, "the teacher's screen has no bare desktop left");
        SEAT_DO(*m_student, waitReachable(QStringLiteral("remoteSurface"), 15000, m_shareTile));
        int step = 0;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const QPoint at = onPicture(*bare).toPoint() + QPoint(++step % 2, 0);
                         return m_student->hover(at) &&
                                TestEnv::waitFor([&] { return near(target.pointer(), *bare, m_slack); }, 500);
                     },
                     30000),
                 qPrintable(QStringLiteral("the student's pointer did not move the teacher's; it is at %1")
                                .arg(pointText(target.pointer()))));
        SEAT_DO(*m_teacher, waitValue(QStringLiteral("searchField"), QStringLiteral("activeFocus"),
                                      [](const QJsonValue &v) { return v.toBool(); }));
        SEAT_DO(*m_student, typeText(QStringLiteral("abc")));
        // Input travels in order: once the pointer move after the keys is on the teacher's
        // screen, the keys were dealt with.
        const QPoint after = *bare + QPoint(0, -30);
        SEAT_DO(*m_student, hover(onPicture(after).toPoint()));
        QVERIFY2(TestEnv::waitFor([&] { return near(target.pointer(), after, m_slack); }, 15000),
                 qPrintable(QStringLiteral("the student's move after the keys did not arrive; the pointer is at %1")
                                .arg(pointText(target.pointer()))));
        // The share bar's tab lies over the field's letters, so the field's own text is read.
        const QString typed = m_teacher->read(QStringLiteral("searchField"), QStringLiteral("text")).toString();
        QVERIFY2(!typed.contains(QRegularExpression(QStringLiteral("[abc]"))),
                 qPrintable(QStringLiteral("the student's keys reached the teacher's search field: \"%1\"").arg(typed) +
                            m_teacher->grab(QStringLiteral("search-typed"))));
    }

    // The roles turn: the teacher gives the control back and stops sharing, the student shares
    // the screen, and the teacher, asking from the student's share, is given the control; the
    // teacher's click lands in a program's window on the student's screen.
    void teacherControlsTheStudentsShare()
    {
        if (!inClass())
            QSKIP("the class did not start");
        if (m_teacher->shown(QStringLiteral("stopRemote")))
            SEAT_DO(*m_teacher, click(QStringLiteral("stopRemote")));
        if (m_teacher->shown(QStringLiteral("barStop"))) {
            SEAT_DO(*m_teacher, click(QStringLiteral("barStop")));
            SEAT_DO(*m_teacher, waitHidden(QStringLiteral("barStop")));
        }
        SEAT_DO(*m_student, click(QStringLiteral("tool:share"), 20000));
        QStringList screens;
        QVERIFY2(
            TestEnv::waitFor(
                [&] { return !(screens = m_student->names(QStringLiteral("pickerSource:screen:"))).isEmpty(); }, 20000),
            qPrintable(QStringLiteral("the student's picker shows no screen") + m_student->grab(QStringLiteral("picker"))));
        SEAT_DO(*m_student, doubleClick(screens.first()));
        // The student's share runs once its bar offers to stop it.
        SEAT_DO(*m_student, waitReachable(QStringLiteral("barStop"), 30000));
        QString tile;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         for (const QString &t : m_teacher->names(QStringLiteral("tile:")))
                             if (t.endsWith(QLatin1String("|screen")))
                                 tile = t;
                         return !tile.isEmpty();
                     },
                     30000),
                 qPrintable(QStringLiteral("the teacher's stage shows no shared screen") +
                            m_teacher->grab(QStringLiteral("student-share"))));
        SEAT_DO(*m_teacher, click(QStringLiteral("requestRemote"), 30000, tile));
        SEAT_DO(*m_teacher, click(QStringLiteral("confirmSend"), 15000, tile));
        SEAT_DO(*m_student, click(QStringLiteral("approve"), 30000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("remoteSurface"), 30000, tile));

        SeatWindow target;
        QString why;
        QVERIFY2(target.open(m_student->display(), QRect(860, 470, 200, 150), &why), qPrintable(why));
        const QRect place = target.place();
        const QPoint aim(place.x() + place.width() / 2, place.y() + place.height() / 2);
        QVERIFY2(TestEnv::waitFor([&] { return target.onTopAt(aim); }, 15000),
                 qPrintable(QStringLiteral("the test's window is not on top at %1").arg(pointText(aim))));
        SEAT_DO(*m_teacher, clickPoint(QStringLiteral("remoteSurface"), onPicture(*m_teacher, tile, aim), 15000, tile));
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         target.pump();
                         return !target.presses.isEmpty();
                     },
                     30000),
                 qPrintable(QStringLiteral("no press reached the student's screen; its pointer is at %1, aimed at %2\n"
                                           "--- student\n%3")
                                .arg(pointText(target.pointer()), pointText(aim), m_student->logTail(30))));
        QVERIFY2(near(target.presses.first(), aim, m_slack),
                 qPrintable(QStringLiteral("pressed at %1, aimed at %2").arg(pointText(target.presses.first()), pointText(aim))));
        SEAT_DO(*m_student, click(QStringLiteral("stopRemote")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsRemoteControl)
#include "tst_seats_remote_control.moc"
