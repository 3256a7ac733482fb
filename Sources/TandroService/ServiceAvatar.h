#pragma once
// The caller's profile picture: POST /v1/auth/me/avatar takes one JPEG or PNG in the multipart
// part "file", DELETE /v1/auth/me/avatar removes it, GET /v1/avatars/:userId serves it.

class TandroService;

namespace ServiceAvatar {

void install(TandroService &service);
bool ensureSchema(TandroService &service);

} // namespace ServiceAvatar
