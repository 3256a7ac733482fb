#pragma once
// The session's pre-join card, made with a host of the few things of the meeting it reads and
// calls.

#include "MtPrejoin.h"

class MeetingSession;

namespace MeetingMediaHosts {
// After the local media and the policy; `host` is the session's side of the card.
MtPrejoin *makePrejoin(MeetingSession &session, MtPrejoin::Host &host);
} // namespace MeetingMediaHosts
