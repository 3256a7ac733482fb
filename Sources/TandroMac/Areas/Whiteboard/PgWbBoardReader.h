#pragma once
// A reader of board JSON straight into a PgWbDoc, without building a JSON tree first: a board
// holds tens of thousands of small values. Standard JSON; the same lenient rules as the codec.

#include "PgWbDoc.h"

#include <QByteArrayView>

namespace PgWbBoardReader {
// False when the text is not JSON or not a board; `doc` is then untouched.
bool read(QByteArrayView utf8, PgWbDoc &doc);
} // namespace PgWbBoardReader
