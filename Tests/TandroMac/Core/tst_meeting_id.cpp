/*
 * Checks the three ways a meeting number is taken from text, and how it is grouped for display.
 * parse() is the strict way, allowing just blanks and dashes around ten digits; fromDigitsIn()
 * picks ten digits out of any surrounding text; digitsOf() returns the digits found without
 * judging their number. An ID that could not be read has empty digits and empty display text, and
 * equals a default one. The functions work on strings alone, so the tests run without an
 * application object.
 */
#include "MeetingId.h"
#include "MeetingIdText.h"

#include <QTest>

class TestMeetingId : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten digits") << "1234567890" << true << "1234567890" << "123 456 7890";
        QTest::newRow("grouped") << "123 456 7890" << true << "1234567890" << "123 456 7890";
        QTest::newRow("dashes") << "123-456-7890" << true << "1234567890" << "123 456 7890";
        // Separators may stand anywhere and in any number: 12, 3, 456, 789 and 0 join to ten
        // digits.
        QTest::newRow("stray blanks and dashes") << " 12-3  456--789 0 " << true << "1234567890" << "123 456 7890";
        QTest::newRow("empty") << "" << false << "" << "";
        QTest::newRow("only separators") << " - - " << false << "" << "";
        QTest::newRow("nine digits") << "123 456 789" << false << "" << "";
        QTest::newRow("eleven digits") << "123 456 78901" << false << "" << "";
        QTest::newRow("a letter") << "123456789a0" << false << "" << "";
        // Dots are refused here, though fromDigitsIn() below accepts the same number with dots.
        QTest::newRow("dots") << "123.456.7890" << false << "" << "";
        // A tab is not a separator, even though it is white space.
        QTest::newRow("a tab") << "123\t4567890" << false << "" << "";
        // Ten digits in number, so the count alone would let them pass. QChar::isDigit() accepts
        // such characters too, so the check has to be for 0 to 9.
        QTest::newRow("non-ASCII digits")
            << QStringLiteral("\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660") << false << "" << "";
        QTest::newRow("full-width digits")
            << QStringLiteral("\uff11\uff12\uff13\uff14\uff15\uff16\uff17\uff18\uff19\uff10") << false << "" << "";
        // Holds exactly ten digits, yet parse() does not search inside other text.
        QTest::newRow("a link") << "https://tandro.app/j/1234567890" << false << "" << "";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const MeetingId id = MeetingId::parse(text);
        QCOMPARE(id.isValid(), valid);
        QTEST(id.digits(), "digits");
        QTEST(id.shown(), "shown");
        // The same ID however it was written; every invalid one alike.
        QCOMPARE(id == MeetingId::parse(u"1234567890"), valid);
        QCOMPARE(id == MeetingId(), !valid);
    }

    // The join field takes the digits among anything pasted around them; ten or nothing.
    void fromDigitsIn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digits");
        QTest::newRow("grouped") << "123 456 7890" << "1234567890";
        QTest::newRow("dots and a label") << "ID: 123.456.7890" << "1234567890";
        QTest::newRow("letters between") << "12a3456b7890" << "1234567890";
        QTest::newRow("nine digits") << "123-456-789" << "";
        // Too many digits give nothing, rather than the first ten.
        QTest::newRow("eleven digits") << "123 456 78901" << "";
        // Nine ASCII digits and one other: counting the last would make ten and a valid ID.
        QTest::newRow("non-ASCII digits are not counted")
            << QStringLiteral("123456789\u0661") << "";
        QTest::newRow("empty") << "" << "";
    }

    void fromDigitsIn()
    {
        QFETCH(QString, text);
        QFETCH(QString, digits);
        const MeetingId id = MeetingId::fromDigitsIn(text);
        QCOMPARE(id.digits(), digits);
        QCOMPARE(id.isValid(), !digits.isEmpty());
    }

    void digitsOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digits");
        QTest::newRow("grouped") << "123 456 7890" << "1234567890";
        // No length is demanded here, so three digits come back as they are.
        QTest::newRow("letters between") << "1a2b3" << "123";
        QTest::newRow("non-ASCII digits") << QStringLiteral("1\u06612") << "12";
        QTest::newRow("none") << "abc" << "";
    }

    void digitsOf()
    {
        QFETCH(QString, text);
        QTEST(MeetingIdText::digitsOf(text), "digits");
    }

    void grouped_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten digits") << "1234567890" << "123 456 7890";
        QTest::newRow("nine digits") << "123456789" << "123 456 789";
        // Groups of 3, 4 and 4, where ten digits give 3, 3 and 4, and nine give 3, 3 and 3.
        QTest::newRow("eleven digits: the longer group in the middle") << "12345678901" << "123 4567 8901";
        // Grouping covers nine to eleven digits; the lengths on either side are returned
        // untouched.
        QTest::newRow("eight digits unchanged") << "12345678" << "12345678";
        QTest::newRow("twelve digits unchanged") << "123456789012" << "123456789012";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("already grouped unchanged") << "123 456 7890" << "123 456 7890";
        // Ten characters long, so length alone must not decide: the text has to be digits.
        QTest::newRow("letters unchanged") << "abcdefghij" << "abcdefghij";
    }

    void grouped()
    {
        QFETCH(QString, id);
        QTEST(MeetingIdText::grouped(id), "shown");
    }
};

QTEST_APPLESS_MAIN(TestMeetingId)
#include "tst_meeting_id.moc"
