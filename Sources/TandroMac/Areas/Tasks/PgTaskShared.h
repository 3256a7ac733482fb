#pragma once
// Small helpers that several of this library's files use; each file names the ones it takes with
// a using-declaration.

#include <QChar>

namespace PgTaskShared {

inline bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

} // namespace PgTaskShared
