/*
 * Turns bytes into base64, hex and JSON text and back from base64, repairs UTF-8, and measures and
 * orders strings by UTF-16 code units. The functions share no state; what one hands to another is
 * the shape of its text. sanitizeUtf8 gives well-formed UTF-8, which utf16Length needs for a
 * correct count because it looks at byte ranges alone, while jsLess accepts malformed text through
 * Utf16Reader. The JSON writers append to the caller's string, so a document grows in one buffer
 * and the caller supplies commas and brackets.
 */
#include "TextCodec.h"

#include <array>
#include <charconv>

namespace tandro::e2ee {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for '=' too, so a pad character that b64Decode has not stripped fails the decode.
int b64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Reads UTF-16 code units out of UTF-8 without validating it, so that any byte string has an order.
class Utf16Reader
{
public:
    explicit Utf16Reader(std::string_view text)
        : m_text(text)
    {
    }

    bool next(uint16_t &unit)
    {
        // The low surrogate of the previous code point goes out before more bytes are read. Zero
        // can stand for none because a low surrogate is at least 0xDC00.
        if (m_pendingLow != 0) {
            unit = m_pendingLow;
            m_pendingLow = 0;
            return true;
        }
        if (m_pos >= m_text.size())
            return false;
        const auto lead = static_cast<unsigned char>(m_text[m_pos++]);
        if (lead < 0x80) {
            unit = lead;
            return true;
        }
        int follow = 3;
        uint32_t cp = lead & 0x07;
        if (lead < 0xE0) {
            follow = 1;
            cp = lead & 0x1F;
        } else if (lead < 0xF0) {
            follow = 2;
            cp = lead & 0x0F;
        }
        // A sequence cut off by the end of the text yields the bits gathered so far. E2 82 AC runs
        // 0x2, 0x82, 0x20AC.
        for (int i = 0; i < follow && m_pos < m_text.size(); ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(m_text[m_pos++]) & 0x3F);
        // U+1F600 leaves v = 0xF600, which gives the units 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            const uint32_t v = cp - 0x10000;
            unit = static_cast<uint16_t>(0xD800 + (v >> 10));
            m_pendingLow = static_cast<uint16_t>(0xDC00 + (v & 0x3FF));
            return true;
        }
        unit = static_cast<uint16_t>(cp);
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    uint16_t m_pendingLow = 0;
};

} // namespace

std::string b64Encode(const uint8_t *bytes, size_t len)
{
    std::string out;
    out.reserve((len + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < len because len - 2 would wrap around for a length of 0 or 1.
    for (; i + 2 < len; i += 3) {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i + 1 == len) {
        const uint32_t v = uint32_t(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == len) {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string b64Encode(const Bytes &bytes)
{
    return b64Encode(bytes.data(), bytes.size());
}

std::optional<Bytes> b64Decode(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ' ')
            clean += c;
    }
    // Padding comes off only when the length is a multiple of four, and at most two characters of
    // it. "QQ==" becomes "QQ", but "QQ=" keeps its '=' and is refused in the loop.
    if (clean.size() % 4 == 0) {
        for (int i = 0; i < 2 && !clean.empty() && clean.back() == '='; ++i)
            clean.pop_back();
    }
    // A single leftover character carries six bits, too few for a byte.
    if (clean.size() % 4 == 1)
        return std::nullopt;
    Bytes out;
    out.reserve(clean.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : clean) {
        const int v = b64Value(static_cast<unsigned char>(c));
        if (v < 0)
            return std::nullopt;
        // Old bits are left to fall off the top of the unsigned accumulator, as at most 12 are
        // still needed. For "QUI", 16 and 20 give 1044 with 12 bits; shifting by 4 yields 65, and
        // the remaining 4 bits join the next value.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

std::string hexLower(const uint8_t *bytes, size_t len)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (size_t i = 0; i < len; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::string sanitizeUtf8(const uint8_t *bytes, size_t len)
{
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(len);
    // needed is 0 while a lead byte is expected. Otherwise start marks the lead, and nothing of
    // the sequence is written until its last byte is accepted.
    size_t needed = 0;
    size_t seen = 0;
    size_t start = 0;
    uint8_t lower = 0x80;
    uint8_t upper = 0xBF;
    size_t i = 0;
    while (i < len) {
        const uint8_t b = bytes[i];
        if (needed == 0) {
            start = i;
            if (b <= 0x7F) {
                out += static_cast<char>(b);
            } else if (b >= 0xC2 && b <= 0xDF) {
                needed = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                // Four leads narrow the range of their second byte: E0 and F0 to shut out overlong
                // forms, ED surrogates, F4 values above U+10FFFF. The full range returns after
                // that byte.
                if (b == 0xE0)
                    lower = 0xA0;
                if (b == 0xED)
                    upper = 0x9F;
                needed = 2;
            } else if (b >= 0xF0 && b <= 0xF4) {
                if (b == 0xF0)
                    lower = 0x90;
                if (b == 0xF4)
                    upper = 0x8F;
                needed = 3;
            } else {
                out += kReplacement;
            }
            ++i;
            continue;
        }
        // i stays where it is, so E2 82 41 becomes one U+FFFD followed by 'A'.
        if (b < lower || b > upper) {
            // The broken sequence ends here; this byte is looked at again as a lead.
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            out += kReplacement;
            continue;
        }
        lower = 0x80;
        upper = 0xBF;
        ++seen;
        ++i;
        if (seen == needed) {
            out.append(reinterpret_cast<const char *>(bytes + start), i - start);
            needed = seen = 0;
        }
    }
    // Input that ends inside a sequence gets one replacement for the whole fragment.
    if (needed != 0)
        out += kReplacement;
    if (out.starts_with("\xEF\xBB\xBF"))
        out.erase(0, 3);
    return out;
}

std::string sanitizeUtf8(std::string_view text)
{
    return sanitizeUtf8(reinterpret_cast<const uint8_t *>(text.data()), text.size());
}

size_t utf16Length(std::string_view text)
{
    size_t n = 0;
    // Continuation bytes add nothing, other bytes one, and a four-byte lead a second one for its
    // surrogate pair.
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80 || b > 0xBF)
            ++n;
        if (b >= 0xF0)
            ++n;
    }
    return n;
}

// Differs from byte order above the surrogates: U+1F600 sorts before U+FF5E because 0xD83D is less
// than 0xFF5E. A prefix comes first and equal texts give false both ways, as std::sort requires.
bool jsLess(std::string_view a, std::string_view b)
{
    Utf16Reader ra(a);
    Utf16Reader rb(b);
    for (;;) {
        uint16_t ua = 0;
        uint16_t ub = 0;
        const bool hasA = ra.next(ua);
        const bool hasB = rb.next(ub);
        if (!hasA)
            return hasB;
        if (!hasB)
            return false;
        if (ua != ub)
            return ua < ub;
    }
}

std::string joinBars(std::initializer_list<std::string_view> parts)
{
    std::string out;
    // A flag rather than out.empty(), so an empty first part keeps its separator: "" and "a" give
    // "|a".
    bool first = true;
    for (auto part : parts) {
        if (!first)
            out += '|';
        out += part;
        first = false;
    }
    return out;
}

void jsonAppendString(std::string &out, std::string_view text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        // Unsigned, so UTF-8 bytes from 0x80 up do not count as below 0x20 and pass through
        // unescaped.
        const auto b = static_cast<unsigned char>(c);
        switch (b) {
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (b < 0x20) {
                out += "\\u00";
                out += kDigits[b >> 4];
                out += kDigits[b & 0x0F];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void jsonAppendInt(std::string &out, int64_t value)
{
    // The longest int64_t text has 20 characters, so to_chars cannot run out of room and its error
    // code needs no check.
    std::array<char, 24> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), res.ptr);
}

} // namespace tandro::e2ee
