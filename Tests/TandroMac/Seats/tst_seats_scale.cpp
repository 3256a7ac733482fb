// The signed-in window at twice the size, on a 2560x1440 screen (1280x720 points): each page
// and Settings fit the screen, and what a page draws is read whole, no text over another.

#include "Seat.h"
#include "SeatApi.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

class TestSeatsScale : public QObject
{
    Q_OBJECT

    SeatWorld m_world;
    std::unique_ptr<Seat> m_teacher;
    std::unique_ptr<Seat> m_dark;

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

    // The seat in light or dark, started at its least size the first time it is asked for.
    Seat *seatIn(bool dark)
    {
        std::unique_ptr<Seat> &seat = dark ? m_dark : m_teacher;
        if (seat)
            return seat->running() ? seat.get() : nullptr;
        seat = std::make_unique<Seat>(dark ? QStringLiteral("dark") : QStringLiteral("teacher"));
        seat->setScreenSize(QSize(2560, 1440));
        seat->setEnv(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        if (!seat->setSetting(QStringLiteral("general.colorMode"), dark ? QStringLiteral("dark") : QStringLiteral("light")) ||
            !SeatClass::startAsTeacher(*seat, m_world))
            return nullptr;
        // As small as a person can make it (the window stops at its least size, so the ask
        // itself is not met): the pages must hold there too.
        seat->resizeWindow(QStringLiteral("Tandro"), QSize(1000, 600), 3000);
        if (!TestEnv::waitFor([&] { return seat->windowTitled(QStringLiteral("Tandro")).height() <= 1300; }, 10000))
            return nullptr;
        return seat.get();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_world.start(), qPrintable(m_world.error()));
        // Tasks whose rows hold every chip beside a title too long for the row.
        SeatApi api(m_world.apiBase());
        QVERIFY(api.signInAsTeacher());
        const QString due = QDate::currentDate().addDays(3).toString(Qt::ISODate);
        for (const QString &priority : {QStringLiteral("high"), QStringLiteral("medium"), QStringLiteral("low")}) {
            const QJsonObject task{
                {QStringLiteral("title"), QStringLiteral("Mark the Year 9 lab safety worksheets and write a note to "
                                                         "each parent whose child missed the practical (%1)")
                                              .arg(priority)},
                {QStringLiteral("priority"), priority},
                {QStringLiteral("due"), due},
                {QStringLiteral("checklist"), QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("Set A")}},
                                                         QJsonObject{{QStringLiteral("text"), QStringLiteral("Set B")}}}},
                {QStringLiteral("assigneeIds"), QJsonArray{QStringLiteral("u-teacher1"), QStringLiteral("u-teacher2")}}};
            QCOMPARE(api.call("POST", QStringLiteral("/tasks"), task).first, 201);
        }
        QVERIFY2(seatIn(false), qPrintable(m_teacher->error()));
    }

    void eachPageFits_data()
    {
        QTest::addColumn<QString>("rail");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("dark");
        // Items of the page's side column, each whole in the window and off the others (its
        // buttons draw no text that the check above would see).
        QTest::addColumn<QStringList>("apart");
        QStringList taskColumn{QStringLiteral("taskNew"), QStringLiteral("taskSearch")};
        for (int i = 0; i < 7; ++i)
            taskColumn << QStringLiteral("taskView%1").arg(i);
        taskColumn << QStringLiteral("taskHelp");
        const QStringList recordingsColumn{QStringLiteral("recNav8"), QStringLiteral("recPinned"),
                                           QStringLiteral("recPinnedNote"), QStringLiteral("recTrashNav"),
                                           QStringLiteral("recGear")};
        QTest::newRow("home") << QStringLiteral("railItem-0") << QStringLiteral("page-0") << false << QStringList();
        QTest::newRow("meetings") << QStringLiteral("railItem-1") << QStringLiteral("page-1") << false << QStringList();
        QTest::newRow("chat") << QStringLiteral("railItem-23") << QStringLiteral("page-23") << false << QStringList();
        QTest::newRow("scheduler") << QStringLiteral("railItem-4") << QStringLiteral("page-4") << false << QStringList();
        QTest::newRow("contacts") << QStringLiteral("railItem-5") << QStringLiteral("page-5") << false << QStringList();
        QTest::newRow("tasks") << QStringLiteral("railItem-7") << QStringLiteral("page-7") << false << taskColumn;
        QTest::newRow("recordings") << QStringLiteral("railItem-2") << QStringLiteral("page-2") << false
                                    << recordingsColumn;
        QTest::newRow("whiteboards") << QStringLiteral("railItem-6") << QStringLiteral("page-6") << false << QStringList();
        QTest::newRow("tasks, dark") << QStringLiteral("railItem-7") << QStringLiteral("page-7") << true << taskColumn;
        QTest::newRow("recordings, dark") << QStringLiteral("railItem-2") << QStringLiteral("page-2") << true
                                          << recordingsColumn;
    }

    // The page shown from the rail: the window lies on the screen, and neither the page nor the
    // rail beside it draws a text cut or over another.
    void eachPageFits()
    {
        QFETCH(QString, rail);
        QFETCH(QString, page);
        QFETCH(bool, dark);
        Seat *shown = seatIn(dark);
        QVERIFY2(shown, qPrintable((dark ? m_dark : m_teacher)->error()));
        Seat &seat = *shown;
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

        QFETCH(QStringList, apart);
        QList<QRect> rects;
        for (const QString &name : apart) {
            const QRect r = seat.screenRect(name);
            QVERIFY2(!r.isEmpty() && window.contains(r),
                     qPrintable(QStringLiteral("%1 lies at %2,%3 %4x%5, outside the window").arg(name).arg(r.x()).arg(r.y())
                                    .arg(r.width()).arg(r.height())));
            for (qsizetype i = 0; i < rects.size(); ++i)
                QVERIFY2(!rects[i].adjusted(1, 1, -1, -1).intersects(r.adjusted(1, 1, -1, -1)),
                         qPrintable(QStringLiteral("%1 and %2 draw over each other").arg(apart[i], name)));
            rects << r;
        }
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

    void cleanupTestCase()
    {
        m_dark.reset();
        m_teacher.reset();
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsScale)
#include "tst_seats_scale.moc"
