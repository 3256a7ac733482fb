#pragma once
// Small helpers that several of this library's files use; each file names the ones it takes with
// a using-declaration.

#include "PgDate.h"

#include <QString>

namespace PgChatShared {

// A message time's ticks; 0 when it does not parse.
inline quint64 ticksOf(const QString &iso)
{
    const auto d = PgDate::parseIso(iso);
    return d ? PgDate::ticks(*d) : 0;
}

} // namespace PgChatShared
