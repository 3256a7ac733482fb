#pragma once
// Feedback after a meeting and from the shell, and problem reports: POST /v1/feedback keeps the text, the consent to be contacted, the
// meeting, the guest's name or the signed-in user, and the client.

class TandroService;

namespace ServiceFeedback {

void install(TandroService &service);
bool ensureSchema(TandroService &service);

} // namespace ServiceFeedback
