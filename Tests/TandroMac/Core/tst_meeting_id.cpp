#include "MeetingId.h"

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
        QTest::newRow("ten digits") << "1234567890" << true << "1234567890";
        QTest::newRow("grouped") << "123 456 7890" << true << "1234567890";
        QTest::newRow("dashes") << "123-456-7890" << true << "1234567890";
        QTest::newRow("stray blanks and dashes") << " 12-3  456--789 0 " << true << "1234567890";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("only separators") << " - - " << false << "";
        QTest::newRow("nine digits") << "123 456 789" << false << "123456789";
        QTest::newRow("eleven digits") << "123 456 78901" << false << "12345678901";
        QTest::newRow("a letter") << "123456789a0" << false << "1234567890";
        QTest::newRow("dots") << "123.456.7890" << false << "1234567890";
        QTest::newRow("a tab") << "123\t4567890" << false << "1234567890";
        QTest::newRow("non-ASCII digits")
            << QStringLiteral("\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660") << false << "";
        QTest::newRow("a link") << "https://tandro.app/j/1234567890" << false << "1234567890";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, digits);
        const std::optional<QString> id = MeetingId::parse(text);
        QCOMPARE(id.has_value(), valid);
        QCOMPARE(MeetingId::isValid(text), valid);
        if (id)
            QCOMPARE(*id, digits);
        QCOMPARE(MeetingId::digits(text), digits);
    }

    void grouped_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten digits") << "1234567890"
                                    << "123 456 7890";
        QTest::newRow("nine digits unchanged") << "123456789"
                                               << "123456789";
        QTest::newRow("eleven digits unchanged") << "12345678901"
                                                 << "12345678901";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("already grouped unchanged") << "123 456 7890"
                                                   << "123 456 7890";
        QTest::newRow("ten characters of any kind") << "abcdefghij"
                                                    << "abc def ghij";
    }

    void grouped()
    {
        QFETCH(QString, id);
        QTEST(MeetingId::grouped(id), "shown");
    }
};

QTEST_APPLESS_MAIN(TestMeetingId)
#include "tst_meeting_id.moc"
