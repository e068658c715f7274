#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace daypaper::bench {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One row of the performance report's table: what, the figure, and its target if any.
inline void reportRow(const char* what, double figure, const char* target = "") {
    std::printf("| %s | %.2f | %s |\n", what, figure, target);
}

}  // namespace daypaper::bench
