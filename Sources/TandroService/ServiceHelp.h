#pragma once
// The assistant's question to the service: POST /v1/ai/ask {"question"} answers {"answer"}. The
// stand-in has no model behind it: it answers with an empty text, which leaves the client's own
// reply, and refuses questions past a bounded length.

class TandroService;

namespace ServiceHelp {

void install(TandroService &service);

} // namespace ServiceHelp
