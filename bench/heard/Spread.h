// One line of figures for a set of measurements: median, p90, earliest, latest and how many.
#pragma once
#include <algorithm>
#include <cstdio>
#include <vector>

inline void PrintSpread(const char* what, std::vector<double> v) {
    if (v.empty()) {
        std::printf("  %-40s no measurement\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[static_cast<std::size_t>(q * (v.size() - 1) + 0.5)]; };
    std::printf("  %-40s median %6.1f ms  p90 %6.1f  earliest %6.1f  latest %6.1f  (n=%zu)\n", what, at(0.5), at(0.9),
                v.front(), v.back(), v.size());
    std::fflush(stdout);
}
