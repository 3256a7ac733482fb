#pragma once
// The figures the benchmarks print from their timings.

#include <algorithm>
#include <cmath>
#include <vector>

namespace tandro::bench {

// The nearest-rank percentile of `v` (p from 0 to 1); -1 when there is nothing to rank.
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::ceil(p * double(v.size())) - 1))];
}

} // namespace tandro::bench
