#include "data/Converters.h"

#include <algorithm>

namespace {

constexpr int64_t kGridSpan = 25000;
constexpr int64_t kFineGrid = 5000;
constexpr int64_t kCoarseGrid = 12500;

// Nearest multiple of step for a non-negative value, halves rounding up.
int64_t RoundHalfUp(int64_t value, int64_t step) {
    return (value + step / 2) / step * step;
}

int64_t Distance(int64_t a, int64_t b) {
    return a > b ? a - b : b - a;
}

}  // namespace

int64_t SnapToGrid(int64_t f, bool isOffset) {
    // Floor remainder, so that a negative value still lands on the grid.
    int64_t r = f % kGridSpan;
    if (r < 0) {
        r += kGridSpan;
    }
    const int64_t a = RoundHalfUp(r, kFineGrid);
    const int64_t b = RoundHalfUp(r, kCoarseGrid);
    const int64_t candidate = Distance(b, r) < Distance(a, r) ? b : a;
    const int64_t result = f - r + candidate;
    return isOffset ? std::min(result, kMaximumOffset) : result;
}
