#pragma once

// The natural logarithm and the power function of single-precision arguments, evaluated in
// double precision and rounded to single precision. The result is the single-precision rounding
// of the correctly rounded double result, the same bits on every platform and build, whatever
// the C runtime's libm returns in its last bits.

namespace veldrim::numeric {

// ln(+-0) = -inf, ln(x < 0) = NaN, ln(+inf) = +inf, ln(NaN) = NaN.
float ln_single(float x);
// For a positive finite base; NaN p gives NaN, overflow +inf, underflow 0 or a subnormal.
float pow_single(float base, float p);

namespace detail {
// The double-double evaluations that decide the cases where the libm result lies too close to
// a rounding midpoint of single precision: rounded to double, and that double rounded to float.
// Finite positive arguments (base and p finite, base > 0). Exposed for tests.
double ln_double(float x);
double pow_double(float base, float p);
float ln_slow(float x);
float pow_slow(float base, float p);
}  // namespace detail

}  // namespace veldrim::numeric
