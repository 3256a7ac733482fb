#pragma once
// Makes the window of one meeting for the meeting window host. The meeting views implement it;
// the app hands it to the host once at start.

struct MeetingJoin;
class QQuickWindow;
class QWindow;

class ShMeetingWindows
{
public:
    virtual ~ShMeetingWindows() = default;
    // A new, hidden top-level window that runs the meeting of `join` once shown, owning what
    // it made for it; null (with a log line) when it could not be built.
    virtual QQuickWindow *makeWindow(const MeetingJoin &join) = 0;
    // A shown window the ended meeting left for the user (its feedback form), which stays in
    // front of Home and keeps the keyboard when the meeting window closes; null when none.
    virtual QWindow *leftOpen() const { return nullptr; }
};
