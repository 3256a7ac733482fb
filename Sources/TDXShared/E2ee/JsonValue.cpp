/*
 * Parses JSON text into a tree of values by recursive descent, with one shared position moving
 * through the text. Each parse method starts on the first character of its element and, on
 * success, leaves the position just behind it. A false result passes straight up through all
 * callers, so one mistake anywhere rejects the whole document and the partly built tree is
 * discarded. Strings come out as UTF-8 and numbers as doubles. Objects keep their members in text
 * order, and the lookup settles duplicates.
 */
#include "JsonValue.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>

namespace tandro::e2ee {

namespace {

// Bounds the recursion and with it the stack. The outermost value has depth 0, so 513 nested empty
// arrays parse and 514 fail.
constexpr int kMaxDepth = 512;
// Far past any double's range; longer exponents change nothing.
constexpr int64_t kExponentCap = 100000000;

// Splits a code point into groups of 6 bits behind a length-marking lead byte: U+20AC becomes E2
// 82 AC. It does not look for surrogates, so callers must replace or combine them first.
void appendUtf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

class Parser
{
public:
    // Keeps a view, not a copy, so the text must outlive the parser.
    explicit Parser(std::string_view text)
        : m_text(text)
    {
    }

    std::optional<JsonValue> parseDocument()
    {
        JsonValue v;
        skipSpace();
        if (!parseValue(v, 0))
            return std::nullopt;
        skipSpace();
        // Anything but white space after the value rejects the document, so "1 2" fails.
        if (m_pos != m_text.size())
            return std::nullopt;
        return v;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Valid only after atEnd() has returned false.
    char peek() const { return m_text[m_pos]; }

    void skipSpace()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_pos;
    }

    // Steps over `c` when it comes next.
    bool take(char c)
    {
        if (atEnd() || peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    bool literal(std::string_view word)
    {
        // substr stops at the end of the text, so a cut-off "tru" compares unequal and nothing is
        // read beyond it.
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    bool parseValue(JsonValue &v, int depth)
    {
        if (depth > kMaxDepth || atEnd())
            return false;
        switch (peek()) {
        case '{':
            return parseObject(v, depth);
        case '[':
            return parseArray(v, depth);
        case '"':
            v.kind = JsonValue::Kind::String;
            return parseString(v.str);
        case 't':
            v.kind = JsonValue::Kind::Boolean;
            v.b = true;
            return literal("true");
        case 'f':
            v.kind = JsonValue::Kind::Boolean;
            v.b = false;
            return literal("false");
        case 'n':
            v.kind = JsonValue::Kind::Null;
            return literal("null");
        default:
            // Any other character lands here; parseNumber rejects it unless it is a minus sign or
            // a digit.
            v.kind = JsonValue::Kind::Number;
            return parseNumber(v.num);
        }
    }

    bool parseArray(JsonValue &v, int depth)
    {
        v.kind = JsonValue::Kind::Array;
        ++m_pos;
        skipSpace();
        if (take(']'))
            return true;
        for (;;) {
            skipSpace();
            JsonValue element;
            if (!parseValue(element, depth + 1))
                return false;
            v.arr.push_back(std::move(element));
            skipSpace();
            // Without a comma the array must close. After a comma the loop demands another value,
            // so "[1,]" fails.
            if (!take(','))
                return take(']');
        }
    }

    bool parseObject(JsonValue &v, int depth)
    {
        v.kind = JsonValue::Kind::Object;
        ++m_pos;
        skipSpace();
        if (take('}'))
            return true;
        for (;;) {
            skipSpace();
            // Names must be quoted. This also rejects a trailing comma, since the closing brace is
            // no quote.
            if (atEnd() || peek() != '"')
                return false;
            std::string name;
            if (!parseString(name))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            JsonValue member;
            if (!parseValue(member, depth + 1))
                return false;
            // Repeated names are all stored; get() decides which one counts.
            v.obj.push_back(JsonMember{std::move(name), std::move(member)});
            skipSpace();
            if (!take(','))
                return take('}');
        }
    }

    bool readHex4(uint32_t &out)
    {
        // The position never passes the end, so the subtraction cannot wrap. It advances only once
        // all four digits are valid.
        if (m_text.size() - m_pos < 4)
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(m_text[m_pos + i]);
            if (h < 0)
                return false;
            out = (out << 4) | uint32_t(h);
        }
        m_pos += 4;
        return true;
    }

    bool parseString(std::string &out)
    {
        // Skips the opening quote, which the caller has already seen.
        ++m_pos;
        while (!atEnd()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            // Raw control characters must be escaped in JSON. Without the cast, a signed char
            // would make UTF-8 bytes from 0x80 up negative and reject them as well.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd())
                return false;
            const char e = m_text[m_pos++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                uint32_t unit = 0;
                if (!readHex4(unit))
                    return false;
                // A low surrogate with no high one before it has no UTF-8 form, so U+FFFD takes
                // its place.
                if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    appendUtf8(out, 0xFFFD);
                } else if (unit >= 0xD800 && unit <= 0xDBFF) {
                    // Pairs only with an immediately following low-surrogate escape.
                    const size_t save = m_pos;
                    uint32_t low = 0;
                    // The comma expression steps over the backslash and the u before the digits
                    // are read, so a failed attempt has already moved the position.
                    if (m_text.substr(m_pos, 2) == "\\u" && (m_pos += 2, readHex4(low)) && low >= 0xDC00 &&
                        low <= 0xDFFF) {
                        // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                        // 0x1F600.
                        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    } else {
                        m_pos = save;
                        appendUtf8(out, 0xFFFD);
                    }
                } else {
                    appendUtf8(out, unit);
                }
                break;
            }
            default:
                return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    bool parseNumber(double &out)
    {
        const size_t start = m_pos;
        bool negative = false;
        if (!atEnd() && peek() == '-') {
            negative = true;
            ++m_pos;
        }
        // The grammar is checked by hand because from_chars also accepts forms that JSON forbids,
        // such as "inf" and "nan".
        if (atEnd() || !isDigit(peek()))
            return false;
        // The decimal place of the first significant digit, to tell overflow from underflow.
        int64_t leadPlace = 0;
        bool significant = false;
        // A leading zero stands alone. In "012" the scan stops after the 0, and the digits left
        // over make the caller fail.
        if (peek() == '0') {
            ++m_pos;
        } else {
            significant = true;
            while (!atEnd() && isDigit(peek())) {
                ++leadPlace;
                ++m_pos;
            }
        }
        if (!atEnd() && peek() == '.') {
            ++m_pos;
            if (atEnd() || !isDigit(peek()))
                return false;
            // Zeros directly behind the point lower the place: 0.005 ends at -2 and 0.5 at 0,
            // while 123.4 keeps the 3 from its integer part.
            while (!atEnd() && isDigit(peek())) {
                if (!significant && peek() != '0')
                    significant = true;
                else if (!significant)
                    --leadPlace;
                ++m_pos;
            }
        }
        int64_t exponent = 0;
        if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
            ++m_pos;
            bool exponentNegative = false;
            if (!atEnd() && (peek() == '+' || peek() == '-')) {
                exponentNegative = peek() == '-';
                ++m_pos;
            }
            if (atEnd() || !isDigit(peek()))
                return false;
            while (!atEnd() && isDigit(peek())) {
                // Stops growing at the cap, so endless digits cannot overflow the integer; the
                // last step stays below 1000000000. The remaining digits are still consumed.
                if (exponent < kExponentCap)
                    exponent = exponent * 10 + (peek() - '0');
                ++m_pos;
            }
            if (exponentNegative)
                exponent = -exponent;
        }
        const char *first = m_text.data() + start;
        const char *last = m_text.data() + m_pos;
        // Converts the scanned range, sign included, independently of the locale.
        const auto res = std::from_chars(first, last, out);
        if (res.ec == std::errc::result_out_of_range) {
            // Rounded as JSON.parse rounds: past the largest double to infinity, below the
            // smallest to zero, each keeping its sign.
            const bool overflow = significant && leadPlace + exponent > 0;
            // from_chars leaves the output untouched when out of range, so it is set here. 1e400
            // gives 1 + 400 > 0 and becomes infinity; 1e-400 gives 1 - 400 = -399 and becomes
            // zero.
            out = overflow ? std::numeric_limits<double>::infinity() : 0.0;
            out = std::copysign(out, negative ? -1.0 : 1.0);
            return true;
        }
        return res.ec == std::errc() && res.ptr == last;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

} // namespace

const JsonValue *JsonValue::get(std::string_view name) const
{
    if (kind != Kind::Object)
        return nullptr;
    // Searches from the back so the last duplicate wins, as in JSON.parse: {"a":1,"a":2} yields 2.
    // The pointer refers into this object and is valid only while the object lives unchanged.
    for (auto it = obj.rbegin(); it != obj.rend(); ++it) {
        if (it->name == name)
            return &it->value;
    }
    return nullptr;
}

std::optional<JsonValue> jsonParse(std::string_view text)
{
    // The text "null" gives a value of kind Null, while an empty optional means the text was not
    // valid JSON.
    return Parser(text).parseDocument();
}

} // namespace tandro::e2ee
