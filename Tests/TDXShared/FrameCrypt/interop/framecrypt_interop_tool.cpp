// Drives the frame cryptor from the interop test: one command a line on stdin, one answer a line
// on stdout ("ok ..." or "err ..."). Bytes are hex, "-" stands for none or empty.
//   provider <shared 0|1> <ratchetWindow> <failureTolerance>
//   passphrase|rawkey <participant> <keyIndex> <hex>
//   ratchet <participant> <keyIndex>                 -> ok <chain key>
//   cryptor <name> <participant>
//   sendcount <name> <ssrc> <count>
//   encrypt <name> <kind> <ssrc> <timestamp> <hex>   -> ok <hex> <state> | err <error> <state>
//   decrypt <name> <kind> <hex>                      -> ok <hex> <state> | err <error> <state>
// Kinds: key, delta, audio.

#include "FrameCryptor.h"
#include "FrameLayout.h"
#include "KeyProvider.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace tandro::framecrypt;

namespace {

// Returns nullopt for text that is not valid hex and an empty vector for "-", so a caller can tell
// a bad argument from an intended empty frame. "0aff" gives the two bytes 10 and 255. An odd
// length is refused first, so the loop reads full pairs.
std::optional<std::vector<uint8_t>> fromHex(const std::string &text)
{
    std::vector<uint8_t> out;
    if (text == "-")
        return out;
    if (text.size() % 2)
        return std::nullopt;
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        // The width of 2 stops the scan from running on into the digits of the next byte.
        if (std::sscanf(text.c_str() + i, "%2x", &value) != 1)
            return std::nullopt;
        out.push_back(uint8_t(value));
    }
    return out;
}

// Writes the high four bits first, so 0x2f becomes "2f". Empty input becomes "-", which keeps a
// word in that place of the answer and reads back through fromHex as empty.
std::string toHex(std::span<const uint8_t> bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out.empty() ? "-" : out;
}

// Stream extraction skips blanks, so an empty identity could not be sent as it is; "-" carries it.
std::string word(const std::string &text)
{
    return text == "-" ? std::string() : text;
}

// "-" means that the command names no slot. std::stoi throws on text that does not start with a
// number, and main turns that into an "err" answer.
std::optional<int> keyIndex(const std::string &text)
{
    return text == "-" ? std::nullopt : std::optional<int>(std::stoi(text));
}

std::optional<FrameKind> kind(const std::string &text)
{
    if (text == "key")
        return FrameKind::Vp8Key;
    if (text == "delta")
        return FrameKind::Vp8Delta;
    if (text == "audio")
        return FrameKind::Audio;
    return std::nullopt;
}

// There is no default case, so compilers that check enum switches can report an enumerator added
// later; the final return covers values outside the list.
const char *errorName(FrameError error)
{
    switch (error) {
    case FrameError::MissingKey:
        return "missing-key";
    case FrameError::EncryptionFailed:
        return "encryption-failed";
    case FrameError::DecryptionFailed:
        return "decryption-failed";
    case FrameError::InternalError:
        return "internal-error";
    case FrameError::BadOutput:
        return "bad-output";
    }
    return "?";
}

// Holds what must last between lines: the current provider and the cryptors made from it, by name.
struct Tool
{
    std::shared_ptr<KeyProvider> provider;
    std::map<std::string, std::unique_ptr<FrameCryptor>> cryptors;

    // Runs one command and returns its answer. The order of the checks matters: a provider must
    // exist before anything else, and "cryptor" comes before the lookup because it creates the
    // name. An unknown command with an unknown name therefore answers "err no cryptor".
    std::string run(std::istringstream &in)
    {
        std::string op;
        in >> op;
        if (op == "provider") {
            int shared = 0;
            KeyProviderOptions options;
            in >> shared >> options.ratchetWindowSize >> options.failureTolerance;
            options.sharedKey = shared != 0;
            provider = KeyProvider::create(options);
            // Cryptors made from the earlier provider must not outlive the switch, so names have
            // to be created again, even when the new options were refused.
            cryptors.clear();
            return provider ? "ok" : "err options";
        }
        if (!provider)
            return "err no provider";
        if (op == "passphrase" || op == "rawkey") {
            std::string participant, index, hex;
            in >> participant >> index >> hex;
            auto bytes = fromHex(hex);
            if (!bytes)
                return "err hex";
            // Passphrases arrive as hex too, so they may hold spaces; the view takes its length
            // from the vector and needs no terminator.
            const KeyMaterial material =
                op == "rawkey" ? KeyMaterial::fromRawKey(*bytes)
                               : KeyMaterial::fromPassphrase(
                                     std::string_view(reinterpret_cast<const char *>(bytes->data()), bytes->size()));
            return provider->setKey(word(participant), material, keyIndex(index)) ? "ok" : "err key";
        }
        if (op == "ratchet") {
            std::string participant, index;
            in >> participant >> index;
            auto chain = provider->ratchetKey(word(participant), keyIndex(index));
            return chain ? "ok " + toHex(chain->view()) : "err missing-key";
        }
        std::string name;
        in >> name;
        if (op == "cryptor") {
            std::string participant;
            in >> participant;
            cryptors[name] = std::make_unique<FrameCryptor>(provider, word(participant));
            return "ok";
        }
        // find() is used because operator[] would insert a null cryptor under an unknown name.
        auto it = cryptors.find(name);
        if (it == cryptors.end())
            return "err no cryptor";
        FrameCryptor &cryptor = *it->second;
        if (op == "sendcount") {
            uint32_t ssrc = 0;
            uint64_t count = 0;
            in >> ssrc >> count;
            cryptor.setSendCount(ssrc, count);
            return "ok";
        }
        std::string kindText, hex;
        uint32_t ssrc = 0, timestamp = 0;
        if (op == "encrypt")
            in >> kindText >> ssrc >> timestamp >> hex;
        else if (op == "decrypt")
            in >> kindText >> hex;
        else
            return "err unknown command";
        auto k = kind(kindText);
        auto frame = fromHex(hex);
        if (!k || !frame)
            return "err arguments";
        // Sized for encrypt, which adds the overhead; decrypt shortens the frame, so the same size
        // is enough for it.
        std::vector<uint8_t> out(frame->size() + kFrameOverhead);
        auto result =
            op == "encrypt" ? cryptor.encrypt(*k, ssrc, timestamp, *frame, out) : cryptor.decrypt(*k, *frame, out);
        // Read after the call, so the answer shows the state this frame led to, for success and
        // failure alike.
        const std::string state = std::to_string(int(cryptor.state()));
        if (!result)
            return std::string("err ") + errorName(result.error()) + " " + state;
        return "ok " + toHex(std::span(out).first(*result)) + " " + state;
    }
};

} // namespace

int main()
{
    Tool tool;
    std::string line;
    while (std::getline(std::cin, line)) {
        // A fresh stream for each line keeps a failed read from spoiling the next command.
        std::istringstream in(line);
        std::string answer;
        try {
            answer = tool.run(in);
        } catch (const std::exception &e) {
            answer = std::string("err ") + e.what();
        }
        // endl flushes, which matters on a pipe: the test waits for this answer before it can go
        // on, and buffered output would leave both sides waiting.
        std::cout << answer << std::endl;
    }
    return 0;
}
