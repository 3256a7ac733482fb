#pragma once
// Small helpers that several of this library's files use; each file names the ones it takes with
// a using-declaration.

#include "AppState.h"

#include <QString>

namespace ShWatchShared {

inline QString sessionToken(const AppState &app)
{
    return app.token().value_or(QString());
}

} // namespace ShWatchShared
