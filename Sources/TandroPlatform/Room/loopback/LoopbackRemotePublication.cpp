/*
 * Carries one sender's local track into this client's remote track within the process. After
 * subscribe() has joined the sender's track, video arrives in onFrame() and audio in render().
 * Both hand the media straight on when the sender has no cryptor; otherwise they send its bytes
 * through crypt() and copy the result out of m_opened. The sender's track is given a plain pointer
 * to this object, so unsubscribe() has to run before the object goes away.
 */
#include "LoopbackRemotePublication.h"

#include "../AudioDeviceManager.h"
#include "../LocalAudioTrack.h"
#include "../LocalVideoTrack.h"
#include "../RemoteAudioTrack.h"
#include "../RemoteVideoTrack.h"

#include <cstring>

namespace tandro::room {

LoopbackRemotePublication::LoopbackRemotePublication(LoopbackRoom &receiver, QString senderIdentity,
                                                     std::shared_ptr<LoopbackRoom::E2eeSlot> senderE2ee,
                                                     std::shared_ptr<LocalTrackPublication> source)
    : RemoteTrackPublication(source->sid(), source->name(), source->kind(), source->source())
    , m_receiver(receiver)
    , m_sender(std::move(senderIdentity))
    , m_senderE2ee(std::move(senderE2ee))
    , m_source(std::move(source))
{
    // Read through m_source, since the parameter has been moved from by now. This is only the
    // starting state; later mute changes arrive through LoopbackRoom::hubMuted().
    setMutedFlag(m_source->isMuted());
    setDimensions(m_source->dimensions());
}

LoopbackRemotePublication::~LoopbackRemotePublication()
{
    unsubscribe();
}

void LoopbackRemotePublication::subscribe()
{
    // A set track doubles as the mark of being subscribed, so a second call does not join the
    // sender's track twice.
    if (track())
        return;
    if (kind() == TrackKind::Video) {
        auto remote = std::make_shared<RemoteVideoTrack>(name(), source());
        remote->setSid(sid());
        remote->setReceiving(m_enabled);
        // The remote track is in place before the sink is added, because frames may arrive on the
        // media thread from that moment.
        setTrack(remote);
        if (auto local = std::dynamic_pointer_cast<LocalVideoTrack>(m_source->track()))
            local->addSink(this);
    } else {
        auto remote = std::make_shared<RemoteAudioTrack>(name(), source(), m_receiver.audio());
        remote->setSid(sid());
        setTrack(remote);
        if (auto local = std::dynamic_pointer_cast<LocalAudioTrack>(m_source->track()))
            local->addSink(this);
    }
}

void LoopbackRemotePublication::unsubscribe()
{
    if (!track())
        return;
    // The publication's kind is not checked here: the cast that does not fit gives null and is
    // skipped.
    if (auto local = std::dynamic_pointer_cast<LocalVideoTrack>(m_source->track()))
        local->removeSink(this);
    if (auto local = std::dynamic_pointer_cast<LocalAudioTrack>(m_source->track()))
        local->removeSink(this);
    setTrack(nullptr);
}

void LoopbackRemotePublication::report(CryptorState state)
{
    // Only a change is passed on, not every frame: Ok, Ok, DecryptionFailed makes two reports. The
    // exchange stores and compares in one atomic step.
    if (m_lastState.exchange(int(state)) == int(state))
        return;
    m_receiver.reportCryptorState(m_sender, sid(), state);
}

bool LoopbackRemotePublication::crypt(const uint8_t *data, size_t size)
{
    const auto sender = m_senderE2ee->get();
    const auto senderCryptor = sender ? sender->cryptor() : nullptr;
    // The plain path fills m_opened too, so callers read their result from the same place either
    // way.
    if (!senderCryptor || !sender->keyProvider()) {
        m_opened.assign(data, data + size);
        return true;
    }
    const auto receiver = m_receiver.e2eeSlot()->get();
    const auto receiverCryptor = receiver ? receiver->cryptor() : nullptr;
    if (!senderCryptor->encrypt(*sender->keyProvider(), data, size, m_sealed))
        return false;
    if (!receiverCryptor || !receiver->keyProvider()) {
        report(CryptorState::MissingKey);
        return false;
    }
    if (!receiver->keyProvider()->hasKey()) {
        report(CryptorState::MissingKey);
        return false;
    }
    // The size must match because callers copy by the original layout; a shorter result would make
    // them read past the end of m_opened.
    if (!receiverCryptor->decrypt(*receiver->keyProvider(), m_sealed.data(), m_sealed.size(), m_opened) ||
        m_opened.size() != size) {
        report(CryptorState::DecryptionFailed);
        return false;
    }
    report(CryptorState::Ok);
    return true;
}

void LoopbackRemotePublication::onFrame(const VideoFrame &frame)
{
    auto video = videoTrack();
    if (!video || !video->isReceiving())
        return;
    const auto sender = m_senderE2ee->get();
    if (!sender || !sender->cryptor()) {
        video->deliver(frame);
        return;
    }
    // With frame encryption the picture travels as bytes, as it would on the wire.
    const VideoBuffer &in = *frame.buffer;
    // Planes are packed one after another with their row padding: a plane of stride 64 and height
    // 48 takes 3072 bytes, and the next one starts at offset 3072.
    std::vector<uint8_t> plain;
    plain.reserve(in.byteSize());
    for (int p = 0; p < in.planeCount(); ++p)
        plain.insert(plain.end(), in.plane(p), in.plane(p) + size_t(in.stride(p)) * size_t(in.planeHeight(p)));
    if (!crypt(plain.data(), plain.size()))
        return;
    auto out = std::make_shared<MemoryVideoBuffer>(in.format(), in.width(), in.height());
    size_t offset = 0;
    for (int p = 0; p < in.planeCount(); ++p) {
        // The new buffer may use another stride, so rows are copied singly. With strides of 704 in
        // and 640 out, 640 bytes are copied per row while the source still advances by 704.
        const size_t rowBytes = std::min(size_t(in.stride(p)), size_t(out->stride(p)));
        for (int row = 0; row < in.planeHeight(p); ++row)
            std::memcpy(out->mutablePlane(p) + size_t(row) * size_t(out->stride(p)),
                        m_opened.data() + offset + size_t(row) * size_t(in.stride(p)), rowBytes);
        offset += size_t(in.stride(p)) * size_t(in.planeHeight(p));
    }
    video->deliver(VideoFrame{out, frame.timestampNs, frame.rotation});
}

void LoopbackRemotePublication::render(const AudioBuffer &buffer)
{
    auto audio = audioTrack();
    if (!audio)
        return;
    const auto sender = m_senderE2ee->get();
    if (!sender || !sender->cryptor()) {
        audio->deliver(buffer);
        return;
    }
    // The incoming block is const, so the decrypted samples are written to this link's own copy.
    m_block.copyFrom(buffer);
    AudioBuffer &copy = m_block.buffer();
    for (int c = 0; c < copy.channels; ++c) {
        // Each channel is sealed separately, 480 frames making 1920 bytes. If one channel fails,
        // the whole block is dropped.
        if (!crypt(reinterpret_cast<const uint8_t *>(copy.channel(c)), sizeof(float) * size_t(copy.frames)))
            return;
        std::memcpy(copy.channel(c), m_opened.data(), sizeof(float) * size_t(copy.frames));
    }
    audio->deliver(copy);
}

} // namespace tandro::room
