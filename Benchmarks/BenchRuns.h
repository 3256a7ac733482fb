#pragma once
// The end of a benchmark program's main once its fixtures are up: the runs the command line
// names, between two lines of the machine's load.

#include "BenchLoad.h"

#include <benchmark/benchmark.h>

namespace tandro::bench {

inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    printLoad("before the runs");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printLoad("after the runs");
    return 0;
}

} // namespace tandro::bench
