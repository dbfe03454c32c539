#pragma once

// The figures that the report records derive from the components, each computed when its record
// is written, in its own order of operations (two figures equal in exact arithmetic but written
// in different orders are kept apart on purpose).

namespace veldrim::anova {

inline constexpr float kEn = 2.7182817f;      // 0x402DF854, base of the expansion factors
inline constexpr float kSqrt2 = 1.41421354f;  // 0x3FB504F3

float variance_of(float x);                              // x * x
float share_of(float x, float sr);                       // ((x * x) / sr) * 100
float relative_expanded(float cf, float x, float mean);  // (100 * (cf * sqrt(x*x))) / mean
float relative_expanded_measurement(float cf, float se, float sb, float mean);
float expansion_factor(float cf, float sln);               // en ** (cf * sln), in double
float u_one_sample(float se, float sb);                    // sqrt(se*se + sb*sb)
float eu_one_sample(float cf, float se, float sb);         // cf * u
float eu_percent(float cf, float se, float sb, float am);  // (u * (100 * cf)) / am
float u_four_measurements(float se, float sb);             // u / 1.41421354
float eu_total_percent(float cf, float se, float sb,
                       float am);  // ((u / 1.41421354) * (100 * cf)) / am

}  // namespace veldrim::anova
