#include "TestEnv.h"
#include "ShMonthDays.h"

#include <QTest>

// The month grid's six weeks: from the Sunday on or before the first, whatever weekday the
// month starts on and whatever the locale's first weekday, each cell the start of its own day
// also across clock changes; and the cells' marks.
class TestMonthGrid : public QObject
{
    Q_OBJECT

private slots:
    void weeks_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("starts on a Sunday") << QDate(2026, 2, 1) << QDate(2026, 2, 1) << QDate(2026, 3, 14);
        QTest::newRow("starts on a Monday") << QDate(2026, 6, 1) << QDate(2026, 5, 31) << QDate(2026, 7, 11);
        QTest::newRow("starts on a Tuesday") << QDate(2026, 9, 1) << QDate(2026, 8, 30) << QDate(2026, 10, 10);
        QTest::newRow("starts on a Wednesday") << QDate(2026, 4, 1) << QDate(2026, 3, 29) << QDate(2026, 5, 9);
        QTest::newRow("starts on a Thursday") << QDate(2026, 1, 1) << QDate(2025, 12, 28) << QDate(2026, 2, 7);
        QTest::newRow("starts on a Friday") << QDate(2026, 5, 1) << QDate(2026, 4, 26) << QDate(2026, 6, 6);
        QTest::newRow("starts on a Saturday") << QDate(2025, 3, 1) << QDate(2025, 2, 23) << QDate(2025, 4, 5);
        QTest::newRow("a leap February") << QDate(2028, 2, 15) << QDate(2028, 1, 30) << QDate(2028, 3, 11);
    }

    void weeks()
    {
        QFETCH(QDate, month);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const QTimeZone zone("Europe/Berlin");
        // Any moment of the month will do, late in a day too.
        const QList<QDateTime> days = ShMonthDays::days(QDateTime(month, QTime(23, 59), zone), zone);
        QCOMPARE(days.size(), ShMonthDays::kCells);
        QCOMPARE(days.constFirst().date(), first);
        QCOMPARE(days.constFirst().date().dayOfWeek(), 7);
        QCOMPARE(days.constLast().toTimeZone(zone).date(), last);
    }

    // Across a clock change every cell is still its own date, at the start of that day.
    void clockChanges_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("changeDay");
        QTest::newRow("spring, New York") << QByteArray("America/New_York") << QDate(2026, 3, 1) << QDate(2026, 3, 8);
        QTest::newRow("autumn, Berlin") << QByteArray("Europe/Berlin") << QDate(2026, 10, 1) << QDate(2026, 10, 25);
        QTest::newRow("midnight skipped, Santiago") << QByteArray("America/Santiago") << QDate(2026, 9, 1)
                                                    << QDate(2026, 9, 6);
    }

    void clockChanges()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, month);
        QFETCH(QDate, changeDay);
        const QTimeZone tz(zone);
        QVERIFY(tz.isValid());
        const QList<QDateTime> days = ShMonthDays::days(QDateTime(month, QTime(12, 0), tz), tz);
        QCOMPARE(days.size(), ShMonthDays::kCells);
        for (int i = 1; i < days.size(); ++i) {
            const QDateTime local = days[i].toTimeZone(tz);
            QCOMPARE(local.date(), days[0].toTimeZone(tz).date().addDays(i));
            QVERIFY(local.time() <= QTime(1, 0)); // the day's first moment
            QVERIFY(days[i - 1] < days[i]);
        }
        const auto change = std::find_if(days.begin(), days.end(),
                                         [&](const QDateTime &d) { return d.toTimeZone(tz).date() == changeDay; });
        QVERIFY(change != days.end());
        QVERIFY((change + 1)->toSecsSinceEpoch() - change->toSecsSinceEpoch() != 24 * 3600);
    }

    void locale()
    {
        // A locale whose week starts on Monday changes nothing.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QTimeZone zone("Europe/Berlin");
        const QList<QDateTime> days = ShMonthDays::days(QDateTime(QDate(2026, 6, 10), QTime(9, 0), zone), zone);
        QLocale::setDefault(before);
        QCOMPARE(days.constFirst().date(), QDate(2026, 5, 31));
        QCOMPARE(ShMonthDays::title(QDateTime(QDate(2025, 3, 4), QTime(12, 0))), QStringLiteral("March 2025"));
    }

    void marks()
    {
        const QTimeZone zone("Europe/Berlin");
        const QDateTime now(QDate(2026, 3, 5), QTime(8, 0), zone);
        const QVariantList cells = ShMonthDays::cellsAt(now, now, now, zone);
        QCOMPARE(cells.size(), 42);
        int today = 0;
        int selected = 0;
        for (const QVariant &v : cells) {
            const QVariantMap c = v.toMap();
            today += c.value("today").toBool();
            selected += c.value("selected").toBool();
            if (c.value("today").toBool()) {
                QVERIFY(c.value("selected").toBool()); // both marks on one cell
                QCOMPARE(c.value("label").toString(), QStringLiteral("Thursday, March 5, today"));
            }
        }
        QCOMPARE(today, 1);
        QCOMPARE(selected, 1);
        // March 2026 starts on a Sunday: its first in the first cell, April's days at the end.
        QVERIFY(cells.first().toMap().value("inMonth").toBool());
        QCOMPARE(cells.first().toMap().value("day").toInt(), 1);
        QVERIFY(!cells.last().toMap().value("inMonth").toBool());
        QCOMPARE(cells.last().toMap().value("day").toInt(), 11);
        // A selection outside the six weeks marks nothing.
        const QVariantList later = ShMonthDays::cellsAt(now, now.addMonths(3), now, zone);
        QVERIFY(std::none_of(later.begin(), later.end(), [](const QVariant &v) { return v.toMap().value("selected").toBool(); }));
    }

    void shift()
    {
        const QDateTime march31(QDate(2026, 3, 31), QTime(12, 0));
        QCOMPARE(ShMonthDays::shift(march31, -1).date(), QDate(2026, 2, 28));
        QCOMPARE(ShMonthDays::shift(march31, 48).date(), QDate(2030, 3, 31));
    }
};

TANDRO_QTEST_MAIN(TestMonthGrid)
#include "tst_month_grid.moc"
