// The key provider: derivations and frames against answers from livekit-client 2.25.0's own
// e2ee worker, key slots and the current index, the ratchet window and the failure tolerance.

#include "FrameCryptTestUtil.h"
#include "KeyDerivation.h"
#include "ParticipantKeyHandler.h"
#include "TestEnv.h"

#include <QObject>
#include <QTest>

using namespace fctest;

// Makes the enum usable as a column type for knownFrames.
Q_DECLARE_METATYPE(tandro::framecrypt::FrameKind)

namespace {

// The expected frames and chain keys in the passphrase rows were derived from exactly this text;
// changing it invalidates them.
const char kPassphrase[] = "tandro frame key";

// Gives the two kinds of key material behind the known answers: the passphrase, or a raw key of
// the 16 bytes 1, 2, 3 up to 16. The tables choose between them with their "raw" column.
KeyMaterial knownMaterial(bool raw)
{
    if (!raw)
        return KeyMaterial::fromPassphrase(kPassphrase);
    std::vector<uint8_t> key(16);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = uint8_t(i + 1);
    return KeyMaterial::fromRawKey(key);
}

} // namespace

// Tests that compare two sides holding different keys use two providers, because cryptors on one
// provider see the same rings. Pair defaults to shared-key mode with an empty participant in
// setKey, while options built with {} give per-participant rings, where the identity counts.
class TstFrameCryptKeys : public QObject
{
    Q_OBJECT

private slots:
    // Frames that livekit-client's worker encrypted (its send count fixed through Math.random).
    void knownFrames_data()
    {
        QTest::addColumn<bool>("raw");
        // -1 stands for a key set without an index, which goes to slot 0; the sealed frames of
        // those rows therefore end in 00.
        QTest::addColumn<int>("keyIndex");
        QTest::addColumn<FrameKind>("kind");
        QTest::addColumn<uint>("ssrc");
        QTest::addColumn<uint>("timestamp");
        QTest::addColumn<uint>("count");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("sealed");
        // clang-format off
        QTest::newRow("passphrase, VP8 key") << false << -1 << FrameKind::Vp8Key << 0x0a0b0c0du << 90000u << 0u
            << QByteArray::fromHex("1835526f8ca9c6e3001d3a577491aecbe805223f5c7996b3")
            << QByteArray::fromHex("1835526f8ca9c6e3001d5c3ecd9966372a3bf3df56ec8d5c6d259c5073e25ccd99e81f8dc9604ef9"
                                   "0a0b0c0d00015f9000015f900c00");
        // 3003 - 1234 = 1769 is 0x6e9, the last IV word. Three bytes stay clear.
        QTest::newRow("passphrase, VP8 delta") << false << -1 << FrameKind::Vp8Delta << 0x0a0b0c0eu << 3003u << 1234u
            << QByteArray::fromHex("102d4a6784a1bedbf815324f6c89a6c3")
            << QByteArray::fromHex("102d4a824f27c41e8052e12680c1a681ced5bd8abfe4f343208a1e524bdbd862"
                                   "0a0b0c0e00000bbb000006e90c00");
        // 480 - 65534 is -65054, which wraps to 0xffff01e2. One byte stays clear.
        QTest::newRow("passphrase, Opus, count past timestamp") << false << -1 << FrameKind::Audio << 0x01020304u
            << 480u << 0xfffeu << QByteArray::fromHex("0825425f7c99b6d3")
            << QByteArray::fromHex("08c408bf10f403fcb949246e6fb6f0c4157ecf2a8f27d16e01020304000001e0ffff01e20c00");
        // The plain bytes, SSRC, timestamp and count are those of the first row, so the clear
        // bytes and the IV are the same. The differences come from the key and from the slot
        // number in the last byte.
        QTest::newRow("raw key, slot 5, VP8 key") << true << 5 << FrameKind::Vp8Key << 0x0a0b0c0du << 90000u << 0u
            << QByteArray::fromHex("1835526f8ca9c6e3001d3a577491aecbe805223f5c7996b3")
            << QByteArray::fromHex("1835526f8ca9c6e3001dd08459f13e1ccde7f05aaeb738fc99ede5696e321e65990669c3b658dcff"
                                   "0a0b0c0d00015f9000015f900c05");
        QTest::newRow("raw key, slot 5, Opus") << true << 5 << FrameKind::Audio << 0x01020304u << 480u << 0xfffeu
            << QByteArray::fromHex("0825425f7c99b6d3")
            << QByteArray::fromHex("08242edc25efccfce6b5fd49765343aabc9a0602d01eeaf101020304000001e0ffff01e20c05");
        // clang-format on
    }
    void knownFrames()
    {
        QFETCH(bool, raw);
        QFETCH(int, keyIndex);
        QFETCH(FrameKind, kind);
        QFETCH(uint, ssrc);
        QFETCH(uint, timestamp);
        QFETCH(uint, count);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, sealed);

        Pair p(KeyProviderOptions::sharedKeyMode());
        // The column's -1 is turned into nullopt, since a negative index is refused. A given index
        // also becomes the current one, so the sender uses slot 5 without a further call.
        QVERIFY(p.provider->setKey({}, knownMaterial(raw), keyIndex < 0 ? std::nullopt : std::optional(keyIndex)));
        // The IV depends on the count, and the tag and ciphertext depend on the IV, so without
        // this the output could not match byte for byte.
        p.tx->setSendCount(ssrc, count);
        auto out = seal(*p.tx, kind, bytes(plain), ssrc, timestamp);
        QVERIFY(out);
        // Compared as hex so that a mismatch prints readable text.
        QCOMPARE(qbytes(*out).toHex(), sealed.toHex());
        // Opens the recorded frame and not the one just sealed, which ties the receiving side to
        // the known answer as well.
        auto opened = open(*p.rx, kind, bytes(sealed));
        QVERIFY(opened);
        QCOMPARE(qbytes(*opened), plain);
    }

    // Chain keys from livekit-client's ratchet(), two steps each.
    void chainKeys_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QByteArray>("step1");
        QTest::addColumn<QByteArray>("step2");
        QTest::newRow("passphrase") << false
                                    << QByteArray("02392f3aec49b53711b2a45bb3c7cc14830c2ba8f3a5132b5c931009e35da1a5")
                                    << QByteArray("730d847bb6bb6e5aa75f58bc8b65addf4b6878f641a635b9b6e8afd80b79f12d");
        QTest::newRow("raw key") << true
                                 << QByteArray("fa52d6a9fd1f097b247b99d6805e1b1bf2fda95867a9ad051720410dd56f6bdc")
                                 << QByteArray("4d5b6446291f4d79cad07f0a48f903417c8ed0b7767df135e5d1ae8377007ddd");
    }
    void chainKeys()
    {
        QFETCH(bool, raw);
        QFETCH(QByteArray, step1);
        QFETCH(QByteArray, step2);
        // Default options give a ring per participant, so the key is set and ratcheted under the
        // same name.
        auto provider = KeyProvider::create({});
        QVERIFY(provider->setKey("alice", knownMaterial(raw)));
        // Ratcheting replaces the stored key and returns the new chain key. The second call
        // therefore goes on from the first result, and step2 is right only if step1 was stored.
        auto first = provider->ratchetKey("alice");
        QVERIFY(first);
        QCOMPARE(qbytes(first->view()).toHex(), step1);
        auto second = provider->ratchetKey("alice");
        QVERIFY(second);
        QCOMPARE(qbytes(second->view()).toHex(), step2);
    }

    void options_data()
    {
        QTest::addColumn<int>("keyringSize");
        QTest::addColumn<int>("keySize");
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("valid");
        QTest::newRow("defaults") << 16 << 128 << 8 << true;
        // A window of 0 is valid and means that a receiver tries no ratchet steps.
        QTest::newRow("one slot") << 1 << 128 << 0 << true;
        QTest::newRow("256 slots, AES-256") << 256 << 256 << 8 << true;
        QTest::newRow("no slot") << 0 << 128 << 8 << false;
        // The key index travels in one byte of the trailer, which can name 256 slots, so 257 is
        // past the limit.
        QTest::newRow("257 slots") << 257 << 128 << 8 << false;
        // AES itself knows 192-bit keys, but the provider accepts 128 and 256 only.
        QTest::newRow("192-bit key") << 16 << 192 << 8 << false;
        QTest::newRow("negative window") << 16 << 128 << -1 << false;
    }
    void options()
    {
        QFETCH(int, keyringSize);
        QFETCH(int, keySize);
        QFETCH(int, window);
        QFETCH(bool, valid);
        KeyProviderOptions o;
        o.keyringSize = keyringSize;
        o.keySize = keySize;
        o.ratchetWindowSize = window;
        // create answers options it cannot use with a null pointer, so callers have to check the
        // result before setting a key.
        QCOMPARE(KeyProvider::create(o) != nullptr, valid);
    }

    void refusedKeys()
    {
        // With a ring per participant, an empty identity names nobody and is refused; in
        // shared-key mode the same argument is accepted.
        auto perParticipant = KeyProvider::create({});
        QVERIFY(!perParticipant->setKey("alice", KeyMaterial::fromPassphrase("")));
        QVERIFY(!perParticipant->setKey("alice", KeyMaterial::fromRawKey({})));
        QVERIFY(!perParticipant->setKey("", KeyMaterial::fromRawKey(rawKey(1))));
        QVERIFY(!perParticipant->setKey("alice", KeyMaterial::fromRawKey(rawKey(1)), -1));
        // None of the refused calls above may leave a key behind, so there is still nothing to
        // ratchet for alice.
        QVERIFY(!perParticipant->ratchetKey("alice"));
        QVERIFY(perParticipant->setKey("alice", KeyMaterial::fromRawKey(rawKey(1))));
        // The key went to slot 0, so slot 3 has nothing to ratchet.
        QVERIFY(!perParticipant->ratchetKey("alice", 3));
    }

    // AES-256 keys work end to end too.
    void aes256RoundTrip()
    {
        KeyProviderOptions o = KeyProviderOptions::sharedKeyMode();
        // The size of the AES key is a setting of the provider, so the sender and the receiver in
        // this pair change together.
        o.keySize = 256;
        Pair p(o);
        QVERIFY(p.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(3))));
        const auto plain = frame(FrameKind::Vp8Delta, 200);
        auto sealed = seal(*p.tx, FrameKind::Vp8Delta, plain);
        QVERIFY(sealed);
        QCOMPARE(open(*p.rx, FrameKind::Vp8Delta, *sealed).value_or(std::vector<uint8_t>{}), plain);
    }

    // A key index names a slot modulo the ring size and becomes current; a key set without an
    // index goes to slot 0 and leaves the current index alone.
    void keySlots()
    {
        Pair p(KeyProviderOptions::sharedKeyMode());
        const auto plain = frame(FrameKind::Audio, 50);
        QVERIFY(p.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(1)), 3));
        // The last byte of a sealed frame is the key index, which shows the slot the sender chose.
        QCOMPARE(seal(*p.tx, FrameKind::Audio, plain)->back(), uint8_t(3));
        // The ring has 16 slots, so 17 names slot 1. The frame carries the reduced number, not 17.
        QVERIFY(p.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(2)), 17));
        QCOMPARE(seal(*p.tx, FrameKind::Audio, plain)->back(), uint8_t(1));
        // This fills slot 0 with a third key, but slot 1 stays current, so the next frame is still
        // sealed with the key made from rawKey(2).
        QVERIFY(p.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(4))));
        auto sealed = seal(*p.tx, FrameKind::Audio, plain);
        QCOMPARE(sealed->back(), uint8_t(1));

        // The receiver holds only slot 0: the frame's key index is what counts.
        Pair other(KeyProviderOptions::sharedKeyMode());
        // The receiver has the right key bytes in the wrong slot. It does not search its other
        // slots, so the frame fails as a missing key until the same bytes are set at index 1.
        QVERIFY(other.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(2))));
        QCOMPARE(open(*other.rx, FrameKind::Audio, *sealed).error(), FrameError::MissingKey);
        QCOMPARE(other.rx->state(), CryptorState::MissingKey);
        QVERIFY(other.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(2)), 1));
        QCOMPARE(open(*other.rx, FrameKind::Audio, *sealed).value_or(std::vector<uint8_t>{}), plain);
    }

    // Per-participant rings: alice's key does not open bob's frames.
    void participantRings()
    {
        auto provider = KeyProvider::create({});
        QVERIFY(provider->setKey("alice", KeyMaterial::fromRawKey(rawKey(1))));
        QVERIFY(provider->setKey("bob", KeyMaterial::fromRawKey(rawKey(2))));
        FrameCryptor aliceTx(provider, "alice");
        FrameCryptor bobRx(provider, "bob");
        FrameCryptor aliceRx(provider, "alice");
        FrameCryptor carolRx(provider, "carol");
        // Sealed from slot 0 of alice's ring. Bob's slot 0 holds another key, so he fails to
        // decrypt; carol was given no key, so hers is missing.
        auto sealed = seal(aliceTx, FrameKind::Vp8Key, frame(FrameKind::Vp8Key, 100));
        QVERIFY(sealed);
        // A second cryptor for the same identity opens the frame, because rings belong to the
        // participant and not to the cryptor.
        QVERIFY(open(aliceRx, FrameKind::Vp8Key, *sealed));
        QCOMPARE(open(bobRx, FrameKind::Vp8Key, *sealed).error(), FrameError::DecryptionFailed);
        QCOMPARE(open(carolRx, FrameKind::Vp8Key, *sealed).error(), FrameError::MissingKey);
    }

    // The receiver tries up to its window of ratchet steps, keeps the key that worked, and the
    // next frame opens without ratcheting.
    void ratchetWindow_data()
    {
        // The opening condition is 1 <= senderSteps <= window in these rows: 8 steps are still
        // within a window of 8, 9 are one too many, and a window of 0 allows none.
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("senderSteps");
        QTest::addColumn<bool>("opens");
        QTest::newRow("1 step, window 8") << 8 << 1 << true;
        QTest::newRow("8 steps, window 8") << 8 << 8 << true;
        QTest::newRow("9 steps, window 8") << 8 << 9 << false;
        QTest::newRow("1 step, window 0") << 0 << 1 << false;
        QTest::newRow("3 steps, window 2") << 2 << 3 << false;
    }
    void ratchetWindow()
    {
        QFETCH(int, window);
        QFETCH(int, senderSteps);
        QFETCH(bool, opens);
        KeyProviderOptions o;
        o.ratchetWindowSize = window;
        // The two sides need separate providers: with a shared one, ratcheting the sender would
        // move the receiver's key too, and there would be no gap to close.
        Pair sender(o), receiver(o);
        QVERIFY(sender.provider->setKey("alice", KeyMaterial::fromRawKey(rawKey(9))));
        QVERIFY(receiver.provider->setKey("alice", KeyMaterial::fromRawKey(rawKey(9))));
        // Moves the sender ahead without telling the receiver. The trailer names the slot but not
        // the step, so the receiver has to find the key by trying.
        for (int i = 0; i < senderSteps; ++i)
            QVERIFY(sender.provider->ratchetKey("alice"));

        const auto plain = frame(FrameKind::Vp8Delta, 300);
        auto first = open(*receiver.rx, FrameKind::Vp8Delta, *seal(*sender.tx, FrameKind::Vp8Delta, plain));
        QCOMPARE(bool(first), opens);
        if (!opens) {
            QCOMPARE(first.error(), FrameError::DecryptionFailed);
            QCOMPARE(receiver.rx->state(), CryptorState::DecryptionFailed);
            return;
        }
        QCOMPARE(*first, plain);
        // This state reports that the frame opened after ratcheting, not with the stored key.
        QCOMPARE(receiver.rx->state(), CryptorState::KeyRatcheted);
        auto second = open(*receiver.rx, FrameKind::Vp8Delta, *seal(*sender.tx, FrameKind::Vp8Delta, plain));
        QVERIFY(second);
        // Ok rather than KeyRatcheted shows that the found key was kept; otherwise this frame
        // would have needed the same steps again.
        QCOMPARE(receiver.rx->state(), CryptorState::Ok);
        // The receiver's ring now holds the sender's key.
        auto handler = receiver.provider->handler("alice");
        // Comparing the key material shows that the receiver stopped at exactly the sender's step
        // and did not run on to the end of the window.
        QCOMPARE(handler->keySetAt(0)->material.bytes, sender.provider->handler("alice")->keySetAt(0)->material.bytes);
    }

    // Past the tolerance a key is given up: even frames it would open are dropped until a new key
    // arrives, with or without an index.
    void failureTolerance()
    {
        KeyProviderOptions o;
        // A tolerance of 2 puts up with two failures; the third gives the key up.
        o.failureTolerance = 2;
        // Without a ratchet window the receiver tries just the key that was set, so the failures
        // come from that key alone.
        o.ratchetWindowSize = 0;
        Pair ours(o), theirs(o);
        QVERIFY(ours.provider->setKey("alice", KeyMaterial::fromRawKey(rawKey(1))));
        QVERIFY(theirs.provider->setKey("alice", KeyMaterial::fromRawKey(rawKey(2))));
        const auto plain = frame(FrameKind::Audio, 60);
        const auto foreign = *seal(*theirs.tx, FrameKind::Audio, plain);
        const auto own = *seal(*ours.tx, FrameKind::Audio, plain);

        // Shows that the receiver can open this very frame before the failures, so the later
        // refusal cannot come from the frame.
        QVERIFY(open(*ours.rx, FrameKind::Audio, own));
        // Three failures go one past the tolerance of 2.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(open(*ours.rx, FrameKind::Audio, foreign).error(), FrameError::DecryptionFailed);
        QVERIFY(ours.provider->handler("alice")->hasInvalidKeyAtIndex(0));
        // The key is still the right one for this frame, but its slot is marked invalid, and the
        // caller sees an ordinary decryption failure.
        QCOMPARE(open(*ours.rx, FrameKind::Audio, own).error(), FrameError::DecryptionFailed);

        // Replaces the key in slot 0 and clears its mark. The new key is the other side's, so now
        // the foreign frame is the one that opens.
        QVERIFY(ours.provider->setKey("alice", KeyMaterial::fromRawKey(rawKey(2))));
        QCOMPARE(open(*ours.rx, FrameKind::Audio, foreign).value_or(std::vector<uint8_t>{}), plain);
        QCOMPARE(ours.rx->state(), CryptorState::Ok);
    }

    // Shared-key mode never gives a key up.
    void sharedModeKeepsKeys()
    {
        // Pair uses shared-key mode by default, so the failure tolerance is not set here.
        Pair ours, theirs;
        QVERIFY(ours.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(1))));
        QVERIFY(theirs.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(2))));
        const auto plain = frame(FrameKind::Audio, 60);
        const auto foreign = *seal(*theirs.tx, FrameKind::Audio, plain);
        // 30 failures in a row are far more than the three that cost the key in failureTolerance.
        for (int i = 0; i < 30; ++i)
            QVERIFY(!open(*ours.rx, FrameKind::Audio, foreign));
        // Our own frame still opens, so the shared key was neither dropped nor moved by the
        // foreign frames.
        QVERIFY(open(*ours.rx, FrameKind::Audio, *seal(*ours.tx, FrameKind::Audio, plain)));
    }
};

// Must stay after the class: the moc output included below needs its full definition.
TANDRO_TEST_MAIN_CORE(TstFrameCryptKeys)
#include "tst_framecrypt_keys.moc"
