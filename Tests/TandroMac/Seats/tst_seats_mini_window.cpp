// The host's meeting window minimised during a class, on a display of its own: the mini window
// says while this computer records, its tools act on the meeting, and the panel stays where it
// is dragged and opens there again.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

#include <memory>

class TestSeatsMiniWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<SeatWorld> m_world;
    std::unique_ptr<Seat> m_host;

    // Whatever a step found, the meeting window comes back for the steps after it.
    struct Restore
    {
        Seat &seat;
        ~Restore()
        {
            if (!miniPanel(seat).isEmpty())
                seat.click(QStringLiteral("miniTool:back"), 5000);
        }
    };

    // Why the host's mini window cannot be reached here, or nothing.
    const char *noMiniWindow() const
    {
        if (m_host && m_host->desktop() == QStringLiteral("none"))
            return "no window manager to minimise the meeting window with";
        if (!m_host || !m_host->running())
            return "the class did not start";
        return nullptr;
    }

    // The mini window as the window manager holds it (its client, by WM_STATE); empty when none
    // is shown.
    static QRect miniPanel(const Seat &seat)
    {
        for (const Seat::Client &c : seat.clients())
            if (c.title == QStringLiteral("Tandro - meeting"))
                return c.rect;
        return {};
    }

    // The texts drawn inside the mini window, once it draws any.
    static QStringList miniTexts(Seat &seat, int timeoutMs = 10000)
    {
        QStringList out;
        TestEnv::waitFor(
            [&] {
                out.clear();
                const QRect panel = miniPanel(seat);
                for (const Seat::Drawn &d : seat.drawn())
                    if (!panel.isEmpty() && panel.contains(d.rect))
                        out << d.text;
                return !out.isEmpty();
            },
            timeoutMs);
        return out;
    }

    bool exitMini(Seat &seat)
    {
        return seat.click(QStringLiteral("miniTool:back")) &&
               TestEnv::waitFor(
                   [&] {
                       return miniPanel(seat).isEmpty() &&
                              !seat.windowTitled(QStringLiteral("Tandro Meeting")).isEmpty();
                   },
                   10000);
    }

private slots:
    void initTestCase()
    {
        m_host = std::make_unique<Seat>(QStringLiteral("teacher"));
        if (m_host->desktop() == QStringLiteral("none"))
            return;
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
        QVERIFY2(SeatClass::startAsTeacher(*m_host, *m_world) && SeatClass::startClass(*m_host) &&
                     SeatClass::enterRoom(*m_host),
                 qPrintable(m_host->error()));
    }

    void cleanupTestCase()
    {
        m_host.reset();
        m_world.reset();
    }

    // The picture's "● REC" badge follows this computer's recording; the rows run in order.
    void theBadgeSaysThisComputerRecords_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("badge");
        QTest::newRow("before recording") << "" << false;
        QTest::newRow("recording") << "start" << true;
        QTest::newRow("stopped") << "stop" << false;
    }
    void theBadgeSaysThisComputerRecords()
    {
        QFETCH(QString, step);
        QFETCH(bool, badge);
        if (const char *why = noMiniWindow())
            QSKIP(why);
        Seat &seat = *m_host;
        if (step == u"start") {
            SEAT_DO(seat, click(QStringLiteral("tool:more")));
            SEAT_DO(seat, click(QStringLiteral("moreTile:Record")));
            SEAT_DO(seat, click(QStringLiteral("menuRow:Record on this computer")));
            SEAT_DO(seat, waitSees(QStringLiteral("Recording…"), 20000));
        } else if (step == u"stop") {
            SEAT_DO(seat, click(QStringLiteral("recPill:Stop recording")));
            SEAT_DO(seat, waitSeesNot(QStringLiteral("Recording…"), 10000));
        }
        SEAT_DO(seat, minimiseWindow(QStringLiteral("Tandro Meeting")));
        const Restore restore{seat};
        const QString rec = QStringLiteral("\u25CF REC");
        QStringList shown = miniTexts(seat);
        QVERIFY2(!shown.isEmpty(), qPrintable(QStringLiteral("the mini window draws nothing: ") +
                                              seat.grab(QStringLiteral("mini-rec"))));
        // The badge's show waits on the recorder: a moment for it either way.
        const bool drawn = TestEnv::waitFor([&] { return (shown = miniTexts(seat, 1000)).contains(rec) == badge; }, 5000);
        QVERIFY2(drawn, qPrintable(QStringLiteral("the mini window shows: ") + shown.join(u'|') + QStringLiteral("; ") +
                                   seat.grab(QStringLiteral("mini-rec"))));
        QVERIFY2(exitMini(seat), qPrintable(seat.error()));
    }

    // The mini window's microphone and camera tools switch the meeting's own, and say so on the
    // next visit.
    void theMiniWindowsToolsSwitchTheMeeting_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("microphone") << "miniTool:mic" << "Mute my audio" << "Unmute my audio";
        QTest::newRow("camera") << "miniTool:camera" << "Start video" << "Stop video";
    }

    void theMiniWindowsToolsSwitchTheMeeting()
    {
        QFETCH(QString, tool);
        QFETCH(QString, before);
        QFETCH(QString, after);
        if (const char *why = noMiniWindow())
            QSKIP(why);
        Seat &seat = *m_host;
        SEAT_DO(seat, minimiseWindow(QStringLiteral("Tandro Meeting")));
        const Restore restore{seat};
        SEAT_DO(seat, waitTip(tool, before));
        SEAT_DO(seat, click(tool));
        SEAT_DO(seat, waitTip(tool, after));
        SEAT_DO(seat, click(tool));
        SEAT_DO(seat, waitTip(tool, before));
        QVERIFY2(exitMini(seat), "the meeting window did not come back");
    }

    // Share in the mini window brings the meeting window back with the share picker over it.
    void theMiniWindowsShareOpensThePicker()
    {
        if (const char *why = noMiniWindow())
            QSKIP(why);
        Seat &seat = *m_host;
        SEAT_DO(seat, minimiseWindow(QStringLiteral("Tandro Meeting")));
        const Restore restore{seat};
        SEAT_DO(seat, click(QStringLiteral("miniTool:share")));
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         return !seat.windowTitled(QStringLiteral("Tandro Meeting")).isEmpty() &&
                                miniPanel(seat).isEmpty() &&
                                !seat.windowTitled(QStringLiteral("Share screen")).isEmpty();
                     },
                     15000),
                 qPrintable(QStringLiteral("no picker over the meeting window") + seat.grab(QStringLiteral("mini-share"))));
        SEAT_DO(seat, closeWindow(QStringLiteral("Share screen")));
    }

    // The mini window dragged by its picture stays where it is let go, and opens there again the
    // next time; Exit minimized video still brings the meeting back and closes it.
    void theMiniWindowStaysWhereItIsDragged()
    {
        if (const char *why = noMiniWindow())
            QSKIP(why);
        Seat &seat = *m_host;
        SEAT_DO(seat, minimiseWindow(QStringLiteral("Tandro Meeting")));
        const Restore restore{seat};
        SEAT_DO(seat, waitReachable(QStringLiteral("miniTool:back")));
        const QRect before = miniPanel(seat);
        QVERIFY2(!before.isEmpty(), "no mini window client");
        // Across and down the screen, well inside it.
        const QPoint by(-400, 300);
        const QPoint from = before.center();
        QList<QPoint> path;
        for (int i = 0; i <= 10; ++i)
            path << from + by * i / 10;
        SEAT_DO(seat, drag(path));
        const QPoint want = before.topLeft() + by;
        const auto near = [&](const QRect &r) { return !r.isEmpty() && (r.topLeft() - want).manhattanLength() <= 6; };
        const auto at = [&] {
            const QRect r = miniPanel(seat);
            return QStringLiteral("%1,%2").arg(r.x()).arg(r.y());
        };
        QVERIFY2(TestEnv::waitFor([&] { return near(miniPanel(seat)); }, 10000),
                 qPrintable(QStringLiteral("the mini window is at ") + at() +
                            QStringLiteral(", dragged from %1,%2 to %3,%4: ")
                                .arg(before.x()).arg(before.y()).arg(want.x()).arg(want.y()) +
                            seat.grab(QStringLiteral("mini-drag"))));
        // Nothing puts it back once let go.
        QVERIFY2(!TestEnv::waitFor([&] { return !near(miniPanel(seat)); }, 2500),
                 qPrintable(QStringLiteral("the mini window went to ") + at()));
        const QRect dragged = miniPanel(seat);
        QVERIFY2(exitMini(seat), qPrintable(QStringLiteral("Exit minimized video left the mini window up: ") +
                                            seat.grab(QStringLiteral("mini-exit"))));
        // The next minimise opens it where it was left.
        SEAT_DO(seat, minimiseWindow(QStringLiteral("Tandro Meeting")));
        SEAT_DO(seat, waitReachable(QStringLiteral("miniTool:back")));
        QVERIFY2(TestEnv::waitFor([&] { return miniPanel(seat).topLeft() == dragged.topLeft(); }, 5000),
                 qPrintable(QStringLiteral("the next mini window opens at ") + at() +
                            QStringLiteral(", not %1,%2").arg(dragged.x()).arg(dragged.y())));
        QVERIFY2(exitMini(seat), "the mini window stays up");
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsMiniWindow)
#include "tst_seats_mini_window.moc"
