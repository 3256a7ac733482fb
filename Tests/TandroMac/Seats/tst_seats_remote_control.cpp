// Remote control as a class uses it: the teacher shares the screen of one computer, the student
// on another asks for control, the teacher approves, and the student's click and key on the
// shared picture arrive on the teacher's screen. Two copies of the app on two displays; the
// teacher's display holds a small window of the test's own that records what reaches it.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRect>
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

// A plain window of another program on a display: it records the presses and keys that reach
// it, and reads where that display's pointer is.
class TargetWindow
{
public:
    ~TargetWindow()
    {
        if (m_x) {
            if (m_window)
                XDestroyWindow(m_x, m_window);
            XCloseDisplay(m_x);
        }
    }

    bool open(const QString &display, const QRect &want, QString *why)
    {
        m_x = XOpenDisplay(display.toLatin1().constData());
        if (!m_x) {
            *why = QStringLiteral("cannot open %1").arg(display);
            return false;
        }
        const int screen = DefaultScreen(m_x);
        m_window = XCreateSimpleWindow(m_x, RootWindow(m_x, screen), want.x(), want.y(), unsigned(want.width()),
                                       unsigned(want.height()), 0, BlackPixel(m_x, screen), WhitePixel(m_x, screen));
        XStoreName(m_x, m_window, "Worksheet");
        // Placed where asked, as a program that remembers its place asks the window manager.
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = want.x();
        hints.y = want.y();
        hints.width = want.width();
        hints.height = want.height();
        XSetWMNormalHints(m_x, m_window, &hints);
        XSelectInput(m_x, m_window, ButtonPressMask | KeyPressMask | LeaveWindowMask | StructureNotifyMask);
        XMapRaised(m_x, m_window);
        XSync(m_x, False);
        if (!TestEnv::waitFor(
                [this] {
                    pump();
                    XWindowAttributes a{};
                    return XGetWindowAttributes(m_x, m_window, &a) && a.map_state == IsViewable;
                },
                15000)) {
            *why = QStringLiteral("the test's window was not shown on %1").arg(display);
            return false;
        }
        return true;
    }

    // Where the window's inside is on the screen now.
    QRect place() const
    {
        XWindowAttributes a{};
        XGetWindowAttributes(m_x, m_window, &a);
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_x, m_window, DefaultRootWindow(m_x), 0, 0, &x, &y, &child);
        return QRect(x, y, a.width, a.height);
    }

    // The window at the top of the stack at that point holds ours (nothing of the app over it).
    bool onTopAt(QPoint at) const
    {
        Window root = DefaultRootWindow(m_x);
        Window from = root;
        Window child = 0;
        int tx = 0;
        int ty = 0;
        while (XTranslateCoordinates(m_x, root, from, at.x(), at.y(), &tx, &ty, &child) && child) {
            if (child == m_window)
                return true;
            from = child;
        }
        return false;
    }

    // The display's keyboard goes to this window.
    bool focused() const
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_x, &focus, &revert);
        return focus == m_window;
    }

    QPoint pointer() const
    {
        Window root = 0;
        Window child = 0;
        int rx = 0;
        int ry = 0;
        int wx = 0;
        int wy = 0;
        unsigned mask = 0;
        XQueryPointer(m_x, DefaultRootWindow(m_x), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return {rx, ry};
    }

    void pump()
    {
        while (XPending(m_x)) {
            XEvent e{};
            XNextEvent(m_x, &e);
            if (e.type == ButtonPress && e.xbutton.button == Button1)
                presses.append(QPoint(e.xbutton.x_root, e.xbutton.y_root));
            else if (e.type == KeyPress)
                keys.append(XLookupKeysym(&e.xkey, 0));
            else if (e.type == LeaveNotify && e.xcrossing.mode == NotifyNormal)
                ++left;
        }
    }

    QList<QPoint> presses;
    QList<KeySym> keys;
    // Times the pointer went out of the window.
    int left = 0;

private:
    Display *m_x = nullptr;
    Window m_window = 0;
};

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
    std::unique_ptr<TargetWindow> m_target;
    QPoint m_aim;
    // How near to the aim a click lands: one pixel of the student's picture is more than one of
    // the teacher's screen.
    int m_slack = 3;

    // The student's screen point that shows this point of the teacher's screen: the picture is
    // fitted into the input surface and centred.
    QPointF onPicture(QPoint teacher)
    {
        const QJsonObject reach = m_student->ask({{QStringLiteral("op"), QStringLiteral("reach")},
                                                  {QStringLiteral("name"), QStringLiteral("remoteSurface")},
                                                  {QStringLiteral("under"), m_shareTile}});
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
        SEAT_DO(*m_teacher, click(screens.first()));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerShare")));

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
        SEAT_DO(*m_student, waitValue(
                                QStringLiteral("bannerButton"), QStringLiteral("visible"),
                                [](const QJsonValue &v) { return v.toBool(); }, 15000, m_shareTile));
        SEAT_DO(*m_teacher, waitShown(QStringLiteral("stopRemote"), 15000));
        // The teacher's bar says who, in full.
        SEAT_DO(*m_teacher,
                waitText(QStringLiteral("remoteTabText"), QStringLiteral("Sam Student is controlling your screen")));
        QVERIFY2(!m_teacher->read(QStringLiteral("remoteTabText"), QStringLiteral("truncated")).toBool(),
                 qPrintable(QStringLiteral("the teacher's bar cuts its sentence short") +
                            m_teacher->grab(QStringLiteral("remote-tab"))));
    }

    // A click on the shared picture lands on the teacher's screen at the same place of the
    // picture, in another program's window there, and a typed key reaches that window.
    void clickAndKeyReachTheTeachersScreen()
    {
        if (!inClass() || !m_student->shown(QStringLiteral("remoteSurface"), m_shareTile))
            QSKIP("the student does not control the screen");
        m_target = std::make_unique<TargetWindow>();
        TargetWindow &target = *m_target;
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

    // Where the teacher's own app window is on top, the student's click stays out of it: the
    // pointer does not go there. The next click, back on the other program's window, arrives.
    void teachersOwnWindowsStayTheirs()
    {
        if (!inClass() || !m_target || m_aim.isNull())
            QSKIP("the student's click did not reach the teacher's screen");
        TargetWindow &target = *m_target;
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
};

TANDRO_TEST_MAIN_CORE(TestSeatsRemoteControl)
#include "tst_seats_remote_control.moc"
