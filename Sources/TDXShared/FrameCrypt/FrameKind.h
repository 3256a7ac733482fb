#pragma once
// The kinds of encoded frame the cryptor handles, and how many of their leading bytes stay in
// the clear (and are authenticated) so the server and the depacketizer can still read them.

#include <cstddef>
#include <cstdint>

namespace tandro::framecrypt {

enum class FrameKind : int {
    Vp8Key = 0,
    Vp8Delta = 1,
    // Opus, or any audio frame.
    Audio = 2,
};

// The VP8 key frame header is 10 bytes and a delta frame's frame tag 3; audio keeps the Opus TOC byte.
constexpr size_t clearBytes(FrameKind kind)
{
    switch (kind) {
    case FrameKind::Vp8Key:
        return 10;
    case FrameKind::Vp8Delta:
        return 3;
    case FrameKind::Audio:
        return 1;
    }
    return 0;
}

constexpr bool isKnown(int kind)
{
    return kind >= int(FrameKind::Vp8Key) && kind <= int(FrameKind::Audio);
}

// The frame type from a VP8 frame's first byte (its P bit is 0 on a key frame); the first
// byte always stays in the clear, so a receiver can tell from the encrypted frame too.
constexpr FrameKind vp8Kind(uint8_t firstByte)
{
    return (firstByte & 0x01) == 0 ? FrameKind::Vp8Key : FrameKind::Vp8Delta;
}

} // namespace tandro::framecrypt
