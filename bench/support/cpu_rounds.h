// CPU time per run of a body, measured in rounds, for benchmarks that set two bodies side by
// side.
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Milliseconds of this process's CPU per run of body, over runs runs.
template <typename Body> double PerRun(int runs, Body body) {
    const double start = CpuSeconds();
    for (int i = 0; i < runs; ++i)
        body();
    return (CpuSeconds() - start) / runs * 1000;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
