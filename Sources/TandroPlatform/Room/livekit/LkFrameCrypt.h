#pragma once
// Frame encryption on the LiveKit media path: webrtcbin has no frame transform, so encoded frames
// are sealed before they are packetized and opened after they are depacketized, in LiveKit's
// frame format, with the room's frame-encryption manager. Media threads, except where noted.

#include "../RoomTypes.h"
#include "../SharedKeyFrameCryptor.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _GstBuffer GstBuffer;
typedef struct _GstPad GstPad;

namespace tandro::room {

class E2eeManager;

// What a room shares with its media threads: the manager attached now, and where remote
// cryptor states go. close() (main thread, before the room goes) stops every report.
class LkCryptContext
{
public:
    using Reporter = std::function<void(const QString &trackSid, CryptorState state)>;

    // The room was connected with frame-encryption options: receive branches check frames.
    bool enabled() const { return m_enabled.load(); }
    void setEnabled(bool on) { m_enabled.store(on); }
    std::shared_ptr<E2eeManager> manager() const;
    void setManager(std::shared_ptr<E2eeManager> manager);
    void setReporter(Reporter reporter);
    void report(const QString &trackSid, CryptorState state) const;
    void close() { setReporter({}); }

private:
    std::atomic<bool> m_enabled{false};
    mutable std::mutex m_lock;
    std::shared_ptr<E2eeManager> m_manager;
    Reporter m_reporter;
};

// Seals one frame with the manager's cryptor; Ok with the frame in out, else why it was not.
// Cryptors other than the shared-key one see the whole frame and no stream facts.
CryptorState lkSealFrame(const E2eeManager &manager, EncodedFrameKind kind, uint32_t ssrc, uint32_t rtpTimestamp,
                         const uint8_t *data, size_t size, std::vector<uint8_t> &out);
CryptorState lkOpenFrame(const E2eeManager &manager, EncodedFrameKind kind, const uint8_t *data, size_t size,
                         std::vector<uint8_t> &out);

// Seals every Opus packet a payloader sends: its payload is one frame, and its header has the
// SSRC and timestamp the IV takes. A packet that cannot be sealed is dropped.
void lkSealOpusPackets(GstPad *payloaderSrc, std::shared_ptr<E2eeManager> manager);

// Opens the frames of one remote track between its depayloader and decoder. A frame that does not
// open is dropped; each change of outcome is reported for the track.
class LkFrameOpener
{
public:
    LkFrameOpener(std::shared_ptr<LkCryptContext> context, TrackKind kind, QString trackSid);
    // Main thread: what the track's publication says of its sender.
    void setSenderEncryption(EncryptionType type);
    static void install(std::shared_ptr<LkFrameOpener> opener, GstPad *depayloaderSrc);
    // Streaming thread: the buffer opened in place; false: drop it.
    bool open(GstBuffer *&buffer);

private:
    enum Mode { Unknown, Plain, Sealed };
    void report(CryptorState state);

    std::shared_ptr<LkCryptContext> m_context;
    const TrackKind m_kind;
    const QString m_trackSid;
    std::atomic<int> m_mode{Unknown};
    std::atomic<int> m_last{-1};
    std::vector<uint8_t> m_plain;
};

} // namespace tandro::room
