/*
 * Checks the text form of a whiteboard: what the writer puts out to the character, and what the
 * reader accepts, repairs or refuses. Two ways of reading run through the tests and must agree:
 * fromJson() takes the text directly, while parse() builds a JSON tree that element() and
 * fromJsonValue() read. The short form is held to the full form through both. Later tests cover
 * new ids, the two element orders and the built-in templates, which also serve as sample boards
 * for the round trip.
 */
#include "TestEnv.h"

#include "PgWb.h"
#include "PgWbOp.h"
#include "PgWbTemplates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <limits>

// Lets a test's data column hold a whole element. It has to stand at global scope, ahead of the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(PgWbElement)

// The board JSON: the writer's exact form, the lenient reader, refusals, ids, orders, templates.
class TestWbCodec : public QObject
{
    Q_OBJECT

    static PgWbElement mk(const QString &id, PgWbKind kind = PgWbKind::pen)
    {
        // Id and kind are set and all else keeps its default, so a test sees exactly the fields it
        // changes itself.
        PgWbElement e;
        e.id = id;
        e.kind = kind;
        return e;
    }
    static PgWbElement readOne(const QString &fields)
    {
        // Reads one rectangle with extra members spliced in after its kind, so the fields must be
        // empty or start with a comma. If the board is refused or the element dropped, the caller
        // gets an element with the id "unread", which a check of the id against "a" catches.
        PgWbDoc doc;
        const QString text = QStringLiteral("{\"els\":[{\"id\":\"a\",\"k\":\"rect\"%1}]}").arg(fields);
        if (!PgWb::fromJson(text, doc) || doc.elements.size() != 1)
            return mk(QStringLiteral("unread"));
        return doc.elements.first();
    }

private slots:
    void emptyBoardText()
    {
        const PgWbDoc doc;
        QCOMPARE(PgWb::toJson(doc),
                 QStringLiteral("{\"v\":1,\"title\":\"Untitled whiteboard\",\"bg\":\"#F2F2F2\",\"els\":[]}"));
        PgWbDoc back;
        // The target starts with another title and background, so the comparison holds only if
        // reading really overwrites both.
        back.title = QStringLiteral("x");
        back.background = 1;
        QVERIFY(PgWb::fromJson(PgWb::toJson(doc), back));
        QCOMPARE(back, doc);
    }

    void strings()
    {
        QString out;
        // Covers the writer's choices one by one: newline and tab get their short escapes, quote
        // and backslash a backslash, other control characters four hex digits. The slash and é are
        // written as they are.
        PgWb::putStr(out, QStringLiteral("a\nb\tc\"d\\e/f") + QChar(1) + QStringLiteral("é"));
        QCOMPARE(out, QStringLiteral("\"a\\nb\\tc\\\"d\\\\e/f\\u0001é\""));
    }

    // Numbers are written to the thousandth, without trailing zeros and without an exponent.
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("negative half") << -1.5 << "-1.5";
        // Half a thousandth rounds away from zero, to 0.001.
        QTest::newRow("rounds up to a thousandth") << 0.0005 << "0.001";
        // Rounding -0.0004 gives negative zero, which must come out as "0" and not as "-0".
        QTest::newRow("tiny negative is zero") << -0.0004 << "0";
        QTest::newRow("three decimals") << 12.3456 << "12.346";
        QTest::newRow("integer") << 7.0 << "7";
        // The zero right after the point must survive when trailing ones are cut; losing it would
        // turn 2.05 into 2.5.
        QTest::newRow("two decimals") << 2.05 << "2.05";
        QTest::newRow("huge") << 1e12 << "1000000000000";
        // JSON has no way to write NaN or infinity. Writing 0 keeps the rest of the board
        // readable.
        QTest::newRow("nan") << std::nan("") << "0";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0";
    }

    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QString out;
        PgWb::putNum(out, value);
        QCOMPARE(out, text);
    }

    // The full form writes all keys, defaults included, in a fixed order. The defaults seen here,
    // such as stroke #232333, width 2 and font size 16, are the ones the reader falls back to
    // elsewhere in these tests.
    void elementWritesEveryKey()
    {
        PgWbElement e;
        e.id = QStringLiteral("e1");
        // The largest 64-bit value must keep all its digits. Going through a double would round it
        // up to 18446744073709551616, which no longer fits.
        e.z = std::numeric_limits<quint64>::max();
        QString out;
        PgWb::putElement(out, e);
        QCOMPARE(out, QStringLiteral(
                          "{\"id\":\"e1\",\"k\":\"pen\",\"x\":0,\"y\":0,\"w\":0,\"h\":0,\"pts\":[],\"s\":\"#232333\","
                          "\"f\":\"#000000\",\"hf\":false,\"sw\":2,\"o\":1,\"r\":0,\"t\":\"\",\"fs\":16,"
                          "\"from\":\"\",\"to\":\"\",\"z\":18446744073709551615,\"a\":\"\"}"));
    }

    // The live wire's short form leaves out what a reader takes by default: both readers, as any
    // seat already has them, read from it what they read from the full form.
    void shortFormReadsAsTheFull_data()
    {
        QTest::addColumn<PgWbElement>("e");
        QTest::newRow("fresh") << mk(QStringLiteral("a"));
        PgWbElement full = mk(QStringLiteral("b"), PgWbKind::connector);
        full.x = -3.5, full.y = 7, full.w = 0.25, full.h = -1;
        // 3.0005 has more decimals than the writer keeps, so both forms have to round it the same
        // way.
        full.pts = {{1, 2}, {3.0005, -4}};
        // Black is the default for the fill but not for the stroke, so the short form may leave it
        // out for one and must write it for the other. A width of 0 likewise has to be written, as
        // a missing width reads as 2.
        full.stroke = 0x000000, full.fill = 0xFFE680, full.hasFill = true;
        full.width = 0, full.opacity = 0.5, full.radius = 6;
        full.text = QStringLiteral("\"quoted\"\n"), full.fontSize = 40;
        full.fromId = QStringLiteral("x"), full.toId = QStringLiteral("y");
        full.z = std::numeric_limits<quint64>::max(), full.author = QStringLiteral("u");
        QTest::newRow("every field set") << full;
        // Values that the writer's rounding or colour mask turns into a reader's default.
        PgWbElement near = mk(QStringLiteral("c"), PgWbKind::sticky);
        // Rounded to thousandths these become 0, 2 and 1, all defaults, so the short form has to
        // compare what would be written, not the raw value. The font size 0.5 is written as it is,
        // but a reader takes anything below 1 as 16.
        near.x = 0.0001, near.width = 2.0002, near.opacity = 0.99999, near.fontSize = 0.5;
        // With the top byte masked off, these are the default stroke #232333 and the default black
        // fill.
        near.stroke = 0xFF232333, near.fill = 0x01000000;
        QTest::newRow("near the defaults") << near;
        PgWbElement odd = mk(QStringLiteral("d"), PgWbKind::text);
        // Both values are written as 0. That is the default for w, but a missing width would read
        // as 2, so the short form cannot simply leave out a value that is not finite.
        odd.w = std::numeric_limits<double>::quiet_NaN(), odd.width = std::numeric_limits<double>::infinity();
        QTest::newRow("not finite") << odd;
    }
    void shortFormReadsAsTheFull()
    {
        QFETCH(PgWbElement, e);
        QString fullText, shortText;
        PgWb::putElement(fullText, e);
        PgWb::putElementShort(shortText, e);
        const auto fromFull = PgWb::element(PgWb::parse(fullText));
        // Checked first because two empty results would compare equal, and the next line would
        // pass with nothing read.
        QVERIFY(fromFull);
        QCOMPARE(PgWb::element(PgWb::parse(shortText)), fromFull);
        QVERIFY(shortText.size() <= fullText.size());

        PgWbDoc doc;
        doc.title = QStringLiteral("T");
        doc.background = 0x123456;
        // The second element has nothing but defaults, so the whole-board comparison also covers a
        // very short element following a full one.
        doc.elements = {e, mk(QStringLiteral("other"))};
        PgWbDoc viaFull, viaShort;
        QVERIFY(PgWb::fromJson(PgWb::toJson(doc), viaFull));
        QVERIFY(PgWb::fromJson(PgWb::toShortJson(doc), viaShort));
        QCOMPARE(viaShort, viaFull);
        // Ties the two readers together: the element read directly from the board's text equals
        // the one read through a tree.
        QCOMPARE(viaShort.elements.first(), *fromFull);
    }

    void roundTrip()
    {
        // A template brings several kinds of element and linked connectors. Its coordinates have
        // to survive the writer's rounding for the boards to compare equal.
        PgWbDoc doc = PgWbTemplates::make(QStringLiteral("flowchart"));
        doc.title = QStringLiteral("Ünïcode \"quoted\"\n");
        doc.elements[0].text = QStringLiteral("tab\there") + QChar(2);
        doc.elements[0].opacity = 0.25;
        PgWbDoc back;
        QVERIFY(PgWb::fromJson(PgWb::toJson(doc), back));
        QCOMPARE(back, doc);
        // Writing what was read gives the same text again, so a board that is saved and loaded
        // repeatedly does not drift.
        QCOMPARE(PgWb::toJson(back), PgWb::toJson(doc));
    }

    // Each row adds one member to a rectangle and names the field to look at. All expected values
    // are doubles, so numbers, colours and the fill flag fit one column.
    void fieldReads_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("expected");
        // A boolean is not taken as the number 1; the field keeps its default. The rows for fs, z
        // and s hold the same rule for their own defaults.
        QTest::newRow("x true") << ",\"x\":true"
                                << "x" << 0.0;
        // Coordinates are limited to a billion either way, so 5e9 is pulled in and the element is
        // kept.
        QTest::newRow("x clamped") << ",\"x\":5e9"
                                   << "x" << 1e9;
        QTest::newRow("sw negative") << ",\"sw\":-3"
                                     << "sw" << 0.0;
        QTest::newRow("o above one") << ",\"o\":7"
                                     << "o" << 1.0;
        // A font size below 1 is not raised to 1 but replaced by the default 16, unlike the width
        // and opacity rows above, which go to the nearest allowed value.
        QTest::newRow("fs below one") << ",\"fs\":0.5"
                                      << "fs" << 16.0;
        QTest::newRow("fs true") << ",\"fs\":true"
                                 << "fs" << 16.0;
        QTest::newRow("z negative") << ",\"z\":-4"
                                    << "z" << 0.0;
        QTest::newRow("z true") << ",\"z\":true"
                                << "z" << 0.0;
        // Fractions are cut off, not rounded: 3.7 gives 3.
        QTest::newRow("z fraction") << ",\"z\":3.7"
                                    << "z" << 3.0;
        // 2e19 lies above the largest 64-bit value, about 1.84e19, and is held at that value. The
        // limit has to be applied before converting, since converting a double out of range to an
        // integer is undefined in C++.
        QTest::newRow("z huge") << ",\"z\":2e19"
                                << "z" << double(std::numeric_limits<quint64>::max());
        // The fill flag does accept numbers, with anything but zero meaning true, but not the text
        // "true".
        QTest::newRow("hf one") << ",\"hf\":1"
                                << "hf" << 1.0;
        QTest::newRow("hf zero") << ",\"hf\":0"
                                 << "hf" << 0.0;
        QTest::newRow("hf text") << ",\"hf\":\"true\""
                                 << "hf" << 0.0;
        // Each digit of a three-digit colour is doubled, so abc becomes AABBCC, with or without
        // the #.
        QTest::newRow("short colour") << ",\"s\":\"#abc\""
                                      << "s" << double(0xAABBCC);
        QTest::newRow("short colour bare") << ",\"s\":\"abc\""
                                           << "s" << double(0xAABBCC);
        QTest::newRow("alpha pair") << ",\"s\":\"#A1B2C3FF\""
                                    << "s" << double(0xA1B2C3);
        // The last two of eight digits are dropped without being read, so even ZZ does not spoil
        // the colour.
        QTest::newRow("alpha pair unread") << ",\"s\":\"#A1B2C3ZZ\""
                                           << "s" << double(0xA1B2C3);
        QTest::newRow("bad hex") << ",\"s\":\"#GG0000\""
                                 << "s" << double(0x232333);
        // 16777216 is 0x1000000, one more than the largest 24-bit colour. It falls back to the
        // default stroke and is not masked down to black.
        QTest::newRow("number too big") << ",\"s\":16777216"
                                        << "s" << double(0x232333);
        QTest::newRow("number fraction") << ",\"s\":1.9"
                                         << "s" << 1.0;
        QTest::newRow("colour true") << ",\"s\":true"
                                     << "s" << double(0x232333);
    }

    void fieldReads()
    {
        QFETCH(QString, fields);
        QFETCH(QString, key);
        QFETCH(double, expected);
        const PgWbElement e = readOne(fields);
        QCOMPARE(e.id, QStringLiteral("a"));
        // A key that is not in this table looks up as 0, so a row for a new field also needs an
        // entry here; otherwise a row that expects 0 would pass unread.
        const QHash<QString, double> got = {{"x", e.x},
                                            {"sw", e.width},
                                            {"o", e.opacity},
                                            {"fs", e.fontSize},
                                            {"z", double(e.z)},
                                            {"hf", e.hasFill ? 1.0 : 0.0},
                                            {"s", double(e.stroke)}};
        QCOMPARE(got.value(key), expected);
    }

    // Points are stored as one flat list, x and y in turn, and compared in the same shape.
    void points_data()
    {
        QTest::addColumn<QString>("pts");
        QTest::addColumn<QList<double>>("flat");
        QTest::newRow("odd tail ignored") << "[1,2,3]" << QList<double>{1, 2};
        // Pairs are formed by position before they are checked. (1,true) is dropped whole and
        // (3,4) survives; skipping just the boolean would give (1,3) and shift all points after
        // it.
        QTest::newRow("boolean spoils its pair") << "[1,true,3,4]" << QList<double>{3, 4};
        QTest::newRow("clamped") << "[-5e9,5e9]" << QList<double>{-1e9, 1e9};
        QTest::newRow("not an array") << "{}" << QList<double>{};
    }

    void points()
    {
        QFETCH(QString, pts);
        QFETCH(QList<double>, flat);
        const PgWbElement e = readOne(QStringLiteral(",\"pts\":") + pts);
        QList<double> got;
        for (const PgWbPt &p : e.pts)
            got << p.x << p.y;
        QCOMPARE(got, flat);
    }

    // Escaped texts: a pair makes one character, half a pair alone is U+FFFD; either way the text
    // writes out and reads back the same.
    void escapedTexts_data()
    {
        QTest::addColumn<QString>("escaped");
        QTest::addColumn<QString>("text");
        // The doubled backslashes are for C++, so the JSON reader gets the escape itself. D83D and
        // DE00 together stand for U+1F600.
        QTest::newRow("pair") << "\\ud83d\\ude00" << QStringLiteral("\U0001F600");
        // U+2E00 is no low half. The lone high half becomes U+FFFD and the letter after it must
        // not be swallowed with it.
        QTest::newRow("high half, then a letter") << "\\ud83d\\u2e00" << QStringLiteral("\uFFFD\u2E00");
        QTest::newRow("high half at the end") << "x\\ud83d" << QStringLiteral("x\uFFFD");
        QTest::newRow("low half alone") << "\\ude00y" << QStringLiteral("\uFFFDy");
        // The first high half stands alone and is replaced; the second still pairs with the low
        // half behind it.
        QTest::newRow("two high halves, then a low") << "\\ud83d\\ud83d\\ude00"
                                                     << QStringLiteral("\uFFFD\U0001F600");
        // U+FEFF: both readers drop one that starts a text without escapes, as a byte order mark,
        // and keep every other, after an escape too.
        QTest::newRow("U+FEFF first") << QStringLiteral("\uFEFFx") << QStringLiteral("x");
        QTest::newRow("U+FEFF first, an escape later") << QStringLiteral("\uFEFFx\\n")
                                                       << QStringLiteral("\uFEFFx\n");
        QTest::newRow("U+FEFF after an escape") << QStringLiteral("\\\"\uFEFFx") << QStringLiteral("\"\uFEFFx");
        QTest::newRow("U+FEFF inside") << QStringLiteral("x\uFEFFy") << QStringLiteral("x\uFEFFy");
    }

    void escapedTexts()
    {
        QFETCH(QString, escaped);
        QFETCH(QString, text);
        const PgWbElement e = readOne(QStringLiteral(",\"t\":\"%1\"").arg(escaped));
        QCOMPARE(e.text, text);
        // The same through a JSON tree, as live operations are read, and in an id and a title.
        const QString board = QStringLiteral("{\"title\":\"%1\",\"els\":[{\"id\":\"%1\",\"k\":\"text\",\"t\":\"%1\"}]}")
                                  .arg(escaped);
        PgWbDoc tree;
        QVERIFY(PgWb::fromJsonValue(PgWb::parse(board), tree));
        QCOMPARE(tree.title, text);
        // value(0) gives a default element when the list is empty, so a dropped element shows as a
        // failed comparison and not as a crash.
        QCOMPARE(tree.elements.value(0).id, text);
        QCOMPARE(tree.elements.value(0).text, text);
        PgWbDoc direct;
        QVERIFY(PgWb::fromJson(board, direct));
        QCOMPARE(direct, tree);
        PgWbDoc doc;
        doc.elements.append(e);
        PgWbDoc back;
        // By now the text holds whole characters and U+FFFD, no half pairs, so writing and reading
        // it again changes nothing.
        QVERIFY(PgWb::fromJson(PgWb::toJson(doc), back));
        QCOMPARE(back, doc);
    }

    // Two kinds of trouble are told apart. A text that is not JSON, or whose els has the wrong
    // type, is refused whole; a bad element inside a good list is just left out.
    void boards_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isBoard");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty object") << "{}" << true << QStringList{};
        QTest::newRow("array") << "[]" << false << QStringList{};
        QTest::newRow("scalar") << "5" << false << QStringList{};
        QTest::newRow("malformed") << "{\"els\":[" << false << QStringList{};
        QTest::newRow("els object") << "{\"els\":{}}" << false << QStringList{};
        QTest::newRow("els string") << "{\"els\":\"x\"}" << false << QStringList{};
        // A null els counts as missing and gives an empty board, while an object or a text in its
        // place refuses the board.
        QTest::newRow("els null") << "{\"els\":null}" << true << QStringList{};
        // Only b survives: a has its kind in the wrong case, the next two have no id or an empty
        // one, c has an unknown kind, and 7 is not an object.
        QTest::newRow("bad elements dropped") << "{\"els\":[{\"id\":\"a\",\"k\":\"Rect\"},{\"k\":\"rect\"},{\"id\":"
                                                 "\"\",\"k\":\"rect\"},{\"id\":\"b\",\"k\":\"rect\"},"
                                                 "{\"id\":\"c\",\"k\":\"sparkle\"},7]}"
                                              << true << QStringList{"b"};
        QTest::newRow("garbage after the board") << "{} x" << false << QStringList{};
        QTest::newRow("trailing comma") << "{\"els\":[],}" << false << QStringList{};
        QTest::newRow("unterminated text") << "{\"title\":\"abc}" << false << QStringList{};
        QTest::newRow("bad escape") << "{\"title\":\"\\q\"}" << false << QStringList{};
        QTest::newRow("leading zero") << "{\"bg\":01}" << false << QStringList{};
        // 1e999 does not fit a double, so the text is refused. Limiting to a range, as for
        // coordinates, applies only to numbers that can be read at all.
        QTest::newRow("number too large") << "{\"bg\":1e999}" << false << QStringList{};
        // Had the first els counted, the 5 would have refused the board.
        QTest::newRow("els repeated, the last counts")
            << "{\"els\":5,\"els\":[{\"id\":\"b\",\"k\":\"rect\"}]}" << true << QStringList{"b"};
        QTest::newRow("same id: later fields at the earlier place")
            << "{\"els\":[{\"id\":\"a\",\"k\":\"rect\",\"x\":1},{\"id\":\"b\",\"k\":\"pen\"},{\"id\":\"a\",\"k\":"
               "\"text\",\"x\":2}]}"
            << true << QStringList{"a", "b"};
    }

    void boards()
    {
        QFETCH(QString, text);
        QFETCH(bool, isBoard);
        QFETCH(QStringList, ids);
        PgWbDoc doc;
        // The target is filled beforehand so that both outcomes show: a refused text must leave
        // all of it alone, an accepted one must replace the old element.
        doc.id = QStringLiteral("kept");
        doc.version = 9;
        doc.title = QStringLiteral("before");
        doc.elements.append(mk(QStringLiteral("old")));
        const PgWbDoc before = doc;
        QCOMPARE(PgWb::fromJson(text, doc), isBoard);
        if (!isBoard) {
            QCOMPARE(doc, before);
            return;
        }
        // Id and version are not read from the text, so they stay as the caller had them.
        QCOMPARE(doc.id, QStringLiteral("kept"));
        QCOMPARE(doc.version, quint64(9));
        QStringList got;
        for (const PgWbElement &e : doc.elements)
            got << e.id;
        QCOMPARE(got, ids);
        // Singles out the row with the repeated id. The later entry's kind and x win, while a
        // keeps its place before b.
        if (ids == QStringList{"a", "b"}) {
            QCOMPARE(doc.elements[0].kind, PgWbKind::text);
            QCOMPARE(doc.elements[0].x, 2.0);
        }
    }

    // The direct reader and the reading through a JSON tree agree on boards whose fields hold
    // every kind of JSON value, escapes and repeated keys included.
    void directReaderAgreesWithTheTree()
    {
        // The fixed seed makes the same 300 boards on each run, so a failure can be repeated.
        QRandomGenerator rng(4242);
        const auto anyValue = [&](int depth) -> QJsonValue {
            switch (rng.bounded(depth > 1 ? 7 : 9)) {
            case 0:
                return QJsonValue(true);
            case 1:
                return QJsonValue(false);
            case 2:
                return QJsonValue(QJsonValue::Null);
            case 3:
                // Spans two billion either way, so about half of these values go past the
                // coordinate limit and test the clamping in both readers.
                return QJsonValue(rng.generateDouble() * 4e9 - 2e9);
            case 4:
                return QJsonValue(double(qint64(rng.bounded(100000)) - 50000));
            case 5:
                return QJsonValue(QStringLiteral("#a1b2c3"));
            case 6:
                return QJsonValue(QStringLiteral("t\"e\\x\n\u00e9\u4e2d\U0001F600\u0001/"));
            case 7:
                return QJsonArray{1, true, 2.5, QStringLiteral("x"), QJsonArray{3}};
            default:
                return QJsonObject{{QStringLiteral("nested"), QJsonArray{1, 2}}};
            }
        };
        static const QStringList keys = {"id", "k", "x", "y", "w",  "h",    "pts", "s", "f", "hf",
                                         "sw", "o", "r", "t", "fs", "from", "to",  "z", "a", "extra"};
        for (int round = 0; round < 300; ++round) {
            QJsonArray els;
            for (int i = 0; i < 8; ++i) {
                QJsonObject e;
                // Six possible ids for eight elements make repeats common, and about one in ten
                // has no id here.
                if (rng.bounded(10) > 0)
                    e.insert("id", QString::number(rng.bounded(6)));
                if (rng.bounded(10) > 0)
                    e.insert("k", QString::fromLatin1(PgWbKinds::names[rng.bounded(9)]));
                // The random keys include id and k, so a good id or kind may be overwritten with a
                // value of any type.
                for (int n = 0; n < 6; ++n) {
                    const QString key = keys[rng.bounded(keys.size())];
                    // Half of the pts get a flat list with a boolean in it: (1,2) and (5,6) are
                    // whole, the pair with true is spoilt and the 7 has no partner.
                    e.insert(key, key == "pts" && rng.bounded(2) ? QJsonValue(QJsonArray{1, 2, true, 4, 5, 6, 7})
                                                                 : anyValue(1));
                }
                els.append(rng.bounded(12) ? QJsonValue(e) : anyValue(1));
            }
            QJsonObject root{{"v", 1}, {"els", els}};
            if (rng.bounded(4))
                root.insert("title", anyValue(1));
            if (rng.bounded(4))
                root.insert("bg", anyValue(1));
            // Qt writes an object's keys in sorted order, so an "a" comes first, and in the
            // compact layout directly after the brace. That is where the replacement below adds a
            // second one.
            QByteArray text =
                QJsonDocument(root).toJson(rng.bounded(2) ? QJsonDocument::Compact : QJsonDocument::Indented);
            // A repeated member: the later one counts in both.
            if (rng.bounded(3) == 0)
                text.replace("{\"a\":", "{\"a\":1,\"a\":");
            PgWbDoc direct, tree;
            const bool ok = PgWb::fromJson(text, direct);
            // Both readers have to agree on refusing as well as on accepting, and the next line
            // compares what each left in its board.
            QCOMPARE(ok, PgWb::fromJsonValue(PgWb::parse(text), tree));
            QCOMPARE(direct, tree);
        }
    }

    void hostileTextsRefusedWhole()
    {
        // Past the size limit nothing is parsed at all, however well-formed.
        QString big = QStringLiteral("{\"els\":[{\"id\":\"a\",\"k\":\"pen\",\"pts\":[");
        // Each repeat of "1,2," is four bytes, so one more than a quarter of the limit is sure to
        // pass it.
        const qsizetype pairs = PgWb::kMaxTextBytes / 4 + 1;
        big.reserve(big.size() + pairs * 4 + 8);
        for (qsizetype i = 0; i < pairs; ++i)
            big += QLatin1String("1,2,");
        big += QLatin1String("1,2]}]}");
        PgWbDoc doc;
        QVERIFY(!PgWb::fromJson(big, doc));
        QVERIFY(doc.elements.isEmpty());
        QVERIFY(!PgWbOp::decode(QStringLiteral("{\"op\":\"add\",\"el\":") + big.mid(8)));
        // Deep nesting is a parse error, not a stack overflow.
        const QString deep = QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
        QVERIFY(!PgWb::fromJson(deep, doc));
        QVERIFY(!PgWbOp::decode(deep));
    }

    // An id is the letter e and two parts of digits and small letters, then the tag cut down to
    // letters and digits. "u-12_ab" gives u12ab; "-_-" leaves nothing, and then the last dash is
    // absent too.
    void ids()
    {
        const QString a = PgWb::newId(QStringLiteral("u-12_ab"));
        const QString b = PgWb::newId(QStringLiteral("-_-"));
        QVERIFY(QRegularExpression(QStringLiteral("^e[0-9a-z]+-[0-9a-z]+-u12ab$")).match(a).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^e[0-9a-z]+-[0-9a-z]+$")).match(b).hasMatch());
        // The middle part sets apart two ids made right after each other, when the first part may
        // well be the same.
        QVERIFY(a.section(QLatin1Char('-'), 1, 1) != b.section(QLatin1Char('-'), 1, 1));
        const QString longTag = PgWb::newId(QStringLiteral("abcdefghijklmnopq"));
        // A tag is cut to 12 characters, here a to l.
        QVERIFY(longTag.endsWith(QStringLiteral("-abcdefghijkl")));
    }

    void orders()
    {
        PgWbDoc doc;
        PgWbElement hl = mk(QStringLiteral("hl"), PgWbKind::highlighter);
        hl.z = 100;
        PgWbElement r = mk(QStringLiteral("r"), PgWbKind::rect);
        r.z = 1;
        PgWbElement r2 = mk(QStringLiteral("r2"), PgWbKind::rect);
        r2.z = 1;
        doc.elements = {hl, r, r2};
        // Lowest z first. r and r2 share z 1 and keep their order in the list, and the highlighter
        // with z 100 comes last.
        QCOMPARE(PgWb::zOrder(doc), (QList<int>{1, 2, 0}));
        // For drawing, the highlighter goes below the shapes whatever its z, so that it does not
        // cover them.
        QCOMPARE(PgWb::drawOrder(doc), (QList<int>{0, 1, 2}));
    }

    void templates_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("count");
        QTest::newRow("blank") << "blank"
                               << "Blank"
                               << "Untitled whiteboard" << 0;
        QTest::newRow("kanban") << "kanban"
                                << "Kanban board"
                                << "Kanban board" << 17;
        QTest::newRow("brainstorm") << "brainstorm"
                                    << "Brainstorm"
                                    << "Brainstorm" << 15;
        QTest::newRow("lesson") << "lesson"
                                << "Lesson plan"
                                << "Lesson plan" << 24;
        QTest::newRow("flowchart") << "flowchart"
                                   << "Flowchart"
                                   << "Flowchart" << 15;
        QTest::newRow("weekly") << "weekly"
                                << "Weekly planner"
                                << "Weekly planner" << 20;
        // Keys are matched with their case. An unknown key has no name, but make() still gives a
        // usable blank board.
        QTest::newRow("capital K") << "Kanban"
                                   << ""
                                   << "Untitled whiteboard" << 0;
        QTest::newRow("empty key") << ""
                                   << ""
                                   << "Untitled whiteboard" << 0;
    }

    void templates()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(int, count);
        QCOMPARE(PgWbTemplates::name(key), name);
        const PgWbDoc doc = PgWbTemplates::make(key);
        QCOMPARE(doc.title, title);
        QCOMPARE(doc.elements.size(), count);
        QCOMPARE(doc.background, quint32(0xF2F2F2));
        for (qsizetype i = 0; i < doc.elements.size(); ++i) {
            // The elements are stacked in the order they are listed, with z from 1 up and no gaps.
            QCOMPARE(doc.elements[i].z, quint64(i + 1));
            QVERIFY(doc.elements[i].id.endsWith(QStringLiteral("-t")));
        }
    }

    void templateDetails()
    {
        const PgWbDoc kanban = PgWbTemplates::make(QStringLiteral("kanban"));
        QList<int> perColumn(3, 0);
        for (const PgWbElement &e : kanban.elements) {
            // The columns are 360 wide, so x from 720 to below 1080 is the third. A note further
            // right would index past the three counters.
            if (e.kind == PgWbKind::sticky)
                ++perColumn[int(e.x / 360)];
        }
        QCOMPARE(perColumn, (QList<int>{3, 2, 1}));

        const PgWbDoc storm = PgWbTemplates::make(QStringLiteral("brainstorm"));
        // Element 1 is the centre that all links start from. Each idea stands directly before its
        // link, which is why the link's other end is the element at i - 1.
        const QString hub = storm.elements[1].id;
        int links = 0;
        for (qsizetype i = 0; i < storm.elements.size(); ++i) {
            const PgWbElement &e = storm.elements[i];
            if (e.kind != PgWbKind::connector)
                continue;
            ++links;
            QCOMPARE(e.fromId, hub);
            QCOMPARE(e.toId, storm.elements[i - 1].id);
        }
        QCOMPARE(links, 6);
        const PgWbElement &idea2 = storm.elements[5];
        QCOMPARE(idea2.text, QStringLiteral("Idea 2"));
        // The expected positions are given to three decimals, hence a tolerance in place of an
        // exact comparison.
        QVERIFY(std::fabs(idea2.x - 868.061) < 0.001);
        const PgWbElement &link2 = storm.elements[6];
        QVERIFY(std::fabs(link2.pts[1].y - 363.683) < 0.001);

        PgWbDoc a = PgWbTemplates::make(QStringLiteral("flowchart"));
        PgWbDoc b = PgWbTemplates::make(QStringLiteral("flowchart"));
        QVERIFY(a.elements[0].id != b.elements[0].id);
        // Equal in everything but ids (and the ids links carry).
        for (PgWbDoc *d : {&a, &b}) {
            // Replaces each id with the element's position. The table must be complete before any
            // id changes, since a link may name an element anywhere in the list. An end that is
            // not attached has an empty id, which is not in the table and so stays empty.
            QHash<QString, QString> renamed;
            for (qsizetype i = 0; i < d->elements.size(); ++i)
                renamed.insert(d->elements[i].id, QString::number(i));
            for (PgWbElement &e : d->elements) {
                e.id = renamed.value(e.id);
                e.fromId = renamed.value(e.fromId);
                e.toId = renamed.value(e.toId);
            }
        }
        QCOMPARE(a, b);
        // One link runs backwards, from element 5 to the earlier element 3. Both sides are
        // position names by now.
        QCOMPARE(a.elements[13].fromId, a.elements[5].id);
        QCOMPARE(a.elements[13].toId, a.elements[3].id);
    }
};

TANDRO_TEST_MAIN_CORE(TestWbCodec)
#include "tst_wb_codec.moc"
