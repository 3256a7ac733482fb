#pragma once
// A long test program in parts, so that CTest runs them side by side.

#include <QMetaObject>
#include <QStringList>

namespace TestParts {

// The command line for one part: with TANDRO_TEST_PART=1 the test functions declared before
// `secondStartsAt`, with 2 that one and all after it. Unset, the whole program runs.
QStringList arguments(int argc, char *argv[], const QMetaObject &tests, const char *secondStartsAt);

} // namespace TestParts
