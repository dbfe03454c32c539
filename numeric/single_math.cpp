#include "numeric/single_math.hpp"

#include <cmath>
#include <limits>

#include "numeric/fp_conditions.hpp"

// libm's log and pow differ between runtimes in the last bits of a double (i386 glibc even
// returns x87 extended precision). Rounded to float those bits matter only when the value lies
// next to a float rounding midpoint; there the value is recomputed in double-double arithmetic,
// which is plain IEEE double arithmetic and so the same everywhere.

namespace veldrim::numeric {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A libm result this close (relative) to a midpoint is not trusted. Far above the error of any
// usable libm, far below the spacing of floats.
constexpr double kTrustBound = 0x1p-40;

// ---- double-double arithmetic (no FMA: products are split by Dekker's method) ----

struct DD {
    double hi;
    double lo;
};

DD quick_two_sum(double a, double b) {
    const double s = a + b;
    const double e = b - (s - a);
    return {s, e};
}

DD two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    const double e = (a - (s - bb)) + (b - bb);
    return {s, e};
}

void split(double a, double& hi, double& lo) {
    const double t = 134217729.0 * a;  // 2^27 + 1
    hi = t - (t - a);
    lo = a - hi;
}

DD two_prod(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    const double e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    return {p, e};
}

DD add(DD a, DD b) {
    DD s = two_sum(a.hi, b.hi);
    const DD t = two_sum(a.lo, b.lo);
    s.lo += t.hi;
    s = quick_two_sum(s.hi, s.lo);
    s.lo += t.lo;
    return quick_two_sum(s.hi, s.lo);
}

DD neg(DD a) {
    return {-a.hi, -a.lo};
}

DD mul(DD a, DD b) {
    DD p = two_prod(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quick_two_sum(p.hi, p.lo);
}

DD mul(DD a, double b) {
    DD p = two_prod(a.hi, b);
    p.lo += a.lo * b;
    return quick_two_sum(p.hi, p.lo);
}

DD div(DD a, DD b) {
    const double q1 = a.hi / b.hi;
    DD r = add(a, neg(mul(b, q1)));
    const double q2 = r.hi / b.hi;
    r = add(r, neg(mul(b, q2)));
    const double q3 = r.hi / b.hi;
    DD q = quick_two_sum(q1, q2);
    return add(q, DD{q3, 0.0});
}

const DD kLn2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

// ln of a positive finite double: x = m * 2^k with m in [sqrt(1/2), sqrt(2)),
// ln x = k ln 2 + 2 atanh(t), t = (m - 1) / (m + 1), |t| < 0.172.
DD ln_dd(double x) {
    int k = 0;
    double m = std::frexp(x, &k);
    if (m < 0x1.6a09e667f3bcdp-1) {
        m *= 2.0;
        --k;
    }
    // m - 1 and m + 1 are exact: m carries at most 53 bits around 1.
    const DD t = div(DD{m - 1.0, 0.0}, DD{m + 1.0, 0.0});
    const DD t2 = mul(t, t);
    // t^2 < 0.0295, so 25 odd terms leave the tail below 2^-115.
    constexpr int kTerms = 25;
    DD acc = div(DD{1.0, 0.0}, DD{2.0 * kTerms + 1.0, 0.0});
    for (int n = kTerms - 1; n >= 0; --n) {
        acc = add(mul(acc, t2), div(DD{1.0, 0.0}, DD{2.0 * n + 1.0, 0.0}));
    }
    const DD atanh2 = mul(mul(t, acc), 2.0);
    return add(mul(kLn2, static_cast<double>(k)), atanh2);
}

// e^y rounded to double, for |y| below the double range limits handled by the caller:
// y = k ln 2 + r, |r| <= ln2 / 2, then e^r = (e^(r / 512))^512 with the small exponential
// kept as e - 1 to keep its low bits through the squarings.
double exp_dd_to_double(DD y) {
    const double k = std::floor(y.hi / kLn2.hi + 0.5);
    DD r = add(y, neg(mul(kLn2, k)));
    constexpr int kSquarings = 9;
    r = mul(r, 0x1p-9);
    // |r| < 6.8e-4: 14 Taylor terms leave the tail far below 2^-110.
    constexpr int kTerms = 14;
    DD e = {0.0, 0.0};
    for (int n = kTerms; n >= 1; --n) {
        // e = r/n * (1 + e): Horner form of r + r^2/2! + ... + r^n/n!
        e = mul(div(r, DD{static_cast<double>(n), 0.0}), add(DD{1.0, 0.0}, e));
    }
    for (int i = 0; i < kSquarings; ++i) {
        e = add(mul(e, 2.0), mul(e, e));  // (1 + e)^2 - 1
    }
    const DD v = add(DD{1.0, 0.0}, e);
    return std::ldexp(v.hi + v.lo, static_cast<int>(k));
}

// Distance test of a libm approximation against the two float midpoints around its rounding.
bool near_midpoint(double approx, float f) {
    const double bound = std::fabs(approx) * kTrustBound;
    constexpr double kOverflowMid = 0x1.ffffffp127;  // between FLT_MAX and 2^128
    double below;
    double above;
    if (std::isinf(f)) {
        below = f > 0 ? kOverflowMid : -static_cast<double>(kInf);
        above = f > 0 ? static_cast<double>(kInf) : -kOverflowMid;
    } else {
        const float up = std::nextafter(f, kInf);
        const float down = std::nextafter(f, -kInf);
        // Midpoints of two floats are exact in double.
        above = std::isinf(up) ? kOverflowMid
                               : (static_cast<double>(f) + static_cast<double>(up)) * 0.5;
        below = std::isinf(down) ? -kOverflowMid
                                 : (static_cast<double>(f) + static_cast<double>(down)) * 0.5;
    }
    return std::fabs(approx - above) <= bound || std::fabs(approx - below) <= bound;
}

// The double-double evaluation raises conditions of its own (underflow in its error terms, among
// others) that the operation it stands for would not raise: they are kept out of the run's
// floating-point exception conditions.
template <typename Evaluation>
float without_own_flags(Evaluation evaluation) {
    const ConditionsKept kept;
    return evaluation();
}

float pow_positive(float base, float p) {
    // volatile: the i386 libm hands back x87 extended precision; take it as a double.
    volatile double approx = std::pow(static_cast<double>(base), static_cast<double>(p));
    const double a = approx;
    if (std::isinf(a)) return kInf;  // beyond the double range, far beyond the float one
    const float f = static_cast<float>(a);
    if (!near_midpoint(a, f)) return f;
    return without_own_flags([=] { return detail::pow_slow(base, p); });
}

}  // namespace

namespace detail {

double ln_double(float x) {
    const DD v = ln_dd(static_cast<double>(x));
    return v.hi + v.lo;
}

double pow_double(float base, float p) {
    const DD y = mul(ln_dd(static_cast<double>(base)), static_cast<double>(p));
    // Outside these bounds the double result is already 0 or infinite.
    if (y.hi > 710.0) return std::numeric_limits<double>::infinity();
    if (y.hi < -746.0) return 0.0;
    return exp_dd_to_double(y);
}

float ln_slow(float x) {
    return static_cast<float>(ln_double(x));
}

float pow_slow(float base, float p) {
    return static_cast<float>(pow_double(base, p));
}

}  // namespace detail

float ln_single(float x) {
    // The special values raise what the logarithm itself raises: division by zero for a zero,
    // invalid operation for a negative value, nothing for 1, whose logarithm is exact.
    if (std::isnan(x)) return kNaN;
    if (x == 0.0f) {
        raise_division_by_zero();
        return -kInf;
    }
    if (x < 0.0f) {
        raise_invalid_operation();
        return kNaN;
    }
    if (std::isinf(x)) return kInf;
    if (x == 1.0f) return 0.0f;
    volatile double approx = std::log(static_cast<double>(x));
    const double a = approx;
    const float f = static_cast<float>(a);
    if (!near_midpoint(a, f)) return f;
    return without_own_flags([=] { return detail::ln_slow(x); });
}

float pow_single(float base, float p) {
    if (std::isnan(p) || std::isnan(base)) return kNaN;
    if (p == 0.0f) return 1.0f;
    if (base == 1.0f) return 1.0f;
    if (base > 0.0f && std::isfinite(base)) {
        if (std::isinf(p)) return (base > 1.0f) == (p > 0.0f) ? kInf : 0.0f;
        return pow_positive(base, p);
    }
    if (base < 0.0f && std::isfinite(base) && std::isfinite(p)) {
        // Only integral powers of a negative base are real; the odd ones carry the sign.
        if (std::trunc(p) != p) return kNaN;
        const float magnitude = pow_positive(-base, p);
        const bool odd = std::fmod(p, 2.0f) != 0.0f;
        return odd ? -magnitude : magnitude;
    }
    // Zero and infinite bases and infinite powers of a negative base give exact results.
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(p)));
}

}  // namespace veldrim::numeric
