/*
 * Checks how annotation packets are read and written, and how the inbox holds back a flooding
 * sender. Each read row is JSON text that goes through parseAnno() and yields either a refusal or
 * a first stroke whose tool, points, colour and width are compared. The write tests compare exact
 * bytes and then parse them again, so that writer and reader stay in step. The inbox test is
 * separate and needs only sender names and payloads.
 */
#include "AnnoInbox.h"
#include "AnnoPacket.h"

#include <QTest>

using namespace tandro::annotation;

// Lets the enum be stored in a test table column. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(AnnoRefusal)

namespace {
// JSON written with single quotes, for readable tables.
QByteArray J(const char *text)
{
    // Every single quote is replaced, so the text cannot hold an apostrophe, and a value
    // containing double quotes needs its own escaping, as in writeReadsBack().
    return QByteArray(text).replace('\'', '"');
}
// The string is a temporary that ends with the statement calling parseAnno(), so whatever is
// checked afterwards must be held by the result itself.
std::string toStd(const QByteArray &b)
{
    return b.toStdString();
}
} // namespace

class TestAnnoPackets : public QObject
{
    Q_OBJECT

private slots:
    // What the sharer makes of one "anno" packet: refused, or the first stroke's kind, points,
    // colour and width.
    void read_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<AnnoRefusal>("refusal");
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("points");
        QTest::addColumn<uint>("color");
        QTest::addColumn<double>("width");

        const auto ok = AnnoRefusal::None;
        const auto bad = AnnoRefusal::BadStroke;
        // The stroke is pasted in as raw text, which lets a row pass an array or a damaged value
        // where an object belongs.
        auto add = [](const QByteArray &stroke) {
            return QByteArray(J("{'type':'anno','op':'add','stroke':")) + stroke + "}";
        };

        // The rows together give the widths by level: 0 is 2, 1 is 3, 2 is 5 and 3 is 9. Here w =
        // 2 gives 5.
        QTest::newRow("pen") << add(J("{'id':'a','kind':'pen','pts':[0.1,0.2,0.3,0.4],'color':'#00ff00','w':2}")) << ok
                             << int(InkTool::Draw) << "0.1 0.2 0.3 0.4" << 0x00FF00u << 5.0;
        // One full pair is enough, so the odd third number is dropped. The row also shows the
        // defaults: no colour gives 0xE02D3C and no w gives level 1, width 3.
        QTest::newRow("a lone last number is ignored") << add(J("{'id':'a','kind':'pen','pts':[0.1,0.2,0.3]}")) << ok
                                                       << int(InkTool::Draw) << "0.1 0.2" << 0xE02D3Cu << 3.0;
        // Level 3 is 9 wide, and 0.6 × 9 = 5.4.
        QTest::newRow("highlighter is 0.6 of its level") << add(J("{'id':'a','kind':'hl','pts':[0.5,0.5],'w':3}")) << ok
                                                         << int(InkTool::Highlight) << "0.5 0.5" << 0xE02D3Cu << 5.4;
        QTest::newRow("w 2.7 is level 2") << add(J("{'id':'a','kind':'line','x':0,'y':0,'x2':1,'y2':1,'w':2.7}")) << ok
                                          << int(InkTool::Line) << "0 0 1 1" << 0xE02D3Cu << 5.0;
        QTest::newRow("w -1 is level 0") << add(J("{'id':'a','kind':'rect','x':0.1,'y':0.1,'x2':0.2,'y2':0.2,'w':-1}"))
                                         << ok << int(InkTool::Rect) << "0.1 0.1 0.2 0.2" << 0xE02D3Cu << 2.0;
        // Neither x2 nor y2 is sent, and both read as 0 instead of causing a refusal.
        QTest::newRow("w as a string is level 1") << add(J("{'id':'a','kind':'srect','x':0.1,'y':0.1,'w':'2'}")) << ok
                                                  << int(InkTool::HiRect) << "0.1 0.1 0 0" << 0xE02D3Cu << 3.0;
        QTest::newRow("#ABC doubles") << add(J("{'id':'a','kind':'pen','pts':[0,0],'color':'#ABC'}")) << ok
                                      << int(InkTool::Draw) << "0 0" << 0xAABBCCu << 3.0;
        // A colour that is present but is no 3 or 6 digit hex value gives 0xE02828, which differs
        // from the 0xE02D3C of a missing colour; the five-digit row below ends the same way.
        QTest::newRow("a colour word") << add(J("{'id':'a','kind':'pen','pts':[0,0],'color':'red'}")) << ok
                                       << int(InkTool::Draw) << "0 0" << 0xE02828u << 3.0;
        QTest::newRow("five digits") << add(J("{'id':'a','kind':'pen','pts':[0,0],'color':'#12345'}")) << ok
                                     << int(InkTool::Draw) << "0 0" << 0xE02828u << 3.0;
        // Finite values are clamped to 0..1, so -3 becomes 0 and 1e300 becomes 1. The 1e999 row
        // further down does not fit in a double and is refused instead.
        QTest::newRow("outside the share is held at its edge")
            << add(J("{'id':'a','kind':'pen','pts':[-3,1.5,0.5,1e300]}")) << ok << int(InkTool::Draw) << "0 1 0.5 1"
            << 0xE02D3Cu << 3.0;
        QTest::newRow("text") << add(J("{'id':'a','kind':'text','x':0.5,'y':0.25,'text':'hi','w':0}")) << ok
                              << int(InkTool::Text) << "0.5 0.25" << 0xE02D3Cu << 2.0;
        // An unknown stamp name does not make the stroke bad; only its position, colour and width
        // are compared here.
        QTest::newRow("stamp") << add(J("{'id':'a','kind':'stamp','x':0.5,'y':0.5,'stamp':'nope'}")) << ok
                               << int(InkTool::Stamp) << "0.5 0.5" << 0xE02D3Cu << 3.0;
        // Without a type the topic decides, and read() passes "anno" as the topic. A clear has no
        // stroke, so tool is -1 and the remaining columns are fillers.
        QTest::newRow("the topic names a typeless packet")
            << QByteArray(J("{'op':'clear'}")) << ok << -1 << "" << 0u << 0.0;

        QTest::newRow("an overflowing coordinate")
            << add(J("{'id':'a','kind':'pen','pts':[0.1,1e999]}")) << bad << -1 << "" << 0u << 0.0;
        QTest::newRow("a point that is no number")
            << add(J("{'id':'a','kind':'pen','pts':[0.1,'x']}")) << bad << -1 << "" << 0u << 0.0;
        // A single number makes no pair, so no point is left and the stroke is refused, unlike the
        // three numbers above.
        QTest::newRow("no pair") << add(J("{'id':'a','kind':'pen','pts':[0.1]}")) << bad << -1 << "" << 0u << 0.0;
        QTest::newRow("no points") << add(J("{'id':'a','kind':'pen'}")) << bad << -1 << "" << 0u << 0.0;
        QTest::newRow("an unknown kind") << add(J("{'id':'a','kind':'blob','pts':[0,0]}")) << bad << -1 << "" << 0u
                                         << 0.0;
        QTest::newRow("empty text") << add(J("{'id':'a','kind':'text','x':0,'y':0,'text':''}")) << bad << -1 << "" << 0u
                                    << 0.0;
        QTest::newRow("a stroke that is no object") << add(J("[1,2]")) << bad << -1 << "" << 0u << 0.0;
        QTest::newRow("an unknown operation")
            << QByteArray(J("{'type':'anno','op':'explode'}")) << AnnoRefusal::UnknownOp << -1 << "" << 0u << 0.0;
        QTest::newRow("another type") << QByteArray(J("{'type':'chat','op':'add'}")) << AnnoRefusal::NotAnno << -1 << ""
                                      << 0u << 0.0;
        QTest::newRow("not JSON") << QByteArray(J("{'type':'anno','op':")) << AnnoRefusal::Malformed << -1 << "" << 0u
                                  << 0.0;
        QTest::newRow("not an object") << QByteArray(J("['anno']")) << AnnoRefusal::Malformed << -1 << "" << 0u << 0.0;
        // Replacing the second byte turns the zeros into "0,000…", and a number with leading zeros
        // is not valid JSON. The expected refusal is still Oversized, so the length must be tested
        // before the text is parsed.
        QTest::newRow("oversized") << add(J("{'id':'a','kind':'pen','pts':[") +
                                          QByteArray(70000, '0').replace(1, 1, ",") + "]}")
                                   << AnnoRefusal::Oversized << -1 << "" << 0u << 0.0;
    }
    void read()
    {
        QFETCH(QByteArray, payload);
        QFETCH(AnnoRefusal, refusal);
        QFETCH(int, tool);
        const AnnoParse parsed = parseAnno(std::string_view(payload.constData(), size_t(payload.size())), "anno");
        QCOMPARE(parsed.refusal, refusal);
        // There is no stroke to look at after a refusal or a clear, and front() on an empty list
        // would be undefined.
        if (tool < 0)
            return;
        QCOMPARE(parsed.message.strokes.size(), size_t(1));
        const InkObject &o = parsed.message.strokes.front().object;
        QCOMPARE(int(o.type), tool);
        QStringList pts;
        // QString::number writes six significant digits by default, so tiny floating-point errors
        // do not reach the comparison.
        for (const InkPoint &p : o.pts)
            pts << QString::number(p.x) << QString::number(p.y);
        QTEST(pts.join(u' '), "points");
        QTEST(uint(o.style.stroke), "color");
        QTEST(o.style.width, "width");
    }

    // A missing id and an author that is not a string do not refuse the stroke: the id stays empty
    // and the author unset.
    void strokeIdAndAuthor()
    {
        const auto parsed =
            parseAnno(toStd(J("{'type':'anno','op':'add','stroke':{'kind':'pen','pts':[0,0],'by':7}}")));
        QVERIFY(parsed);
        QVERIFY(parsed.message.strokes.front().id.empty());
        QVERIFY(!parsed.message.strokes.front().by);
    }

    void removeAndSync()
    {
        // The number among the ids is skipped and the strings around it are kept in order.
        auto removal = parseAnno(toStd(J("{'type':'anno','op':'remove','ids':['a',3,'b']}")));
        QVERIFY(removal);
        QCOMPARE(removal.message.ids, (std::vector<std::string>{"a", "b"}));
        // A sync keeps what it can: the unknown kind and the bare 5 are left out and one stroke of
        // three remains. In an add, the same unknown kind refuses the whole packet.
        auto sync = parseAnno(toStd(
            J("{'type':'anno','op':'sync','strokes':[{'id':'a','kind':'pen','pts':[0,0]},{'id':'b','kind':'?'},5]}")));
        QVERIFY(sync);
        QCOMPARE(sync.message.strokes.size(), size_t(1));
        QCOMPARE(sync.message.strokes.front().id, std::string("a"));
    }

    void coordinates_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("0") << 0.0 << "0";
        QTest::newRow("1") << 1.0 << "1";
        QTest::newRow("0.5") << 0.5 << "0.5";
        // Four decimals are written, so half of the last place rounds up to 0.0001. Trailing zeros
        // go, which is why 0.99996 is written as 1, and values outside 0..1 are clamped first.
        QTest::newRow("0.00005") << 0.00005 << "0.0001";
        QTest::newRow("0.12345") << 0.12345 << "0.1235";
        QTest::newRow("0.99996") << 0.99996 << "1";
        QTest::newRow("1.5") << 1.5 << "1";
        QTest::newRow("-2") << -2.0 << "0";
    }
    void coordinates()
    {
        QFETCH(double, value);
        QTEST(QString::fromStdString(formatCoord(value)), "written");
    }

    // What a viewer writes reads back as the same mark.
    void writeReadsBack()
    {
        ViewerMark mark;
        mark.id = "nv12x3-1";
        // The quotes and the slash make the writer escape both; the expected text below holds them
        // as \" and \/.
        mark.by = "Bea \"B\" / x";
        mark.tool = InkTool::Ellipse;
        mark.color = 0x1234AB;
        mark.level = 3;
        mark.pts = {{0.25, 0.5}, {0.75, 1.0}};
        const std::string text = writeAdd(mark);
        // Compares bytes, so the order of the keys, the lower-case colour digits and 1.0 written
        // as 1 are all fixed by this test.
        QCOMPARE(
            QByteArray::fromStdString(text),
            QByteArray(
                "{\"type\":\"anno\",\"op\":\"add\",\"stroke\":{\"id\":\"nv12x3-1\",\"by\":\"Bea \\\"B\\\" \\/ x\",") +
                J("'kind':'ellipse','color':'#1234ab','w':3,'x':0.25,'y':0.5,'x2':0.75,'y2':1}}"));
        const AnnoParse back = parseAnno(text);
        QVERIFY(back);
        QCOMPARE(back.message.strokes.front().by.value_or(""), mark.by);
        // Exact equality works because these four coordinates need at most two decimals and are
        // exact in binary; a value such as 0.12345 would come back rounded.
        QCOMPARE(back.message.strokes.front().object.pts, mark.pts);
        QCOMPARE(back.message.strokes.front().object.style.stroke, mark.color);
        QCOMPARE(QByteArray::fromStdString(writeRemove({"a", "b"})),
                 QByteArray(J("{'type':'anno','op':'remove','ids':['a','b']}")));
    }

    // A flood from one sender fills only its own share of the inbox; the others still get in,
    // and everything leaves in the order it came.
    void floodIsBounded()
    {
        AnnoInbox inbox(256);
        QVERIFY(inbox.push("bea", "first"));
        for (int i = 0; i < 100000; ++i)
            inbox.push("flood", "x");
        QVERIFY(inbox.push("host", "clear"));
        // One item from bea, 256 from flood and one from host make 258: the limit of 256 is per
        // sender, not for the whole inbox.
        QCOMPARE(inbox.size(), size_t(258));
        // The other 99,744 pushes were refused and counted, and none of them pushed out an item
        // already queued.
        QCOMPARE(inbox.dropped(), size_t(100000 - 256));
        QCOMPARE(inbox.pop()->payload, std::string("first"));
        std::string last;
        // Drains the inbox. The last sender seen has to be host, whose item was pushed after the
        // flood.
        while (auto item = inbox.pop())
            last = item->sender;
        QCOMPARE(last, std::string("host"));
        QVERIFY(inbox.empty());
        // Popping gives a sender its share back, so flood is accepted again once its items have
        // left.
        QVERIFY(inbox.push("flood", "again"));
    }
};

QTEST_APPLESS_MAIN(TestAnnoPackets)
#include "tst_anno_packets.moc"
