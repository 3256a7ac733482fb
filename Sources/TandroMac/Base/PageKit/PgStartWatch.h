#pragma once
// Watches a meeting a page starts: 2.5 s after start(), when the route is not a meeting and
// the home model's status line shows a text that is not a success, the page gets that text.
// Only the newest start() can report, at most once. Main thread only.

#include <QString>

#include <functional>
#include <optional>

class PgStartWatch
{
public:
    static constexpr int kDelayMs = 2500;

    // The home model's status line, as the watch reads and clears it; installed by the home model.
    struct Hint
    {
        std::function<void()> clear;
        std::function<std::optional<QString>()> text;
        std::function<int()> severity; // an ShSeverity::Kind
    };
    static void setHint(Hint hint);

    static void start(std::function<void(const QString &)> onError);
};
