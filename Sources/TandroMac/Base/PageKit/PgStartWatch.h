#pragma once
// Watches a meeting a page starts: 2.5 s after start(), when no meeting is on screen and
// the home model's status line shows a text that is not a success, the page gets that text.
// Only the newest start() can report, at most once. Main thread only.

#include <QString>

#include <functional>
#include <optional>

class PgStartWatch
{
public:
    static constexpr int kDelayMs = 2500;

    // The home model's status line, as the watch reads and clears it; the app's wiring installs it.
    class Hint
    {
    public:
        virtual ~Hint() = default;
        virtual void clear() = 0;
        virtual std::optional<QString> text() const = 0;
        virtual int severity() const = 0; // an ShSeverity::Kind
        // A meeting on screen: its own window tells how the start went.
        virtual bool inMeeting() const = 0;
    };
    // hint outlives the watches; without one there is nothing to report.
    static void setHint(Hint *hint);

    static void start(std::function<void(const QString &)> onError);
};
