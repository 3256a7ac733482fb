/*
 * Pins how dates are read and written: lenient parsing of ISO-like text into UTC, conversion to a
 * tick count that starts in 1601, and texts for display. Parsed values and ticks are expected in
 * UTC, while formatted texts are expected in local time. The zone is therefore fixed to New York
 * before the first case, which makes a missing or doubled conversion change the result.
 */
#include "PgDate.h"

#include "TestEnv.h"

#include <QTest>

#include <ctime>

namespace {

// QDate does not carry an out-of-range month or day but becomes invalid, so the expected values
// below are written already carried.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

} // namespace

class TestPgDate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone with an offset, so local formatting is visible.
        qputenv("TZ", "America/New_York");
        // Makes the C library read TZ again. It has to run before the first local conversion, or
        // the machine's own zone could still be in use.
        tzset();
    }

    // The rows fit one rule: the numbers are taken in order as year, month, day, hour, minute and
    // second. Five are required, a missing sixth counts as 0 and the rest are ignored, which is
    // how fractions and offsets drop out.
    void parseIso_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: none
        const QDateTime half = utc(2024, 5, 1, 9, 30, 0);
        QTest::newRow("fraction dropped") << "2024-05-01T09:30:00.987Z" << half;
        QTest::newRow("positive offset ignored") << "2024-05-01T09:30:00+05:00" << half;
        QTest::newRow("no seconds") << "2024-05-01T09:30" << half;
        QTest::newRow("blank separator") << "2024-05-01 09:30" << half;
        QTest::newRow("negative offset after seconds ignored") << "2024-05-01T09:30:00-07:00" << half;
        // The numbers are 2024, 5, 1, 9, 30, 7 and 0. With no seconds in the text, the offset's 07
        // is the sixth and lands there.
        QTest::newRow("negative offset without seconds is seconds")
            << "2024-05-01T09:30-07:00" << utc(2024, 5, 1, 9, 30, 7);
        QTest::newRow("date alone") << "2024-05-01" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("four numbers") << "2024-05-01T09" << QDateTime();
        QTest::newRow("month 13 carries") << "2024-13-01T00:00" << utc(2025, 1, 1, 0, 0, 0);
        // February 2024 has 29 days, so day 30 is one day past its end and becomes March 1.
        QTest::newRow("day 30 of February carries") << "2024-02-30T00:00" << utc(2024, 3, 1, 0, 0, 0);
        QTest::newRow("hour 24 carries") << "2024-05-01T24:00" << utc(2024, 5, 2, 0, 0, 0);
        // Twenty nines do not fit into 64 bits. The number then counts as 0 seconds and the rest
        // of the text still holds.
        QTest::newRow("run past 64 bits is 0") << "2024-05-01T09:30:99999999999999999999" << half;
        QTest::newRow("seventh number ignored") << "2024-05-01T09:30:00:45" << half;
    }

    void parseIso()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> got = PgDate::parseIso(text);
        // An invalid QDateTime in the table stands for no result.
        QCOMPARE(got.has_value(), expected.isValid());
        if (got) {
            QCOMPARE(*got, expected);
            // Comparing two QDateTime values compares the moment, which a local time could match
            // as well, so the UTC form needs its own check.
            QCOMPARE(got->timeSpec(), Qt::UTC);
        }
    }

    // A tick is 100 ns, so one second is 10000000. The epoch lies 11644473600 seconds after 1601,
    // which gives 116444736000000000. Parts of a second are dropped first, and dates before 1601
    // stop at 0 because the count is unsigned.
    void ticks_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<quint64>("ticks");
        QTest::newRow("epoch, fraction dropped") << utc(1970, 1, 1, 0, 0, 0, 900) << 116444736000000000ULL;
        QTest::newRow("2024") << utc(2024, 1, 1, 0, 0, 0) << 133485408000000000ULL;
        QTest::newRow("1601 itself") << utc(1601, 1, 1, 0, 0, 0) << 0ULL;
        QTest::newRow("before 1601") << utc(1500, 6, 1, 0, 0, 0) << 0ULL;
        QTest::newRow("one second after 1601") << utc(1601, 1, 1, 0, 0, 1) << 10000000ULL;
    }

    void ticks()
    {
        QFETCH(QDateTime, date);
        QFETCH(quint64, ticks);
        QCOMPARE(PgDate::ticks(date), ticks);
    }

    // Patterns use the Unicode letters, such as EEEE for the weekday, where Qt's own formats have
    // dddd. Text in single quotes is copied without the quotes.
    void format_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // 13:05 UTC is 9:05 in New York in May.
        QTest::newRow("time") << "h:mm a"
                              << "9:05 AM";
        QTest::newRow("month title") << "MMMM yyyy"
                                     << "May 2024";
        QTest::newRow("cell label") << "EEEE, MMMM d, yyyy"
                                    << "Wednesday, May 1, 2024";
        QTest::newRow("short") << "MMM d, yyyy"
                               << "May 1, 2024";
        QTest::newRow("short weekday") << "EEE d"
                                       << "Wed 1";
        QTest::newRow("quoted text") << "yyyy-MM-dd'T'HH"
                                     << "2024-05-01T09";
        QTest::newRow("two-digit year") << "MM/dd/yy"
                                        << "05/01/24";
    }

    void format()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(PgDate::format(utc(2024, 5, 1, 13, 5, 0), pattern), expected);
    }

    void fmt()
    {
        QCOMPARE(PgDate::fmt(std::nullopt, true), QString());
        // A date from another year shows that year. At 18:00 UTC it is 13:00 in New York, so the
        // day stays the 7th.
        QCOMPARE(PgDate::fmt(utc(2001, 3, 7, 18, 0, 0), false), QStringLiteral("Mar 7, 2001"));
        // Taken from the clock because a date in the current year leaves the year out; a fixed
        // year would stop matching later. The flag adds the time.
        const int year = QDate::currentDate().year();
        const QDateTime local(QDate(year, 6, 3), QTime(14, 5));
        QCOMPARE(PgDate::fmt(local, true), QStringLiteral("Jun 3, 2:05 PM"));
        QCOMPARE(PgDate::fmt(local, false), QStringLiteral("Jun 3"));
    }

    // The C locale gives the 12-hour form with PM, and a real locale gives its own form.
    void shortTime_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no locale set") << QLocale::c() << "2:05 PM";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "14:05";
    }

    void shortTime()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        // A default-constructed QLocale is a copy of the current default. It is put back before
        // the comparison, which may leave the function.
        const QLocale before;
        QLocale::setDefault(locale);
        const QString text = PgDate::shortTime(QTime(14, 5, 30));
        QLocale::setDefault(before);
        // Locale data may hold a narrow no-break space before PM; simplified() turns it into a
        // plain one.
        QCOMPARE(text.simplified(), expected);
    }
};

TANDRO_TEST_MAIN_CORE(TestPgDate)
#include "tst_pg_date.moc"
