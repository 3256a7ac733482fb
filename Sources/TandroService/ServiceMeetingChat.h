#pragma once
// A meeting's chat: POST /v1/meetings/:id/chat with the grant's chat token ("X-Chat-Token") or
// the host's own sign-in. The sender is the identity the credentials name, never a member of the
// body; each line is stored and handed to the room as a version-2 "chat" packet, a direct line
// only to its two ends.

class TandroService;

namespace ServiceMeetingChat {

void install(TandroService &service);
bool ensureSchema(TandroService &service);

} // namespace ServiceMeetingChat
