#pragma once
// Caption translation for a meeting's members, with the grant's chat token ("X-Chat-Token"):
// GET /v1/meetings/:id/translate says which languages captions can be read in, POST turns one
// line {"text", "to", "final"} into {"text", "to"} word by word from a small table; words it
// does not know stay as they are.

class TandroService;

namespace ServiceCaptionsTranslate {

void install(TandroService &service);

} // namespace ServiceCaptionsTranslate
