#pragma once
// The stand-in service as the app's own client tests start it: the demo data (DemoStart.h), its
// requests logged, and the app's API client pointed at it.

#include "Api.h"
#include "DemoStart.h"
#include "TandroService.h"

// False with the reason in `error` when the service did not start.
inline bool startDemoApi(TandroService &s, QString *error,
                         const std::function<bool(TandroService &)> &beforeListen = {})
{
    if (!startDemo(s, error, beforeListen))
        return false;
    s.keepRequestLog();
    Api::setBase(s.baseUrl());
    return true;
}
