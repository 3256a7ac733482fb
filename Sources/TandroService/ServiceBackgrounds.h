#pragma once
// The background library's files: GET /v1/backgrounds/<id>.jpg and <id>.thumb.jpg, public.
// The stand-in draws each picture once (a soft scene in the colours of its section) and keeps
// the JPEG bytes; a name outside the library's table is 404.

class TandroService;

namespace ServiceBackgrounds {

void install(TandroService &service);

} // namespace ServiceBackgrounds
