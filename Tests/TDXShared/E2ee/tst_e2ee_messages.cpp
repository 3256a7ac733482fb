// The protocol's wire forms: what a peer's message must look like to be read, how messages are
// written, and the orders every participant must apply the same way.

#include "Messages.h"
#include "TestEnv.h"

#include <QObject>
#include <QStringList>
#include <QTest>

#include <algorithm>

using namespace tandro::e2ee;

// Test tables store their cells as meta-type values, so std::string has to be declared before the
// first column uses it, and at global scope as the macro demands.
Q_DECLARE_METATYPE(std::string)

namespace {

std::optional<Msg> parse(const std::string &json)
{
    return parseE2eeMsg(reinterpret_cast<const uint8_t *>(json.data()), json.size());
}

// The tables use 0 for a message that is no envelope, 1 for one that names the envelope type but
// cannot be used, and 2 for a readable one. The output is copied whatever the kind, so callers
// should look at it only for a readable envelope.
int envelopeKind(const std::string &json, EnvMsg *out = nullptr)
{
    EnvMsg env;
    const int kind = readEnvelope(reinterpret_cast<const uint8_t *>(json.data()), json.size(), env);
    if (out)
        *out = env;
    return kind;
}

// At 88 characters this is longer than the 80 units allowed for a kid, so the round trip also
// shows that pub is not held to that limit.
const std::string kPub = std::string(87, 'A') + "=";
// JSON written with single quotes, which read more easily in tables than escaped double quotes.
std::string j(std::string text)
{
    // Every single quote is replaced, so a value containing an apostrophe cannot be written this
    // way. Text appended after the call is not converted, which is why the rows below close such
    // strings with an escaped double quote.
    std::replace(text.begin(), text.end(), '\'', '"');
    return text;
}

std::string obj(const std::string &members)
{
    return "{" + members + "}";
}

// The trailing comma means that at least one member has to follow.
const std::string kHead = j("'type':'e2ee','v':1,");

std::string hello(const std::string &members)
{
    return obj(kHead + j("'t':'hello',") + members);
}

std::string key(const std::string &members)
{
    return obj(kHead + j("'t':'key',") + members);
}

// Names cross between the two list types as UTF-8 in both directions, so non-ASCII text survives
// the comparison.
std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> out;
    for (const auto &s : list)
        out.push_back(s.toStdString());
    return out;
}

QStringList toQt(const std::vector<std::string> &list)
{
    QStringList out;
    for (const auto &s : list)
        out << QString::fromStdString(s);
    return out;
}

} // namespace

// These tests call the message functions directly, with no session or bus, and share no state.
// Each slot ending in _data fills the table for the slot it is named after.
class TstE2eeMessages : public QObject
{
    Q_OBJECT

private slots:
    // Whether a message is read at all.
    void acceptance_data()
    {
        QTest::addColumn<std::string>("json");
        QTest::addColumn<bool>("ok");
        const std::string okHello = j("'cap':1,'pub':'P','kid':'1.ab','ko':'alice','enc':0");
        QTest::newRow("hello") << hello(okHello) << true;
        // For a hello, pub, kid and ko may be empty, but the next row shows that an absent pub is
        // refused.
        QTest::newRow("hello with empty strings") << hello(j("'pub':'','kid':'','ko':''")) << true;
        QTest::newRow("hello without pub") << hello(j("'kid':'','ko':''")) << false;
        // The limit of 80 is inclusive. It counts UTF-16 units, not bytes, so that a byte count
        // does not refuse names written in other scripts.
        QTest::newRow("kid of 80 units") << hello(j("'pub':'','ko':'','kid':'") + std::string(80, 'k') + "\"") << true;
        QTest::newRow("kid of 81 units") << hello(j("'pub':'','ko':'','kid':'") + std::string(81, 'k') + "\"") << false;
        // 40 emoji are 160 bytes but 80 UTF-16 units.
        std::string emoji;
        for (int i = 0; i < 40; ++i)
            emoji += "\xF0\x9F\x98\x80";
        QTest::newRow("kid of 40 emoji") << hello(j("'pub':'','ko':'','kid':'") + emoji + "\"") << true;
        QTest::newRow("ko of 201 units") << hello(j("'pub':'','kid':'','ko':'") + std::string(201, 'o') + "\"")
                                         << false;
        QTest::newRow("pub not a string") << hello(j("'pub':1,'kid':'','ko':''")) << false;
        QTest::newRow("v as a string") << j("{'type':'e2ee','v':'1','t':'hello','pub':'','kid':'','ko':''}") << false;
        // The version is compared as a number, so 1.0 equals 1, while the text '1' in the row
        // above does not.
        QTest::newRow("v of 1.0") << j("{'type':'e2ee','v':1.0,'t':'hello','pub':'','kid':'','ko':''}") << true;
        QTest::newRow("v of 2") << j("{'type':'e2ee','v':2,'t':'hello','pub':'','kid':'','ko':''}") << false;
        QTest::newRow("wrong type") << j("{'type':'e2ee_env','v':1,'t':'hello','pub':'','kid':'','ko':''}") << false;
        QTest::newRow("unknown kind") << obj(kHead + j("'t':'bye'")) << false;
        QTest::newRow("kind not a string") << obj(kHead + j("'t':1")) << false;
        QTest::newRow("array") << j("[{'type':'e2ee'}]") << false;
        // Forty characters end right after the cap value: 1 for the brace, 14 for type, 6 for v,
        // 12 for t and 7 for cap. No token is broken, yet the object is never closed.
        QTest::newRow("truncated") << hello(okHello).substr(0, 40) << false;
        QTest::newRow("need") << obj(kHead + j("'t':'need','pub':'P','have':'','try':0")) << true;
        // Unlike a hello, a need must carry a non-empty pub, while its have may be empty. The try
        // member has to be present, numeric and not negative.
        QTest::newRow("need with empty pub") << obj(kHead + j("'t':'need','pub':'','have':'','try':0")) << false;
        QTest::newRow("need with try -1") << obj(kHead + j("'t':'need','pub':'P','have':'','try':-1")) << false;
        QTest::newRow("need with try as text") << obj(kHead + j("'t':'need','pub':'P','have':'','try':'0'")) << false;
        QTest::newRow("need without try") << obj(kHead + j("'t':'need','pub':'P','have':''")) << false;
        // The number is 1 followed by 400 zeros, times 1e-10, which makes 1e390. That is still
        // beyond the largest double, about 1.8e308, so the negative exponent does not rescue it.
        QTest::newRow("need with try of overflowing digits")
            << obj(kHead + j("'t':'need','pub':'P','have':'','try':1") + std::string(400, '0') + "e-10") << false;
        // This starts with a comma because each row puts its own to and ke in front of it.
        const std::string keyRest = j(",'pub':'P','ko':'','n':'N','c':'C'");
        QTest::newRow("key") << key(j("'to':'bob','ke':1") + keyRest) << true;
        // The upper bound for ke is exclusive: 1e9 is refused here, while readsValues gets
        // 999999999.9 through. The next row overflows a double altogether.
        QTest::newRow("key with ke 1e9") << key(j("'to':'bob','ke':1e9") + keyRest) << false;
        QTest::newRow("key with ke infinite") << key(j("'to':'bob','ke':1e400") + keyRest) << false;
        QTest::newRow("key with empty to") << key(j("'to':'','ke':1") + keyRest) << false;
        // The tested member is placed last so that a long run of characters and the closing quote
        // can be appended. The cipher row does the same.
        QTest::newRow("key with nonce of 41")
            << key(j("'to':'b','ke':1,'pub':'P','ko':'','c':'C','n':'") + std::string(41, 'n') + "\"") << false;
        QTest::newRow("key with cipher of 201")
            << key(j("'to':'b','ke':1,'pub':'P','ko':'','n':'N','c':'") + std::string(201, 'c') + "\"") << false;
        QTest::newRow("key with empty cipher") << key(j("'to':'b','ke':1,'pub':'P','ko':'','n':'N','c':''")) << false;
        // The try member may be left out of a rec, unlike a need, but n and have must be present
        // even when have is empty.
        QTest::newRow("rec") << obj(kHead + j("'t':'rec','n':3,'pub':'','have':''")) << true;
        QTest::newRow("rec without n") << obj(kHead + j("'t':'rec','pub':'','have':''")) << false;
        QTest::newRow("rec without have") << obj(kHead + j("'t':'rec','n':3,'pub':''")) << false;
        // The three bytes of the mark are skipped before parsing, not treated as broken JSON.
        QTest::newRow("leading byte-order mark") << "\xEF\xBB\xBF" + hello(okHello) << true;
    }

    void acceptance()
    {
        QFETCH(std::string, json);
        QFETCH(bool, ok);
        QCOMPARE(parse(json).has_value(), ok);
    }

    void readsValues()
    {
        const auto m = parse(hello(j("'cap':true,'pub':'P','kid':'1.ab','ko':'alice','enc':1,'rec':{'n':2}")));
        QVERIFY(m);
        QVERIFY(!m->cap); // only the number 1 is a true flag
        QVERIFY(m->enc);
        // The nested object has no have, which the table above requires of a standalone rec as
        // well.
        QVERIFY(!m->rec); // an unreadable announcement leaves the hello intact

        const auto k = parse(key(j("'to':'bob','pub':'P','ke':999999999.9,'ko':'','n':'N','c':'C'")));
        QVERIFY(k);
        // The fraction is cut off, not rounded. Rounding 999999999.9 would give 1000000000, which
        // is outside the accepted range.
        QCOMPARE(k->ke, int64_t(999999999));

        const auto r = parse(obj(kHead + j("'t':'rec','n':7,'pub':'R','have':'1.x'")));
        QVERIFY(r && r->t == Msg::Type::Rec);
        QCOMPARE(r->recBody.n, int64_t(7));
        // The message had no try, so the count reads as 0.
        QCOMPARE(r->recBody.tries, int64_t(0));

        // The last of two members with the same name decides.
        const auto twice = parse(j("{'type':'e2ee','v':1,'t':'hello','t':'need','pub':'P','have':'','try':2,"
                                   "'kid':'','ko':''}"));
        // Had the first t won, this would have been a valid hello, since pub, kid and ko are all
        // there.
        QVERIFY(twice && twice->t == Msg::Type::Need);
        QCOMPARE(twice->tries, int64_t(2));

        // The stray byte 0xFF is not valid UTF-8. It becomes the replacement character U+FFFD,
        // bytes EF BF BD, and the message is still read.
        const auto repaired = parse(hello(std::string(j("'cap':1,'pub':'P','kid':'','ko':'a")) + "\xFF\""));
        QVERIFY(repaired);
        QCOMPARE(repaired->ko, std::string("a\xEF\xBF\xBD"));
    }

    void writesWireForm()
    {
        Msg m;
        m.t = Msg::Type::Hello;
        m.cap = true;
        m.pub = "P";
        m.kid = "1.ab";
        m.ko = "al\"ice";
        m.enc = false;
        m.rec = RecInfo{3, "R", "", 1};
        // The comparison covers the whole text, so member order counts. Flags are written as the
        // numbers 1 and 0, which suits a reader that takes only the number 1 as true; a false flag
        // is written out, not omitted. The quote inside ko must come out escaped.
        QCOMPARE(
            encodeMsg(m),
            std::string("{\"type\":\"e2ee\",\"v\":1,\"t\":\"hello\",\"cap\":1,\"pub\":\"P\",\"kid\":\"1.ab\","
                        "\"ko\":\"al\\\"ice\",\"enc\":0,\"rec\":{\"n\":3,\"pub\":\"R\",\"have\":\"\",\"try\":1}}"));

        Msg k;
        k.t = Msg::Type::Key;
        k.to = "bob";
        k.pub = "P";
        k.ke = 2;
        k.ko = "alice";
        k.n = "N";
        k.c = "C";
        // Only the members belonging to a key message are written; cap, kid and enc do not appear
        // although the struct has them.
        QCOMPARE(encodeMsg(k), j("{'type':'e2ee','v':1,'t':'key','to':'bob','pub':'P','ke':2,"
                                 "'ko':'alice','n':'N','c':'C'}"));

        Msg r;
        r.t = Msg::Type::Rec;
        r.recBody = RecInfo{4, "", "1.x", 0};
        // A rec message carries n, pub, have and try at the top level, whereas a hello nests the
        // same four under its rec member.
        QCOMPARE(encodeMsg(r), j("{'type':'e2ee','v':1,'t':'rec','n':4,'pub':'','have':'1.x','try':0}"));

        QCOMPARE(encodeEnv({"1.ab", "Tg==", "Yw=="}),
                 j("{'type':'e2ee_env','v':1,'kid':'1.ab','n':'Tg==','c':'Yw=='}"));
    }

    void roundTrips()
    {
        Msg need;
        need.t = Msg::Type::Need;
        need.pub = kPub;
        need.have = "3.0011223344556677";
        need.tries = 5;
        // The count travels as try and has to return in tries.
        const auto back = parse(encodeMsg(need));
        QVERIFY(back && back->t == Msg::Type::Need);
        QCOMPARE(back->pub, need.pub);
        QCOMPARE(back->have, need.have);
        QCOMPARE(back->tries, need.tries);
    }

    void envelope_data()
    {
        QTest::addColumn<std::string>("json");
        QTest::addColumn<int>("kind");
        QTest::newRow("valid") << std::string(j("{'type':'e2ee_env','v':1,'kid':'k','n':'n','c':'c'}")) << 2;
        // Envelope strings are not bound by the limits that protocol messages have; a kid of 500
        // characters would be refused in a hello.
        QTest::newRow("long strings have no limit")
            << j("{'type':'e2ee_env','v':1,'kid':'") + std::string(500, 'k') + j("','n':'n','c':'c'}") << 2;
        // Once the type says envelope, a wrong version, a missing member or a wrong member type
        // lowers the kind to 1, not 0, so the message is still recognised as an envelope.
        QTest::newRow("v as a string") << std::string(j("{'type':'e2ee_env','v':'1','kid':'k','n':'n','c':'c'}")) << 1;
        QTest::newRow("missing c") << std::string(j("{'type':'e2ee_env','v':1,'kid':'k','n':'n'}")) << 1;
        QTest::newRow("kid a number") << std::string(j("{'type':'e2ee_env','v':1,'kid':1,'n':'n','c':'c'}")) << 1;
        QTest::newRow("other type") << std::string(j("{'type':'cc','text':'hi'}")) << 0;
        QTest::newRow("protocol message") << hello(j("'pub':'','kid':'','ko':''")) << 0;
        QTest::newRow("not json") << std::string("hello") << 0;
        // The type counts only in a top-level object, not in one wrapped in an array.
        QTest::newRow("array") << std::string(j("[{'type':'e2ee_env'}]")) << 0;
    }

    void envelope()
    {
        QFETCH(std::string, json);
        QFETCH(int, kind);
        EnvMsg env;
        QCOMPARE(envelopeKind(json, &env), kind);
        // All the readable rows carry the same n, so one fixed value serves them. For other kinds
        // the contents are not checked.
        if (kind == GoodEnvelope)
            QCOMPARE(env.n, std::string("n"));
    }

    void betterKey_data()
    {
        QTest::addColumn<std::string>("kidA");
        QTest::addColumn<std::string>("koA");
        QTest::addColumn<std::string>("kidB");
        QTest::addColumn<std::string>("koB");
        QTest::addColumn<bool>("better");
        // The epoch, the number before the dot, decides first, even though zed sorts after amy. It
        // is compared as a number: as text, 10 would lose to 9.
        QTest::newRow("higher epoch") << std::string("2.ff") << std::string("zed") << std::string("1.00")
                                      << std::string("amy") << true;
        QTest::newRow("10 beats 9") << std::string("10.aa") << std::string("x") << std::string("9.aa")
                                    << std::string("x") << true;
        QTest::newRow("9 loses to 10") << std::string("9.aa") << std::string("x") << std::string("10.aa")
                                       << std::string("x") << false;
        QTest::newRow("minus sign is epoch 0")
            << std::string("-5.aa") << std::string("a") << std::string("1.aa") << std::string("a") << false;
        // Neither kid yields an epoch above 0: a minus sign is not read as part of a number, and x
        // has no digits. The owner then decides, and b loses to a. Since '-5.aa' sorts before x,
        // this also shows that the owner is weighed before the kid text.
        QTest::newRow("epoch 0 ties fall to the owner")
            << std::string("-5.aa") << std::string("b") << std::string("x") << std::string("a") << false;
        QTest::newRow("leading spaces and plus")
            << std::string(" \t+3.aa") << std::string("z") << std::string("2.aa") << std::string("a") << true;
        // Owners compare by code unit, without regard to language: Z is 0x5A and a is 0x61, so Zoe
        // comes first and wins.
        QTest::newRow("upper-case owner wins")
            << std::string("1.aa") << std::string("Zoe") << std::string("1.bb") << std::string("adam") << true;
        QTest::newRow("lower-case owner loses")
            << std::string("1.bb") << std::string("adam") << std::string("1.aa") << std::string("Zoe") << false;
        QTest::newRow("same owner smaller kid")
            << std::string("1.aa") << std::string("x") << std::string("1.bb") << std::string("x") << true;
        // The order is strict. Equal keys are not better than each other, so meeting the same key
        // again gives no reason to switch.
        QTest::newRow("not better than itself")
            << std::string("1.aa") << std::string("x") << std::string("1.aa") << std::string("x") << false;
        QTest::newRow("empty ids") << std::string() << std::string() << std::string() << std::string() << false;
    }

    void betterKey()
    {
        QFETCH(std::string, kidA);
        QFETCH(std::string, koA);
        QFETCH(std::string, kidB);
        QFETCH(std::string, koB);
        QFETCH(bool, better);
        // The qualified name is needed because the test slot of the same name hides the function
        // inside the class.
        QCOMPARE(tandro::e2ee::betterKey({kidA, koA}, {kidB, koB}), better);
    }

    void leaderOrder_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("order");
        // The host- prefix puts host-9 in front, but the -native ending takes host-1-native out of
        // that group, so it is sorted among the others, after carol.
        QTest::newRow("host seat leads") << QStringList{"host-1-native", "carol", "host-9"}
                                         << QStringList{"host-9", "carol", "host-1-native"};
        QTest::newRow("duplicates once") << QStringList{"bob", "amy", "bob", "amy"} << QStringList{"amy", "bob"};
        // Host seats are sorted among themselves first, then the rest follow by code unit, which
        // puts Amy before zed.
        QTest::newRow("several host seats sorted")
            << QStringList{"host-b", "zed", "host-a", "Amy"} << QStringList{"host-a", "host-b", "Amy", "zed"};
        // The dash is part of the prefix: 'host-' counts as a host seat and 'host' does not. A
        // plain sort would give the opposite order.
        QTest::newRow("bare prefix") << QStringList{"host", "host-"} << QStringList{"host-", "host"};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }

    void leaderOrder()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, order);
        QCOMPARE(toQt(tandro::e2ee::leaderOrder(toStd(input))), order);
    }

    void jsSortIsStableUtf16Order()
    {
        // The emoji U+1F600 starts with the surrogate D83D, which is below FFFD, so it sorts
        // before the replacement character. Comparing UTF-8 bytes would reverse them, since F0 is
        // above EF, and participants sorting by different rules would disagree on the order.
        std::vector<std::string> list{"b", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80", "B", "a"};
        jsSort(list);
        QCOMPARE(toQt(list), (QStringList{"B", "a", "b", QString::fromUtf8("\xF0\x9F\x98\x80"),
                                          QString::fromUtf8("\xEF\xBF\xBD")}));
    }
};

TANDRO_TEST_MAIN_CORE(TstE2eeMessages)
#include "tst_e2ee_messages.moc"
