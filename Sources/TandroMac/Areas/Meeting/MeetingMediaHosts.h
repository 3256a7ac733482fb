#pragma once
// The session's local media and pre-join card, each made with a host of the few things of the
// meeting it reads and calls.

#include "MeetingLocalMedia.h"
#include "MtPrejoin.h"

class MeetingSession;

namespace MeetingMediaHosts {
// `micOn` and `camOn` are what the join asked for.
MeetingLocalMedia *makeLocalMedia(MeetingSession &session, bool micOn, bool camOn);
// After the local media and the policy; `host` is the session's side of the card.
MtPrejoin *makePrejoin(MeetingSession &session, MtPrejoin::Host &host);
} // namespace MeetingMediaHosts
