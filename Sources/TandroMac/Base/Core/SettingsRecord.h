#pragma once
// Shared by the settings records' readers.

#include <QtGlobal>

#include <algorithm>
#include <limits>

// A stored number far out of range saturates instead of wrapping into a small one.
inline int settingsInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
