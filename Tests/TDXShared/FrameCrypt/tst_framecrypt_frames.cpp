// The frame cryptor: IV and trailer layout, clear bytes per frame kind, broken and hostile
// frames, encryption errors, the states it reports, threads, and the plain C interface.

#include "FrameCryptTestUtil.h"
#include "TestEnv.h"
#include "tdx_frame_crypt.h"

#include <QObject>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

using namespace fctest;

// Lets the enums serve as column types in the data tables below. The macro specialises a Qt
// template, so it stands outside every namespace and spells the names in full.
Q_DECLARE_METATYPE(tandro::framecrypt::FrameKind)
Q_DECLARE_METATYPE(tandro::framecrypt::FrameError)
Q_DECLARE_METATYPE(tandro::framecrypt::CryptorState)

using Mutate = std::function<void(std::vector<uint8_t> &)>;
// Lets a table row carry a function that damages a frame, so one test body covers many kinds of
// damage.
Q_DECLARE_METATYPE(Mutate)

namespace {

// Sets one key without an index, which lands in slot 0. Both cryptors share the provider, so this
// single call keys the sender and the receiver.
Pair keyedPair()
{
    Pair p;
    p.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(5)));
    return p;
}

} // namespace

// The class has no fields: each test builds its own providers and cryptors, so keys, send counts
// and states do not leak from one test or data row into the next.
class TstFrameCryptFrames : public QObject
{
    Q_OBJECT

private slots:
    // IV = SSRC | timestamp | timestamp - count % 0xffff, big-endian, then 12 and the key index.
    void ivLayout_data()
    {
        QTest::addColumn<uint>("ssrc");
        QTest::addColumn<uint>("timestamp");
        QTest::addColumn<qulonglong>("count");
        QTest::addColumn<QByteArray>("iv");
        QTest::newRow("count 0") << 0x11223344u << 1000u << 0ull << QByteArray("11223344000003e8000003e8");
        // 90000 is 0x15f90, and 90000 - 10 = 89990 is 0x15f86, the last word of the IV.
        QTest::newRow("count below timestamp") << 1u << 90000u << 10ull << QByteArray("0000000100015f9000015f86");
        // 5 - 1000 is -995, which as an unsigned 32-bit value is 0xfffffc1d. The subtraction must
        // wrap and not stop at zero.
        QTest::newRow("count past timestamp wraps") << 1u << 5u << 1000ull << QByteArray("0000000100000005fffffc1d");
        // This row and the next two pin the modulus to 0xffff, not 0x10000. 70000 - 65534 = 4466
        // is 0x1172; a count of 65535 then gives 0 and leaves 70000, 0x11170; 65536 gives 1 and
        // 0x1116f.
        QTest::newRow("count 0xfffe") << 2u << 70000u << 0xfffeull << QByteArray("000000020001117000001172");
        QTest::newRow("count 0xffff is 0") << 2u << 70000u << 0xffffull << QByteArray("000000020001117000011170");
        QTest::newRow("count 0x10000 is 1") << 2u << 70000u << 0x10000ull << QByteArray("00000002000111700001116f");
        QTest::newRow("all ones") << 0xffffffffu << 0xffffffffu << 3ull << QByteArray("fffffffffffffffffffffffc");
    }
    void ivLayout()
    {
        QFETCH(uint, ssrc);
        QFETCH(uint, timestamp);
        QFETCH(qulonglong, count);
        QFETCH(QByteArray, iv);
        Pair p = keyedPair();
        // Setting a key with an index makes that slot current, so the frame must name 4. With slot
        // 0 alone, a trailer that ignored the current index would pass unnoticed.
        p.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(5)), 4);
        // Fixes the count for this SSRC before the first frame, as the last IV word is computed
        // from it.
        p.tx->setSendCount(ssrc, count);
        const auto plain = frame(FrameKind::Vp8Delta, 40);
        auto sealed = seal(*p.tx, FrameKind::Vp8Delta, plain, ssrc, timestamp);
        QVERIFY(sealed);
        // The 30 added bytes are a 16-byte tag, the 12-byte IV, the IV length and the key index.
        // The last 14 of them are taken as the trailer below.
        QCOMPARE(sealed->size(), plain.size() + 30);
        const QByteArray trailer = qbytes(*sealed).right(14);
        QCOMPARE(trailer.left(12).toHex(), iv);
        QCOMPARE(uint8_t(trailer[12]), uint8_t(12));
        QCOMPARE(uint8_t(trailer[13]), uint8_t(4));
        // The count moves on by one per frame of that SSRC.
        auto next = seal(*p.tx, FrameKind::Vp8Delta, plain, ssrc, timestamp);
        // The last IV word ends just before the two closing trailer bytes, so it sits at size - 6
        // to size - 3 and is put together high byte first. In the row with count 0xfffe the next
        // count is 0xffff, which reduces to 0, so the word returns to the plain timestamp.
        QCOMPARE(uint32_t(timestamp - uint32_t((count + 1) % 0xffff)),
                 uint32_t((*next)[next->size() - 6]) << 24 | uint32_t((*next)[next->size() - 5]) << 16 |
                     uint32_t((*next)[next->size() - 4]) << 8 | uint32_t((*next)[next->size() - 3]));
    }

    void clearBytes_data()
    {
        QTest::addColumn<FrameKind>("kind");
        QTest::addColumn<int>("clear");
        // The numbers are how many leading bytes stay readable in the sealed frame; encryption
        // starts right after them.
        QTest::newRow("VP8 key frame") << FrameKind::Vp8Key << 10;
        QTest::newRow("VP8 delta frame") << FrameKind::Vp8Delta << 3;
        QTest::newRow("Opus") << FrameKind::Audio << 1;
    }
    void clearBytes()
    {
        QFETCH(FrameKind, kind);
        QFETCH(int, clear);
        Pair p = keyedPair();
        const auto plain = frame(kind, 200);
        auto sealed = seal(*p.tx, kind, plain);
        QVERIFY(sealed);
        QCOMPARE(qbytes(*sealed).left(clear), qbytes(plain).left(clear));
        // Compares 16 bytes rather than one, because a single encrypted byte equals its plain
        // value by chance once in 256 cases.
        QVERIFY(qbytes(*sealed).mid(clear, 16) != qbytes(plain).mid(clear, 16));
        // The clear bytes are authenticated.
        auto tampered = *sealed;
        // Changes the last clear byte, at index 9, 2 or 0. An authenticated range that ended one
        // byte early would let this change through.
        tampered[size_t(clear - 1)] ^= 0x80;
        QCOMPARE(open(*p.rx, kind, tampered).error(), FrameError::DecryptionFailed);
        // The same receiver opens the intact frame straight after the failure, so one bad frame
        // does not cost it the key.
        QCOMPARE(open(*p.rx, kind, *sealed).value_or(std::vector<uint8_t>{}), plain);
        // The kind can be read from the sealed frame because its first byte stays clear. Audio is
        // left out, as its first byte has no VP8 P bit.
        if (kind != FrameKind::Audio)
            QCOMPARE(vp8Kind((*sealed)[0]), kind);
    }

    // Nothing a peer sends crashes the receiver; each broken frame fails with the matching state.
    void brokenFrames_data()
    {
        // The mutations work on a sealed key frame of 330 bytes: 10 clear, ciphertext at 10 to
        // 299, the tag at 300 to 315, the IV at 316 to 327, the IV length at 328 and the key index
        // at 329. Offsets from the end depend on this layout, so a change to the trailer means
        // going through every row.
        QTest::addColumn<Mutate>("mutate");
        QTest::addColumn<FrameError>("error");
        QTest::addColumn<CryptorState>("state");
        const auto fail = FrameError::DecryptionFailed;
        const auto failed = CryptorState::DecryptionFailed;
        // The lone byte names slot 0, which does hold a key, so the frame has to fail for its
        // length and not as a missing key.
        QTest::newRow("one byte (key index 0)") << Mutate([](auto &f) { f = {0}; }) << fail << failed;
        QTest::newRow("trailer only") << Mutate([](auto &f) { f = {12, 0}; }) << fail << failed;
        QTest::newRow("one byte short of the overhead")
            << Mutate([](auto &f) { f.erase(f.begin(), f.end() - 29); }) << fail << failed;
        // Keeps the last 40 bytes: 10 that now stand where the clear header belongs, then the 30
        // bytes of overhead, with no ciphertext between them.
        QTest::newRow("cut to header and trailer")
            << Mutate([](auto &f) { f.erase(f.begin(), f.end() - 40); }) << fail << failed;
        // Removes the byte at 299, just before the tag. The trailer still reads well, so it is the
        // authentication that has to fail.
        QTest::newRow("last ciphertext byte cut") << Mutate([](auto &f) { f.erase(f.end() - 31); }) << fail << failed;
        QTest::newRow("IV length 11") << Mutate([](auto &f) { f[f.size() - 2] = 11; }) << fail << failed;
        // 255 bytes of IV would still fit inside the 330-byte frame, so a check against the frame
        // size alone would not catch this length.
        QTest::newRow("IV length 255") << Mutate([](auto &f) { f[f.size() - 2] = 255; }) << fail << failed;
        QTest::newRow("tag flipped") << Mutate([](auto &f) { f[f.size() - 20] ^= 1; }) << fail << failed;
        QTest::newRow("IV flipped") << Mutate([](auto &f) { f[f.size() - 5] ^= 1; }) << fail << failed;
        QTest::newRow("ciphertext flipped") << Mutate([](auto &f) { f[20] ^= 1; }) << fail << failed;
        // keyedPair fills slot 0 only, so slot 7 exists but is empty; 200 in the next row lies
        // beyond the ring. Both must report a missing key, not a failed decryption.
        QTest::newRow("empty key slot") << Mutate([](auto &f) { f.back() = 7; }) << FrameError::MissingKey
                                        << CryptorState::MissingKey;
        QTest::newRow("key index past the ring")
            << Mutate([](auto &f) { f.back() = 200; }) << FrameError::MissingKey << CryptorState::MissingKey;
        QTest::newRow("garbage") << Mutate([](auto &f) {
            for (size_t i = 0; i < f.size(); ++i)
                f[i] = uint8_t(i * 97 + 13);
            // Points the garbage at the filled slot. The pattern would leave 182 as the key index,
            // and the frame would then fail as a missing key before its contents mattered. The IV
            // length byte holds 85.
            f.back() = 0;
        }) << fail << failed;
    }
    void brokenFrames()
    {
        QFETCH(Mutate, mutate);
        QFETCH(FrameError, error);
        QFETCH(CryptorState, state);
        Pair p = keyedPair();
        auto sealed = *seal(*p.tx, FrameKind::Vp8Key, frame(FrameKind::Vp8Key, 300));
        // Opening the intact frame first shows that the damage causes the later failure, and moves
        // the state on from New, so the state checked at the end must come from the damaged frame.
        QVERIFY(open(*p.rx, FrameKind::Vp8Key, sealed));
        mutate(sealed);
        // Exactly sized, so ASan sees any read past the frame.
        std::vector<uint8_t> out(sealed.size() >= 30 ? sealed.size() - 30 : 0);
        // Calls decrypt directly because the open helper would pass a buffer as long as the sealed
        // frame. For frames under 30 bytes the output is empty, since size - 30 would wrap to a
        // huge size_t.
        auto result = p.rx->decrypt(FrameKind::Vp8Key, sealed, out);
        QVERIFY(!result);
        QCOMPARE(result.error(), error);
        QCOMPARE(p.rx->state(), state);
    }

    // An empty frame (Opus DTX) passes as it is, and the state stays.
    void emptyFrame()
    {
        Pair p = keyedPair();
        std::vector<uint8_t> out(8);
        // 99 stands in for an error, so a failed call cannot pass for a length of 0. The result
        // also shows that no trailer is added to an empty frame.
        QCOMPARE(p.tx->encrypt(FrameKind::Audio, 1, 1, {}, out).value_or(99), 0u);
        QCOMPARE(p.rx->decrypt(FrameKind::Audio, {}, out).value_or(99), 0u);
        QCOMPARE(p.tx->state(), CryptorState::New);
    }

    void encryptErrors()
    {
        Pair noKey;
        const auto plain = frame(FrameKind::Vp8Key, 100);
        QCOMPARE(seal(*noKey.tx, FrameKind::Vp8Key, plain).error(), FrameError::MissingKey);
        QCOMPARE(noKey.tx->state(), CryptorState::MissingKey);

        Pair p = keyedPair();
        // Nine bytes are fewer than the 10 that a key frame leaves clear, so there is nothing to
        // encrypt. The next good frame brings the state back to Ok.
        QCOMPARE(seal(*p.tx, FrameKind::Vp8Key, frame(FrameKind::Vp8Key, 9)).error(), FrameError::EncryptionFailed);
        QCOMPARE(p.tx->state(), CryptorState::EncryptionFailed);
        QVERIFY(seal(*p.tx, FrameKind::Vp8Key, plain));
        QCOMPARE(p.tx->state(), CryptorState::Ok);

        // Output problems are the caller's and leave the state alone.
        std::vector<uint8_t> small(plain.size() + 29);
        // The buffer has 129 bytes where a 100-byte frame needs 130.
        QCOMPARE(p.tx->encrypt(FrameKind::Vp8Key, 1, 1, plain, small).error(), FrameError::BadOutput);
        std::vector<uint8_t> buffer(plain.size() + 30);
        std::copy(plain.begin(), plain.end(), buffer.begin());
        // This buffer is large enough; the call is refused because the input lies inside the
        // output. Callers need separate memory for the two.
        QCOMPARE(p.tx->encrypt(FrameKind::Vp8Key, 1, 1, std::span(buffer).first(plain.size()), buffer).error(),
                 FrameError::BadOutput);
        auto sealed = *seal(*p.tx, FrameKind::Vp8Key, plain);
        // One byte less than the 100 that decryption yields.
        std::vector<uint8_t> tooSmall(plain.size() - 1);
        QCOMPARE(p.rx->decrypt(FrameKind::Vp8Key, sealed, tooSmall).error(), FrameError::BadOutput);
        QCOMPARE(p.tx->state(), CryptorState::Ok);
    }

    // The observer hears each change once, with the participant's identity.
    void stateChanges()
    {
        // The receiver starts without a key and has its own provider, so its keys can change while
        // the sender's stay as they are.
        Pair p;
        std::vector<std::pair<std::string, CryptorState>> heard;
        p.rx->setStateObserver([&](const std::string &who, CryptorState s) { heard.emplace_back(who, s); });
        Pair sender;
        sender.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(1)));
        const auto sealed = *seal(*sender.tx, FrameKind::Audio, frame(FrameKind::Audio, 20));
        QVERIFY(!open(*p.rx, FrameKind::Audio, sealed));
        QVERIFY(!open(*p.rx, FrameKind::Audio, sealed));
        p.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(2)));
        // The cryptor picks up the new key without being created again. It is the wrong one, so
        // the state moves from a missing key to a failed decryption.
        QVERIFY(!open(*p.rx, FrameKind::Audio, sealed));
        p.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(1)));
        QVERIFY(open(*p.rx, FrameKind::Audio, sealed));
        QVERIFY(open(*p.rx, FrameKind::Audio, sealed));
        // Five calls to open give three entries: the second missing key and the second success
        // repeat the state before them and are not reported.
        const std::vector<std::pair<std::string, CryptorState>> expected{
            {"alice", CryptorState::MissingKey},
            {"alice", CryptorState::DecryptionFailed},
            {"alice", CryptorState::Ok},
        };
        QCOMPARE(heard, expected);
    }

    // Two tracks on their own threads while the key is set again and again (same bytes, new sets).
    void threads()
    {
        Pair p = keyedPair();
        std::atomic<bool> stop{false};
        // Counted here and compared on the main thread, because a failing QCOMPARE returns from
        // the function it stands in and would merely end the lambda.
        std::atomic<int> failures{0};
        auto track = [&](FrameKind kind) {
            // Each track has its own two cryptors, so the provider and its keys are what the
            // threads share.
            FrameCryptor tx(p.provider, "alice"), rx(p.provider, "alice");
            const auto plain = frame(kind, 400);
            for (int i = 0; i < 3000; ++i) {
                // The kind doubles as the SSRC and the loop index as the timestamp, which keeps
                // the two tracks' IVs apart although they use the same key.
                auto sealed = seal(tx, kind, plain, uint32_t(kind), uint32_t(i));
                if (!sealed || open(rx, kind, *sealed).value_or(std::vector<uint8_t>{}) != plain)
                    ++failures;
            }
        };
        std::thread video(track, FrameKind::Vp8Delta);
        std::thread audio(track, FrameKind::Audio);
        std::thread keys([&] {
            // The bytes stay the same, so a frame sealed under one key set must open under the
            // next; a failure points to the swap itself and not to a different key.
            while (!stop)
                p.provider->setKey({}, KeyMaterial::fromRawKey(rawKey(5)));
        });
        // The tracks are joined before stop is set, so keys keep changing for as long as frames
        // flow. Joining the key thread first would never return.
        video.join();
        audio.join();
        stop = true;
        keys.join();
        QCOMPARE(failures.load(), 0);
    }

    void flatInterface()
    {
        tdx_fc_options options;
        tdx_fc_options_shared_key(&options);
        QCOMPARE(options.ratchetWindowSize, 0);
        QCOMPARE(options.failureTolerance, -1);
        tdx_fc_options bad = options;
        bad.keyringSize = 0;
        QVERIFY(tdx_fc_key_provider_create(&bad) == nullptr);
        QVERIFY(tdx_fc_key_provider_create(nullptr) == nullptr);

        tdx_fc_key_provider *provider = tdx_fc_key_provider_create(&options);
        QVERIFY(provider);
        // An index of -1 means none given and is accepted below; -2 is refused, and so is a null
        // passphrase. A null participant is fine in shared-key mode.
        QCOMPARE(tdx_fc_set_passphrase(provider, nullptr, nullptr, -1), int(TDX_FC_ERR_ARGUMENT));
        QCOMPARE(tdx_fc_set_passphrase(provider, nullptr, "secret", -2), int(TDX_FC_ERR_ARGUMENT));
        const auto key = rawKey(8);
        QCOMPARE(tdx_fc_set_raw_key(provider, nullptr, key.data(), key.size(), -1), int(TDX_FC_OK));

        // Two different identities can read each other's frames here because the provider runs in
        // shared-key mode.
        tdx_fc_cryptor *tx = tdx_fc_cryptor_create(provider, "me");
        tdx_fc_cryptor *rx = tdx_fc_cryptor_create(provider, "peer");
        tdx_fc_key_provider_destroy(provider); // the cryptors keep the keys
        std::vector<std::pair<std::string, int>> heard;
        // A lambda without captures converts to a plain C function pointer, so the list travels
        // through the user pointer. It must stay alive for as long as rx may report.
        tdx_fc_cryptor_set_observer(
            rx,
            [](void *user, const char *who, int state) {
                static_cast<std::vector<std::pair<std::string, int>> *>(user)->emplace_back(who, state);
            },
            &heard);

        const auto plain = frame(FrameKind::Vp8Key, 64);
        QCOMPARE(tdx_fc_vp8_kind(plain.data(), plain.size()), int(TDX_FC_VP8_KEY));
        QCOMPARE(tdx_fc_vp8_kind(nullptr, 0), -1);
        std::vector<uint8_t> sealed(plain.size() + TDX_FC_OVERHEAD);
        size_t sealedLength = 0;
        // The two refusals differ: 9 is not a known kind, while a 10-byte buffer is a valid
        // argument that is too small for the sealed frame.
        QCOMPARE(tdx_fc_encrypt(tx, 9, 1, 1, plain.data(), plain.size(), sealed.data(), sealed.size(), &sealedLength),
                 int(TDX_FC_ERR_ARGUMENT));
        QCOMPARE(tdx_fc_encrypt(tx, TDX_FC_VP8_KEY, 1, 1, plain.data(), plain.size(), sealed.data(), 10, &sealedLength),
                 int(TDX_FC_ERR_OUTPUT));
        QCOMPARE(tdx_fc_encrypt(tx, TDX_FC_VP8_KEY, 1, 1, plain.data(), plain.size(), sealed.data(), sealed.size(),
                                &sealedLength),
                 int(TDX_FC_OK));
        // 64 plain bytes become 94, which fills the buffer exactly.
        QCOMPARE(sealedLength, sealed.size());
        QCOMPARE(tdx_fc_cryptor_state(tx), int(TDX_FC_STATE_OK));

        std::vector<uint8_t> opened(plain.size());
        size_t openedLength = 0;
        QCOMPARE(tdx_fc_decrypt(rx, TDX_FC_VP8_KEY, sealed.data(), sealedLength, opened.data(), opened.size(),
                                &openedLength),
                 int(TDX_FC_OK));
        QCOMPARE(opened, plain);
        // Byte 30 lies in the ciphertext, which runs from 10 to 63 in this frame.
        sealed[30] ^= 1;
        QCOMPARE(tdx_fc_decrypt(rx, TDX_FC_VP8_KEY, sealed.data(), sealedLength, opened.data(), opened.size(),
                                &openedLength),
                 int(TDX_FC_ERR_DECRYPTION));
        const std::vector<std::pair<std::string, int>> expected{{"peer", TDX_FC_STATE_OK},
                                                                {"peer", TDX_FC_STATE_DECRYPTION_FAILED}};
        QCOMPARE(heard, expected);
        // C handles have no destructors. The provider handle is already gone, so these two calls
        // release the last handles.
        tdx_fc_cryptor_destroy(tx);
        tdx_fc_cryptor_destroy(rx);
    }
};

// The test class with Q_OBJECT is defined in this .cpp, so the moc output has to be included here,
// after the full class definition.
TANDRO_TEST_MAIN_CORE(TstFrameCryptFrames)
#include "tst_framecrypt_frames.moc"
