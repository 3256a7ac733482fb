#pragma once
// A parsed JSON value as the encryption core reads peers' messages: booleans stay apart from
// numbers, object members keep their input order and duplicates.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::e2ee {

struct JsonMember;

struct JsonValue
{
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool b = false;
    double num = 0;
    std::string str;
    std::vector<JsonValue> arr;
    std::vector<JsonMember> obj; // in input order, duplicates kept

    bool isObject() const { return kind == Kind::Object; }
    bool isString() const { return kind == Kind::String; }
    bool isNumber() const { return kind == Kind::Number; }

    // The last member of that name (so a repeated name takes its last value); null when absent
    // or when this is not an object.
    const JsonValue *get(std::string_view name) const;
};

struct JsonMember
{
    std::string name;
    JsonValue value;
};

// Exactly one value with optional surrounding whitespace; nesting deeper than 512 fails.
std::optional<JsonValue> jsonParse(std::string_view text);

} // namespace tandro::e2ee
