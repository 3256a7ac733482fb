#pragma once
// The viewer's control states (idle, asking, controlling) as a pure transition function: each
// event gives the new state, the message for the presenter and the note for the user.

#include <cstdint>

namespace tandro::rcv {

enum class Ev : int32_t { Request = 0, Cancel, GiveUp, Granted, Denied, Revoked, Paused, ClipMode, TimedOut, Reset };

struct Outcome
{
    const char *message = nullptr; // "rc_request", "rc_cancel", "rc_revoke", "rc_ack" or none
    int32_t note = 0;
    bool changed = false;
};

class Machine
{
public:
    Outcome On(Ev event, bool flag);
    void SetClip(bool on) { clip = state == 2 && on; }

    int32_t state = 0;
    uint8_t keys = 0;
    uint8_t clip = 0;
    uint8_t given = 0;

private:
    void Clear() { keys = clip = given = 0; }
};

} // namespace tandro::rcv
