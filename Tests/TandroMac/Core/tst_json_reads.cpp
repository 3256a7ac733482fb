// Reading received JSON: the strict readers take only their own kind; the loose ones, for peers
// that write flags and numbers either way, take both and keep numbers finite and bounded.
#include "TdxJson.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

// Each row puts one JSON value under the key "v" and reads it with the strict and the loose reader
// side by side. Where a reader refuses the value, the expected result is the fallback passed in.
class TestJsonReads : public QObject
{
    Q_OBJECT

    static QJsonObject one(const QByteArray &value)
    {
        // The value is pasted in as raw JSON, so a string must bring its own quotes: "\"3\"" gives
        // {"v":"3"}, while 3 would give a number.
        return QJsonDocument::fromJson("{\"v\":" + value + "}").object();
    }

private slots:
    void numbers_data()
    {
        QTest::addColumn<QByteArray>("value"); // empty: no key
        QTest::addColumn<double>("strict");
        QTest::addColumn<double>("loose");
        QTest::newRow("a number") << QByteArray("2.5") << 2.5 << 2.5;
        // The fallback is -7, which no row holds as a value, so -7 in a column means the reader
        // refused the input. Here the strict reader refuses true and the loose one makes it 1.
        QTest::newRow("true") << QByteArray("true") << -7.0 << 1.0;
        QTest::newRow("false") << QByteArray("false") << -7.0 << 0.0;
        QTest::newRow("a numeral in a string") << QByteArray("\"3\"") << -7.0 << -7.0;
        QTest::newRow("null") << QByteArray("null") << -7.0 << -7.0;
        QTest::newRow("an object") << QByteArray("{}") << -7.0 << -7.0;
        // The loose reader bounds a number to the range -1e9 to 1e9; the strict one hands 1e300
        // through unchanged.
        QTest::newRow("huge") << QByteArray("1e300") << 1e300 << 1e9;
        QTest::newRow("huge negative") << QByteArray("-1e300") << -1e300 << -1e9;
        QTest::newRow("no key") << QByteArray() << -7.0 << -7.0;
    }
    void numbers()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, strict);
        QFETCH(double, loose);
        // A missing key is built as an empty object, since pasting in nothing would give {"v":},
        // which is not JSON.
        const QJsonObject o = value.isEmpty() ? QJsonObject() : one(value);
        QCOMPARE(TdxJson::num(o, QStringLiteral("v"), -7), strict);
        QCOMPARE(TdxJson::looseNum(o, QStringLiteral("v"), -7), loose);
    }

    // A number that is not finite never comes back from the loose reader.
    void notFinite()
    {
        QJsonObject o;
        // Inserted directly because JSON text has no way to write infinity or NaN. The result is
        // the fallback 4, not the upper bound 1e9.
        o.insert(QStringLiteral("v"), std::numeric_limits<double>::infinity());
        QCOMPARE(TdxJson::looseNum(o, QStringLiteral("v"), 4), 4.0);
        o.insert(QStringLiteral("v"), std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(TdxJson::looseNum(o, QStringLiteral("v"), 4), 4.0);
    }

    void flags_data()
    {
        QTest::addColumn<QByteArray>("value");
        // In the rows with a boolean or a number, the fallback is the opposite of the expected
        // loose result, so a loose reader that just returned the fallback would fail them.
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("loose");
        QTest::newRow("true") << QByteArray("true") << false << true << true;
        QTest::newRow("false") << QByteArray("false") << true << false << false;
        QTest::newRow("one") << QByteArray("1") << false << false << true;
        QTest::newRow("zero") << QByteArray("0") << true << true << false;
        // The loose flag behaves as if the number were cut to a whole one before being tested
        // against zero: 0.7 counts as 0 and is false, while -2 is true.
        QTest::newRow("a fraction under one") << QByteArray("0.7") << true << true << false;
        QTest::newRow("minus two") << QByteArray("-2") << false << false << true;
        QTest::newRow("a string") << QByteArray("\"true\"") << false << false << false;
        QTest::newRow("null keeps the fallback") << QByteArray("null") << true << true << true;
    }
    void flags()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, fallback);
        QFETCH(bool, strict);
        QFETCH(bool, loose);
        const QJsonObject o = one(value);
        QCOMPARE(TdxJson::boolean(o, QStringLiteral("v"), fallback), strict);
        QCOMPARE(TdxJson::looseFlag(o, QStringLiteral("v"), fallback), loose);
    }
};

QTEST_APPLESS_MAIN(TestJsonReads)
#include "tst_json_reads.moc"
