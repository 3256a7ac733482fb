#pragma once
// A participant whose messages a test writes by hand, with a real key pair: for well-formed
// messages to tamper with, and for checking what a session sends against the protocol.

#include "Crypto.h"
#include "E2eeBus.h"
#include "Messages.h"

#include <optional>
#include <string>

namespace e2eetest {

// A room key of 32 bytes of `fill`: keys a test tells apart at a glance.
inline tandro::e2ee::Key32 keyOf(uint8_t fill)
{
    tandro::e2ee::Key32 k;
    k.bytes.fill(fill);
    return k;
}

class E2eePuppet
{
public:
    explicit E2eePuppet(std::string identity);

    const std::string &identity() const { return m_identity; }
    const std::string &pub() const { return m_keys.pub; }
    tandro::e2ee::Crypto &crypto() { return m_crypto; }

    std::string kidOf(int64_t epoch, const tandro::e2ee::Key32 &key);
    Packet packet(const tandro::e2ee::Msg &msg) const;
    Packet hello(bool cap, const std::string &kid, const std::string &ko) const;
    // The room key wrapped for one recipient, exactly as a session sends it.
    tandro::e2ee::Msg keyFor(const std::string &to, const std::string &toPub, const tandro::e2ee::Key32 &key,
                             int64_t epoch, const std::string &ko);
    // A sealed caption envelope under that room key.
    Packet sealed(const tandro::e2ee::Key32 &roomKey, const std::string &kid, const std::string &text);
    // Opens an envelope a session sent; empty when it does not open.
    std::optional<std::string> open(const tandro::e2ee::Key32 &roomKey, const std::string &sender,
                                    const Packet &envelope);

private:
    std::string m_identity;
    tandro::e2ee::Crypto m_crypto;
    tandro::e2ee::MyKeys m_keys;
};

} // namespace e2eetest
