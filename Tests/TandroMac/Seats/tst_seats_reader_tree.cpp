// What a screen reader can walk to, read over the accessibility bus as one reads it: the
// landing's texts, only the page that is shown, the caption size's range, the meeting's
// window and the share bar's menu. The seats are driven as people drive them.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatClassTest.h"
#include "SeatScreenReader.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

#include <algorithm>
#include <memory>

using Node = SeatScreenReader::Node;

class TestSeatsReaderTree : public SeatClassTest
{
    Q_OBJECT

    QList<Node> m_tree;
    QString m_why;

    // Reads the tree until it holds an object that `ok` takes; the last read stays in m_tree.
    bool waitTree(Seat &seat, const std::function<bool(const Node &)> &ok, int timeoutMs = 20000)
    {
        return TestEnv::waitFor([&] {
            m_tree = SeatScreenReader::tree(seat, &m_why);
            return std::any_of(m_tree.cbegin(), m_tree.cend(), ok);
        }, timeoutMs);
    }

    // The shown objects of that name.
    QList<Node> shown(const QString &name) const
    {
        QList<Node> out;
        for (const Node &n : m_tree) {
            if (n.name == name && n.showing())
                out.append(n);
        }
        return out;
    }

    // The objects under the first shown one of that name.
    QList<Node> within(const QString &name) const
    {
        QList<Node> out;
        int depth = -1;
        for (const Node &n : m_tree) {
            if (depth >= 0 && n.depth <= depth)
                break;
            if (depth >= 0)
                out.append(n);
            else if (n.name == name && n.showing())
                depth = n.depth;
        }
        return out;
    }

    static std::function<bool(const Node &)> showingNamed(const QString &name)
    {
        return [name](const Node &n) { return n.name == name && n.showing(); };
    }

    // Until each of `names` is read as shown in the seat's tree; else what is missing and what is read.
    QString unread(Seat &seat, const QStringList &names)
    {
        for (const QString &name : names) {
            if (!waitTree(seat, showingNamed(name)))
                return name + QStringLiteral(" is not read: ") + said();
        }
        return {};
    }

    QString said() const
    {
        QStringList out;
        for (const Node &n : m_tree) {
            if (n.showing() && !n.name.isEmpty())
                out.append(n.role + QLatin1Char(':') + n.name + QLatin1Char('[') + n.states.join(u' ') + QLatin1Char(']'));
        }
        return m_why + out.join(QStringLiteral(" | "));
    }

private slots:
    // Signed out, the landing's welcome, its line and "New here?" are read, not only its buttons.
    void theLandingIsRead()
    {
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_teacher->useAccessibilityBus();
        QVERIFY2(m_teacher->start(*m_world), qPrintable(m_teacher->error()));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("landingSignIn"), 30000));
        QVERIFY2(waitTree(*m_teacher, showingNamed(QStringLiteral("Sign in"))), qPrintable(said()));
        for (const char *text : {"Welcome to Tandro", "Meet, share your screen and draw together.", "New here?",
                                 "Create an account"})
            QVERIFY2(!shown(QString::fromUtf8(text)).isEmpty(), qPrintable(QString::fromUtf8(text) + QStringLiteral(" is not read: ") + said()));
    }

    // With Meetings shown, Home's tiles are not shown to a screen reader; back on Home they are.
    void onlyTheShownPageIsRead()
    {
        QVERIFY2(SeatClass::signIn(*m_teacher, QString::fromLatin1(SeatClass::kTeacherEmail),
                                   QString::fromLatin1(SeatClass::kTeacherPassword)),
                 qPrintable(m_teacher->error()));
        const QStringList tiles = {QStringLiteral("Join"), QStringLiteral("Schedule"), QStringLiteral("My Notes")};
        QVERIFY2(waitTree(*m_teacher, showingNamed(tiles.first())), qPrintable(said()));
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-1")));
        SEAT_DO(*m_teacher, waitSeesNot(QStringLiteral("My Notes")));
        QVERIFY2(waitTree(*m_teacher, [&](const Node &) {
            return std::none_of(tiles.cbegin(), tiles.cend(), [&](const QString &t) { return !shown(t).isEmpty(); });
        }), qPrintable(QStringLiteral("Home's tiles are still shown: ") + said()));
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-0")));
        QVERIFY2(waitTree(*m_teacher, showingNamed(QStringLiteral("My Notes"))), qPrintable(said()));
    }

    // Settings ▸ Accessibility: the caption size is a slider from 14 to 32.
    void theCaptionSizeHasItsRange()
    {
        SEAT_DO(*m_teacher, key(QStringLiteral("ctrl+comma")));
        SEAT_DO(*m_teacher, click(QStringLiteral("nav:Accessibility"), 20000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("captionSize"), 20000));
        QVERIFY2(waitTree(*m_teacher, showingNamed(QStringLiteral("Caption font size"))), qPrintable(said()));
        const QList<Node> slider = shown(QStringLiteral("Caption font size"));
        QCOMPARE(slider.size(), 1);
        QVERIFY2(slider[0].hasValue, qPrintable(slider[0].role));
        QCOMPARE(slider[0].minimum, 14.0);
        QCOMPARE(slider[0].maximum, 32.0);
        QVERIFY(slider[0].value >= 14 && slider[0].value <= 32);
        m_teacher.reset();
    }

    // The meeting's own window is read too: the preview before joining, the room's bar, and the
    // waiting room a student is held in.
    void theMeetingWindowIsRead()
    {
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_teacher->useAccessibilityBus();
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, *m_world), qPrintable(m_teacher->error()));
        const QString id = QString::fromLatin1(SeatClass::kClassId);
        QString missing;
        SEAT_DO(*m_teacher, click(QStringLiteral("railItem-1")));
        SEAT_DO(*m_teacher, click(QStringLiteral("mtgOpen:") + id));
        SEAT_DO(*m_teacher, click(QStringLiteral("mtgStart:") + id));
        SEAT_DO(*m_teacher, waitShown(QStringLiteral("prejoinCard"), 30000));
        QVERIFY2((missing = unread(*m_teacher, {QStringLiteral("Mute my audio"), QStringLiteral("Show this preview when joining")})).isEmpty(), qPrintable(missing));

        QVERIFY2(SeatClass::enterRoom(*m_teacher), qPrintable(m_teacher->error()));
        QVERIFY2((missing = unread(*m_teacher, {QStringLiteral("Mute my audio"), QStringLiteral("End")})).isEmpty(), qPrintable(missing));

        m_student = std::make_unique<Seat>(QStringLiteral("student"));
        m_student->useAccessibilityBus();
        QVERIFY2(SeatClass::joinByLink(*m_student, *m_world, QStringLiteral("Sam Student")),
                 qPrintable(m_student->error()));
        SEAT_DO(*m_student, waitSees(QStringLiteral("Please wait, the meeting host will let you in soon."), 30000));
        QVERIFY2((missing = unread(*m_student, {QStringLiteral("Please wait, the meeting host will let you in soon."),
                                QStringLiteral("Leave")})).isEmpty(), qPrintable(missing));
    }

    // Sharing, the share bar's More menu is its own window: opened, its rows are read as a
    // menu's items; closed with Escape, they are gone.
    void theShareBarsMenuIsRead()
    {
        SEAT_DO(*m_teacher, click(QStringLiteral("tool:share")));
        SEAT_DO(*m_teacher, click(QStringLiteral("pickerShare"), 20000));
        SEAT_DO(*m_teacher, waitReachable(QStringLiteral("barTool-more"), 20000));
        SEAT_DO(*m_teacher, click(QStringLiteral("barTool-more")));
        const QString hide = QStringLiteral("Hide floating meeting controls");
        SEAT_DO(*m_teacher, waitSees(hide));
        QList<Node> menu;
        QVERIFY2(waitTree(*m_teacher, [&](const Node &) {
            menu = within(QStringLiteral("Tandro menu"));
            return std::any_of(menu.cbegin(), menu.cend(), showingNamed(hide));
        }), qPrintable(QStringLiteral("the menu's rows are not read: ") + said()));
        QStringList rows;
        for (const Node &n : menu) {
            if (n.showing() && !n.name.isEmpty() && n.role != QLatin1String("label"))
                rows.append(n.role + QLatin1Char(':') + n.name);
        }
        for (const QString &row : {QStringLiteral("menu item:") + hide, QStringLiteral("menu item:Share computer sound"),
                                   QStringLiteral("menu item:Optimize for video sharing")})
            QVERIFY2(rows.contains(row), qPrintable(row + QStringLiteral(" is not read; the menu reads ") + rows.join(QStringLiteral(" | "))));
        SEAT_DO(*m_teacher, key(QStringLiteral("Escape")));
        SEAT_DO(*m_teacher, waitSeesNot(hide));
        QVERIFY2(waitTree(*m_teacher, [&](const Node &) { return shown(hide).isEmpty(); }),
                 qPrintable(QStringLiteral("the closed menu's rows are still read: ") + said()));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsReaderTree)
#include "tst_seats_reader_tree.moc"
