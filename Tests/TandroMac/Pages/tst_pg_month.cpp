/*
 * Checks the month calendar: the 42-day grid, stepping between months, the lower date limit, the
 * look of a day cell and date conversion. PgMonthK works on plain year, month and day values,
 * largely through static functions, and PgMonthGrid offers the same grid as a model. cellFor needs
 * an instance, since its colours come from a PgPal that follows the colour mode in the shared
 * SettingsStore. The time zone is fixed before the other slots run, because the dates are local.
 */
#include "PgMonthGrid.h"
#include "PgMonthK.h"
#include "PgPal.h"

#include "Appearance.h"

#include "SettingsStore.h"
#include "TestEnv.h"
#include "fake/FakeAppearance.h"

#include <QTest>

#include <ctime>

using Ymd = PgMonthK::Ymd;
// Lets Ymd travel in the QVariant-based columns of the test tables, so it has to stand before the
// first addColumn<Ymd>.
Q_DECLARE_METATYPE(PgMonthK::Ymd)

class TestPgMonth : public QObject
{
    Q_OBJECT

    static quint32 ink(const PgMonthCell &cell) { return cell.color.rgb() & 0xFFFFFFu; }

private slots:
    void initTestCase()
    {
        // Auckland is 12 or 13 hours ahead of UTC: local noon on 1 February is 23:00 UTC on 31
        // January, so a mix-up of local and UTC dates would show as a wrong day. tzset makes the C
        // library read the changed variable.
        qputenv("TZ", "Pacific/Auckland");
        tzset();
    }

    void grid_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<Ymd>("first");
        QTest::addColumn<int>("dayOneAt");
        QTest::addColumn<Ymd>("last");
        // The grid is six weeks starting on a Sunday. February 2026 fills cells 0 to 27, which
        // leaves 42 - 28 = 14 days of March.
        QTest::newRow("starts on Sunday") << 2026 << 2 << Ymd{2026, 2, 1} << 0 << Ymd{2026, 3, 14};
        // Six days of July come first, then 31 of August, so 42 - 37 = 5 days of September remain.
        QTest::newRow("starts on Saturday") << 2026 << 8 << Ymd{2026, 7, 26} << 6 << Ymd{2026, 9, 5};
        QTest::newRow("across the year") << 2025 << 12 << Ymd{2025, 11, 30} << 1 << Ymd{2026, 1, 10};
        // Four days of January and 29 of February take 33 cells, which leaves nine for March.
        QTest::newRow("leap February") << 2024 << 2 << Ymd{2024, 1, 28} << 4 << Ymd{2024, 3, 9};
    }

    void grid()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(Ymd, first);
        QFETCH(int, dayOneAt);
        QFETCH(Ymd, last);
        const QList<Ymd> days = PgMonthK::gridDays(y, m);
        QCOMPARE(days.size(), 42);
        QCOMPARE(days.first(), first);
        QCOMPARE(days.at(dayOneAt), (Ymd{y, m, 1}));
        QCOMPARE(days.last(), last);
        // dow counts from Sunday as 0, so the weekday of day one is also its index in the grid.
        QCOMPARE(PgMonthK::dow(y, m, 1), dayOneAt);
        PgMonthGrid grid;
        grid.setCalY(y);
        grid.setCalM(m);
        // The model is read straight after the two setters, with no event-loop turn between, so it
        // has to be up to date by then. A row's id is its cell index.
        QCOMPARE(grid.days()->count(), 42);
        QCOMPARE(grid.days()->get(41).value(QStringLiteral("id")).toInt(), 41);
        QCOMPARE(grid.days()->get(dayOneAt).value(QStringLiteral("date")).toInt(), 1);
        QCOMPARE(grid.days()->get(41).value(QStringLiteral("month")).toInt(), last.m);
    }

    void step_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("years");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("toY");
        QTest::addColumn<int>("toM");
        QTest::newRow("back from January") << 2026 << 1 << 0 << -1 << 2025 << 12;
        QTest::newRow("on from December") << 2025 << 12 << 0 << 1 << 2026 << 1;
        QTest::newRow("year back") << 2026 << 5 << -1 << 0 << 2025 << 5;
        // Counting months from zero, 2026 * 12 + 2 - 15 = 24299, which is 2024 * 12 + 11: December
        // 2024.
        QTest::newRow("many months back") << 2026 << 3 << 0 << -15 << 2024 << 12;
        QTest::newRow("many months on") << 2026 << 11 << 1 << 14 << 2029 << 1;
    }

    void step()
    {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, years);
        QFETCH(int, months);
        QFETCH(int, toY);
        QFETCH(int, toM);
        const PgMonthShown next = PgMonthK::step(y, m, years, months);
        QCOMPARE(next.y, toY);
        QCOMPARE(next.m, toM);
    }

    void minDate_data()
    {
        QTest::addColumn<Ymd>("day");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("day before") << Ymd{2026, 2, 9} << true;
        QTest::newRow("the day itself, earlier than the time") << Ymd{2026, 2, 10} << false;
        QTest::newRow("day after") << Ymd{2026, 2, 11} << false;
        QTest::newRow("earlier month") << Ymd{2026, 1, 31} << true;
    }

    void minDate()
    {
        QFETCH(Ymd, day);
        QFETCH(bool, disabled);
        const QDateTime min(QDate(2026, 2, 10), QTime(18, 45)); // after the noon of its own day
        // The limit works on calendar days: 10 February stays enabled although its noon lies
        // before 18:45.
        QCOMPARE(PgMonthK::disabled(day, QVariant(min)), disabled);
        // A null pointer in the variant means no limit, so even the days disabled above are
        // enabled.
        QVERIFY(!PgMonthK::disabled(day, QVariant::fromValue(nullptr)));
    }

    void cells()
    {
        TestEnv::installFake<FakeAppearance>();
        const PgPal pal(SettingsStore::shared(), &Appearance::shared, nullptr);
        const PgMonthK month(pal, nullptr);
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(QStringLiteral("light")));
        const Ymd today{2026, 2, 18};
        const Ymd selected{2026, 3, 2};
        const QVariant none = QVariant::fromValue(nullptr);
        // The second argument is the shown month. This is an ordinary day in it, neither today nor
        // selected, and serves as the base for the cells below.
        const PgMonthCell shown = month.cellFor({2026, 2, 5}, 2, selected, none, today);
        QCOMPARE(ink(shown), 0x16141Fu);
        QVERIFY(!shown.today);
        const PgMonthCell neighbour = month.cellFor({2026, 3, 2}, 2, selected, none, today);
        QCOMPARE(ink(neighbour), 0x8A9099u);
        QVERIFY(neighbour.selected); // selection shows in a neighbouring month
        const PgMonthCell now = month.cellFor(today, 2, selected, none, today);
        QCOMPARE(ink(now), 0x5B21B6u);
        QVERIFY(now.bold);
        const PgMonthCell todayNextMonth = month.cellFor(today, 3, selected, none, today);
        QCOMPARE(ink(todayNextMonth), 0x5B21B6u); // today keeps its colour outside the shown month
        const PgMonthCell sameMonthOtherYear = month.cellFor({2025, 2, 5}, 2, selected, none, today);
        QCOMPARE(ink(sameMonthOtherYear), 0x16141Fu); // only the month is compared
        QCOMPARE(shown.label, QStringLiteral("Thursday, February 5, 2026"));

        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(QStringLiteral("dark")));
        // Nothing is rebuilt after the mode change: the same PgMonthK must give dark colours on
        // the next call. Today's ink is the same in both modes.
        QCOMPARE(ink(month.cellFor({2026, 2, 5}, 2, selected, none, today)), 0xF5F5F5u);
        QCOMPARE(ink(month.cellFor({2026, 3, 5}, 2, selected, none, today)), 0xA6A6A6u);
        QCOMPARE(ink(month.cellFor(today, 2, selected, none, today)), 0x5B21B6u);
        QCOMPARE(month.navInk().rgb() & 0xFFFFFFu, 0xD0D0D0u);
        QCOMPARE(month.todayFill().rgb() & 0xFFFFFFu, 0xEDE9FEu);
        // The store is shared by the whole process, so light mode is put back for the slots that
        // follow.
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(QStringLiteral("light")));
    }

    void dates()
    {
        // Noon keeps the value well away from midnight, where a clock change could push it onto
        // the neighbouring date.
        const QDateTime noon = PgMonthK::date(2026, 2, 1);
        QCOMPARE(noon.time(), QTime(12, 0));
        QCOMPARE(noon.timeSpec(), Qt::LocalTime);
        // Month 13 rolls over into January of the next year.
        QCOMPARE(PgMonthK::date(2026, 13, 1).date(), QDate(2027, 1, 1));
        QVERIFY(std::abs(PgMonthK::date(400000000, 1, 1).secsTo(QDateTime::currentDateTime())) < 5);
        // An invalid date-time still gives a usable day, the first of 1970.
        QCOMPARE(PgMonthK::ymd(QDateTime()), (Ymd{1970, 1, 1}));
        QCOMPARE(PgMonthK::title(2026, 2), QStringLiteral("February 2026"));
        // The letters start with Sunday, matching dow and the columns of the grid.
        QCOMPARE(PgMonthK::weekdays().join(QString()), QStringLiteral("SMTWTFS"));
    }
};

TANDRO_TEST_MAIN_CORE(TestPgMonth)
#include "tst_pg_month.moc"
