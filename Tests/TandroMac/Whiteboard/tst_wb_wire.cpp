#include "TestEnv.h"

#include "PgWb.h"
#include "PgWbOp.h"
#include "WbSamples.h"
#include "PgWbWire.h"

#include <QJsonObject>
#include <QTest>

Q_DECLARE_METATYPE(PgWbWire::Message)

using namespace PgWbWire;

// The live board's messages: what one seat writes the other reads back, and what no seat
// would write is refused without harm.
class TestWbWire : public QObject
{
    Q_OBJECT

    static PgWbDoc board()
    {
        PgWbDoc doc{QStringLiteral("b1"), QStringLiteral("Class \"7\""), {}, 0xF2F2F2, 3};
        PgWbElement e;
        e.id = QStringLiteral("e1");
        e.kind = PgWbKind::pen;
        e.pts = {{1, 2}, {3.5, 4}};
        doc.elements = {e};
        return doc;
    }

    // A field of each kind that a faulty writer or reader would lose.
    static QString fields(const Message &m)
    {
        const auto num = [](const Numbered &n) {
            return n.run + QLatin1Char('#') + QString::number(n.seq);
        };
        const auto yes = [](bool b) {
            return b ? QStringLiteral("edit") : QStringLiteral("view");
        };
        return std::visit(
            [&](const auto &x) -> QString {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, Open>)
                    return QStringList{QStringLiteral("open"), x.id,       x.title, x.host, x.name, yes(x.edit),
                                       PgWb::toJson(x.doc),    num(x.sent)}
                        .join(QLatin1Char('|'));
                else if constexpr (std::is_same_v<T, Ask>)
                    return QStringLiteral("ask|") + x.id;
                else if constexpr (std::is_same_v<T, Op>)
                    return QStringList{QStringLiteral("op"), x.id,
                                       x.op ? PgWbOp::encode(*x.op) : QStringLiteral("unknown"), num(x.sent)}
                        .join(QLatin1Char('|'));
                else if constexpr (std::is_same_v<T, Perm>)
                    return QStringList{QStringLiteral("perm"), x.id, yes(x.edit)}.join(QLatin1Char('|'));
                else if constexpr (std::is_same_v<T, Beat>)
                    return QStringList{QStringLiteral("hb"), x.id, yes(x.edit), num(x.sent)}.join(QLatin1Char('|'));
                else if constexpr (std::is_same_v<T, Close>)
                    return QStringLiteral("close|") + x.id;
                else
                    return QStringList{QStringLiteral("part"), x.id, QString::number(x.seq), QString::number(x.of),
                                       QString::number(x.n),   x.d}
                        .join(QLatin1Char('|'));
            },
            m);
    }

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<Message>("message");
        QTest::newRow("open") << Message(Open{QStringLiteral("b1"),
                                              QStringLiteral("Maths"),
                                              QStringLiteral("u1"),
                                              QStringLiteral("Ada \u00e9"),
                                              false,
                                              board(),
                                              {QStringLiteral("r9"), 41}});
        QTest::newRow("open with no operations yet")
            << Message(Open{QStringLiteral("b1"), {}, {}, {}, true, PgWbDoc{}, {QStringLiteral("r"), -1}});
        QTest::newRow("ask anyone") << Message(Ask{});
        QTest::newRow("ask a board") << Message(Ask{QStringLiteral("b\"2")});
        QTest::newRow("op") << Message(Op{QStringLiteral("b1"),
                                          PgWbOp::Delete{{QStringLiteral("a"), QStringLiteral("b")}},
                                          {QStringLiteral("r1"), 7}});
        QTest::newRow("perm off") << Message(Perm{QStringLiteral("b1"), false});
        QTest::newRow("perm on") << Message(Perm{QStringLiteral("b1"), true});
        QTest::newRow("heartbeat") << Message(Beat{QStringLiteral("b1"), false, {QStringLiteral("r1"), 3}});
        QTest::newRow("close") << Message(Close{QStringLiteral("b1")});
        QTest::newRow("part with quotes and non-ASCII")
            << Message(Part{QStringLiteral("b1"), 12, 3, 2, QStringLiteral("{\"k\":\"\u00fc\\n\"")});
    }
    void roundTrip()
    {
        QFETCH(Message, message);
        const QString text = encode(message);
        bool isBoard = false;
        const auto back = decode(text, &isBoard);
        QVERIFY2(back, qPrintable(text));
        QVERIFY(isBoard);
        QCOMPARE(back->index(), message.index());
        QCOMPARE(fields(*back), fields(message));
    }

    // The bytes of each kind as seats of earlier builds wrote them, and read them back.
    void bytes_data()
    {
        QTest::addColumn<Message>("message");
        QTest::addColumn<QString>("json");
        PgWbDoc doc;
        doc.id = QStringLiteral("b1");
        doc.title = QStringLiteral("Maths");
        const PgWbElement pen = WbSamples::pen();
        const PgWbElement rect = WbSamples::rect();
        doc.elements = {pen, rect};
        QTest::newRow("open")
            << Message(Open{QStringLiteral("b1"),
                            QStringLiteral("Maths \"A\""),
                            QStringLiteral("u1"),
                            QStringLiteral("Ada \u00e9"),
                            false,
                            doc,
                            {QStringLiteral("r9"), 41}})
            << QString::fromUtf8("{\"t\":\"wb\",\"k\":\"open\",\"id\":\"b1\",\"title\":\"Maths "
                                 "\\\"A\\\"\",\"host\":\"u1\",\"name\":\"Ada "
                                 "é\",\"edit\":false,\"doc\":{\"v\":1,\"title\":\"Maths\",\"bg\":\"#F2F2F2\",\"els\":[{"
                                 "\"id\":\"p1\",\"k\":\"pen\",\"pts\":[1,2,3.5,-4],\"s\":\"#FF0000\",\"sw\":3,\"z\":7,"
                                 "\"a\":\"u1\"},{\"id\":\"r\\\"1\",\"k\":\"rect\",\"x\":10,\"y\":20.25,\"w\":30,\"h\":"
                                 "40,\"f\":\"#00FF00\",\"hf\":true,\"o\":0.5,\"r\":4}]},\"run\":\"r9\",\"seq\":41}");
        QTest::newRow("ask anyone") << Message(Ask{}) << QStringLiteral("{\"t\":\"wb\",\"k\":\"sync?\",\"id\":\"\"}");
        QTest::newRow("ask a board") << Message(Ask{QStringLiteral("b1")})
                                     << QStringLiteral("{\"t\":\"wb\",\"k\":\"sync?\",\"id\":\"b1\"}");
        QTest::newRow("op") << Message(Op{QStringLiteral("b1"), PgWbOp::Add{{pen}}, {QStringLiteral("r1"), 7}})
                            << QStringLiteral("{\"t\":\"wb\",\"k\":\"op\",\"id\":\"b1\",\"op\":{\"op\":\"add\",\"el\":{"
                                              "\"id\":\"p1\",\"k\":\"pen\",\"pts\":[1,2,3.5,-4],\"s\":\"#FF0000\","
                                              "\"sw\":3,\"z\":7,\"a\":\"u1\"}},\"run\":\"r1\",\"seq\":7}");
        QTest::newRow("perm") << Message(Perm{QStringLiteral("b1"), false})
                              << QStringLiteral("{\"t\":\"wb\",\"k\":\"perm\",\"id\":\"b1\",\"edit\":false}");
        QTest::newRow("heartbeat")
            << Message(Beat{QStringLiteral("b1"), true, {QStringLiteral("r1"), 3}})
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"hb\",\"id\":\"b1\",\"edit\":true,\"run\":\"r1\",\"seq\":3}");
        QTest::newRow("close") << Message(Close{QStringLiteral("b1")})
                               << QStringLiteral("{\"t\":\"wb\",\"k\":\"close\",\"id\":\"b1\"}");
        QTest::newRow("part") << Message(Part{QStringLiteral("b1"), 12, 3, 2, QStringLiteral("{\"k\":\"\u00fc\\n\"")})
                              << QString::fromUtf8("{\"t\":\"wb\",\"k\":\"part\",\"id\":\"b1\",\"seq\":12,\"of\":3,"
                                                   "\"n\":2,\"d\":\"{\\\"k\\\":\\\"ü\\\\n\\\"\"}");
    }
    void bytes()
    {
        QFETCH(Message, message);
        QFETCH(QString, json);
        QCOMPARE(encode(message), json);
        const auto back = decode(json);
        QVERIFY(back);
        QCOMPARE(encode(*back), json);
    }

    // What older seats send, written by hand, reads as before; a field of the wrong type reads
    // as if it were missing, never as a value.
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::newRow("op with no numbers")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"op\",\"id\":\"b\",\"op\":{\"op\":\"clear\"}}")
            << QStringLiteral("op|b|{\"op\":\"clear\"}|#0");
        QTest::newRow("op of a kind this build does not know")
            << QStringLiteral(
                   "{\"t\":\"wb\",\"k\":\"op\",\"id\":\"b\",\"op\":{\"op\":\"paint\"},\"run\":\"r\",\"seq\":5}")
            << QStringLiteral("op|b|unknown|r#5");
        QTest::newRow("op with its keys in another order")
            << QStringLiteral("{\"t\":\"wb\",\"op\":{\"ids\":[\"x\"],\"op\":\"del\"},\"k\":\"op\",\"id\":\"b\"}")
            << QStringLiteral("op|b|{\"op\":\"del\",\"ids\":[\"x\"]}|#0");
        QTest::newRow("perm with no edit")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"perm\",\"id\":\"b\"}") << QStringLiteral("perm|b|edit");
        QTest::newRow("sync with no id") << QStringLiteral("{\"t\":\"wb\",\"k\":\"sync?\"}") << QStringLiteral("ask|");
        QTest::newRow("fractional numbers")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"hb\",\"id\":\"b\",\"run\":\"r\",\"seq\":4.9}")
            << QStringLiteral("hb|b|edit|r#4");
        QTest::newRow("id as number") << QStringLiteral("{\"t\":\"wb\",\"k\":\"close\",\"id\":5}")
                                      << QStringLiteral("close|");
        QTest::newRow("run as object") << QStringLiteral(
                                              "{\"t\":\"wb\",\"k\":\"hb\",\"id\":\"b\",\"run\":{},\"seq\":2}")
                                       << QStringLiteral("hb|b|edit|#2");
        QTest::newRow("seq out of range")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"hb\",\"id\":\"b\",\"run\":\"r\",\"seq\":1e300}")
            << QStringLiteral("hb|b|edit|r#-1");
        QTest::newRow("edit as text") << QStringLiteral("{\"t\":\"wb\",\"k\":\"perm\",\"id\":\"b\",\"edit\":\"no\"}")
                                      << QStringLiteral("perm|b|edit");
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        const auto m = decode(text);
        QVERIFY(m);
        QCOMPARE(fields(*m), read);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isBoard");
        const QString open = encode(Open{QStringLiteral("b1"), {}, {}, {}, true, board(), {}});
        QTest::newRow("not JSON") << QStringLiteral("\"wb\" hello") << false;
        QTest::newRow("another feature's data") << QStringLiteral("{\"t\":\"chat\",\"wb\":\"wb\"}") << false;
        QTest::newRow("an array") << QStringLiteral("[\"wb\"]") << false;
        QTest::newRow("truncated open") << open.left(open.size() / 2) << false;
        QTest::newRow("truncated by one") << open.chopped(1) << false;
        QTest::newRow("unknown kind") << QStringLiteral("{\"t\":\"wb\",\"k\":\"later\",\"id\":\"b\"}") << true;
        QTest::newRow("open with no id") << QStringLiteral("{\"t\":\"wb\",\"k\":\"open\",\"doc\":{\"v\":1,\"els\":[]}}")
                                         << true;
        QTest::newRow("open with doc as text")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"open\",\"id\":\"b\",\"doc\":\"{}\"}") << true;
        QTest::newRow("open with doc as array")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"open\",\"id\":\"b\",\"doc\":[]}") << true;
        QTest::newRow("op as text")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"op\",\"id\":\"b\",\"op\":\"{\\\"op\\\":\\\"clear\\\"}\"}") << true;
        QTest::newRow("op missing") << QStringLiteral("{\"t\":\"wb\",\"k\":\"op\",\"id\":\"b\"}") << true;
        QTest::newRow("part of a huge count")
            << QStringLiteral(
                   "{\"t\":\"wb\",\"k\":\"part\",\"id\":\"b\",\"seq\":1,\"of\":1000000000,\"n\":0,\"d\":\"x\"}")
            << true;
        QTest::newRow("part past the most parts")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"part\",\"id\":\"b\",\"seq\":1,\"of\":401,\"n\":0,\"d\":\"x\"}")
            << true;
        QTest::newRow("part of an endless count")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"part\",\"id\":\"b\",\"seq\":1,\"of\":1e300,\"n\":0,\"d\":\"x\"}")
            << true;
        QTest::newRow("part past its end")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"part\",\"id\":\"b\",\"seq\":1,\"of\":2,\"n\":2,\"d\":\"x\"}")
            << true;
        QTest::newRow("part before its start")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"part\",\"id\":\"b\",\"seq\":1,\"of\":2,\"n\":-1,\"d\":\"x\"}")
            << true;
        QTest::newRow("part with count as text")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"part\",\"id\":\"b\",\"seq\":1,\"of\":\"2\",\"n\":0,\"d\":\"x\"}")
            << true;
        QTest::newRow("part with data as number")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"part\",\"id\":\"b\",\"seq\":1,\"of\":2,\"n\":0,\"d\":7}") << true;
        QTest::newRow("part with no data")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"part\",\"id\":\"b\",\"seq\":1,\"of\":2,\"n\":0}") << true;
        QTest::newRow("past the size limit")
            << QStringLiteral("{\"t\":\"wb\",\"k\":\"close\",\"id\":\"") +
                   QString(PgWb::kMaxTextBytes, QLatin1Char('x')) + QStringLiteral("\"}")
            << false;
    }
    void refused()
    {
        QFETCH(QString, text);
        QFETCH(bool, isBoard);
        bool board = !isBoard;
        QVERIFY(!decode(text, &board));
        QCOMPARE(board, isBoard);
    }
};

TANDRO_TEST_MAIN_CORE(TestWbWire)
#include "tst_wb_wire.moc"
