/*
 * Encrypts and decrypts media frames with the one key the room's key provider currently holds.
 * Each public entry takes the lock, calls syncKey, sizes the output buffer, runs the frame through
 * the sender or the receiver, and trims the buffer to what was written. The first successful
 * syncKey creates both cryptors, so they must not be touched before it. The plain entries report
 * only success or failure; the codec-aware ones translate the core's errors into room states.
 */
#include "SharedKeyFrameCryptor.h"

#include "KeyProvider.h"

// The frame format's own headers share names with the room client's; reach them by folder.
#include "FrameCrypt/FrameCryptor.h"
#include "FrameCrypt/FrameLayout.h"
#include "FrameCrypt/KeyProvider.h"
#include "FrameCrypt/KeyProviderOptions.h"

#include <string>

namespace tandro::room {

namespace fc = tandro::framecrypt;

namespace {

fc::FrameKind coreKind(EncodedFrameKind kind)
{
    switch (kind) {
    case EncodedFrameKind::Vp8Key:
        return fc::FrameKind::Vp8Key;
    case EncodedFrameKind::Vp8Delta:
        return fc::FrameKind::Vp8Delta;
    case EncodedFrameKind::Opus:
        // Opus leaves the switch for the audio kind, which is also what the plain entries use.
        break;
    }
    return fc::FrameKind::Audio;
}

CryptorState stateOf(fc::FrameError error)
{
    switch (error) {
    case fc::FrameError::MissingKey:
        return CryptorState::MissingKey;
    case fc::FrameError::EncryptionFailed:
        return CryptorState::EncryptionFailed;
    case fc::FrameError::DecryptionFailed:
        return CryptorState::DecryptionFailed;
    case fc::FrameError::InternalError:
    case fc::FrameError::BadOutput:
        break;
    }
    return CryptorState::InternalError;
}

} // namespace

SharedKeyFrameCryptor::SharedKeyFrameCryptor()
    : m_provider(fc::KeyProvider::create(fc::KeyProviderOptions::sharedKeyMode()))
{
}

// Defined here because the unique_ptr members need the complete cryptor type to delete it, and the
// header only declares that type.
SharedKeyFrameCryptor::~SharedKeyFrameCryptor() = default;

// Call with m_lock held: it changes the cached key and may create the cryptors.
bool SharedKeyFrameCryptor::syncKey(const KeyProvider &keys)
{
    if (!m_provider)
        return false;
    const int index = keys.currentKeyIndex();
    const QByteArray key = keys.sharedKey(index);
    if (key.isEmpty())
        return false;
    // Both bytes and index must match; the same passphrase moved from index 0 to index 1 has to be
    // set again under 1.
    if (key == m_keyInUse && index == m_indexInUse)
        return true;
    // A passphrase takes PBKDF2; this runs once per key, not per frame.
    const std::string passphrase = key.toStdString();
    if (!m_provider->setKey(std::string_view(), fc::KeyMaterial::fromPassphrase(passphrase), index))
        return false;
    // Remembered only after setKey succeeded, so a failed key is tried again on the next frame.
    m_keyInUse = key;
    m_indexInUse = index;
    // Created once and kept across key changes, since both share m_provider, where new keys
    // arrive.
    if (!m_sender)
        m_sender = std::make_unique<fc::FrameCryptor>(m_provider, std::string("local"));
    if (!m_receiver)
        m_receiver = std::make_unique<fc::FrameCryptor>(m_provider, std::string("remote"));
    return true;
}

bool SharedKeyFrameCryptor::encrypt(const KeyProvider &keys, const uint8_t *data, size_t size,
                                    std::vector<uint8_t> &out)
{
    std::lock_guard guard(m_lock);
    if (!syncKey(keys))
        return false;
    out.resize(size + fc::kFrameOverhead);
    // This entry has no RTP data, so it passes a fixed SSRC of 1 and a counter as timestamp (0,
    // then 1, and so on) to keep the IV input changing from frame to frame.
    const auto n = m_sender->encrypt(fc::FrameKind::Audio, 1, m_timestamp++, std::span(data, size), std::span(out));
    if (!n)
        return false;
    out.resize(*n);
    return true;
}

bool SharedKeyFrameCryptor::decrypt(const KeyProvider &keys, const uint8_t *data, size_t size,
                                    std::vector<uint8_t> &out)
{
    std::lock_guard guard(m_lock);
    if (!syncKey(keys))
        return false;
    out.resize(size);
    const auto n = m_receiver->decrypt(fc::FrameKind::Audio, std::span(data, size), std::span(out));
    if (!n)
        return false;
    out.resize(*n);
    return true;
}

CryptorState SharedKeyFrameCryptor::encryptFrame(const KeyProvider &keys, EncodedFrameKind kind, uint32_t ssrc,
                                                 uint32_t rtpTimestamp, const uint8_t *data, size_t size,
                                                 std::vector<uint8_t> &out)
{
    std::lock_guard guard(m_lock);
    // Cleared before any return, so a caller that reuses its buffer never finds the previous frame
    // in it.
    out.clear();
    // Comes before the key check: an empty frame is Ok even when no key is set.
    if (size == 0)
        return CryptorState::Ok;
    if (!syncKey(keys))
        return CryptorState::MissingKey;
    out.resize(size + fc::kFrameOverhead);
    const auto n = m_sender->encrypt(coreKind(kind), ssrc, rtpTimestamp, std::span(data, size), std::span(out));
    if (!n) {
        // The buffer was already grown for the output, so it is emptied rather than left with
        // unfinished bytes.
        out.clear();
        return stateOf(n.error());
    }
    out.resize(*n);
    return CryptorState::Ok;
}

CryptorState SharedKeyFrameCryptor::decryptFrame(const KeyProvider &keys, EncodedFrameKind kind, const uint8_t *data,
                                                 size_t size, std::vector<uint8_t> &out)
{
    std::lock_guard guard(m_lock);
    out.clear();
    if (size == 0)
        return CryptorState::Ok;
    if (!syncKey(keys))
        return CryptorState::MissingKey;
    out.resize(size);
    const auto n = m_receiver->decrypt(coreKind(kind), std::span(data, size), std::span(out));
    if (!n) {
        out.clear();
        return stateOf(n.error());
    }
    out.resize(*n);
    // Decryption worked in both cases; KeyRatcheted also tells the caller that the receiver
    // reached this frame by advancing its key.
    return m_receiver->state() == fc::CryptorState::KeyRatcheted ? CryptorState::KeyRatcheted : CryptorState::Ok;
}

} // namespace tandro::room
