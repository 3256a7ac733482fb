// libFuzzer target for everything a peer's bytes reach first: the protocol message and envelope
// readers and the text codec under them. Besides crashes and sanitizer reports it traps when a
// message that was read does not survive writing and reading again unchanged.

#include "Messages.h"
#include "TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace tandro::e2ee;

namespace {

// Compares record fields one by one, including the tries counter, so a change to any of these four
// counts as a lost value.
bool sameRec(const RecInfo &a, const RecInfo &b)
{
    return a.n == b.n && a.pub == b.pub && a.have == b.have && a.tries == b.tries;
}

// Compares only the fields that belong to the message type; the rest of Msg is not looked at. A
// type without a case here ends in false, so the fuzz target would trap on the first message of
// that type it reads.
bool sameMsg(const Msg &a, const Msg &b)
{
    if (a.t != b.t)
        return false;
    switch (a.t) {
    case Msg::Type::Hello:
        // has_value() is compared before sameRec(), so *b.rec is read only when both sides hold a
        // record.
        return a.cap == b.cap && a.pub == b.pub && a.kid == b.kid && a.ko == b.ko && a.enc == b.enc &&
               a.rec.has_value() == b.rec.has_value() && (!a.rec || sameRec(*a.rec, *b.rec));
    case Msg::Type::Need:
        return a.pub == b.pub && a.have == b.have && a.tries == b.tries;
    case Msg::Type::Key:
        return a.to == b.to && a.pub == b.pub && a.ke == b.ke && a.ko == b.ko && a.n == b.n && a.c == b.c;
    case Msg::Type::Rec:
        return sameRec(a.recBody, b.recBody);
    }
    return false;
}

const uint8_t *bytesOf(const std::string &s)
{
    return reinterpret_cast<const uint8_t *>(s.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const auto msg = parseE2eeMsg(data, size)) {
        const std::string written = encodeMsg(*msg);
        const auto back = parseE2eeMsg(bytesOf(written), written.size());
        // The input itself is not compared with the written form. What must hold is that reading
        // back gives the same fields and writing those gives the same bytes.
        if (!back || !sameMsg(*msg, *back) || encodeMsg(*back) != written)
            __builtin_trap();
    }

    EnvMsg env;
    if (readEnvelope(data, size, env) == GoodEnvelope) {
        const std::string written = encodeEnv(env);
        EnvMsg back;
        if (readEnvelope(bytesOf(written), written.size(), back) != GoodEnvelope || back.kid != env.kid ||
            back.n != env.n || back.c != env.c)
            __builtin_trap();
    }

    const std::string text = sanitizeUtf8(data, size);
    const std::string twice = sanitizeUtf8(text);
    // A second pass must change nothing, except where the text still starts with a byte order mark
    // (EF BB BF).
    if (twice != text && !text.starts_with("\xEF\xBB\xBF"))
        __builtin_trap();

    if (const auto decoded = b64Decode(text)) {
        if (b64Decode(b64Encode(*decoded)) != decoded)
            __builtin_trap();
    }

    // The cut counts bytes and may fall inside a multi-byte character, so jsLess() also gets
    // broken halves: 5 bytes give 2 and 3.
    const std::string a = text.substr(0, text.size() / 2);
    const std::string b = text.substr(text.size() / 2);
    if (jsLess(a, b) && jsLess(b, a))
        __builtin_trap();
    (void)utf16Length(text);
    return 0;
}
