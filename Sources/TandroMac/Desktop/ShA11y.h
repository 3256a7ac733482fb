#pragma once
// The shell's screen-reader announcements: spoken only while a screen reader runs, at medium
// priority (the pages announce at high priority through PgA11y).

#include <QString>

#include <functional>

class ShA11y
{
public:
    static constexpr int kPriority = 50;

    static void say(const QString &text);

    // Whether a screen reader is listening; tests replace the check (an empty one restores it).
    static void setReaderCheck(std::function<bool()> check);
};
