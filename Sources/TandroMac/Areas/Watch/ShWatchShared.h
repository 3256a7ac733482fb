#pragma once
// Small helpers that several of this library's files use; each file names the ones it takes with
// a using-declaration.

#include "AppState.h"

#include <QString>

namespace ShWatchShared {

inline QString sessionToken()
{
    return AppState::shared().token().value_or(QString());
}

} // namespace ShWatchShared
