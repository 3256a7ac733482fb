/*
 * Seals outgoing frames and opens incoming ones with keys fetched from the participant's ring for
 * each frame, so a key set on another thread is picked up at the next one. Encrypting takes the
 * ring's current key. Decrypting takes the slot named by the frame's last byte and, when that key
 * does not open the frame, walks the ratchet chain ahead and adopts the step that does. Outcomes
 * of decryption feed the ring's failure counts, which decide when a slot is no longer tried.
 */
#include "FrameCryptor.h"

#include "FrameLayout.h"
#include "KeyProvider.h"
#include "KeySet.h"
#include "ParticipantKeyHandler.h"

#include <openssl/rand.h>

#include <cstring>

namespace tandro::framecrypt {

namespace {

// Half-open ranges: buffers that only touch, such as 100 to 200 and 200 to 300, do not overlap,
// and an empty span overlaps nothing.
bool overlaps(std::span<const uint8_t> a, std::span<uint8_t> b)
{
    const auto a0 = reinterpret_cast<uintptr_t>(a.data());
    const auto b0 = reinterpret_cast<uintptr_t>(b.data());
    return !a.empty() && !b.empty() && a0 < b0 + b.size() && b0 < a0 + a.size();
}

} // namespace

// provider must not be null. The ring is looked up before participant is moved from, as members
// initialise in declaration order; it is shared, so keys set later through the provider are seen
// here.
FrameCryptor::FrameCryptor(const std::shared_ptr<KeyProvider> &provider, std::string participant)
    : m_keys(provider->handler(participant))
    , m_ratchetWindow(provider->options().ratchetWindowSize)
    , m_participant(std::move(participant))
{
}

FrameCryptor::~FrameCryptor() = default;

void FrameCryptor::report(CryptorState state)
{
    if (state == m_state)
        return;
    // Stored before the call, so an observer that asks for state() gets the new one.
    m_state = state;
    if (m_observer)
        m_observer(m_participant, state);
}

std::expected<size_t, FrameError> FrameCryptor::fail(FrameError error)
{
    switch (error) {
    case FrameError::MissingKey:
        report(CryptorState::MissingKey);
        break;
    case FrameError::EncryptionFailed:
        report(CryptorState::EncryptionFailed);
        break;
    case FrameError::DecryptionFailed:
        report(CryptorState::DecryptionFailed);
        break;
    case FrameError::InternalError:
        report(CryptorState::InternalError);
        break;
    case FrameError::BadOutput:
        break;
    }
    return std::unexpected(error);
}

// The reference points into the vector and holds only until another SSRC is added.
uint64_t &FrameCryptor::sendCount(uint32_t ssrc)
{
    for (auto &entry : m_sendCounts) {
        if (entry.first == ssrc)
            return entry.second;
    }
    // A random start, as an RTP sequence number has.
    uint32_t start = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char *>(&start), sizeof start) != 1)
        start = 0;
    // The start is in 0 to 65534, the range makeIv reduces every count to.
    m_sendCounts.emplace_back(ssrc, start % 0xffff);
    return m_sendCounts.back().second;
}

void FrameCryptor::setSendCount(uint32_t ssrc, uint64_t count)
{
    sendCount(ssrc) = count;
}

std::expected<size_t, FrameError> FrameCryptor::encrypt(FrameKind kind, uint32_t ssrc, uint32_t rtpTimestamp,
                                                        std::span<const uint8_t> frame, std::span<uint8_t> out)
{
    if (frame.empty())
        return 0;
    const size_t size = frame.size();
    if (overlaps(frame, out) || out.size() < size + kFrameOverhead)
        return std::unexpected(FrameError::BadOutput);
    if (!m_sealer.valid())
        return fail(FrameError::InternalError);
    const size_t clear = clearBytes(kind);
    if (size < clear)
        return fail(FrameError::EncryptionFailed);
    int keyIndex = 0;
    m_keys->currentKey(m_sendKey, keyIndex);
    if (!m_sendKey)
        return fail(FrameError::MissingKey);

    // A 100-byte delta frame becomes 130 bytes: 3 clear, 97 of ciphertext, the tag at 100, the IV
    // at 116, its length at 128 and the key index at 129.
    uint8_t *tag = out.data() + size;
    uint8_t *iv = tag + kTagLength;
    uint64_t &count = sendCount(ssrc);
    makeIv(ssrc, rtpTimestamp, count, iv);
    // Advanced before sealing, so a frame that fails to seal still uses up its count.
    ++count;
    std::memcpy(out.data(), frame.data(), clear);
    if (!m_sealer.seal(m_sendKey, iv, frame.data(), clear, frame.data() + clear, size - clear, out.data() + clear, tag))
        return fail(FrameError::EncryptionFailed);
    iv[kIvLength] = uint8_t(kIvLength);
    iv[kIvLength + 1] = uint8_t(keyIndex);
    report(CryptorState::Ok);
    return size + kFrameOverhead;
}

bool FrameCryptor::tryOpen(const std::shared_ptr<const KeySet> &key, const uint8_t *frame, size_t clear,
                           size_t cipherLength, uint8_t *out)
{
    const uint8_t *tag = frame + clear + cipherLength;
    return m_opener.open(key, tag + kTagLength, frame, clear, frame + clear, cipherLength, tag, out + clear);
}

std::expected<size_t, FrameError> FrameCryptor::decrypt(FrameKind kind, std::span<const uint8_t> frame,
                                                        std::span<uint8_t> out)
{
    if (frame.empty())
        return 0;
    if (overlaps(frame, out))
        return std::unexpected(FrameError::BadOutput);
    if (!m_opener.valid())
        return fail(FrameError::InternalError);
    const size_t size = frame.size();
    // One byte, so 0 to 255; an index beyond the ring finds no key below and ends as MissingKey.
    const int keyIndex = frame[size - 1];
    // A key that failed past the tolerance is not tried again until a new key or ratchet.
    if (m_keys->hasInvalidKeyAtIndex(keyIndex))
        return fail(FrameError::DecryptionFailed);
    if (!m_keys->keyAt(keyIndex, m_receiveKey)) {
        m_keys->decryptionFailure(keyIndex);
        return fail(FrameError::MissingKey);
    }
    const size_t clear = clearBytes(kind);
    // The size test comes first and keeps the read of frame[size - 2] in range. The shortest audio
    // frame accepted is 31 bytes: 1 clear and 30 of overhead, with no ciphertext.
    if (size < clear + kFrameOverhead || frame[size - 2] != kIvLength) {
        if (m_keys->hasValidKey())
            m_keys->decryptionFailure(keyIndex);
        return fail(FrameError::DecryptionFailed);
    }
    const size_t plainSize = size - kFrameOverhead;
    if (out.size() < plainSize)
        return std::unexpected(FrameError::BadOutput);
    const size_t cipherLength = plainSize - clear;
    std::memcpy(out.data(), frame.data(), clear);

    if (tryOpen(m_receiveKey, frame.data(), clear, cipherLength, out.data())) {
        m_keys->decryptionSuccess(keyIndex);
        report(CryptorState::Ok);
        return plainSize;
    }
    // The sender may have ratcheted its key: walk the chain ahead of ours.
    const std::shared_ptr<const KeySet> base = m_receiveKey;
    for (int step = 1; step <= m_ratchetWindow; ++step) {
        auto candidate = m_keys->ratchetStep(keyIndex, base, step);
        if (!candidate)
            break;
        // Each try reads the ciphertext from frame again and overwrites out, which is why the two
        // must not overlap.
        if (tryOpen(candidate, frame.data(), clear, cipherLength, out.data())) {
            m_keys->adoptRatchetStep(keyIndex, base, step);
            m_keys->decryptionSuccess(keyIndex);
            report(CryptorState::KeyRatcheted);
            return plainSize;
        }
    }
    if (m_keys->hasValidKey())
        m_keys->decryptionFailure(keyIndex);
    return fail(FrameError::DecryptionFailed);
}

} // namespace tandro::framecrypt
