#pragma once
// The byte layout of an encrypted frame:
//   clear header | ciphertext | 16-byte GCM tag | 12-byte IV | IV length (12) | key index
// and the IV: SSRC, RTP timestamp, and the timestamp less the stream's send count modulo
// 0xffff, each as a 32-bit big-endian word.

#include <cstddef>
#include <cstdint>

namespace tandro::framecrypt {

inline constexpr size_t kIvLength = 12;
inline constexpr size_t kTagLength = 16;
inline constexpr size_t kTrailerLength = 2;
// Bytes an encrypted frame has beyond its plain one.
inline constexpr size_t kFrameOverhead = kTagLength + kIvLength + kTrailerLength;

inline void putBigEndian32(uint8_t *out, uint32_t value)
{
    out[0] = uint8_t(value >> 24);
    out[1] = uint8_t(value >> 16);
    out[2] = uint8_t(value >> 8);
    out[3] = uint8_t(value);
}

// The last word wraps modulo 2^32 when the count's remainder exceeds the timestamp.
inline void makeIv(uint32_t ssrc, uint32_t rtpTimestamp, uint64_t sendCount, uint8_t *out12)
{
    putBigEndian32(out12, ssrc);
    putBigEndian32(out12 + 4, rtpTimestamp);
    putBigEndian32(out12 + 8, rtpTimestamp - uint32_t(sendCount % 0xffff));
}

} // namespace tandro::framecrypt
