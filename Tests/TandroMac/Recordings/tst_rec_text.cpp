/*
 * Checks the PgRecK text functions with tables of input and expected text, each _data function
 * feeding the test of the same name. The functions are static and get the current time as an
 * argument, so no service or window is needed. Most rows sit close to a boundary where the wording
 * or the split changes.
 */
#include "PgRecK.h"
#include "TestEnv.h"

#include <QTest>

// The page's text helpers that other views lean on: relative ages, clock lengths, transcript
// paragraphs and the right-to-left rule.
class TestRecText : public QObject
{
    Q_OBJECT

private slots:
    void ago_data()
    {
        QTest::addColumn<qint64>("secondsBefore");
        QTest::addColumn<QString>("text");
        // A negative count puts the moment ten minutes after now; it must not read as a negative
        // age.
        QTest::newRow("future") << qint64(-600) << "Just now";
        QTest::newRow("59 s") << qint64(59) << "Just now";
        // Units are cut down, not rounded: 90 seconds is one and a half minutes and reads as 1.
        QTest::newRow("90 s") << qint64(90) << "1 minute ago";
        QTest::newRow("2 min") << qint64(120) << "2 minutes ago";
        QTest::newRow("5 h") << qint64(5 * 3600) << "5 hours ago";
        // 30 hours is past one day and short of two, which is told by the word and not as a count
        // of hours.
        QTest::newRow("30 h") << qint64(30 * 3600) << "Yesterday";
        QTest::newRow("3 days") << qint64(3 * 86400) << "3 days ago";
        QTest::newRow("3 weeks") << qint64(21 * 86400) << "3 weeks ago";
        // Dividing 362 by 30 would give 12 months; the text has to stay at 11 until a full year is
        // reached.
        QTest::newRow("362 days") << qint64(362 * 86400) << "11 months ago";
        QTest::newRow("400 days") << qint64(400 * 86400) << "1 year ago";
    }
    void ago()
    {
        QFETCH(qint64, secondsBefore);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        // The text ends in Z because the time is UTC, so it is read back as the same instant in
        // any time zone.
        const QString at = now.addSecs(-secondsBefore).toString(Qt::ISODate);
        QCOMPARE(PgRecK::ago(at, now), text);
    }
    // Text that is no date gives an empty string.
    void agoOfNothing() { QCOMPARE(PgRecK::ago(QStringLiteral("soon"), QDateTime::currentDateTimeUtc()), QString()); }

    void length2_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("65") << 65.0 << "01:05";
        // 59.6 rounds to 60 before it is split, so it carries into the minutes and cannot show as
        // 00:60.
        QTest::newRow("rounds") << 59.6 << "01:00";
        // 3725 is 3600 + 2 * 60 + 5. The hour appears only when there is one and is not padded.
        QTest::newRow("hour") << 3725.0 << "1:02:05";
    }
    void length2()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(PgRecK::length2(seconds), text);
    }

    void paragraphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("out");
        // The third sentence end closes a paragraph, and the blank after it is dropped.
        QTest::newRow("three sentences") << "A. B. C. D." << QStringList{"A. B. C.", "D."};
        QTest::newRow("line breaks") << "one\r\ntwo\n\nthree" << QStringList{"one", "two", "three"};
        // Without a sentence end or a blank there is no place to split, so even 2000 characters
        // stay whole.
        QTest::newRow("no ends, no blanks") << QString(2000, u'x') << QStringList{QString(2000, u'x')};
        // Here a blank follows 901 characters with no sentence end, and a long run like this may
        // be split at it.
        QTest::newRow("long with blanks")
            << QString(901, u'x') + u' ' + u'y' << QStringList{QString(901, u'x'), QStringLiteral("y")};
        QTest::newRow("arabic full stop")
            << QString::fromUtf8("\u0623\u06D4 \u0628\u06D4 \u062A\u06D4 \u062B")
            << QStringList{QString::fromUtf8("\u0623\u06D4 \u0628\u06D4 \u062A\u06D4"), QString::fromUtf8("\u062B")};
    }
    void paragraphs()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, out);
        QCOMPARE(PgRecK::paragraphs(text), out);
    }

    void rtl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("empty") << QString() << false;
        // Eight Arabic letters against two Latin ones; the next row has 5 against 17 and stays
        // left to right.
        QTest::newRow("arabic") << QString::fromUtf8("\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 hi") << true;
        QTest::newRow("latin with a word of arabic")
            << QString::fromUtf8("Welcome to the class \u0645\u0631\u062D\u0628\u0627") << false;
        // Digits have no say in the direction, so the answer falls back to left to right.
        QTest::newRow("digits only") << QStringLiteral("12345") << false;
    }
    void rtl()
    {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        QCOMPARE(PgRecK::mostlyRtl(text), rtl);
    }
};

TANDRO_TEST_MAIN(TestRecText)
#include "tst_rec_text.moc"
