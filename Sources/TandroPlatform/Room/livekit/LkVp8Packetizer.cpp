/*
 * Splits an encrypted VP8 frame into RTP packets. The constructor lays out the bytes that stay
 * fixed as a header template, and packetize copies it for each packet, patches marker, sequence
 * number and timestamp, then adds the payload descriptor and a slice of the frame. Sequence
 * numbers and PictureIDs carry over between frames, so one instance must serve the whole stream.
 */
#include "LkVp8Packetizer.h"

namespace tandro::room {

namespace {

constexpr size_t kRtpHeader = 12;
constexpr size_t kDescriptor = 4;

// Big-endian, as RTP requires; `out` must already reach past the last byte written.
void put16(std::vector<uint8_t> &out, size_t at, uint16_t v)
{
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
}

void put32(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    out[at] = uint8_t(v >> 24);
    out[at + 1] = uint8_t(v >> 16);
    out[at + 2] = uint8_t(v >> 8);
    out[at + 3] = uint8_t(v);
}

} // namespace

LkVp8Packetizer::LkVp8Packetizer(Options options)
    : m_options(std::move(options))
    , m_sequence(m_options.firstSequence)
    , m_pictureId(uint16_t(m_options.firstPictureId & 0x7fff))
{
    // A RID longer than a one-byte extension element holds (16 bytes) is not sent.
    const bool withRid = !m_options.rid.isEmpty() && m_options.rid.size() <= 16 && m_options.ridExtensionId >= 1 &&
                         m_options.ridExtensionId <= 14;
    m_header.assign(kRtpHeader, 0);
    m_header[0] = withRid ? 0x90 : 0x80;
    m_header[1] = uint8_t(m_options.payloadType & 0x7f);
    put32(m_header, 8, m_options.ssrc);
    // The element's length is stored minus one, so 16 bytes still fit the low four bits. A
    // one-byte RID makes a 2-byte element, padded to one 32-bit word: 12 + 4 + 4 = 20 header
    // bytes.
    if (withRid) {
        const size_t element = 1 + size_t(m_options.rid.size());
        const size_t words = (element + 3) / 4;
        m_header.insert(m_header.end(), {0xbe, 0xde, uint8_t(words >> 8), uint8_t(words)});
        m_header.push_back(uint8_t((m_options.ridExtensionId << 4) | (m_options.rid.size() - 1)));
        m_header.insert(m_header.end(), m_options.rid.begin(), m_options.rid.end());
        m_header.resize(kRtpHeader + 4 + words * 4, 0);
    }
}

void LkVp8Packetizer::packetize(std::span<const uint8_t> frame, uint32_t rtpTimestamp,
                                const std::function<void(std::span<const uint8_t>)> &packet)
{
    if (frame.empty())
        return;
    const size_t overhead = m_header.size() + kDescriptor;
    // At least 1, so the division below is defined even for a tiny MTU. With 1200 and no RID, room
    // is 1184; a 2500-byte frame gives 3 parts of 834, 833 and 833 bytes.
    const size_t room = m_options.mtu > overhead ? m_options.mtu - overhead : 1;
    // Even parts, so the last packet is not a sliver.
    const size_t parts = (frame.size() + room - 1) / room;
    const size_t base = frame.size() / parts;
    const size_t longer = frame.size() % parts;
    size_t offset = 0;
    for (size_t i = 0; i < parts; ++i) {
        const size_t n = base + (i < longer ? 1 : 0);
        const bool first = i == 0;
        const bool last = i + 1 == parts;
        m_packet.assign(m_header.begin(), m_header.end());
        m_packet[1] = uint8_t((last ? 0x80 : 0x00) | (m_options.payloadType & 0x7f));
        // Wraps from 65535 to 0 and is not reset per frame.
        put16(m_packet, 2, m_sequence++);
        put32(m_packet, 4, rtpTimestamp);
        // X (extensions follow), S on a frame's first packet, partition 0; I: a PictureID; M: 15 bits.
        m_packet.push_back(uint8_t(0x80 | (first ? 0x10 : 0x00)));
        m_packet.push_back(0x80);
        m_packet.push_back(uint8_t(0x80 | (m_pictureId >> 8)));
        m_packet.push_back(uint8_t(m_pictureId));
        m_packet.insert(m_packet.end(), frame.begin() + std::ptrdiff_t(offset),
                        frame.begin() + std::ptrdiff_t(offset + n));
        packet(std::span<const uint8_t>(m_packet));
        offset += n;
    }
    // Advances once per frame, wrapping from 32767 to 0; an empty frame uses up no number.
    m_pictureId = uint16_t((m_pictureId + 1) & 0x7fff);
}

} // namespace tandro::room
