#pragma once
// The monotonic clocks that time intervals: a function-local static timer made with started()
// takes its zero where it is first asked for.

#include <QElapsedTimer>

namespace TdxClock {

inline QElapsedTimer started()
{
    QElapsedTimer t;
    t.start();
    return t;
}

inline double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace TdxClock
