#include "anova/median.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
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
// order. Equal floats are identical except +0 and -0, so only the sign of a zero at a wanted
// rank needs the input order: the zeros stand at ranks `below` onwards (below = the number of
// negative values), the last zero of the input first.
float zero_at_rank(const float* array, int n, int rank) {
    int below = 0;
    int zeros = 0;
    for (int i = 0; i < n; ++i) {
        below += array[i] < 0.0f ? 1 : 0;
        zeros += array[i] == 0.0f ? 1 : 0;
    }
    int wanted = zeros - 1 - (rank - below);  // its number among the zeros, in input order
    for (int i = 0; i < n; ++i) {
        if (array[i] == 0.0f && wanted-- == 0) return array[i];
    }
    return 0.0f;
}

// The values at ranks n2 - 1 (even n only) and n2 of the insertion sort's order, in linear time.
void middle_values(const float* array, int n, float* ws, float& lower, float& upper) {
    const int n2 = n / 2;
    std::copy(array, array + n, ws);
    detail::select_middle(ws, n, std::less<float>{}, lower, upper);
    if (upper == 0.0f) upper = zero_at_rank(array, n, n2);
    if (n % 2 == 0 && lower == 0.0f) lower = zero_at_rank(array, n, n2 - 1);
}

}  // namespace

float median(const float* array, int n) {
    if (n < 1 || n > kMedianCapacity) return std::numeric_limits<float>::quiet_NaN();
    float ws[kMedianCapacity];
    const int n2 = n / 2;
    float lower;
    float upper;
    const bool has_nan = std::any_of(array, array + n, [](float v) { return std::isnan(v); });
    if (has_nan) {
        insertion_sort(array, n, ws);
        lower = n2 > 0 ? ws[n2 - 1] : ws[0];
        upper = ws[n2];
    } else {
        middle_values(array, n, ws, lower, upper);
    }
    if (2 * n2 == n) {
        const float sum = lower + upper;
        return 0.5f * sum;
    }
    return upper;
}

}  // namespace veldrim::anova
