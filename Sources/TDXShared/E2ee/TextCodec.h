#pragma once
// Text forms shared by every participant's client: base64, hex, UTF-8 repair, UTF-16 lengths
// and order, and the JSON writers. Stateless; the same rules must hold on every side.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::e2ee {

using Bytes = std::vector<uint8_t>;

std::string b64Encode(const uint8_t *bytes, size_t len);
std::string b64Encode(const Bytes &bytes);
// Whitespace is ignored and padding optional; any other foreign byte fails the decode.
std::optional<Bytes> b64Decode(std::string_view text);

std::string hexLower(const uint8_t *bytes, size_t len);

// Replaces every invalid UTF-8 piece with U+FFFD and drops a leading byte-order mark.
std::string sanitizeUtf8(const uint8_t *bytes, size_t len);
std::string sanitizeUtf8(std::string_view text);

// Number of UTF-16 code units of a UTF-8 text.
size_t utf16Length(std::string_view text);

// UTF-16 code-unit order, the string order of the other clients.
bool jsLess(std::string_view a, std::string_view b);

// The parts joined by "|", the separator of every derivation text.
std::string joinBars(std::initializer_list<std::string_view> parts);

void jsonAppendString(std::string &out, std::string_view text);
void jsonAppendInt(std::string &out, int64_t value);

} // namespace tandro::e2ee
