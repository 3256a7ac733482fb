#pragma once
// VP8 frames into RTP packets (RFC 7741) for frames whose body is encrypted, which rtpvp8pay
// refuses to parse: a 4-byte payload descriptor with a 15-bit PictureID, S on the first packet of
// a frame, the marker on its last, and optionally the RTP stream id (RID) in a one-byte header
// extension. Owns its SSRC, sequence numbers and PictureIDs. One thread at a time.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tandro::room {

class LkVp8Packetizer
{
public:
    struct Options
    {
        uint32_t ssrc = 0;
        uint8_t payloadType = 96;
        // Whole packets, RTP header included.
        size_t mtu = 1200;
        uint16_t firstSequence = 0;
        uint16_t firstPictureId = 0;
        // With a RID, every packet carries it under this extension id (1 to 14).
        QByteArray rid;
        int ridExtensionId = 4;
    };

    explicit LkVp8Packetizer(Options options);

    uint32_t ssrc() const { return m_options.ssrc; }
    // Calls `packet` for each packet of the frame, in order; the span lives until the next call.
    // An empty frame gives no packets.
    void packetize(std::span<const uint8_t> frame, uint32_t rtpTimestamp,
                   const std::function<void(std::span<const uint8_t>)> &packet);

private:
    Options m_options;
    uint16_t m_sequence;
    uint16_t m_pictureId;
    std::vector<uint8_t> m_header;
    std::vector<uint8_t> m_packet;
};

} // namespace tandro::room
