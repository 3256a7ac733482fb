#pragma once
// Sign-in and the current user: POST /v1/auth/login, GET /v1/auth/me, and browser sign-in
// for desktop apps (ServiceAuthDesktop).

class TandroService;

namespace ServiceAuth {

void install(TandroService &service);
bool ensureSchema(TandroService &service);

} // namespace ServiceAuth
