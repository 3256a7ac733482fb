#pragma once
// The host's asks of one participant that change nothing by themselves: asking a muted
// participant to unmute (POST /v1/meetings/:id/host/participants/:identity/ask-unmute). Only the
// meeting's host or a co-host may ask; the participant's own client asks its user.

class TandroService;

namespace ServiceMeetingAsks {

void install(TandroService &service);

} // namespace ServiceMeetingAsks
