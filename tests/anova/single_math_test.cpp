#include "numeric/single_math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "anova/figures.hpp"
#include "anova_test_support.hpp"

namespace veldrim::numeric {
namespace {

using anova::kEn;
using anova::testing::bits;
using anova::testing::from_bits;

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Random positive finite floats, uniform over the bit patterns, so every binade and the
// subnormals are covered.
float random_positive(std::mt19937& rng) {
    std::uniform_int_distribution<std::uint32_t> pattern(1u, 0x7F7FFFFFu);
    return from_bits(pattern(rng));
}

TEST(LnSingle, Specials) {
    EXPECT_EQ(ln_single(0.0f), -kInf);
    EXPECT_EQ(ln_single(-0.0f), -kInf);
    EXPECT_TRUE(std::isnan(ln_single(-1.0f)));
    EXPECT_TRUE(std::isnan(ln_single(-1e-45f)));
    EXPECT_TRUE(std::isnan(ln_single(-kInf)));
    EXPECT_EQ(ln_single(kInf), kInf);
    EXPECT_TRUE(std::isnan(ln_single(kNaN)));
    EXPECT_EQ(bits(ln_single(1.0f)), 0u);
}

TEST(LnSingle, KnownValues) {
    // Each the float nearest to the exact logarithm (both roundings agree here).
    struct {
        float x;
        const char* ln;
    } const cases[] = {
        {2.0f, "0.693147180559945309"},
        {10.0f, "2.30258509299404568"},
        {0.5f, "-0.693147180559945309"},
        {1e-45f, "-103.278929903431851"},           // smallest subnormal, 2^-149
        {1.17549435e-38f, "-87.3365447505530264"},  // smallest normal, 2^-126
        {3.40282347e38f, "88.7228390520683519"},    // largest float
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(bits(ln_single(c.x)), bits(anova::testing::nearest(c.ln)));
    }
}

// Arguments whose exact result lies within a few double ulps of a float rounding midpoint (for
// the first ones the correctly rounded double is the midpoint itself, and the tie goes to even):
// there the libm result alone is not to be trusted, whatever runtime computed it. The expected
// floats were worked out independently in 80-digit decimal arithmetic: the exact value rounded
// to double, then to float.
struct HardCase {
    std::uint32_t argument;
    std::uint32_t result;
};

TEST(LnSingle, ValuesNextToARoundingMidpoint) {
    const HardCase cases[] = {
        {0x1F116AB8U, 0xC233B53EU}, {0x3C413D3AU, 0xC08E1590U}, {0x41178FEBU, 0x400FE5E8U},
        {0x4C5D65A5U, 0x418F034AU}, {0x4D604EBEU, 0x419A352CU}, {0x65D890D3U, 0x4254D1F8U},
        {0x66A8C860U, 0x42595E46U}, {0x6F31A8ECU, 0x42845A88U}, {0x2C4C24B7U, 0xC1D48710U},
        {0x5EE8984EU, 0x422E4A21U}, {0x79E7EC37U, 0x42A1FFB7U}, {0x3BF86EF0U, 0xC09C399EU},
    };
    for (const HardCase& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(bits(ln_single(from_bits(c.argument))), c.result);
        EXPECT_EQ(bits(detail::ln_slow(from_bits(c.argument))), c.result);
    }
}

TEST(PowSingle, PowersOfEnNextToARoundingMidpoint) {
    const HardCase cases[] = {
        {0x33800000U, 0x3F800000U}, {0x3E4DEECBU, 0x3F9C833AU}, {0xB5780008U, 0x3F7FFFF1U},
        {0xB4F00004U, 0x3F7FFFF8U}, {0xB9ECE1B3U, 0x3F7FE265U}, {0xB4600002U, 0x3F7FFFFCU},
        {0xB5BC0009U, 0x3F7FFFE9U}, {0xBB648F6AU, 0x3F7F1BD6U}, {0xB3C00001U, 0x3F7FFFFEU},
        {0xBAEFC91EU, 0x3F7F8837U}, {0x388D5EC8U, 0x3F800235U}, {0x40A6964BU, 0x433655C9U},
        {0x3FB9D19EU, 0x4088A730U}, {0x4209724DU, 0x583E759EU}, {0x3CB3450BU, 0x3F82D4FBU},
        {0x403FF586U, 0x41A094E2U},
    };
    for (const HardCase& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(bits(pow_single(kEn, from_bits(c.argument))), c.result);
        EXPECT_EQ(bits(detail::pow_slow(kEn, from_bits(c.argument))), c.result);
    }
}

// The double-double evaluation must give the correctly rounded double, also where a libm does
// not: glibc's x86-64 log and pow are one ulp off for these arguments. Expected doubles worked
// out in 80-digit decimal arithmetic.
struct DoubleCase {
    std::uint32_t argument;
    std::uint64_t result;
};

TEST(LnSingle, SlowPathGivesTheCorrectlyRoundedDouble) {
    const DoubleCase cases[] = {
        {0x3F817219U, 0x3F87005F26BB384AULL}, {0x498DB1F9U, 0x402BEDDEF53C3884ULL},
        {0x3F4CEB57U, 0xBFCC7CE2D3CA9AB2ULL}, {0x45022B52U, 0x401E90D175360F29ULL},
        {0x3F9F2516U, 0x3FCBE05DF153B4A5ULL}, {0x5EB5EC35U, 0x4045A9D08AE31004ULL},
        {0x1C2251DEU, 0xC0487CEAAC59CE3BULL}, {0x3986EF6FU, 0xC02087AE3A086242ULL},
        {0x384750D9U, 0xC023E8A0396F1EF9ULL}, {0x3CEC5956U, 0xC00C5D659B22CF78ULL},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(detail::ln_double(from_bits(c.argument))), c.result);
    }
}

TEST(PowSingle, SlowPathGivesTheCorrectlyRoundedDouble) {
    const DoubleCase cases[] = {
        {0x421B3190U, 0x436F6F219793D1DDULL}, {0xC1D9D8AEU, 0x3D7A401177CF7D5EULL},
        {0xC2AC68C1U, 0x3828D0475A57F7EFULL}, {0xC21E063FU, 0x3C600D8053FBD059ULL},
        {0x41008588U, 0x40A80F7A6904DCD2ULL}, {0x429F1A44U, 0x471B4060E2C9C62EULL},
        {0xC226F9F5U, 0x3C2B65E21CA575C1ULL}, {0x423D7C1CU, 0x4434486DFF045517ULL},
        {0xC2B7E24EU, 0x37A47964AC6AE837ULL}, {0xC2AD8F91U, 0x381BE728BE06A9F6ULL},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(detail::pow_double(kEn, from_bits(c.argument))),
                  c.result);
    }
}

#if defined(__x86_64__) && defined(__GLIBC__)
// glibc's x86-64 log is correctly rounded in practice; then the result must be its rounding.
TEST(LnSingle, EqualsTheRoundedDoubleLogarithmOnX8664) {
    std::mt19937 rng(1);
    for (int i = 0; i < 4000000; ++i) {
        const float x = random_positive(rng);
        ASSERT_EQ(bits(ln_single(x)), bits(static_cast<float>(std::log(static_cast<double>(x)))))
            << std::hexfloat << x;
    }
}

// glibc's log is correctly rounded but for a few arguments in 100 000 (9 of these 300 000); the
// double-double logarithm must agree with it that often, and never be more than one ulp away.
TEST(LnSingle, SlowPathDoubleAgreesWithGlibcOnX8664) {
    std::mt19937 rng(6);
    int differ = 0;
    for (int i = 0; i < 300000; ++i) {
        const float x = random_positive(rng);
        const double mine = detail::ln_double(x);
        const double libm = std::log(static_cast<double>(x));
        if (mine != libm) {
            ++differ;
            ASSERT_TRUE(mine == std::nextafter(libm, mine)) << std::hexfloat << x;
        }
    }
    EXPECT_LT(differ, 40);
}

TEST(PowSingle, EqualsTheRoundedDoublePowerOnX8664) {
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> exponent(-110.0f, 95.0f);
    std::uniform_real_distribution<float> small(-0.5f, 0.5f);
    for (int i = 0; i < 2000000; ++i) {
        const float p = (i % 2 == 0) ? exponent(rng) : small(rng);
        const double exact = std::pow(static_cast<double>(kEn), static_cast<double>(p));
        ASSERT_EQ(bits(pow_single(kEn, p)), bits(static_cast<float>(exact))) << std::hexfloat << p;
        const float base = random_positive(rng);
        const float q = small(rng) * 8.0f;
        ASSERT_EQ(
            bits(pow_single(base, q)),
            bits(static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(q)))))
            << std::hexfloat << base << " " << q;
    }
}
#endif

// The slow path decides the close cases; wherever the fast path is trusted both must agree,
// in every build.
TEST(LnSingle, SlowPathAgreesWithFastPath) {
    std::mt19937 rng(3);
    for (int i = 0; i < 300000; ++i) {
        const float x = random_positive(rng);
        ASSERT_EQ(bits(detail::ln_slow(x)), bits(ln_single(x))) << std::hexfloat << x;
    }
    // Around 1, where the logarithm is small and relative accuracy is hardest.
    for (std::uint32_t b = 0x3F7FF000u; b < 0x3F801000u; ++b) {
        ASSERT_EQ(bits(detail::ln_slow(from_bits(b))), bits(ln_single(from_bits(b)))) << b;
    }
}

TEST(PowSingle, SlowPathAgreesWithFastPath) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> exponent(-104.0f, 89.0f);
    std::uniform_real_distribution<float> small(-1.0f, 1.0f);
    for (int i = 0; i < 100000; ++i) {
        const float p = (i % 2 == 0) ? exponent(rng) : small(rng) * 1e-3f;
        ASSERT_EQ(bits(detail::pow_slow(kEn, p)), bits(pow_single(kEn, p))) << std::hexfloat << p;
        const float base = random_positive(rng);
        const float q = small(rng) * 4.0f;
        ASSERT_EQ(bits(detail::pow_slow(base, q)), bits(pow_single(base, q)))
            << std::hexfloat << base << " " << q;
    }
}

TEST(PowSingle, ExpansionFactorsOfTheClassicalExample) {
    // en ** (2 * s) for the example's log standard deviations.
    EXPECT_EQ(bits(pow_single(kEn, 2.0f * anova::testing::nearest("0.0397912227"))),
              bits(anova::testing::nearest("1.08283484")));
    EXPECT_EQ(bits(pow_single(kEn, 2.0f * anova::testing::nearest("0.0272808466"))),
              bits(anova::testing::nearest("1.0560776")));
    EXPECT_EQ(bits(pow_single(kEn, 2.0f * anova::testing::nearest("0.0482450612"))),
              bits(anova::testing::nearest("1.10129869")));
}

TEST(PowSingle, TheBaseIsTheFloatEnNotE) {
    // en < e, so en ** 1 is en itself and large powers fall visibly below exp.
    EXPECT_EQ(bits(pow_single(kEn, 1.0f)), bits(kEn));
    EXPECT_LT(pow_single(kEn, 80.0f), std::exp(80.0f));
}

TEST(PowSingle, Specials) {
    EXPECT_TRUE(std::isnan(pow_single(kEn, kNaN)));
    EXPECT_EQ(pow_single(kEn, 0.0f), 1.0f);
    EXPECT_EQ(pow_single(kEn, -0.0f), 1.0f);
    EXPECT_EQ(pow_single(kEn, 89.0f), kInf);
    EXPECT_EQ(pow_single(kEn, 1e30f), kInf);
    EXPECT_EQ(pow_single(kEn, kInf), kInf);
    EXPECT_EQ(bits(pow_single(kEn, -104.0f)), 0u);
    EXPECT_EQ(bits(pow_single(kEn, -kInf)), 0u);
    // Subnormal results: en^-100 is about 3.72e-44, rounded to 27 times 2^-149.
    const float sub = pow_single(kEn, -100.0f);
    EXPECT_GT(sub, 0.0f);
    EXPECT_LT(sub, std::numeric_limits<float>::min());
    EXPECT_EQ(bits(sub), bits(anova::testing::nearest("3.78350585e-44")));
    // Close to the top of the float range.
    EXPECT_EQ(pow_single(kEn, 88.72f), anova::testing::nearest("3.39317147e38"));
}

}  // namespace
}  // namespace veldrim::numeric
