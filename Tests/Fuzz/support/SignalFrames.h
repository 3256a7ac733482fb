#pragma once
// How the room targets read an input: a series of signal messages, each two bytes of length
// and then its bytes (a short last one takes what is left), at most 64 of them; and the pongs
// that mark where the client has read up to.

#include "livekit_wire.pb.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdint>

namespace fuzz {

constexpr int kMaxFrames = 64;
// Sent after the first message and after the last: once the client has it, it has read them.
constexpr int64_t kFirstPong = 0x7ead5156;
constexpr int64_t kLastPong = 0x7ead5157;

inline QList<QByteArray> framesOf(const uint8_t *data, size_t size)
{
    QList<QByteArray> frames;
    size_t at = 0;
    while (at < size && frames.size() < kMaxFrames) {
        size_t length = size - at;
        if (length >= 2) {
            length = std::min<size_t>((size_t(data[at]) << 8 | data[at + 1]), size - at - 2);
            at += 2;
        }
        frames << QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(length));
        at += length;
    }
    return frames;
}

inline QByteArray pong(int64_t value)
{
    ::livekit::SignalResponse r;
    r.set_pong(value);
    return QByteArray::fromStdString(r.SerializeAsString());
}

} // namespace fuzz
