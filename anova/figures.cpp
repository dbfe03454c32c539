#include "anova/figures.hpp"

#include <cmath>

#include "anova/nested_design.hpp"
#include "numeric/single_math.hpp"

namespace veldrim::anova {

namespace {
constexpr float kPercent = 100.0f;

// Recomputed for every figure that needs it, never taken from a stored smo.
float root_sum_of_squares(float se, float sb) {
    return std::sqrt(se * se + sb * sb);
}
}  // namespace

float variance_of(float x) {
    return canonical_nan(x * x);
}

float share_of(float x, float sr) {
    return canonical_nan(((x * x) / sr) * kPercent);
}

float relative_expanded(float cf, float x, float mean) {
    // The root of the square, not x itself: it differs where the square over- or underflows.
    const float root = std::sqrt(x * x);
    return canonical_nan((kPercent * (cf * root)) / mean);
}

float relative_expanded_measurement(float cf, float se, float sb, float mean) {
    return canonical_nan((kPercent * (cf * root_sum_of_squares(se, sb))) / mean);
}

float expansion_factor(float cf, float sln) {
    const float p = cf * sln;
    return canonical_nan(numeric::pow_single(kEn, p));
}

float u_one_sample(float se, float sb) {
    return canonical_nan(root_sum_of_squares(se, sb));
}

float eu_one_sample(float cf, float se, float sb) {
    return canonical_nan(cf * root_sum_of_squares(se, sb));
}

float eu_percent(float cf, float se, float sb, float am) {
    // Not merged with relative_expanded_measurement: the other order gives other last bits.
    const float u = root_sum_of_squares(se, sb);
    return canonical_nan((u * (kPercent * cf)) / am);
}

float u_four_measurements(float se, float sb) {
    return canonical_nan(root_sum_of_squares(se, sb) / kSqrt2);
}

float eu_total_percent(float cf, float se, float sb, float am) {
    const float u = root_sum_of_squares(se, sb);
    return canonical_nan(((u / kSqrt2) * (kPercent * cf)) / am);
}

}  // namespace veldrim::anova
