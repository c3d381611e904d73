// BenchMeasure: what the benchmarks measure: seconds of real time since a
// moment, and the process's peak resident memory.
#pragma once

#include <sys/resource.h>

#include <chrono>

class BenchMeasure {
public:
    static double seconds(std::chrono::steady_clock::time_point since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }
    static double peakRssMiB() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
};
