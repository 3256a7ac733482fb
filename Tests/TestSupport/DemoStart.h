#pragma once
// The stand-in service as tests start it: a fresh in-memory database with the demo data,
// listening on loopback.

#include "TandroService.h"

#include <QString>

#include <functional>

// Opens `s` with the demo data, does `beforeListen` (opening rooms, say) and listens; false with
// the reason in `error` when any step fails.
inline bool startDemo(TandroService &s, QString *error, const std::function<bool(TandroService &)> &beforeListen = {})
{
    return s.open(QStringLiteral(":memory:"), error) && s.seed(QStringLiteral(TANDRO_SEED_DIR "/demo.json"), error) &&
           (!beforeListen || beforeListen(s)) && s.listen() != 0;
}
