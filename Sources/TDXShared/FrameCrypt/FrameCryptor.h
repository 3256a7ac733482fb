#pragma once
// Encrypts and decrypts the encoded frames of one track in LiveKit's frame format, with the keys
// of the track's participant, and reports that participant's cryptor state when it changes.
// One thread at a time per cryptor (the track's streaming thread); no allocation per frame.

#include "CryptorState.h"
#include "FrameKind.h"
#include "GcmCipher.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tandro::framecrypt {

class KeyProvider;
class ParticipantKeyHandler;
struct KeySet;

enum class FrameError {
    MissingKey,
    EncryptionFailed,
    DecryptionFailed,
    InternalError,
    // The output span is too small or overlaps the frame; the state is left alone.
    BadOutput,
};

class FrameCryptor
{
public:
    using StateObserver = std::function<void(const std::string &participant, CryptorState state)>;

    // participant: whose frames these are (the local identity for a sending track).
    FrameCryptor(const std::shared_ptr<KeyProvider> &provider, std::string participant);
    ~FrameCryptor();
    FrameCryptor(const FrameCryptor &) = delete;
    FrameCryptor &operator=(const FrameCryptor &) = delete;

    // Called on this cryptor's thread whenever the state changes.
    void setStateObserver(StateObserver observer) { m_observer = std::move(observer); }
    CryptorState state() const { return m_state; }
    const std::string &participant() const { return m_participant; }

    // Writes the encrypted frame (frame size + kFrameOverhead bytes) to out and returns its
    // size; an empty frame (Opus DTX) stays empty. out must not overlap frame.
    std::expected<size_t, FrameError> encrypt(FrameKind kind, uint32_t ssrc, uint32_t rtpTimestamp,
                                              std::span<const uint8_t> frame, std::span<uint8_t> out);
    // Writes the plain frame (frame size - kFrameOverhead bytes) to out and returns its size,
    // ratcheting the key forward when the options allow it. out must not overlap frame.
    std::expected<size_t, FrameError> decrypt(FrameKind kind, std::span<const uint8_t> frame, std::span<uint8_t> out);

    // The next frame of this SSRC counts from here. A new SSRC starts at a random count.
    void setSendCount(uint32_t ssrc, uint64_t count);

private:
    uint64_t &sendCount(uint32_t ssrc);
    std::expected<size_t, FrameError> fail(FrameError error);
    void report(CryptorState state);
    bool tryOpen(const std::shared_ptr<const KeySet> &key, const uint8_t *frame, size_t clear, size_t cipherLength,
                 uint8_t *out);

    std::shared_ptr<ParticipantKeyHandler> m_keys;
    const int m_ratchetWindow;
    const std::string m_participant;
    CryptorState m_state = CryptorState::New;
    StateObserver m_observer;
    GcmCipher m_sealer{GcmCipher::Direction::Seal};
    GcmCipher m_opener{GcmCipher::Direction::Open};
    std::shared_ptr<const KeySet> m_sendKey;
    std::shared_ptr<const KeySet> m_receiveKey;
    // A track has one SSRC, or one per simulcast layer.
    std::vector<std::pair<uint32_t, uint64_t>> m_sendCounts;
};

} // namespace tandro::framecrypt
