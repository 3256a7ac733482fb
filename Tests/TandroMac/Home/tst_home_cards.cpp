/*
 * Checks the texts of ShAgendaLook and its test for a meeting that is over. The two text cases
 * pass fixed dates and compare against tables, while ended() is checked around the real clock.
 */
#include "TestEnv.h"
#include "ShAgendaLook.h"

#include <QLocale>
#include <QTest>

// The agenda item card's texts: the day line says "Today" only for today, and the time span
// names the dates when a meeting runs past midnight.
class TestHomeCards : public QObject
{
    Q_OBJECT

private slots:
    // Month names and the AM/PM form come from the default locale, so it is fixed here and not
    // left to the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A date other than today gets its weekday; even tomorrow is "Fri, Mar 6", unlike the agenda
    // head, which says "Tomorrow". At 23:00 it is still today, since the dates are compared.
    void dayLine_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("expected");
        const QDateTime now(QDate(2026, 3, 5), QTime(10, 0));
        QTest::newRow("today") << QDateTime(QDate(2026, 3, 5), QTime(23, 0)) << "Today, Mar 5";
        QTest::newRow("tomorrow is a date") << QDateTime(QDate(2026, 3, 6), QTime(9, 0)) << "Fri, Mar 6";
        QTest::newRow("yesterday") << QDateTime(QDate(2026, 3, 4), QTime(9, 0)) << "Wed, Mar 4";
    }

    void dayLine()
    {
        QFETCH(QDateTime, start);
        QFETCH(QString, expected);
        QCOMPARE(ShAgendaLook::dayLineAt(start, QDateTime(QDate(2026, 3, 5), QTime(10, 0))), expected);
    }

    void timeRange_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same day") << QDateTime(QDate(2026, 3, 5), QTime(9, 0)) << 30 << "9:00\u202FAM - 9:30\u202FAM";
        QTest::newRow("no length") << QDateTime(QDate(2026, 3, 5), QTime(9, 0)) << 0 << "9:00\u202FAM - 9:00\u202FAM";
        QTest::newRow("a negative length counts as none")
            << QDateTime(QDate(2026, 3, 5), QTime(9, 0)) << -20 << "9:00\u202FAM - 9:00\u202FAM";
        // 23:30 plus 60 minutes is 00:30 on March 6, so both ends carry their date.
        QTest::newRow("past midnight") << QDateTime(QDate(2026, 3, 5), QTime(23, 30)) << 60
                                       << "Mar 5 11:30\u202FPM - Mar 6 12:30\u202FAM";
    }

    void timeRange()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, minutes);
        QFETCH(QString, expected);
        QString got = ShAgendaLook::timeRange(start, minutes);
        // Locale data differ in the space before AM and PM.
        got.replace(u' ', u'\u202F');
        // Both texts get the same replacement, so the kind of space cannot matter but a missing
        // one still fails.
        QString want = expected;
        want.replace(u' ', u'\u202F');
        QCOMPARE(got, want);
    }

    void ended()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // With a length of two minutes the first meeting has 60 seconds left and the second ended
        // 60 seconds ago. That margin keeps a slow run from changing the results.
        QVERIFY(!ShAgendaLook::ended(now.addSecs(-60), 2));
        QVERIFY(ShAgendaLook::ended(now.addSecs(-180), 2));
    }
};

TANDRO_QTEST_MAIN(TestHomeCards)
#include "tst_home_cards.moc"
