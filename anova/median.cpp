#include "anova/median.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veldrim::anova {

namespace {

// The straight insertion sort: a new value goes in front of the first value it does not exceed.
// Quadratic, but with a NaN present its order is not a sort order, so only it gives that order.
void insertion_sort(const float* array, int n, float* ws) {
    ws[0] = array[0];
    for (int i = 1; i < n; ++i) {
        const float tmp = array[i];
        int j = 0;
        while (j < i && tmp > ws[j]) ++j;
        for (int m = i; m > j; --m) ws[m] = ws[m - 1];
        ws[j] = tmp;
    }
}

// Without NaN the insertion sort gives the ascending order with equal values in reverse input
// order. Equal floats are identical except +0 and -0, so a plain sort followed by laying the
// zeros out in reverse input order gives the same vector.
void sort_as_insertion_would(const float* array, int n, float* ws) {
    std::copy(array, array + n, ws);
    std::sort(ws, ws + n);
    float* zeros = std::lower_bound(ws, ws + n, 0.0f);
    for (int i = n - 1; i >= 0; --i) {
        if (array[i] == 0.0f) *zeros++ = array[i];
    }
}

}  // namespace

float median(const float* array, int n) {
    if (n < 1 || n > kMedianCapacity) return std::numeric_limits<float>::quiet_NaN();
    float ws[kMedianCapacity];
    const bool has_nan = std::any_of(array, array + n, [](float v) { return std::isnan(v); });
    if (has_nan) {
        insertion_sort(array, n, ws);
    } else {
        sort_as_insertion_would(array, n, ws);
    }
    const int n2 = n / 2;
    if (2 * n2 == n) {
        const float sum = ws[n2 - 1] + ws[n2];
        return 0.5f * sum;
    }
    return ws[n2];
}

}  // namespace veldrim::anova
