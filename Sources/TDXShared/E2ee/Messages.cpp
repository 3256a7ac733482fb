/*
 * Reads peers' JSON bytes into checked Msg and EnvMsg values, writes such values back as JSON
 * text, and ranks keys and participants. Input passes through parseObject and then the small field
 * readers, where one refused required field rejects the whole message. The encoders append members
 * in a fixed order straight to a string, without building a JsonValue. No state is kept between
 * calls, so results depend on the arguments alone.
 */
#include "Messages.h"

#include "JsonValue.h"

#include <algorithm>
#include <cmath>

namespace tandro::e2ee {

namespace {

// Limits are compared with what utf16Length returns, not with the byte count, and a value exactly
// at its limit still passes.
constexpr size_t kPubMax = 200;
constexpr size_t kKidMax = 80;
constexpr size_t kIdentityMax = 200;
constexpr size_t kNonceMax = 40;
constexpr size_t kCipherMax = 200;

enum class Empty { Allowed, Refused };

// A missing member, a member of another kind and an overlong string all give the same empty
// result. A present but empty string is refused only when the caller asks for that.
std::optional<std::string> readString(const JsonValue &obj, std::string_view name, size_t maxUnits, Empty empty)
{
    const JsonValue *v = obj.get(name);
    if (!v || !v->isString() || utf16Length(v->str) > maxUnits)
        return std::nullopt;
    if (empty == Empty::Refused && v->str.empty())
        return std::nullopt;
    return v->str;
}

// Fractions are rounded down, so 2.7 reads as 2. The range is tested before rounding and casting:
// NaN, infinities, negatives and anything from 1e9 up are refused, so the cast cannot overflow and
// -0.5 does not turn into -1.
std::optional<int64_t> readInt(const JsonValue &obj, std::string_view name)
{
    const JsonValue *v = obj.get(name);
    if (!v || !v->isNumber() || !std::isfinite(v->num) || v->num < 0 || v->num >= 1e9)
        return std::nullopt;
    return static_cast<int64_t>(std::floor(v->num));
}

// Only the number 1 counts as set. A missing member, true, "1" or 2 all read as false, so a flag
// can never make a message fail.
bool readFlag(const JsonValue &obj, std::string_view name)
{
    const JsonValue *v = obj.get(name);
    return v && v->isNumber() && v->num == 1;
}

// Serves both the nested object in a hello and the top level of a rec message. The attempt count
// is optional and falls back to 0 when absent or out of range; the other three members are
// required.
std::optional<RecInfo> recInfo(const JsonValue &obj)
{
    const auto n = readInt(obj, "n");
    const auto pub = readString(obj, "pub", kPubMax, Empty::Allowed);
    const auto have = readString(obj, "have", kKidMax, Empty::Allowed);
    if (!n || !pub || !have)
        return std::nullopt;
    return RecInfo{*n, *pub, *have, readInt(obj, "try").value_or(0)};
}

// The bytes go through sanitizeUtf8 before the parser sees them. Valid JSON that is an array, a
// string or a number is refused too, so callers can look up members at once.
std::optional<JsonValue> parseObject(const uint8_t *bytes, size_t length)
{
    auto value = jsonParse(sanitizeUtf8(bytes, length));
    if (!value || !value->isObject())
        return std::nullopt;
    return value;
}

bool hasVersionOne(const JsonValue &obj)
{
    const JsonValue *v = obj.get("v");
    return v && v->isNumber() && v->num == 1;
}

// Writes the comma unconditionally, so the object being built must already hold a member. The
// encoders ensure this by opening with type and v.
void appendMember(std::string &out, std::string_view name)
{
    out += ',';
    jsonAppendString(out, name);
    out += ':';
}

void appendStringMember(std::string &out, std::string_view name, std::string_view value)
{
    appendMember(out, name);
    jsonAppendString(out, value);
}

void appendIntMember(std::string &out, std::string_view name, int64_t value)
{
    appendMember(out, name);
    jsonAppendInt(out, value);
}

// leadingComma is false right after the brace of a nested object and true when these members
// continue an object that already has some.
void appendRecMembers(std::string &out, const RecInfo &rec, bool leadingComma)
{
    if (leadingComma)
        out += ',';
    out += "\"n\":";
    jsonAppendInt(out, rec.n);
    appendStringMember(out, "pub", rec.pub);
    appendStringMember(out, "have", rec.have);
    appendIntMember(out, "try", rec.tries);
}

// Takes the decimal number at the start of a key id, after optional whitespace and a sign, and
// stops at the first other character: " 12-ab" gives 12. No digits, a minus sign, zero or a value
// too large for a double give 0, the lowest rank. Using a double means a long run of digits cannot
// overflow an integer.
double epochOf(std::string_view kid)
{
    size_t i = 0;
    while (i < kid.size() &&
           (kid[i] == '\t' || kid[i] == '\n' || kid[i] == '\v' || kid[i] == '\f' || kid[i] == '\r' || kid[i] == ' '))
        ++i;
    bool minus = false;
    if (i < kid.size() && (kid[i] == '+' || kid[i] == '-')) {
        minus = kid[i] == '-';
        ++i;
    }
    double value = 0;
    for (; i < kid.size() && kid[i] >= '0' && kid[i] <= '9'; ++i)
        value = value * 10 + (kid[i] - '0');
    if (minus || !(value > 0) || !std::isfinite(value))
        return 0;
    return value;
}

} // namespace

// Returns nothing for malformed input and for an unknown kind alike. Members that the matched kind
// does not read are ignored.
std::optional<Msg> parseE2eeMsg(const uint8_t *bytes, size_t length)
{
    const auto value = parseObject(bytes, length);
    if (!value)
        return std::nullopt;
    const JsonValue &obj = *value;
    const JsonValue *type = obj.get("type");
    const JsonValue *kind = obj.get("t");
    if (!type || !type->isString() || type->str != "e2ee" || !hasVersionOne(obj) || !kind || !kind->isString())
        return std::nullopt;

    Msg msg;
    // The three strings must be present but may be empty.
    if (kind->str == "hello") {
        const auto pub = readString(obj, "pub", kPubMax, Empty::Allowed);
        const auto kid = readString(obj, "kid", kKidMax, Empty::Allowed);
        const auto ko = readString(obj, "ko", kIdentityMax, Empty::Allowed);
        if (!pub || !kid || !ko)
            return std::nullopt;
        msg.t = Msg::Type::Hello;
        msg.cap = readFlag(obj, "cap");
        msg.enc = readFlag(obj, "enc");
        msg.pub = *pub;
        msg.kid = *kid;
        msg.ko = *ko;
        // A malformed rec does not spoil the hello: msg.rec simply stays empty and the rest is
        // still used.
        if (const JsonValue *rec = obj.get("rec"); rec && rec->isObject())
            msg.rec = recInfo(*rec);
        return msg;
    }
    // The attempt count is required here, unlike in recInfo, and an empty public key is refused.
    if (kind->str == "need") {
        const auto pub = readString(obj, "pub", kPubMax, Empty::Refused);
        const auto have = readString(obj, "have", kKidMax, Empty::Allowed);
        const auto tries = readInt(obj, "try");
        if (!pub || !have || !tries)
            return std::nullopt;
        msg.t = Msg::Type::Need;
        msg.pub = *pub;
        msg.have = *have;
        msg.tries = *tries;
        return msg;
    }
    if (kind->str == "key") {
        const auto to = readString(obj, "to", kIdentityMax, Empty::Refused);
        const auto pub = readString(obj, "pub", kPubMax, Empty::Refused);
        const auto ke = readInt(obj, "ke");
        const auto ko = readString(obj, "ko", kIdentityMax, Empty::Allowed);
        // In a key message n is a string, whereas in a rec message the member of the same name is
        // a number.
        const auto n = readString(obj, "n", kNonceMax, Empty::Refused);
        const auto c = readString(obj, "c", kCipherMax, Empty::Refused);
        if (!to || !pub || !ke || !ko || !n || !c)
            return std::nullopt;
        msg.t = Msg::Type::Key;
        msg.to = *to;
        msg.pub = *pub;
        msg.ke = *ke;
        msg.ko = *ko;
        msg.n = *n;
        msg.c = *c;
        return msg;
    }
    if (kind->str == "rec") {
        auto body = recInfo(obj);
        if (!body)
            return std::nullopt;
        msg.t = Msg::Type::Rec;
        msg.recBody = std::move(*body);
        return msg;
    }
    return std::nullopt;
}

// Length limits are applied on reading only, so a field past its limit is written here and then
// refused by parseE2eeMsg at the receiver. Flags go out as 1 or 0 because readFlag does not accept
// JSON booleans.
std::string encodeMsg(const Msg &msg)
{
    std::string out = "{\"type\":\"e2ee\",\"v\":1";
    switch (msg.t) {
    case Msg::Type::Hello:
        appendStringMember(out, "t", "hello");
        appendIntMember(out, "cap", msg.cap ? 1 : 0);
        appendStringMember(out, "pub", msg.pub);
        appendStringMember(out, "kid", msg.kid);
        appendStringMember(out, "ko", msg.ko);
        appendIntMember(out, "enc", msg.enc ? 1 : 0);
        if (msg.rec) {
            appendMember(out, "rec");
            out += '{';
            appendRecMembers(out, *msg.rec, false);
            out += '}';
        }
        break;
    case Msg::Type::Need:
        appendStringMember(out, "t", "need");
        appendStringMember(out, "pub", msg.pub);
        appendStringMember(out, "have", msg.have);
        appendIntMember(out, "try", msg.tries);
        break;
    case Msg::Type::Key:
        appendStringMember(out, "t", "key");
        appendStringMember(out, "to", msg.to);
        appendStringMember(out, "pub", msg.pub);
        appendIntMember(out, "ke", msg.ke);
        appendStringMember(out, "ko", msg.ko);
        appendStringMember(out, "n", msg.n);
        appendStringMember(out, "c", msg.c);
        break;
    case Msg::Type::Rec:
        appendStringMember(out, "t", "rec");
        appendRecMembers(out, msg.recBody, true);
        break;
    }
    out += '}';
    return out;
}

// NotEnvelope means the data is something else, while BadEnvelope means it claims to be an
// envelope but its version or fields are unusable. out is written only for GoodEnvelope.
int readEnvelope(const uint8_t *bytes, size_t length, EnvMsg &out)
{
    const auto value = parseObject(bytes, length);
    if (!value)
        return NotEnvelope;
    const JsonValue *type = value->get("type");
    if (!type || !type->isString() || type->str != "e2ee_env")
        return NotEnvelope;
    const JsonValue *kid = value->get("kid");
    const JsonValue *n = value->get("n");
    const JsonValue *c = value->get("c");
    if (!hasVersionOne(*value) || !kid || !kid->isString() || !n || !n->isString() || !c || !c->isString())
        return BadEnvelope;
    out = EnvMsg{kid->str, n->str, c->str};
    return GoodEnvelope;
}

std::string encodeEnv(const EnvMsg &env)
{
    std::string out = "{\"type\":\"e2ee_env\",\"v\":1";
    appendStringMember(out, "kid", env.kid);
    appendStringMember(out, "n", env.n);
    appendStringMember(out, "c", env.c);
    out += '}';
    return out;
}

// Epochs compare as numbers, so "10-x" outranks "9-x" although it sorts first as text. Two
// identical keys give false both ways, which keeps this a strict order.
bool betterKey(const KeyRef &a, const KeyRef &b)
{
    const double ea = epochOf(a.kid);
    const double eb = epochOf(b.kid);
    if (ea != eb)
        return ea > eb;
    if (a.ko != b.ko)
        return jsLess(a.ko, b.ko);
    return jsLess(a.kid, b.kid);
}

// Uses jsLess, as the tie-breaks in betterKey do, so both agree on which id is smaller.
void jsSort(std::vector<std::string> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const std::string &a, const std::string &b) { return jsLess(a, b); });
}

// Sorting must come first, since std::unique removes only neighbouring duplicates. The two passes
// then keep the sorted order within each group: web-b, host-z, host-a-native, host-z becomes
// host-z, host-a-native, web-b.
std::vector<std::string> leaderOrder(std::vector<std::string> list)
{
    jsSort(list);
    list.erase(std::unique(list.begin(), list.end()), list.end());
    std::vector<std::string> out;
    out.reserve(list.size());
    const auto leads = [](const std::string &id) {
        return id.starts_with("host-") && !id.ends_with("-native");
    };
    for (const auto &id : list) {
        if (leads(id))
            out.push_back(id);
    }
    for (const auto &id : list) {
        if (!leads(id))
            out.push_back(id);
    }
    return out;
}

} // namespace tandro::e2ee
