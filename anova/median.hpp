#pragma once

#include <algorithm>

#include "model/limits.hpp"

namespace veldrim::anova {

// Largest n that median accepts: the four values of each site.
inline constexpr int kMedianCapacity = model::kMaxSites * model::kRowsPerSite;

// Median of array[0..n-1], exactly as a straight insertion sort into a work vector would give it
// (a new value goes in front of the first value it does not exceed), signed zeros and NaN
// included. The array is not changed. 1 <= n <= kMedianCapacity.
float median(const float* array, int n);

namespace detail {
// The values at ranks n/2 - 1 (even n only) and n/2 of ws[0..n-1] in the order `less` gives,
// found by selection in linear time; ws is reordered. The order is a parameter so that a test
// can count the comparisons.
template <class Less>
void select_middle(float* ws, int n, Less less, float& lower, float& upper) {
    const int n2 = n / 2;
    std::nth_element(ws, ws + n2, ws + n, less);
    upper = ws[n2];
    lower = n % 2 == 0 ? *std::max_element(ws, ws + n2, less) : upper;
}
}  // namespace detail

}  // namespace veldrim::anova
