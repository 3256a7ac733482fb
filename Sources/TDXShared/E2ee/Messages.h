#pragma once
// The wire forms of the encryption protocol (hello, need, key, rec and the sealed envelope),
// their strict readers, and the orders every participant applies identically.

#include "TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::e2ee {

// The data topic of the protocol messages; envelopes travel on the default topic.
inline constexpr std::string_view kTopic = "tandro-e2ee";
// Stands for the cloud recorder as a key recipient. The session ignores any participant that
// bears this identity, so the label never stands for anyone but the recorder.
inline constexpr std::string_view kRecorderLabel = "#rec";

struct RecInfo
{
    int64_t n = 0;
    std::string pub;
    std::string have;
    int64_t tries = 0;
};

struct Msg
{
    enum class Type { Hello, Need, Key, Rec };

    Type t = Type::Hello;
    bool cap = false;
    std::string pub;
    std::string kid;
    std::string ko;
    bool enc = false;
    std::optional<RecInfo> rec;
    std::string have;
    int64_t tries = 0;
    std::string to;
    int64_t ke = 0;
    std::string n;
    std::string c;
    RecInfo recBody;
};

struct KeyRef
{
    std::string kid;
    std::string ko;
};

struct EnvMsg
{
    std::string kid;
    std::string n;
    std::string c;
};

enum EnvelopeKind { NotEnvelope = 0, BadEnvelope = 1, GoodEnvelope = 2 };

std::optional<Msg> parseE2eeMsg(const uint8_t *bytes, size_t length);
std::string encodeMsg(const Msg &msg);
int readEnvelope(const uint8_t *bytes, size_t length, EnvMsg &out);
std::string encodeEnv(const EnvMsg &env);

// True when key a ranks above key b: higher epoch, then smaller owner, then smaller key id.
bool betterKey(const KeyRef &a, const KeyRef &b);
void jsSort(std::vector<std::string> &list);
// Sorted, without duplicates, host seats (other than the native app's own) first.
std::vector<std::string> leaderOrder(std::vector<std::string> list);

} // namespace tandro::e2ee
