// The signed-in window at twice the size, on a 2560x1440 screen (1280x720 points): each page
// and Settings fit the screen, and what a page draws is read whole, no text over another.

#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QTest>

#include <memory>

class TestSeatsScale : public QObject
{
    Q_OBJECT

    SeatWorld m_world;
    std::unique_ptr<Seat> m_teacher;

    // Texts cut by an edge, and pairs drawn over each other, among what the window draws now.
    static QStringList faults(const QList<Seat::Drawn> &drawn)
    {
        QStringList out;
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            const Seat::Drawn &a = drawn[i];
            if (!a.whole)
                out.append(QStringLiteral("\"%1\" is cut").arg(a.text));
            for (qsizetype j = i + 1; j < drawn.size(); ++j) {
                const Seat::Drawn &b = drawn[j];
                // Letters' boxes that touch by a row or a column at their ends are not over each other.
                const QRect both = a.rect.adjusted(1, 1, -1, -1) & b.rect.adjusted(1, 1, -1, -1);
                if (!both.isEmpty())
                    out.append(QStringLiteral("\"%1\" and \"%2\" overlap").arg(a.text, b.text));
            }
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_world.start(), qPrintable(m_world.error()));
        m_teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
        m_teacher->setScreenSize(QSize(2560, 1440));
        m_teacher->setEnv(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        QVERIFY2(SeatClass::startAsTeacher(*m_teacher, m_world), qPrintable(m_teacher->error()));
        // As small as a person can make it (the window stops at its least size, so the ask
        // itself is not met): the pages must hold there too.
        m_teacher->resizeWindow(QStringLiteral("Tandro"), QSize(1000, 600), 3000);
        QVERIFY2(TestEnv::waitFor([&] { return m_teacher->windowTitled(QStringLiteral("Tandro")).height() <= 1300; }, 10000),
                 "the window does not shrink");
    }

    void eachPageFits_data()
    {
        QTest::addColumn<QString>("rail");
        QTest::addColumn<QString>("page");
        QTest::newRow("home") << QStringLiteral("railItem-0") << QStringLiteral("page-0");
        QTest::newRow("meetings") << QStringLiteral("railItem-1") << QStringLiteral("page-1");
        QTest::newRow("chat") << QStringLiteral("railItem-23") << QStringLiteral("page-23");
        QTest::newRow("scheduler") << QStringLiteral("railItem-4") << QStringLiteral("page-4");
        QTest::newRow("contacts") << QStringLiteral("railItem-5") << QStringLiteral("page-5");
        QTest::newRow("tasks") << QStringLiteral("railItem-7") << QStringLiteral("page-7");
        QTest::newRow("recordings") << QStringLiteral("railItem-2") << QStringLiteral("page-2");
        QTest::newRow("whiteboards") << QStringLiteral("railItem-6") << QStringLiteral("page-6");
    }

    // The page shown from the rail: the window lies on the screen, and neither the page nor the
    // rail beside it draws a text cut or over another.
    void eachPageFits()
    {
        QFETCH(QString, rail);
        QFETCH(QString, page);
        Seat &seat = *m_teacher;
        SEAT_DO(seat, click(rail, 20000));
        SEAT_DO(seat, waitShown(page, 20000));
        const QRect screen(QPoint(0, 0), QSize(2560, 1440));
        const QRect window = seat.windowTitled(QStringLiteral("Tandro"));
        QVERIFY2(!window.isEmpty() && screen.contains(window),
                 qPrintable(QStringLiteral("the window lies at %1,%2 %3x%4").arg(window.x()).arg(window.y())
                                .arg(window.width()).arg(window.height())));
        QStringList found;
        // What is drawn settles once the page has laid itself out.
        TestEnv::waitFor([&] {
            found = faults(seat.drawn(page)) + faults(seat.drawn(QStringLiteral("railStack")) +
                                                      seat.drawn(QStringLiteral("railSettings")));
            return found.isEmpty();
        }, 5000);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; ")) + seat.grab(page)));
    }

    // Settings opens on the screen, whole.
    void settingsFits()
    {
        Seat &seat = *m_teacher;
        SEAT_DO(seat, key(QStringLiteral("ctrl+comma")));
        SEAT_DO(seat, waitReachable(QStringLiteral("pageScroll"), 20000));
        const QRect screen(QPoint(0, 0), QSize(2560, 1440));
        QRect window;
        QVERIFY(TestEnv::waitFor([&] { return !(window = seat.windowTitled(QStringLiteral("Settings"))).isEmpty(); }, 10000));
        const QStringList found = faults(seat.drawn(QStringLiteral("pageScroll")));
        SEAT_DO(seat, closeWindow(QStringLiteral("Settings")));
        QVERIFY2(screen.contains(window), qPrintable(QStringLiteral("Settings lies at %1,%2 %3x%4").arg(window.x())
                                                         .arg(window.y()).arg(window.width()).arg(window.height())));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }

    void cleanupTestCase() { m_teacher.reset(); }
};

TANDRO_TEST_MAIN_CORE(TestSeatsScale)
#include "tst_seats_scale.moc"
