// What a session does with messages it must not trust: tampered, truncated, replayed, foreign or
// misaddressed key messages and envelopes are dropped and counted, and never change the key.

#include "E2eeBus.h"
#include "E2eePuppet.h"
#include "TestEnv.h"

#include <QObject>
#include <QTest>

using namespace e2eetest;
using namespace tandro::e2ee;

namespace {

// The result is still valid base64 of the same length, so a refusal comes from the changed content
// and not from a broken encoding. The input must decode to at least one byte.
std::string flipFirstByte(const std::string &b64)
{
    Bytes bytes = *b64Decode(b64);
    bytes[0] ^= 0x01;
    return b64Encode(bytes);
}

// Cuts from the end and encodes again, so the field stays readable base64 and only its length is
// wrong. Keep n at or below the decoded length, because resize would otherwise add zero bytes
// instead of cutting.
std::string firstBytes(const std::string &b64, size_t n)
{
    Bytes bytes = *b64Decode(b64);
    bytes.resize(n);
    return b64Encode(bytes);
}

// The text must contain from. If it does not, find returns npos and std::string::replace throws,
// so a change in how messages are written cannot turn a tampering case into an untouched message.
void replaceOnce(std::string &text, const std::string &from, const std::string &to)
{
    text.replace(text.find(from), from.size(), to);
}

// alice alone holds her own first key; mallory (a visible participant the test speaks for) has
// announced a better key of epoch 2 and alice is asking for it.
struct Room
{
    E2eeBus bus;
    E2eePuppet mallory{"mallory"};
    E2eePuppet ghost{"ghost"};
    E2eePuppet oscar{"oscar"};
    Key32 k2 = keyOf(0x22);
    // Alice's key from before mallory's announcement. A refused key message must leave her on this
    // one.
    std::string kid1;
    // Derived from both the epoch and the key bytes, so the hello and the key message have to use
    // the same pair, here 2 and k2.
    std::string kid2;
    std::string alicePub;

    Room()
    {
        bus.join("alice");
        bus.addPuppet({"mallory", true, false});
        bus.addPuppet({"oscar", true, false});
        bus.addPuppet({"ghost", false, false});
        // Alice needs this time to make her own key and announce herself; the two reads below
        // depend on it.
        bus.run(1000);
        kid1 = alice().keyId();
        alicePub = bus.lastHello("alice")->pub;
        kid2 = mallory.kidOf(2, k2);
        bus.inject("alice", mallory.hello(true, kid2, "mallory"));
        // Oscar names the same key and owner as mallory. When a test later puts his name on
        // mallory's envelope, the name is the thing that is wrong, not his standing in the room.
        bus.inject("alice", oscar.hello(true, kid2, "mallory"));
        bus.deliver();
    }

    E2eeBus::Member &alice() { return *bus.member("alice"); }
    // Builds the message without sending it, so a test can alter single fields first. Mallory is
    // both the sender and the named owner of the key.
    Msg keyForAlice(const Key32 &key, int64_t epoch)
    {
        return mallory.keyFor("alice", alicePub, key, epoch, "mallory");
    }
};

// The cases act at different layers: most edit the message or its sender in the switch, while
// KeyJsonCut and KeyVersionAsText edit the encoded text afterwards and therefore pass through the
// default branch.
enum KeyCase {
    KeyIntact,
    KeyCipherFlipped,
    KeyNonceFlipped,
    KeyEpochChanged,
    KeyOwnerChanged,
    KeyCipherTruncated,
    KeyNonceTruncated,
    KeyForeignPair,
    KeyNotBase64,
    KeyJsonCut,
    KeyVersionAsText,
    KeyForSomeoneElse,
    KeyWithoutSender,
    KeyFromHiddenMember,
    KeyFromStranger,
    KeyOfLowerEpoch,
};

// Two cases change the text before it is sealed, EnvVersionAsText changes the encoded JSON, and
// the others change envelope fields or the sender in between.
enum EnvCase {
    EnvIntact,
    EnvCipherFlipped,
    EnvNonceFlipped,
    EnvOtherSender,
    EnvUnknownKey,
    EnvShorterThanTag,
    EnvNonceNotBase64,
    EnvVersionAsText,
    EnvWithoutSender,
    EnvNotACaption,
    EnvTypeWithSuffix,
};

} // namespace

// Qt Test runs each private slot and feeds it the rows of the slot with the same name plus _data.
// Every test builds its own Room, so neither keys nor counters carry over from row to row.
class TstE2eeRejection : public QObject
{
    Q_OBJECT

private slots:
    // The dropped column is the expected rise of alice's counter, not its total.
    void keyMessages_data()
    {
        QTest::addColumn<int>("kase");
        QTest::addColumn<bool>("adopted");
        QTest::addColumn<int>("dropped");
        QTest::newRow("intact") << int(KeyIntact) << true << 0;
        QTest::newRow("ciphertext tampered") << int(KeyCipherFlipped) << false << 1;
        QTest::newRow("nonce tampered") << int(KeyNonceFlipped) << false << 1;
        QTest::newRow("epoch changed") << int(KeyEpochChanged) << false << 1;
        QTest::newRow("owner changed") << int(KeyOwnerChanged) << false << 1;
        QTest::newRow("ciphertext truncated") << int(KeyCipherTruncated) << false << 1;
        QTest::newRow("nonce truncated") << int(KeyNonceTruncated) << false << 1;
        QTest::newRow("wrapped with a key pair not announced") << int(KeyForeignPair) << false << 1;
        QTest::newRow("ciphertext not base64") << int(KeyNotBase64) << false << 1;
        QTest::newRow("json cut short") << int(KeyJsonCut) << false << 1;
        QTest::newRow("version as text") << int(KeyVersionAsText) << false << 1;
        // A message for another member is no offence, so alice passes over it without counting a
        // drop.
        QTest::newRow("addressed to someone else") << int(KeyForSomeoneElse) << false << 0;
        QTest::newRow("without a sender") << int(KeyWithoutSender) << false << 1;
        QTest::newRow("from a hidden member") << int(KeyFromHiddenMember) << false << 1;
        QTest::newRow("from someone not in the room") << int(KeyFromStranger) << false << 1;
        // This message is genuine and correctly wrapped; it merely offers an older key. It is
        // ignored and not counted.
        QTest::newRow("lower epoch is no downgrade") << int(KeyOfLowerEpoch) << false << 0;
    }

    void keyMessages()
    {
        QFETCH(int, kase);
        QFETCH(bool, adopted);
        QFETCH(int, dropped);
        Room room;
        // With an empty kid1 the refused rows would compare one missing key with another and prove
        // nothing.
        QVERIFY(!room.kid1.empty());
        Msg msg = room.keyForAlice(room.k2, 2);
        // If wrapping had failed, the tampering rows would be refused for having no ciphertext
        // instead of for the change under test.
        QVERIFY(!msg.c.empty());
        std::string from = "mallory";
        switch (kase) {
        case KeyCipherFlipped:
            msg.c = flipFirstByte(msg.c);
            break;
        case KeyNonceFlipped:
            msg.n = flipFirstByte(msg.n);
            break;
        case KeyEpochChanged:
            // Only the readable field changes; the ciphertext was made for epoch 2. Since 3 is
            // higher than alice's epoch, the rule against lower epochs is not what stops it.
            msg.ke = 3;
            break;
        case KeyOwnerChanged:
            msg.ko = "amy";
            break;
        case KeyCipherTruncated:
            msg.c = firstBytes(msg.c, 47);
            break;
        case KeyNonceTruncated:
            msg.n = firstBytes(msg.n, 11);
            break;
        case KeyForeignPair: {
            // A second puppet of the same name has its own key pair. The packet still comes from
            // mallory, so what fails is the match with the public key her hello announced.
            E2eePuppet impostor("mallory");
            msg = impostor.keyFor("alice", room.alicePub, room.k2, 2, "mallory");
            break;
        }
        case KeyNotBase64:
            // The length is a multiple of four, but the exclamation mark is outside the base64
            // alphabet.
            msg.c = "!!!!";
            break;
        case KeyForSomeoneElse:
            // Still wrapped for alice's public key, so the address is the one thing that keeps her
            // from using it.
            msg = room.mallory.keyFor("oscar", room.alicePub, room.k2, 2, "mallory");
            break;
        case KeyWithoutSender:
            from.clear();
            break;
        case KeyFromHiddenMember:
            // Ghost is on the bus but not visible, and no hello from ghost was sent to alice.
            msg = room.ghost.keyFor("alice", room.alicePub, room.k2, 2, "mallory");
            from = "ghost";
            break;
        case KeyFromStranger: {
            E2eePuppet stranger("stranger");
            msg = stranger.keyFor("alice", room.alicePub, room.k2, 2, "mallory");
            from = "stranger";
            break;
        }
        case KeyOfLowerEpoch:
            // Uses a different key as well, so adopting it would show up as a changed key id.
            msg = room.keyForAlice(keyOf(0x33), 0);
            break;
        default:
            break;
        }
        // Built after the switch, so that edits to both msg and from take effect. The two text
        // edits below need the encoded form.
        Packet packet{from, std::string(kTopic), {}, encodeMsg(msg)};
        if (kase == KeyJsonCut)
            packet.bytes.resize(packet.bytes.size() / 2);
        if (kase == KeyVersionAsText)
            replaceOnce(packet.bytes, "\"v\":1", "\"v\":\"1\"");

        const int64_t before = room.alice().dropped();
        const size_t secretsBefore = room.alice().secrets.size();
        QCOMPARE(room.bus.inject("alice", packet), 1); // protocol messages never reach the app
        QCOMPARE(room.alice().keyId(), adopted ? room.kid2 : room.kid1);
        // Also checks the media side: one more secret is applied on adoption, and none for a
        // refused message.
        QCOMPARE(room.alice().secrets.size(), secretsBefore + (adopted ? 1 : 0));
        QCOMPARE(room.alice().dropped() - before, int64_t(dropped));
        if (!adopted) {
            // The session is unharmed: the genuine message still works afterwards.
            room.bus.inject("alice", room.mallory.packet(room.keyForAlice(room.k2, 2)));
            QCOMPARE(room.alice().keyId(), room.kid2);
        }
    }

    // Replays one packet twice, first while its key is current and then after epoch 3 has replaced
    // it.
    void replayedKeysChangeNothing()
    {
        Room room;
        const Packet epoch2 = room.mallory.packet(room.keyForAlice(room.k2, 2));
        QCOMPARE(room.bus.inject("alice", epoch2), 1);
        QCOMPARE(room.alice().keyId(), room.kid2);
        const size_t secrets = room.alice().secrets.size();
        // The packet is consumed again, but the secret must not be applied a second time.
        QCOMPARE(room.bus.inject("alice", epoch2), 1);
        QCOMPARE(room.alice().secrets.size(), secrets);

        const Key32 k3 = keyOf(0x44);
        const std::string kid3 = room.mallory.kidOf(3, k3);
        room.bus.inject("alice", room.mallory.hello(true, kid3, "mallory"));
        room.bus.inject("alice", room.mallory.packet(room.keyForAlice(k3, 3)));
        QCOMPARE(room.alice().keyId(), kid3);
        // The earlier key sent again must not take the session back.
        room.bus.inject("alice", epoch2);
        // Leaves time for any delayed reaction, so a late return to epoch 2 would be seen too.
        room.bus.run(2000);
        QCOMPARE(room.alice().keyId(), kid3);
    }

    // There is no column for drops, because each refused row is expected to count exactly one.
    void envelopes_data()
    {
        QTest::addColumn<int>("kase");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("intact") << int(EnvIntact) << true;
        QTest::newRow("ciphertext tampered") << int(EnvCipherFlipped) << false;
        QTest::newRow("nonce tampered") << int(EnvNonceFlipped) << false;
        QTest::newRow("claims another sender") << int(EnvOtherSender) << false;
        QTest::newRow("unknown key id") << int(EnvUnknownKey) << false;
        QTest::newRow("shorter than a tag") << int(EnvShorterThanTag) << false;
        QTest::newRow("nonce not base64") << int(EnvNonceNotBase64) << false;
        QTest::newRow("version as text") << int(EnvVersionAsText) << false;
        QTest::newRow("without a sender") << int(EnvWithoutSender) << false;
        QTest::newRow("sealed chat packet") << int(EnvNotACaption) << false;
        QTest::newRow("caption type with a suffix") << int(EnvTypeWithSuffix) << false;
    }

    void envelopes()
    {
        QFETCH(int, kase);
        QFETCH(bool, delivered);
        Room room;
        // Alice must hold k2 first. Without it every envelope would be refused for an unknown key,
        // whatever the case changed.
        room.bus.inject("alice", room.mallory.packet(room.keyForAlice(room.k2, 2)));
        QCOMPARE(room.alice().keyId(), room.kid2);

        const std::string caption = R"({"type":"cc","text":"hello"})";
        std::string text = caption;
        // Changed before sealing, so the envelope itself is genuine and the refusal can come only
        // from the type of the opened text. The type cc_ix begins with the accepted cc_i, which
        // shows that a matching start is not enough.
        if (kase == EnvNotACaption)
            text = R"({"type":"chat","text":"hello"})";
        if (kase == EnvTypeWithSuffix)
            text = R"({"type":"cc_ix","text":"hello"})";
        Packet packet = room.mallory.sealed(room.k2, room.kid2, text);
        EnvMsg env;
        // Every case, the intact one included, is encoded again from env below, so env has to be
        // filled completely here.
        QCOMPARE(readEnvelope(reinterpret_cast<const uint8_t *>(packet.bytes.data()), packet.bytes.size(), env), 2);
        switch (kase) {
        case EnvCipherFlipped:
            env.c = flipFirstByte(env.c);
            break;
        case EnvNonceFlipped:
            env.n = flipFirstByte(env.n);
            break;
        case EnvOtherSender:
            // Oscar is present and names the same key, yet the envelope was sealed under mallory's
            // name.
            packet.from = "oscar";
            break;
        case EnvUnknownKey:
            // The ciphertext stays openable with k2; only the id points to a key alice never
            // received.
            env.kid = room.mallory.kidOf(9, keyOf(0x99));
            break;
        case EnvShorterThanTag:
            env.c = firstBytes(env.c, 10);
            break;
        case EnvNonceNotBase64:
            env.n = "n*";
            break;
        case EnvWithoutSender:
            packet.from.clear();
            break;
        default:
            break;
        }
        packet.bytes = encodeEnv(env);
        if (kase == EnvVersionAsText)
            replaceOnce(packet.bytes, "\"v\":1", "\"v\":\"1\"");

        const int64_t before = room.alice().dropped();
        QCOMPARE(room.bus.inject("alice", packet), 1); // envelopes never reach the plain handlers
        QCOMPARE(room.alice().captions.size(), size_t(delivered ? 1 : 0));
        if (delivered) {
            // The app gets the sealed text unchanged, together with the sender's name.
            QCOMPARE(room.alice().captions.front().first, caption);
            QCOMPARE(room.alice().captions.front().second, std::string("mallory"));
        }
        QCOMPARE(room.alice().dropped() - before, int64_t(delivered ? 0 : 1));
    }

    void replayedEnvelopeOpensOnce()
    {
        Room room;
        room.bus.inject("alice", room.mallory.packet(room.keyForAlice(room.k2, 2)));
        const Packet packet = room.mallory.sealed(room.k2, room.kid2, R"({"type":"cc_i","text":"hi"})");
        QCOMPARE(room.bus.inject("alice", packet), 1);
        // Taken after the first delivery, so the difference below covers the replay alone.
        const int64_t before = room.alice().dropped();
        QCOMPARE(room.bus.inject("alice", packet), 1);
        QCOMPARE(room.alice().captions.size(), size_t(1));
        QCOMPARE(room.alice().dropped() - before, int64_t(1));
        // A fresh envelope with the same text is a new message.
        QCOMPARE(room.bus.inject("alice", room.mallory.sealed(room.k2, room.kid2, R"({"type":"cc_i","text":"hi"})")),
                 1);
        QCOMPARE(room.alice().captions.size(), size_t(2));
    }

    // Epoch 3 replaces epoch 2, then the old key is tried after 29.5 seconds, when it still opens,
    // and after 30.5 seconds, when it no longer does. The last envelope uses the new key and shows
    // that the session itself still opens captions.
    void previousKeyOpensForThirtySeconds()
    {
        Room room;
        room.bus.inject("alice", room.mallory.packet(room.keyForAlice(room.k2, 2)));
        const Key32 k3 = keyOf(0x44);
        const std::string kid3 = room.mallory.kidOf(3, k3);
        room.bus.inject("alice", room.mallory.hello(true, kid3, "mallory"));
        room.bus.inject("alice", room.mallory.packet(room.keyForAlice(k3, 3)));
        QCOMPARE(room.alice().keyId(), kid3);

        const std::string text = R"({"type":"cc_lang","lang":"en"})";
        room.bus.run(29500);
        // Sealed anew for each attempt; sending one packet twice would run into the replay rule
        // instead of the time limit.
        room.bus.inject("alice", room.mallory.sealed(room.k2, room.kid2, text));
        QCOMPARE(room.alice().captions.size(), size_t(1));
        room.bus.run(1000);
        room.bus.inject("alice", room.mallory.sealed(room.k2, room.kid2, text));
        QCOMPARE(room.alice().captions.size(), size_t(1));
        room.bus.inject("alice", room.mallory.sealed(k3, kid3, text));
        QCOMPARE(room.alice().captions.size(), size_t(2));
    }

    // Garbage on the protocol topic is consumed and counted; nothing reaches the app's handlers.
    void garbageOnTheTopic_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("\xff\xfe garbage");
        QTest::newRow("array") << QByteArray("[1,2,3]");
        // Five thousand arrays opened and never closed: the parser has to give up with an error
        // and not exhaust the stack.
        QTest::newRow("deep nesting") << QByteArray(5000, '[');
        // Type and version are right, so the unknown kind alone decides.
        QTest::newRow("unknown kind") << QByteArray(R"({"type":"e2ee","v":1,"t":"bye"})");
    }

    void garbageOnTheTopic()
    {
        QFETCH(QByteArray, bytes);
        Room room;
        const int64_t before = room.alice().dropped();
        // Sent in mallory's name, a known participant, so the drop is due to the bytes and not to
        // the sender.
        QCOMPARE(room.bus.inject("alice", Packet{"mallory", std::string(kTopic), {}, bytes.toStdString()}), 1);
        QCOMPARE(room.alice().dropped() - before, int64_t(1));
        QCOMPARE(room.alice().keyId(), room.kid1);
    }
};

TANDRO_TEST_MAIN_CORE(TstE2eeRejection)
#include "tst_e2ee_rejection.moc"
