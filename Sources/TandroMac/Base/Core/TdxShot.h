#pragma once
// Screenshot mode: on when TDX_SHOT names a picture id.

#include <QString>

#include <optional>

class TdxShot
{
public:
    // The picture id, read once from TDX_SHOT; absent when missing or blank.
    static std::optional<QString> id();
    static bool active() { return id().has_value(); }
    // The trimming rule, for any raw value.
    static std::optional<QString> parse(const QString &raw);
};
