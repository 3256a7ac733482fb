#pragma once
// Small helpers shared by the frame cryptor tests: byte conversions and a sender/receiver pair.

#include "FrameCryptor.h"
#include "FrameLayout.h"
#include "KeyProvider.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace fctest {

using namespace tandro::framecrypt;

inline std::vector<uint8_t> bytes(const QByteArray &b)
{
    return {b.begin(), b.end()};
}

inline QByteArray qbytes(std::span<const uint8_t> b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

// A frame whose bytes all differ from their neighbours; the first byte follows the VP8 P bit.
inline std::vector<uint8_t> frame(FrameKind kind, size_t size, uint8_t seed = 7)
{
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = uint8_t(seed + i * 31);
    if (size && kind == FrameKind::Vp8Key)
        out[0] &= 0xfe;
    if (size && kind == FrameKind::Vp8Delta)
        out[0] |= 0x01;
    return out;
}

inline std::vector<uint8_t> rawKey(uint8_t fill)
{
    return std::vector<uint8_t>(32, fill);
}

inline std::expected<std::vector<uint8_t>, FrameError>
seal(FrameCryptor &c, FrameKind kind, const std::vector<uint8_t> &plain, uint32_t ssrc = 1, uint32_t ts = 1000)
{
    std::vector<uint8_t> out(plain.size() + kFrameOverhead);
    auto n = c.encrypt(kind, ssrc, ts, plain, out);
    if (!n)
        return std::unexpected(n.error());
    out.resize(*n);
    return out;
}

inline std::expected<std::vector<uint8_t>, FrameError> open(FrameCryptor &c, FrameKind kind,
                                                            const std::vector<uint8_t> &sealed)
{
    std::vector<uint8_t> out(sealed.size());
    auto n = c.decrypt(kind, sealed, out);
    if (!n)
        return std::unexpected(n.error());
    out.resize(*n);
    return out;
}

// A provider with a sending and a receiving cryptor for one participant.
struct Pair
{
    std::shared_ptr<KeyProvider> provider;
    std::unique_ptr<FrameCryptor> tx;
    std::unique_ptr<FrameCryptor> rx;

    explicit Pair(const KeyProviderOptions &options = KeyProviderOptions::sharedKeyMode(),
                  const char *participant = "alice")
        : provider(KeyProvider::create(options))
        , tx(std::make_unique<FrameCryptor>(provider, participant))
        , rx(std::make_unique<FrameCryptor>(provider, participant))
    {
    }
};

} // namespace fctest
