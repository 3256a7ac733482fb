// The encryption core's text forms: base64, UTF-8 repair, UTF-16 order and the JSON reader and
// writers, which must behave identically on every participant's client.

#include "JsonValue.h"
#include "TextCodec.h"
#include "TestEnv.h"

#include <QObject>
#include <QTest>

#include <cmath>

using namespace tandro::e2ee;

namespace {

// The length is passed explicitly, so a NUL inside the string survives. The rows with an embedded
// NUL depend on that here and in text().
QByteArray bytesOf(const std::string &s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

// Inverse of bytesOf(). Building from pointer and size keeps embedded NULs, and an empty array
// gives an empty string.
std::string text(const QByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

// U+FFFD takes three bytes in UTF-8, so fffd(2) is a six-byte string holding two replacement
// characters.
QByteArray fffd(int n)
{
    return QByteArray("\xEF\xBF\xBD").repeated(n);
}

} // namespace

// Qt Test runs each private slot as a test. A slot named x_data is not a test itself: it fills a
// table, and x then runs once per row, fetching the columns by name with QFETCH. Column names and
// types must therefore match between the two.
class TstE2eeCodec : public QObject
{
    Q_OBJECT

private slots:
    void b64Decode_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes");
        // Whitespace is dropped before the length is judged, so four spaces leave nothing to
        // decode. That is a success with zero bytes, not an error.
        QTest::newRow("four spaces are empty") << QByteArray("    ") << true << QByteArray();
        QTest::newRow("empty") << QByteArray() << true << QByteArray();
        QTest::newRow("padded") << QByteArray("QUJD") << true << QByteArray("ABC");
        QTest::newRow("two padding") << QByteArray("QQ==") << true << QByteArray("A");
        // Missing padding is accepted. "QQ" carries 12 bits: the first eight are 0x41, the letter
        // A, and the remaining four are zero.
        QTest::newRow("unpadded two") << QByteArray("QQ") << true << QByteArray("A");
        QTest::newRow("unpadded three") << QByteArray("QUI") << true << QByteArray("AB");
        // With CR and LF removed the text is "QUJDRA==", whose two groups give ABC and D.
        QTest::newRow("line break inside") << QByteArray("QUJD\r\nRA==") << true << QByteArray("ABCD");
        // One letter is left over after the group of four. It carries six bits, too few for a
        // byte, so the whole input is refused.
        QTest::newRow("five letters") << QByteArray("QUJDR") << false << QByteArray();
        QTest::newRow("padding in the middle") << QByteArray("QU=JRA==") << false << QByteArray();
        // Padding may be left out entirely, but once present it must complete the group: "QQ" and
        // "QQ==" pass, while these three characters do not.
        QTest::newRow("padding not at a multiple of four") << QByteArray("QQ=") << false << QByteArray();
        QTest::newRow("three padding") << QByteArray("Q===") << false << QByteArray();
        // The standard alphabet uses + and / for values 62 and 63. Their URL-safe replacements are
        // not accepted as alternatives.
        QTest::newRow("url alphabet") << QByteArray("-_8=") << false << QByteArray();
        // If the vertical tab were skipped like CR and LF, the rest would be the valid "QQ==", so
        // this row fixes the limit of the whitespace set.
        QTest::newRow("vertical tab is not whitespace") << QByteArray("QQ\v==") << false << QByteArray();
    }

    void b64Decode()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);
        // The qualified name is required: inside the class, the slot of the same name hides the
        // namespace function. The other slots named after the function they test do the same.
        const auto out = tandro::e2ee::b64Decode(text(input));
        // A failed QCOMPARE returns from the slot, so the optional is dereferenced below only when
        // it holds a value.
        QCOMPARE(out.has_value(), ok);
        if (ok)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(out->data()), qsizetype(out->size())), bytes);
    }

    void b64RoundTrip()
    {
        Bytes data;
        // The bytes grow by one per pass and are checked before the push, so lengths 0 to 69 are
        // covered, including the empty input and all three remainders modulo 3.
        for (int len = 0; len < 70; ++len) {
            const std::string encoded = b64Encode(data);
            // Qt's default encoder serves as the independent reference: standard alphabet, padding
            // kept, no line breaks.
            QCOMPARE(encoded, QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()))
                                  .toBase64()
                                  .toStdString());
            QCOMPARE(tandro::e2ee::b64Decode(encoded), std::optional<Bytes>(data));
            // The cast wraps modulo 256, which varies the bytes: length 7 gives 270 and so stores
            // 14.
            data.push_back(uint8_t(len * 37 + 11));
        }
    }

    void sanitizeUtf8_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("ascii") << QByteArray("hello") << QByteArray("hello");
        QTest::newRow("valid multibyte") << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")
                                         << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
        // C0 can never start a valid sequence, so it is replaced alone. The 80 that follows is
        // then a stray continuation byte with its own replacement.
        QTest::newRow("overlong C0 80") << QByteArray("\xC0\x80") << fffd(2);
        // After E0 the second byte must lie in A0 to BF. 80 does not, so the sequence ends at once
        // and each of the three bytes is replaced separately.
        QTest::newRow("overlong E0 80 80") << QByteArray("\xE0\x80\x80") << fffd(3);
        // After ED the second byte may go up to 9F, because A0 and above would encode surrogates.
        // Again no two bytes belong together.
        QTest::newRow("surrogate ED A0 80") << QByteArray("\xED\xA0\x80") << fffd(3);
        // After F4 the second byte may go up to 8F, so 90 breaks the sequence and four
        // replacements result.
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << fffd(4);
        // E2 82 is a correct beginning of a three-byte character. Such a cut-off beginning becomes
        // one replacement as a whole, not one per byte, and clients must agree on this count to
        // get identical text.
        QTest::newRow("cut at the end") << QByteArray("\xE2\x82") << fffd(1);
        // The literal is split because a hex escape takes every hex digit after it, and "a" would
        // otherwise be read as part of \x82. The letter itself must survive the repair.
        QTest::newRow("cut before ascii") << QByteArray("\xE2\x82"
                                                        "a")
                                          << fffd(1) + "a";
        QTest::newRow("lone continuation") << QByteArray("a\x80"
                                                         "b")
                                           << "a" + fffd(1) + "b";
        QTest::newRow("F5 lead") << QByteArray("\xF5\x80") << fffd(2);
        // A byte-order mark is removed at the very start of the text; the next row shows the same
        // three bytes kept further in.
        QTest::newRow("leading byte-order mark") << QByteArray("\xEF\xBB\xBFx") << QByteArray("x");
        QTest::newRow("inner byte-order mark kept") << QByteArray("x\xEF\xBB\xBF") << QByteArray("x\xEF\xBB\xBF");
        // The explicit size 3 is needed since the constructor taking just a pointer stops at the
        // first NUL.
        QTest::newRow("nul kept") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3);
    }

    void sanitizeUtf8()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QCOMPARE(bytesOf(tandro::e2ee::sanitizeUtf8(text(input))), output);
    }

    void utf16Length_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("units");
        QTest::newRow("ascii") << QByteArray("abc") << 3;
        QTest::newRow("two-byte") << QByteArray("\xC3\xA9") << 1;
        QTest::newRow("three-byte") << QByteArray("\xE2\x82\xAC") << 1;
        // U+1F600 lies above U+FFFF and needs the surrogate pair D83D DE00, hence two units from
        // four bytes. In the next row the letters on both sides bring it to 1 + 2 + 1 = 4.
        QTest::newRow("emoji") << QByteArray("\xF0\x9F\x98\x80") << 2;
        QTest::newRow("mixed") << QByteArray("a\xF0\x9F\x98\x80"
                                             "b")
                               << 4;
    }

    void utf16Length()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, units);
        QCOMPARE(tandro::e2ee::utf16Length(text(input)), size_t(units));
    }

    void jsLess_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("less");
        QTest::newRow("plain") << QByteArray("alice") << QByteArray("bob") << true;
        QTest::newRow("reverse") << QByteArray("bob") << QByteArray("alice") << false;
        // The order is strict: equal strings are not less than each other, as a sorting comparator
        // requires.
        QTest::newRow("equal") << QByteArray("bob") << QByteArray("bob") << false;
        QTest::newRow("prefix") << QByteArray("bo") << QByteArray("bob") << true;
        // Z is 5A and a is 61, so the units are compared as numbers without case folding.
        QTest::newRow("upper before lower") << QByteArray("Zed") << QByteArray("abe") << true;
        // The high surrogate (D83D) is below U+FFFD though the code point is larger.
        QTest::newRow("supplementary before FFFD")
            << QByteArray("\xF0\x9F\x98\x80") << QByteArray("\xEF\xBF\xBD") << true;
        // Comparing the UTF-8 bytes would say the opposite here, since EF is below F0. This pair
        // of rows tells UTF-16 order from byte order.
        QTest::newRow("FFFD after supplementary")
            << QByteArray("\xEF\xBF\xBD") << QByteArray("\xF0\x9F\x98\x80") << false;
        QTest::newRow("e-acute after z") << QByteArray("z") << QByteArray("\xC3\xA9") << true;
    }

    void jsLess()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, less);
        QCOMPARE(tandro::e2ee::jsLess(text(a), text(b)), less);
    }

    void jsonParseAcceptance_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("ok");
        // Both sides of the nesting limit are tested, so moving it by one in either direction
        // fails a row.
        QTest::newRow("513 nested arrays") << QByteArray(513, '[') + QByteArray(513, ']') << true;
        QTest::newRow("514 nested arrays") << QByteArray(514, '[') + QByteArray(514, ']') << false;
        QTest::newRow("leading zero") << QByteArray("01") << false;
        QTest::newRow("ends in a point") << QByteArray("1.") << false;
        QTest::newRow("lone minus") << QByteArray("-") << false;
        QTest::newRow("starts with a point") << QByteArray(".5") << false;
        QTest::newRow("leading plus") << QByteArray("+1") << false;
        QTest::newRow("NaN") << QByteArray("NaN") << false;
        QTest::newRow("Infinity") << QByteArray("Infinity") << false;
        QTest::newRow("exponent without digits") << QByteArray("1e") << false;
        // C++ turns \t into a real tab byte here. JSON requires control characters inside strings
        // to be escaped.
        QTest::newRow("raw tab in a string") << QByteArray("\"a\tb\"") << false;
        QTest::newRow("unknown escape") << QByteArray("\"\\x\"") << false;
        QTest::newRow("short unicode escape") << QByteArray("\"\\u12\"") << false;
        QTest::newRow("unterminated string") << QByteArray("\"abc") << false;
        QTest::newRow("trailing comma in array") << QByteArray("[1,]") << false;
        QTest::newRow("trailing comma in object") << QByteArray("{\"a\":1,}") << false;
        // One value must use up the whole text. Whitespace may follow it, as a later row shows,
        // but nothing else.
        QTest::newRow("two values") << QByteArray("1 2") << false;
        QTest::newRow("trailing garbage") << QByteArray("{}x") << false;
        QTest::newRow("literal prefix") << QByteArray("tru") << false;
        QTest::newRow("name not a string") << QByteArray("{a:1}") << false;
        QTest::newRow("whitespace around") << QByteArray(" \t\r\n{ \"a\" : [ 1 , true , null ] }\n") << true;
        QTest::newRow("empty containers") << QByteArray("[{},[]]") << true;
        QTest::newRow("form feed is not whitespace") << QByteArray("\f1") << false;
        QTest::newRow("empty text") << QByteArray() << false;
    }

    void jsonParseAcceptance()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, ok);
        QCOMPARE(jsonParse(text(input)).has_value(), ok);
    }

    void jsonNumbers_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<double>("value");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("integer") << QByteArray("42") << 42.0;
        QTest::newRow("fraction and exponent") << QByteArray("-1.5E+2") << -150.0;
        // A number too large for a double becomes infinity instead of failing the parse, as in
        // JavaScript.
        QTest::newRow("huge") << QByteArray("1e400") << inf;
        QTest::newRow("huge negative") << QByteArray("-1e400") << -inf;
        QTest::newRow("tiny") << QByteArray("1e-400") << 0.0;
        // The value is 1e-401, far below the smallest positive double, so it becomes zero.
        QTest::newRow("long zero fraction") << QByteArray("0." + QByteArray(400, '0') + "1") << 0.0;
        QTest::newRow("long integer") << QByteArray("1" + QByteArray(400, '0')) << inf;
        // QCOMPARE on doubles tolerates about one part in 10^12. Rounding to 1e9 would be off by
        // one part in 10^10 and is still caught.
        QTest::newRow("nearly 1e9") << QByteArray("999999999.9") << 999999999.9;
        // Digits and exponent count together: 1e400 times 1e-10 is 1e390, still out of range. The
        // mirrored row below comes to 1e-391, still zero.
        QTest::newRow("long integer under a negative exponent") << QByteArray("1" + QByteArray(400, '0') + "e-10") << inf;
        QTest::newRow("long zero fraction under a positive exponent")
            << QByteArray("0." + QByteArray(400, '0') + "1e10") << 0.0;
        // This exponent does not fit in a 64-bit integer, yet the result must keep its sign and
        // overflow in the right direction. The next row shows that a zero mantissa stays zero
        // whatever the exponent.
        QTest::newRow("exponent past any range") << QByteArray("-1e99999999999999999999") << -inf;
        QTest::newRow("zero under a huge exponent") << QByteArray("0e99999999999999999999") << 0.0;
    }

    void jsonNumbers()
    {
        QFETCH(QByteArray, input);
        QFETCH(double, value);
        const auto v = jsonParse(text(input));
        QVERIFY(v && v->isNumber());
        QCOMPARE(v->num, value);
    }

    void jsonStrings_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("simple escapes") << QByteArray("\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"")
                                        << QByteArray("\"\\/\b\f\n\r\t");
        // Raw literals pass the backslashes through to the JSON parser untouched.
        QTest::newRow("unicode escape either case")
            << QByteArray(R"("\u00e9\u00C9")") << QByteArray("\xC3\xA9\xC3\x89");
        // The pair combines as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as one four-byte
        // character rather than two halves.
        QTest::newRow("surrogate pair") << QByteArray(R"("\ud83d\ude00")") << QByteArray("\xF0\x9F\x98\x80");
        // A surrogate without its partner cannot be written in UTF-8, so it is replaced; the text
        // as a whole is still accepted.
        QTest::newRow("lone low surrogate") << QByteArray(R"("\udc00")") << fffd(1);
        QTest::newRow("high surrogate then text") << QByteArray(R"("\ud83dx")") << fffd(1) + "x";
        // The escape after an unpaired high surrogate must be decoded in its own right, not
        // swallowed with it.
        QTest::newRow("high surrogate then other escape") << QByteArray(R"("\ud83d\u0041")") << fffd(1) + "A";
        // The first high surrogate is replaced, while the second still finds its low half and
        // forms the emoji.
        QTest::newRow("two high surrogates") << QByteArray(R"("\ud83d\ud83d\ude00")") << fffd(1) + "\xF0\x9F\x98\x80";
        QTest::newRow("escaped nul") << QByteArray(R"("a\u0000b")") << QByteArray("a\0b", 3);
        QTest::newRow("raw utf-8 kept") << QByteArray("\"\xE2\x82\xAC\"") << QByteArray("\xE2\x82\xAC");
    }

    void jsonStrings()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, value);
        const auto v = jsonParse(text(input));
        QVERIFY(v && v->isString());
        QCOMPARE(bytesOf(v->str), value);
    }

    void jsonKeepsBooleansApartAndDuplicates()
    {
        const auto v = jsonParse(R"({"a":true,"b":1,"a":"second"})");
        QVERIFY(v && v->isObject());
        // Repeated names all stay in obj, in the order read, while get() answers with the last
        // one. For "a" that is the string and not the earlier true.
        QCOMPARE(v->obj.size(), size_t(3));
        QVERIFY(v->get("a")->isString());
        QCOMPARE(v->get("a")->str, std::string("second"));
        QCOMPARE(v->obj[0].value.kind, JsonValue::Kind::Boolean);
        QVERIFY(v->get("b")->isNumber());
        QVERIFY(v->get("missing") == nullptr);
        // Looking up a name in a number gives null, so a value's kind need not be checked before
        // get().
        QVERIFY(v->get("b")->get("x") == nullptr);
    }

    void jsonAppendString_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("named escapes") << QByteArray("\b\t\n\f\r") << QByteArray(R"("\b\t\n\f\r")");
        QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("other controls lower-case hex") << QByteArray("\x01\x1f", 2) << QByteArray(R"("\u0001\u001f")");
        QTest::newRow("nul") << QByteArray("\0", 1) << QByteArray(R"("\u0000")");
        QTest::newRow("slash and utf-8 unchanged") << QByteArray("/\xC3\xA9\x7f") << QByteArray("\"/\xC3\xA9\x7f\"");
    }

    void jsonAppendString()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        // The leading x shows that the function appends and leaves existing content alone.
        std::string out = "x";
        tandro::e2ee::jsonAppendString(out, text(input));
        QCOMPARE(bytesOf(out), "x" + output);
        // What is written reads back as the same text.
        const auto back = jsonParse(out.substr(1));
        QVERIFY(back && back->isString());
        QCOMPARE(bytesOf(back->str), input);
    }

    void jsonAppendInt()
    {
        std::string out;
        // The magnitude of the minimum, 9223372036854775808, does not fit in int64_t, so a writer
        // that first negated the value would overflow.
        tandro::e2ee::jsonAppendInt(out, std::numeric_limits<int64_t>::min());
        out += ',';
        tandro::e2ee::jsonAppendInt(out, 0);
        QCOMPARE(out, std::string("-9223372036854775808,0"));
    }

    void hexLower()
    {
        // Each byte must give two digits, so 0x00 becomes "00" and not "0".
        const uint8_t bytes[] = {0x00, 0x9f, 0xAB, 0xff};
        QCOMPARE(tandro::e2ee::hexLower(bytes, sizeof bytes), std::string("009fabff"));
    }
};

TANDRO_TEST_MAIN_CORE(TstE2eeCodec)
#include "tst_e2ee_codec.moc"
