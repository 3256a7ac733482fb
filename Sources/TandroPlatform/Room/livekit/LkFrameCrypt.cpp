/*
 * Seals and opens media frames inside GStreamer pad probes, using whatever cryptor and keys an
 * E2eeManager holds. On the sending side, a probe on the Opus payloader's source pad replaces each
 * RTP payload with its sealed form. On the receiving side, a probe on a depayloader's source pad
 * restores the plain frame or drops it. The sending probe keeps one manager for its lifetime,
 * while the opener asks the shared LkCryptContext for the manager on each frame that may be
 * sealed, so a manager set later takes effect there. State changes go out through the context's
 * reporter.
 */
#include "LkFrameCrypt.h"

#include "../E2eeManager.h"

#include <gst/gst.h>
#include <gst/rtp/gstrtpbuffer.h>

#include <cstring>

namespace tandro::room {

std::shared_ptr<E2eeManager> LkCryptContext::manager() const
{
    // The returned copy keeps the manager alive for a frame in progress even if setManager()
    // replaces it meanwhile. It may be null.
    std::lock_guard guard(m_lock);
    return m_manager;
}

void LkCryptContext::setManager(std::shared_ptr<E2eeManager> manager)
{
    std::lock_guard guard(m_lock);
    m_manager = std::move(manager);
}

void LkCryptContext::setReporter(Reporter reporter)
{
    // Waits for a report under way, so once this returns the previous reporter is not called
    // again.
    std::lock_guard guard(m_lock);
    m_reporter = std::move(reporter);
}

void LkCryptContext::report(const QString &trackSid, CryptorState state) const
{
    // Held while reporting, so close() waits for a report under way.
    std::lock_guard guard(m_lock);
    // The reporter runs under m_lock, so it must not wait on a thread that needs this context.
    if (m_reporter)
        m_reporter(trackSid, state);
}

CryptorState lkSealFrame(const E2eeManager &manager, EncodedFrameKind kind, uint32_t ssrc, uint32_t rtpTimestamp,
                         const uint8_t *data, size_t size, std::vector<uint8_t> &out)
{
    // Kept in scope until return, so the hold spans both the key check and the encryption.
    const auto held = manager.holdKeys();
    const auto cryptor = manager.cryptor();
    const KeyProvider *keys = manager.keyProvider();
    if (!cryptor || !keys || !keys->hasKey())
        return CryptorState::MissingKey;
    // The shared-key cryptor also needs the frame kind, SSRC and timestamp, and returns its own
    // state. Other cryptors only say yes or no, which the last line turns into a state.
    if (auto *shared = dynamic_cast<SharedKeyFrameCryptor *>(cryptor.get()))
        return shared->encryptFrame(*keys, kind, ssrc, rtpTimestamp, data, size, out);
    return cryptor->encrypt(*keys, data, size, out) ? CryptorState::Ok : CryptorState::EncryptionFailed;
}

CryptorState lkOpenFrame(const E2eeManager &manager, EncodedFrameKind kind, const uint8_t *data, size_t size,
                         std::vector<uint8_t> &out)
{
    const auto held = manager.holdKeys();
    const auto cryptor = manager.cryptor();
    const KeyProvider *keys = manager.keyProvider();
    // A missing cryptor, provider or key all count as MissingKey, so no decryption is tried.
    if (!cryptor || !keys || !keys->hasKey())
        return CryptorState::MissingKey;
    if (auto *shared = dynamic_cast<SharedKeyFrameCryptor *>(cryptor.get()))
        return shared->decryptFrame(*keys, kind, data, size, out);
    return cryptor->decrypt(*keys, data, size, out) ? CryptorState::Ok : CryptorState::DecryptionFailed;
}

namespace {

bool succeeded(CryptorState s)
{
    // A ratcheted key still produced a usable frame, so it counts as success.
    return s == CryptorState::Ok || s == CryptorState::KeyRatcheted;
}

struct OpusSealer
{
    std::shared_ptr<E2eeManager> manager;
    // Reused from packet to packet to spare an allocation for each.
    std::vector<uint8_t> sealed;
};

// The packet again with its header as it was and the sealed frame as payload; null: drop it.
GstBuffer *sealPacket(OpusSealer &sealer, GstBuffer *packet)
{
    GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
    if (!gst_rtp_buffer_map(packet, GST_MAP_READ, &rtp))
        return nullptr;
    // On success the caller's reference to the packet is used up and the returned buffer takes its
    // place. On null the packet is untouched and still the caller's.
    const uint32_t ssrc = gst_rtp_buffer_get_ssrc(&rtp);
    const uint32_t timestamp = gst_rtp_buffer_get_timestamp(&rtp);
    const guint headerLength = gst_rtp_buffer_get_header_len(&rtp);
    const auto *payload = static_cast<const uint8_t *>(gst_rtp_buffer_get_payload(&rtp));
    const guint payloadLength = gst_rtp_buffer_get_payload_len(&rtp);
    const CryptorState s =
        lkSealFrame(*sealer.manager, EncodedFrameKind::Opus, ssrc, timestamp, payload, payloadLength, sealer.sealed);
    if (!succeeded(s)) {
        gst_rtp_buffer_unmap(&rtp);
        return nullptr;
    }
    // Header and sealed payload share one new block: a 12-byte header with 110 sealed bytes takes
    // 122.
    GstMemory *memory = gst_allocator_alloc(nullptr, headerLength + sealer.sealed.size(), nullptr);
    GstMapInfo map;
    gst_memory_map(memory, &map, GST_MAP_WRITE);
    // The header and its extensions may sit in separate memories of the packet.
    gst_buffer_extract(packet, 0, map.data, headerLength);
    // The payload is rewritten whole, so no padding is kept.
    map.data[0] &= uint8_t(~0x20);
    if (!sealer.sealed.empty())
        std::memcpy(map.data + headerLength, sealer.sealed.data(), sealer.sealed.size());
    gst_memory_unmap(memory, &map);
    // The mapping points into the packet's old memory, so it ends before that memory is replaced.
    gst_rtp_buffer_unmap(&rtp);
    packet = gst_buffer_make_writable(packet);
    // Takes ownership of the new memory; the buffer's timestamps and flags stay as they were.
    gst_buffer_replace_all_memory(packet, memory);
    return packet;
}

} // namespace

void lkSealOpusPackets(GstPad *payloaderSrc, std::shared_ptr<E2eeManager> manager)
{
    // Belongs to the probe, whose destroy callback deletes it when the probe goes.
    auto *sealer = new OpusSealer{std::move(manager), {}};
    gst_pad_add_probe(
        payloaderSrc, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        [](GstPad *, GstPadProbeInfo *info, gpointer user) -> GstPadProbeReturn {
            auto &self = *static_cast<OpusSealer *>(user);
            if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
                GstBuffer *out = sealPacket(self, GST_PAD_PROBE_INFO_BUFFER(info));
                if (!out)
                    return GST_PAD_PROBE_DROP;
                GST_PAD_PROBE_INFO_DATA(info) = out;
                return GST_PAD_PROBE_OK;
            }
            GstBufferList *list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
            // Runs from the end so that a removal never shifts an index still to be visited: with
            // three packets and the middle one refused, the first and last remain in order.
            for (guint i = gst_buffer_list_length(list); i-- > 0;) {
                // Removing the entry below drops the list's reference, so the packet needs one of
                // its own.
                GstBuffer *in = gst_buffer_ref(gst_buffer_list_get(list, i));
                GstBuffer *out = sealPacket(self, in);
                gst_buffer_list_remove(list, i, 1);
                if (out)
                    gst_buffer_list_insert(list, gint(i), out);
                else
                    gst_buffer_unref(in);
            }
            GST_PAD_PROBE_INFO_DATA(info) = list;
            return GST_PAD_PROBE_OK;
        },
        sealer, [](gpointer user) { delete static_cast<OpusSealer *>(user); });
}

LkFrameOpener::LkFrameOpener(std::shared_ptr<LkCryptContext> context, TrackKind kind, QString trackSid)
    : m_context(std::move(context))
    , m_kind(kind)
    , m_trackSid(std::move(trackSid))
{
}

void LkFrameOpener::setSenderEncryption(EncryptionType type)
{
    m_mode.store(type == EncryptionType::None ? Plain : Sealed);
}

void LkFrameOpener::report(CryptorState state)
{
    // Reports only changes: MissingKey, MissingKey, Ok calls the reporter for the Ok but not for
    // the second MissingKey.
    if (m_last.exchange(int(state)) != int(state))
        m_context->report(m_trackSid, state);
}

bool LkFrameOpener::open(GstBuffer *&buffer)
{
    // Read once, so a frame is handled under one mode even if setSenderEncryption() runs
    // meanwhile.
    const int mode = m_mode.load();
    if (mode == Plain)
        return true;
    const auto manager = m_context->manager();
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return false;
    // Stands when no manager is set, so a non-empty frame is then dropped.
    CryptorState s = CryptorState::MissingKey;
    if (map.size == 0) {
        s = CryptorState::Ok;
    } else if (manager) {
        // Video is taken as VP8, whose kind is read from the first byte; the size check above
        // ensures that byte exists.
        const EncodedFrameKind kind = m_kind == TrackKind::Video ? vp8FrameKind(map.data[0]) : EncodedFrameKind::Opus;
        s = lkOpenFrame(*manager, kind, map.data, map.size, m_plain);
    }
    gst_buffer_unmap(buffer, &map);
    // Until the publication is known nothing is reported: the stream may well be plain.
    if (mode == Sealed)
        report(s);
    if (!succeeded(s))
        return false;
    if (m_plain.empty())
        return true;
    // The plain frame overwrites the start of the sealed one, then the size is cut: 130 bytes
    // opening to 100 leave a 100-byte buffer. This relies on the plain frame never being the
    // longer one. The pointer may change here, which is why it is passed by reference.
    buffer = gst_buffer_make_writable(buffer);
    gst_buffer_fill(buffer, 0, m_plain.data(), m_plain.size());
    gst_buffer_set_size(buffer, gssize(m_plain.size()));
    return true;
}

void LkFrameOpener::install(std::shared_ptr<LkFrameOpener> opener, GstPad *depayloaderSrc)
{
    // The branch may outlive the receiver, so the probe keeps the opener too.
    auto *held = new std::shared_ptr<LkFrameOpener>(std::move(opener));
    gst_pad_add_probe(
        depayloaderSrc, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        [](GstPad *, GstPadProbeInfo *info, gpointer user) -> GstPadProbeReturn {
            auto &opener = **static_cast<std::shared_ptr<LkFrameOpener> *>(user);
            if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
                GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
                if (!opener.open(buffer)) {
                    GST_PAD_PROBE_INFO_DATA(info) = buffer;
                    return GST_PAD_PROBE_DROP;
                }
                // open() may have swapped in a writable copy, so the probe must hand on the
                // current pointer.
                GST_PAD_PROBE_INFO_DATA(info) = buffer;
                return GST_PAD_PROBE_OK;
            }
            GstBufferList *list = gst_buffer_list_make_writable(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
            for (guint i = gst_buffer_list_length(list); i-- > 0;) {
                GstBuffer *buffer = gst_buffer_ref(gst_buffer_list_get(list, i));
                const bool kept = opener.open(buffer);
                gst_buffer_list_remove(list, i, 1);
                if (kept)
                    gst_buffer_list_insert(list, gint(i), buffer);
                else
                    gst_buffer_unref(buffer);
            }
            GST_PAD_PROBE_INFO_DATA(info) = list;
            return GST_PAD_PROBE_OK;
        },
        held, [](gpointer user) { delete static_cast<std::shared_ptr<LkFrameOpener> *>(user); });
}

} // namespace tandro::room
