#pragma once

#include "model/limits.hpp"

namespace veldrim::anova {

// Largest n that median accepts: the four values of each site.
inline constexpr int kMedianCapacity = model::kMaxSites * model::kRowsPerSite;

// Median of array[0..n-1], exactly as a straight insertion sort into a work vector would give it
// (a new value goes in front of the first value it does not exceed), signed zeros and NaN
// included. The array is not changed. 1 <= n <= kMedianCapacity.
float median(const float* array, int n);

}  // namespace veldrim::anova
