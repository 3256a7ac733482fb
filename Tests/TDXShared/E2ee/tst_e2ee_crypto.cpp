// The crypto provider against published known answers, the forwarding backend's checks, and the
// derivations of keys, key ids, wraps, seals and security codes built on them.

#include "BridgeBackend.h"
#include "Crypto.h"
#include "MtE2eeCrypto.h"
#include "TestEnv.h"

#include <QObject>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/kdf.h>

using namespace tandro::e2ee;

namespace {

// fromHex() skips characters that are not hex digits instead of reporting them, so a mistyped
// vector comes out shorter or shifted and shows up as a failed comparison.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The pointer looks into the array's own buffer. It is valid only while that array lives and is
// not modified.
const uint8_t *u8(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

// Repeating one byte gives readable test keys; different fill values give keys that differ in
// every position.
Key32 keyFrom(uint8_t fill)
{
    Key32 k;
    k.bytes.fill(fill);
    return k;
}

// Counts what reaches the provider, to see which checks happen before it is asked.
struct Calls
{
    int random = 0, derive = 0, seal = 0, open = 0;
};
// The counters are global because the lambdas in countingTable() capture nothing. They grow over
// the whole run, so a test must compare against an earlier copy rather than against zero.
Calls g_calls;

tdx_mt_crypto countingTable()
{
    // The table starts as a copy of the real one, and four entries are replaced by wrappers that
    // count and then forward their arguments unchanged. Results therefore stay those of the real
    // provider.
    tdx_mt_crypto t = MtE2eeCrypto::table();
    t.random = [](void *u, uint8_t *o, size_t n) {
        ++g_calls.random;
        return mtCryptoRandom(u, o, n);
    };
    t.ecdhDerive = [](void *u, void *h, const uint8_t *p, size_t n, uint8_t *o) {
        ++g_calls.derive;
        return mtCryptoEcdhDerive(u, h, p, n, o);
    };
    t.seal = [](void *u, const uint8_t *k, const uint8_t *iv, const uint8_t *a, size_t al, const uint8_t *p, size_t pl,
                uint8_t *o) {
        ++g_calls.seal;
        return mtCryptoSeal(u, k, iv, a, al, p, pl, o);
    };
    t.open = [](void *u, const uint8_t *k, const uint8_t *iv, const uint8_t *a, size_t al, const uint8_t *s, size_t sl,
                uint8_t *o) {
        ++g_calls.open;
        return mtCryptoOpen(u, k, iv, a, al, s, sl, o);
    };
    return t;
}

// A backend whose digest is chosen by the test; nothing else is used by the security code.
class FixedDigestBackend : public Backend
{
public:
    explicit FixedDigestBackend(QByteArray digest)
        : m_digest(std::move(digest))
    {
    }
    // Refusing, rather than pretending to succeed, makes an unexpected use of the other operations
    // show up as a failed result.
    bool random(uint8_t *, size_t) override { return false; }
    bool sha256(const uint8_t *, size_t, uint8_t *out32) override
    {
        // The input is ignored and the whole stored digest is copied, so it must hold no more than
        // the 32 bytes the caller's buffer offers.
        std::copy(m_digest.begin(), m_digest.end(), out32);
        return true;
    }
    bool hmacSha256(const uint8_t *, size_t, const uint8_t *, size_t, uint8_t *) override { return false; }
    std::shared_ptr<EcdhPrivate> ecdhGenerate(Bytes &) override { return nullptr; }
    std::shared_ptr<EcdhPrivate> ecdhImportForTest(const Bytes &, const Bytes &) override { return nullptr; }
    bool ecdhDerive(const EcdhPrivate &, const uint8_t *, size_t, uint8_t *) override { return false; }
    bool aesGcmSeal(const uint8_t *, const uint8_t *, const uint8_t *, size_t, const uint8_t *, size_t,
                    Bytes &) override
    {
        return false;
    }
    bool aesGcmOpen(const uint8_t *, const uint8_t *, const uint8_t *, size_t, const uint8_t *, size_t,
                    Bytes &) override
    {
        return false;
    }

private:
    QByteArray m_digest;
};

} // namespace

// The tests go up in layers. The mtCrypto functions are called directly with known answers, then
// BridgeBackend through the installed table, then Crypto on top of the bridge. When several fail
// together, the lowest layer is the place to start.
class TstE2eeCrypto : public QObject
{
    Q_OBJECT

    tdx_mt_crypto m_table = countingTable();
    // This instance is created before the table is installed and stays in use while the table is
    // swapped, which works because the bridge consults the current table when it is called.
    Crypto m_crypto{BridgeBackend::shared()};

private slots:
    // Qt Test runs this once before the first test. Every test that goes through the bridge
    // depends on it. The table is a member, so it lives for the whole run and can be installed
    // again later.
    void initTestCase() { tdx_mt_set_crypto(&m_table); }

    void sha256Vectors_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray()
                               << hex("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        // These 56 bytes plus the padding byte and the eight-byte length make 65, one more than a
        // 64-byte block, so the hash must process a second block.
        QTest::newRow("448 bits") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                  << hex("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    }

    void sha256Vectors()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        uint8_t out[32] = {};
        // An empty message may be given as a null pointer, provided the length is zero.
        QCOMPARE(mtCryptoSha256(nullptr, message.isEmpty() ? nullptr : u8(message), size_t(message.size()), out), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 32), digest);
        // A missing output buffer is reported as failure even though the message itself would be
        // acceptable.
        QCOMPARE(mtCryptoSha256(nullptr, u8(message), 0, nullptr), 0);
    }

    // RFC 4231 test cases 1 to 4, 6 and 7 (case 5 truncates the output).
    void hmacVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("mac");
        QTest::newRow("rfc4231 1") << QByteArray(20, '\x0b') << QByteArray("Hi There")
                                   << hex("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
        QTest::newRow("rfc4231 2") << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
                                   << hex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
        QTest::newRow("rfc4231 3") << QByteArray(20, '\xaa') << QByteArray(50, '\xdd')
                                   << hex("773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe");
        QTest::newRow("rfc4231 4") << hex("0102030405060708090a0b0c0d0e0f10111213141516171819")
                                   << QByteArray(50, '\xcd')
                                   << hex("82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b");
        // A key longer than the 64-byte block is hashed before use. This row combines it with
        // short data; the next one makes the data longer than a block as well.
        QTest::newRow("rfc4231 6") << QByteArray(131, '\xaa')
                                   << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
                                   << hex("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
        QTest::newRow("rfc4231 7") << QByteArray(131, '\xaa')
                                   << QByteArray("This is a test using a larger than block-size key and a larger "
                                                 "than block-size data. The key needs to be hashed before being "
                                                 "used by the HMAC algorithm.")
                                   << hex("9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2");
        QTest::newRow("empty key and data")
            << QByteArray() << QByteArray() << hex("b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
    }

    void hmacVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, mac);
        uint8_t out[32] = {};
        // An absent key or message counts as empty.
        QCOMPARE(mtCryptoHmac(nullptr, key.isEmpty() ? nullptr : u8(key), size_t(key.size()),
                              data.isEmpty() ? nullptr : u8(data), size_t(data.size()), out),
                 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 32), mac);
    }

    // AES-256 test cases 13 to 16 of the published GCM test vectors.
    void aesGcmVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("nonce");
        QTest::addColumn<QByteArray>("aad");
        QTest::addColumn<QByteArray>("plain");
        // The sealed form is the ciphertext followed directly by the 16-byte tag, with no length
        // or nonce in it. Its size is thus the plaintext size plus 16.
        QTest::addColumn<QByteArray>("sealed");
        const QByteArray zeroKey(32, '\0');
        const QByteArray zeroNonce(12, '\0');
        const QByteArray key = hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
        const QByteArray nonce = hex("cafebabefacedbaddecaf888");
        const QByteArray plain = hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                                     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
        const QByteArray cipher = hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                                      "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad");
        // With no plaintext the sealed form is the tag alone.
        QTest::newRow("gcm 13") << zeroKey << zeroNonce << QByteArray() << QByteArray()
                                << hex("530f8afbc74536b9a963b4f1c4cb738b");
        QTest::newRow("gcm 14") << zeroKey << zeroNonce << QByteArray() << QByteArray(16, '\0')
                                << hex("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919");
        QTest::newRow("gcm 15") << key << nonce << QByteArray() << plain
                                << cipher + hex("b094dac5d93471bdec1a502270e3cc6c");
        // Sixty bytes are three full blocks and twelve more, so this row covers a partial last
        // block together with associated data.
        QTest::newRow("gcm 16") << key << nonce << hex("feedfacedeadbeeffeedfacedeadbeefabaddad2") << plain.left(60)
                                << cipher.left(60) + hex("76fc6ece0f4e1768cddf8853bb2d551b");
    }

    void aesGcmVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, nonce);
        QFETCH(QByteArray, aad);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, sealed);
        const uint8_t *aadPtr = aad.isEmpty() ? nullptr : u8(aad);
        // One byte more than needed is allocated and filled with a marker. For the 60-byte
        // plaintext that is 77 bytes, of which 76 may be written and the last must keep its 0x5a.
        QByteArray out(plain.size() + 16 + 1, '\x5a');
        QCOMPARE(mtCryptoSeal(nullptr, u8(key), u8(nonce), aadPtr, size_t(aad.size()),
                              plain.isEmpty() ? nullptr : u8(plain), size_t(plain.size()),
                              reinterpret_cast<uint8_t *>(out.data())),
                 1);
        QCOMPARE(out.left(sealed.size()), sealed);
        QCOMPARE(out.back(), '\x5a'); // nothing written past ciphertext and tag

        // At least one byte is reserved, so even the empty plaintext is opened into a real,
        // writable buffer.
        QByteArray opened(qMax<qsizetype>(plain.size(), 1), '\x5a');
        QCOMPARE(mtCryptoOpen(nullptr, u8(key), u8(nonce), aadPtr, size_t(aad.size()), u8(sealed),
                              size_t(sealed.size()), reinterpret_cast<uint8_t *>(opened.data())),
                 1);
        QCOMPARE(opened.left(plain.size()), plain);

        QByteArray forged = sealed;
        // The last byte belongs to the tag, so the ciphertext remains genuine and would decrypt to
        // the correct plaintext. The tag comparison alone has to cause the refusal.
        forged[forged.size() - 1] = char(forged.back() ^ 1);
        // The buffer starts as zeros and must be zeros afterwards. Rows whose plaintext is not
        // zero, gcm 15 and 16, are the ones that would reveal decrypted bytes left behind.
        QByteArray refused(qMax<qsizetype>(plain.size(), 1), '\0');
        QCOMPARE(mtCryptoOpen(nullptr, u8(key), u8(nonce), aadPtr, size_t(aad.size()), u8(forged),
                              size_t(forged.size()), reinterpret_cast<uint8_t *>(refused.data())),
                 0);
        // What was decrypted before the tag check failed is not left behind.
        QCOMPARE(refused, QByteArray(refused.size(), '\0'));
    }

    void aesGcmEdges()
    {
        const QByteArray key(32, '\0');
        const QByteArray nonce(12, '\0');
        const QByteArray tagOnly = hex("530f8afbc74536b9a963b4f1c4cb738b");
        // Four bytes are enough because the input opened below is a bare tag and yields no
        // plaintext.
        uint8_t out[4] = {};
        QCOMPARE(mtCryptoOpen(nullptr, u8(key), u8(nonce), nullptr, 0, u8(tagOnly), 16, out), 1);
        // Anything shorter than the tag must be turned away before the tag size is subtracted: 15
        // - 16 in size_t would wrap to a huge plaintext length.
        QCOMPARE(mtCryptoOpen(nullptr, u8(key), u8(nonce), nullptr, 0, u8(tagOnly), 15, out), 0);
        QCOMPARE(mtCryptoOpen(nullptr, u8(key), nullptr, nullptr, 0, u8(tagOnly), 16, out), 0);
        // A missing key must be noticed before anything is written, since a seal would put a
        // 16-byte tag into this four-byte buffer.
        QCOMPARE(mtCryptoSeal(nullptr, nullptr, u8(nonce), nullptr, 0, nullptr, 0, out), 0);
        // The associated data is authenticated: the same tag under other data fails.
        const QByteArray aad("x");
        QCOMPARE(mtCryptoOpen(nullptr, u8(key), u8(nonce), u8(aad), 1, u8(tagOnly), 16, out), 0);
    }

    // NIST CAVS "KAS ECC CDH primitive" P-256, COUNT = 0.
    void ecdhNistVector()
    {
        // Points are in the uncompressed form: the byte 04, then 32 bytes each of X and Y, 65 in
        // total.
        const QByteArray peer = hex("04"
                                    "700c48f77f56584c5cc632ca65640db91b6bacce3a4df6b42ce7cc838833d287"
                                    "db71e509e3fd9b060ddb20ba5c51dcc5948d46fbf640dfe0441782cab85fa4ac");
        const QByteArray priv = hex("7d7dc5f71eb29ddaf80d6214632eeae03d9058af1fb6d22ed80badb62bc1a534");
        const QByteArray pub = hex("04"
                                   "ead218590119e8876b29146ff89ca61770c4edbbf97d38ce385ed281d8a6b230"
                                   "28af61281fd35e2fa7002523acc85a429cb06ee6648325389f59edfce1405141");
        // The caller owns the returned handle and gives it back with mtCryptoEcdhFree() once the
        // shared secret has been computed.
        void *handle = MtE2eeCrypto::importKeyPairForTest(u8(priv), u8(pub));
        QVERIFY(handle);
        uint8_t z[32] = {};
        // The result is the X coordinate of the shared point as it stands. No hash or key
        // derivation is applied at this level, so it can be compared with the published value
        // directly.
        QCOMPARE(mtCryptoEcdhDerive(nullptr, handle, u8(peer), 65, z), 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(z), 32),
                 hex("46fc62106420ff012e54a434fbdd2d25ccc5852060561e68040dd7778997bd7b"));
        mtCryptoEcdhFree(nullptr, handle);

        // A public point that does not belong to the scalar is refused.
        QVERIFY(!MtE2eeCrypto::importKeyPairForTest(u8(priv), u8(peer)));
    }

    void ecdhAgreementAndRefusals_data()
    {
        QTest::addColumn<int>("length");
        // A value of -1 leaves the peer key alone, 0 replaces the prefix byte by a hybrid one, and
        // a positive index flips the lowest bit of that byte.
        QTest::addColumn<int>("flipByte");
        QTest::addColumn<int>("expected");
        QTest::newRow("generated peer") << 65 << -1 << 1;
        // The prefix 02 or 03 is set from the parity of Y, so the 33 bytes name a real point. They
        // are refused for their form, not for being malformed.
        QTest::newRow("compressed form") << 33 << -1 << 0;
        // Byte 64 is the last byte of Y. For a given X just two values of Y lie on the curve, so
        // changing its lowest bit leaves it.
        QTest::newRow("point off the curve") << 65 << 64 << 0;
        // The hybrid prefix is 06 or 07 by the parity of Y, with both coordinates intact. OpenSSL
        // knows this encoding, so the derivation has to insist on the prefix 04.
        QTest::newRow("hybrid form") << 65 << 0 << 0;
    }

    void ecdhAgreementAndRefusals()
    {
        QFETCH(int, length);
        QFETCH(int, flipByte);
        QFETCH(int, expected);
        uint8_t pubA[65];
        uint8_t pubB[65];
        void *a = mtCryptoEcdhGenerate(nullptr, pubA);
        void *b = mtCryptoEcdhGenerate(nullptr, pubB);
        QVERIFY(a && b);
        QCOMPARE(pubA[0], uint8_t(0x04));
        uint8_t peer[65];
        std::copy(pubB, pubB + 65, peer);
        if (length == 33)
            peer[0] = uint8_t(0x02 | (pubB[64] & 1));
        if (flipByte == 0)
            peer[0] = uint8_t(0x06 | (pubB[64] & 1)); // a well-formed hybrid encoding
        else if (flipByte > 0)
            peer[flipByte] ^= 0x01;
        uint8_t ab[32] = {};
        uint8_t ba[32] = {};
        QCOMPARE(mtCryptoEcdhDerive(nullptr, a, peer, size_t(length), ab), expected);
        if (expected == 1) {
            // Each side combines its own private key with the other's public key, and both must
            // arrive at the same 32 bytes.
            QCOMPARE(mtCryptoEcdhDerive(nullptr, b, pubA, 65, ba), 1);
            QVERIFY(std::equal(ab, ab + 32, ba));
        }
        QCOMPARE(mtCryptoEcdhDerive(nullptr, nullptr, pubB, 65, ab), 0);
        mtCryptoEcdhFree(nullptr, a);
        mtCryptoEcdhFree(nullptr, b);
        // Freeing a null handle must do nothing, so callers can clean up without checking first.
        mtCryptoEcdhFree(nullptr, nullptr);
    }

    void randomBytes()
    {
        uint8_t untouched[4] = {7, 7, 7, 7};
        // A request for zero bytes succeeds and leaves the buffer as it was; a null buffer with a
        // nonzero length fails.
        QCOMPARE(mtCryptoRandom(nullptr, untouched, 0), 1);
        QCOMPARE(untouched[0], uint8_t(7));
        QCOMPARE(mtCryptoRandom(nullptr, nullptr, 4), 0);
        uint8_t one[32] = {};
        uint8_t two[32] = {};
        QCOMPARE(mtCryptoRandom(nullptr, one, 32), 1);
        QCOMPARE(mtCryptoRandom(nullptr, two, 32), 1);
        // Two honest draws of 32 bytes agree with a chance of 1 in 2^256, so equality means the
        // generator repeats itself.
        QVERIFY(!std::equal(one, one + 32, two));
    }

    void bridgeChecksBeforeTheProvider()
    {
        Bytes pub;
        const auto priv = BridgeBackend::shared().ecdhGenerate(pub);
        QVERIFY(priv);
        QCOMPARE(pub.size(), size_t(65));

        // The copy is taken after the key pair is generated, so what is compared at the end covers
        // just the refused and empty requests below.
        const Calls before = g_calls;
        uint8_t out[32];
        // The length is still 65, leaving the prefix as the one reason to refuse. The call after
        // it keeps the good prefix and shortens the length instead.
        Bytes wrongPrefix = pub;
        wrongPrefix[0] = 0x02;
        QVERIFY(!BridgeBackend::shared().ecdhDerive(*priv, wrongPrefix.data(), 65, out));
        QVERIFY(!BridgeBackend::shared().ecdhDerive(*priv, pub.data(), 64, out));
        // Zero random bytes is a success that the bridge answers itself, without asking the
        // provider.
        QVERIFY(BridgeBackend::shared().random(out, 0));
        // Fifteen bytes cannot hold the 16-byte tag, so there is nothing to open.
        QVERIFY(!BridgeBackend::shared().aesGcmOpen(out, out, nullptr, 0, out, 15, pub));
        // The 48 data bytes are the right size for a wrapped key, 32 plus the tag. The nonce, 11
        // bytes instead of 12, is the one thing wrong.
        const Wrapped shortNonce{Bytes(11, 0), Bytes(48, 0)};
        QVERIFY(!m_crypto.unwrapRoomKey(*priv, pub, "a", "b", "aad", shortNonce));
        QVERIFY(!m_crypto.openData(keyFrom(1), "a", shortNonce));
        // Unchanged counters prove where the refusals happen. For unwrapRoomKey() this also means
        // the nonce is checked before the key agreement is computed, not just before the opening.
        QCOMPARE(g_calls.derive, before.derive);
        QCOMPARE(g_calls.random, before.random);
        QCOMPARE(g_calls.open, before.open);
    }

    void bridgeWithoutCallbacksFails()
    {
        // Value initialization sets every callback to null. The bridge must report failure for
        // each operation instead of calling through a null pointer.
        const tdx_mt_crypto empty{};
        tdx_mt_set_crypto(&empty);
        BridgeBackend &b = BridgeBackend::shared();
        Bytes pub;
        uint8_t out[32];
        // A nonzero length matters here, because a request for zero bytes succeeds without the
        // provider.
        QVERIFY(!b.random(out, 4));
        QVERIFY(!b.sha256(out, 1, out));
        QVERIFY(!b.hmacSha256(out, 1, out, 1, out));
        QVERIFY(!b.ecdhGenerate(pub));
        QVERIFY(!b.aesGcmSeal(out, out, nullptr, 0, out, 1, pub));
        // Seventeen bytes are one byte of data plus the tag, so the length check passes and the
        // missing callback is what makes the call fail.
        QVERIFY(!b.aesGcmOpen(out, out, nullptr, 0, out, 17, pub));
        QVERIFY(!m_crypto.makeMyKeys());
        QVERIFY(!m_crypto.keyId(1, keyFrom(1)));
        // The working table must be back before this test ends, since the tests that follow use
        // the same shared bridge.
        tdx_mt_set_crypto(&m_table);
        QVERIFY(m_crypto.makeMyKeys());
    }

    void keyIds()
    {
        const auto one = m_crypto.keyId(1, keyFrom(0x11));
        const auto two = m_crypto.keyId(2, keyFrom(0x11));
        const auto other = m_crypto.keyId(1, keyFrom(0x12));
        QVERIFY(one && two && other);
        // A key id is the number, a dot and 16 hex digits: 1 + 1 + 16 = 18 characters for a
        // one-digit number.
        QCOMPARE(one->size(), size_t(18));
        QVERIFY(one->starts_with("1."));
        QVERIFY(one->find_first_not_of("0123456789abcdef", 2) == std::string::npos);
        // The digits after the dot depend on the key alone, so the same key under another number
        // keeps them; a different key changes them.
        QCOMPARE(two->substr(2), one->substr(2));
        QVERIFY(*other != *one);
        // The number is signed and keeps its minus sign, which also makes the id one character
        // longer.
        QCOMPARE(m_crypto.keyId(-3, keyFrom(0x11))->substr(0, 3), std::string("-3."));
    }

    // The derivation is HKDF-SHA-256 with the protocol salt, as every other client computes it.
    void hkdfMatchesOpenSsl()
    {
        const Key32 ikm = keyFrom(0x42);
        // The expected key is computed by OpenSSL's own HKDF, so the check does not rely on the
        // code under test.
        uint8_t expected[32];
        size_t len = sizeof expected;
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
        QVERIFY(ctx);
        QCOMPARE(EVP_PKEY_derive_init(ctx), 1);
        QCOMPARE(EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha256()), 1);
        // The salt is passed as 14 bytes, its characters without the terminating NUL. Including
        // that NUL would lead to a different key.
        QCOMPARE(EVP_PKEY_CTX_set1_hkdf_salt(ctx, reinterpret_cast<const unsigned char *>("tandro-e2ee-v1"), 14), 1);
        QCOMPARE(EVP_PKEY_CTX_set1_hkdf_key(ctx, ikm.data(), 32), 1);
        // The info string separates keys derived from the same input for different purposes. Its
        // bytes are part of the protocol: changing them would stop clients from reading each
        // other's data.
        QCOMPARE(EVP_PKEY_CTX_add1_hkdf_info(ctx, reinterpret_cast<const unsigned char *>("data"), 4), 1);
        QCOMPARE(EVP_PKEY_derive(ctx, expected, &len), 1);
        EVP_PKEY_CTX_free(ctx);
        const auto dataKey = m_crypto.dataKey(ikm);
        QVERIFY(dataKey);
        QVERIFY(std::equal(expected, expected + 32, dataKey->data()));

        const auto media = m_crypto.mediaSecret(ikm);
        QVERIFY(media);
        // Base64 of 32 bytes takes eleven groups of four, which makes 44 characters including the
        // padding.
        QCOMPARE(media->size(), size_t(44));
        // The media secret and the data key come from the same room key but must differ, so that
        // one does not give away the other.
        QVERIFY(*b64Decode(*media) != Bytes(dataKey->bytes.begin(), dataKey->bytes.end()));
    }

    void wrapBindsBothNamesAndTheAad_data()
    {
        // These columns are what the opener claims. The wrap itself is always made from alice to
        // bob with the first row's associated data.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("aad");
        QTest::addColumn<bool>("opens");
        QTest::newRow("as sealed") << "alice"
                                   << "bob"
                                   << "1|alice|alice|bob" << true;
        QTest::newRow("other sender") << "mallory"
                                      << "bob"
                                      << "1|alice|alice|bob" << false;
        QTest::newRow("other recipient") << "alice"
                                         << "carol"
                                         << "1|alice|alice|bob" << false;
        // The key agreement gives the same secret in both directions, so the order of the names is
        // what separates a wrap from alice to bob from one going back.
        QTest::newRow("names swapped") << "bob"
                                       << "alice"
                                       << "1|alice|alice|bob" << false;
        // Names and key pairs are right here, so the wrapping key matches and the refusal comes
        // from the associated data.
        QTest::newRow("other epoch in aad") << "alice"
                                            << "bob"
                                            << "2|alice|alice|bob" << false;
    }

    void wrapBindsBothNamesAndTheAad()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, aad);
        QFETCH(bool, opens);
        const auto alice = m_crypto.makeMyKeys();
        const auto bob = m_crypto.makeMyKeys();
        QVERIFY(alice && bob);
        const Key32 room = keyFrom(0x5c);
        // The pub member is base64 text and is decoded to the 65-byte point before use. Alice's
        // private key with Bob's public key must lead to the same wrapping key as the reverse
        // pairing in the unwrap below.
        const auto wrapped =
            m_crypto.wrapRoomKey(*alice->priv, *b64Decode(bob->pub), "alice", "bob", "1|alice|alice|bob", room);
        QVERIFY(wrapped);
        QCOMPARE(wrapped->nonce.size(), size_t(12));
        // The 32 bytes of the room key plus the 16-byte tag; the nonce travels beside it in its
        // own field.
        QCOMPARE(wrapped->data.size(), size_t(48));
        const auto key = m_crypto.unwrapRoomKey(*bob->priv, *b64Decode(alice->pub), from.toStdString(),
                                                to.toStdString(), aad.toStdString(), *wrapped);
        QCOMPARE(key.has_value(), opens);
        if (opens)
            QVERIFY(*key == room);
    }

    void unwrapNeedsExactlyAKey()
    {
        const auto alice = m_crypto.makeMyKeys();
        const auto bob = m_crypto.makeMyKeys();
        // Having the wrapping key itself lets the test seal a payload that wrapRoomKey() would
        // never produce.
        const auto kek = m_crypto.wrapKey(*alice->priv, *b64Decode(bob->pub), "alice", "bob");
        QVERIFY(kek);
        const Bytes nonce(12, 3);
        // The nonce length, names and empty associated data are all in order, so the payload size
        // is what has to cause the refusal: 31 + 16 = 47 bytes where a wrapped key has 48.
        const Bytes shortKey(31, 9);
        Bytes sealed;
        QVERIFY(BridgeBackend::shared().aesGcmSeal(kek->data(), nonce.data(), nullptr, 0, shortKey.data(),
                                                   shortKey.size(), sealed));
        QVERIFY(!m_crypto.unwrapRoomKey(*bob->priv, *b64Decode(alice->pub), "alice", "bob", "", {nonce, sealed}));
    }

    void sealedDataOpensOnlyForItsSender()
    {
        const Key32 dataKey = keyFrom(0x21);
        const std::string text = R"({"type":"cc","text":"hi"})";
        const auto sealed =
            m_crypto.sealData(dataKey, "alice", reinterpret_cast<const uint8_t *>(text.data()), text.size());
        QVERIFY(sealed);
        const auto opened = m_crypto.openData(dataKey, "alice", *sealed);
        QVERIFY(opened);
        QCOMPARE(std::string(opened->begin(), opened->end()), text);
        // The right key is not enough: the sender's name is bound to the seal, so a participant
        // who holds the shared data key cannot pass off a message as someone else's.
        QVERIFY(!m_crypto.openData(dataKey, "bob", *sealed));
        QVERIFY(!m_crypto.openData(keyFrom(0x22), "alice", *sealed));
        // Key, sender and text are all repeated, so nothing but a new nonce can make the two
        // results differ. GCM needs this, as reusing a nonce under one key exposes relations
        // between the plaintexts and undermines the tag.
        const auto again =
            m_crypto.sealData(dataKey, "alice", reinterpret_cast<const uint8_t *>(text.data()), text.size());
        QVERIFY(again->nonce != sealed->nonce); // fresh nonce each time
    }

    void securityCodeIgnoresOrderAndDuplicates()
    {
        // Clients may hold the participants in any order or see one twice, yet all must show the
        // same code. The second call has another order and repeats pubA.
        const auto a = m_crypto.securityCode({"pubB", "pubA", "pubC"}, "1.aa");
        const auto b = m_crypto.securityCode({"pubC", "pubA", "pubB", "pubA"}, "1.aa");
        // The set is the same and the key id is new, so a change of room key shows in the code.
        // The next call drops one participant with the same effect.
        const auto otherKid = m_crypto.securityCode({"pubA", "pubB", "pubC"}, "2.aa");
        const auto otherSet = m_crypto.securityCode({"pubA", "pubB"}, "1.aa");
        QVERIFY(a && b && otherKid && otherSet);
        QCOMPARE(a->groups, b->groups);
        QVERIFY(a->groups != otherKid->groups);
        QVERIFY(a->groups != otherSet->groups);
        for (const auto &g : a->groups) {
            // Groups keep their leading zeros, so they have four digits whatever the value.
            QCOMPARE(g.size(), size_t(4));
            QVERIFY(g.find_first_not_of("0123456789") == std::string::npos);
        }
    }

    void securityCodeGroups()
    {
        // Words 999, 10000, 65535 and 0, big-endian.
        FixedDigestBackend fixed(hex("03e72710ffff0000") + QByteArray(24, '\x77'));
        // The object is declared after the backend it uses and is therefore destroyed first.
        Crypto crypto(fixed);
        // The arguments have no influence on the digits, because the backend returns its stored
        // digest for any input.
        const auto code = crypto.securityCode({"x"}, "1.aa");
        QVERIFY(code);
        // Each pair of digest bytes is taken as a number, reduced modulo 10000 and padded to four
        // digits: 0x03e7 is 999 and gives 0999, while 0xffff is 65535 and gives 5535.
        QCOMPARE(code->groups[0], std::string("0999"));
        QCOMPARE(code->groups[1], std::string("0000"));
        QCOMPARE(code->groups[2], std::string("5535"));
        // Zero and 10000 both give 0000, so different digests can agree in a group. The comparison
        // means something over all groups together, not over a single one.
        QCOMPARE(code->groups[3], std::string("0000"));
    }
};

TANDRO_TEST_MAIN_CORE(TstE2eeCrypto)
#include "tst_e2ee_crypto.moc"
