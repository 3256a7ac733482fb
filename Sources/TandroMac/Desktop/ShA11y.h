#pragma once
// The shell's screen-reader announcements: spoken only while a screen reader runs, at medium
// priority (the pages announce at high priority through PgA11y).

#include <QString>

#include <functional>

class Announcer;
class ShWindowGuard;

class ShA11y
{
public:
    static constexpr int kPriority = 50;

    // The announcer is read at each use: tests install their own. Without a focused window the
    // main window speaks.
    ShA11y(Announcer &(*announcer)(), const ShWindowGuard &guard);
    static ShA11y &shared();

    void say(const QString &text) const;

    // Whether a screen reader is listening; tests replace the check (an empty one restores it).
    static void setReaderCheck(std::function<bool()> check);

private:
    Announcer &(*m_announcer)();
    const ShWindowGuard &m_guard;
};
