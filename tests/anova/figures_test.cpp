/*
 * Pins the report's derived figures to exact single-precision results. The first tests feed known
 * components through the functions, later ones probe zeros, NaN, overflow and underflow, and a
 * random run ties the figures to the components the analyses store. Since float operations round
 * one by one, the order of operations is part of what is tested.
 */
#include "anova/figures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "anova_test_support.hpp"

namespace veldrim::anova {
namespace {

using testing::bits;
using testing::nearest;

TEST(Figures, ClassicalExampleAtCoverageTwo) {
    auto t = testing::make_tables();
    testing::load(*t, testing::three_sites());
    testing::run_classical(*t, testing::two_by_two(3));
    const Components& c = t->classical.c;
    const float ybar = t->classical.ybar;
    const float cf = 2.0f;

    EXPECT_FLOAT_BITS(variance_of(c.sl), "0.272999942");
    EXPECT_FLOAT_BITS(variance_of(c.sb), "0.00284999399");
    EXPECT_FLOAT_BITS(variance_of(c.se), "0.00153333158");
    EXPECT_FLOAT_BITS(c.sm, "0.00438332558");

    EXPECT_FLOAT_BITS(share_of(c.sl, c.sr), "98.419754");
    EXPECT_FLOAT_BITS(share_of(c.sb, c.sr), "1.027457");
    EXPECT_FLOAT_BITS(share_of(c.se, c.sr), "0.552784443");
    EXPECT_FLOAT_BITS(c.smp, "1.58024144");

    EXPECT_FLOAT_BITS(relative_expanded(cf, c.sb, ybar), "7.45778799");
    EXPECT_FLOAT_BITS(relative_expanded(cf, c.se, ybar), "5.4702363");
    EXPECT_FLOAT_BITS(relative_expanded_measurement(cf, c.se, c.sb, ybar), "9.24889565");

    EXPECT_FLOAT_BITS(expansion_factor(cf, t->log.sbln), "1.08283484");
    EXPECT_FLOAT_BITS(expansion_factor(cf, t->log.seln), "1.0560776");
    EXPECT_FLOAT_BITS(expansion_factor(cf, t->log.smoln), "1.10129869");

    EXPECT_FLOAT_BITS(ybar, "1.43166673");
    // The same number that the classical analysis stores as total_sd.
    EXPECT_FLOAT_BITS(std::sqrt(c.sr), "0.526671886");
}

TEST(Figures, RobustUncertaintiesFromGivenInputs) {
    const float se = 0.04f, sb = 0.05f, am = 1.4f, cf = 2.0f;
    // 0.0016 + 0.0025 = 0.0041, whose root is 0.06403; twice that is 0.12806, and 100 * 0.12806 /
    // 1.4 gives 9.147. The last two figures use the root divided by kSqrt2, hence 0.04528 and
    // 6.468.
    EXPECT_FLOAT_BITS(u_one_sample(se, sb), "0.0640312433");
    EXPECT_FLOAT_BITS(eu_one_sample(cf, se, sb), "0.128062487");
    EXPECT_FLOAT_BITS(eu_percent(cf, se, sb, am), "9.14732075");
    EXPECT_FLOAT_BITS(u_four_measurements(se, sb), "0.0452769287");
    EXPECT_FLOAT_BITS(eu_total_percent(cf, se, sb, am), "6.4681325");
}

TEST(Figures, EqualInExactArithmeticButNotInFloat) {
    const float se = 0.3f, sb = 0.2f, cf = 1.645f, am = 2.0f;
    // On paper both are 100 * cf * u / mean, with u the root of 0.09 + 0.04, but the results are
    // neighbouring floats, so one function cannot stand in for the other.
    EXPECT_FLOAT_BITS(relative_expanded_measurement(cf, se, sb, am), "29.6556587");
    EXPECT_FLOAT_BITS(eu_percent(cf, se, sb, am), "29.6556606");
}

TEST(Figures, ZeroCoverageFactor) {
    const float se = 0.3f, sb = 0.2f, am = 2.0f;
    for (float v : {relative_expanded(0.0f, sb, am), relative_expanded(0.0f, se, am),
                    relative_expanded_measurement(0.0f, se, sb, am), eu_one_sample(0.0f, se, sb),
                    eu_percent(0.0f, se, sb, am), eu_total_percent(0.0f, se, sb, am)}) {
        // Zero bits mean +0; a result of -0 would fail although it compares equal to zero.
        EXPECT_EQ(bits(v), 0u);
    }
    // The expansion factor is a multiplier, so no expansion is 1, not 0.
    EXPECT_EQ(expansion_factor(0.0f, 0.05f), 1.0f);
    EXPECT_EQ(expansion_factor(0.0f, 0.0f), 1.0f);
}

TEST(Figures, ExpansionFactorOfZeroAndNaNLogSd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(expansion_factor(2.0f, 0.0f), 1.0f);
    EXPECT_EQ(expansion_factor(1.645f, 0.0f), 1.0f);
    EXPECT_TRUE(std::isnan(expansion_factor(2.0f, nan)));
    // Zero times NaN is still NaN, so a zero coverage factor does not hide an undefined log
    // standard deviation.
    EXPECT_TRUE(std::isnan(expansion_factor(0.0f, nan)));
}

TEST(Figures, NoGuardsOnTheDivisors) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A zero total variance: every share 0 / 0.
    EXPECT_TRUE(std::isnan(share_of(0.0f, 0.0f)));
    // A zero mean: infinite, or NaN with a zero numerator.
    EXPECT_EQ(eu_percent(2.0f, 0.3f, 0.2f, 0.0f), inf);
    EXPECT_TRUE(std::isnan(relative_expanded(2.0f, 0.0f, 0.0f)));
    // A negative coverage factor or mean turns the relative figures negative.
    EXPECT_LT(eu_total_percent(-2.0f, 0.3f, 0.2f, 1.0f), 0.0f);
    EXPECT_LT(relative_expanded(2.0f, 0.3f, -1.0f), 0.0f);
    EXPECT_TRUE(std::isnan(u_one_sample(nan, 0.2f)));
}

TEST(Figures, RootOfTheSquareNotTheValueItself) {
    // Squares that underflow or overflow show in the relative expanded uncertainty.
    EXPECT_EQ(bits(relative_expanded(1.0f, 1e-30f, 1.0f)), 0u);
    // 1e30 squared overflows a float, so the result is infinite although the exact answer is 100.
    // In the same way 1e-30 squared falls below the smallest float and gives 0 above.
    EXPECT_EQ(relative_expanded(1.0f, 1e30f, 1e30f), std::numeric_limits<float>::infinity());
}

TEST(Figures, MeasurementFiguresMatchTheStoredComponents) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> sd(0.0f, 5.0f);
    std::uniform_real_distribution<float> mean(0.5f, 50.0f);
    for (int i = 0; i < 10000; ++i) {
        const float se = sd(rng), sb = sd(rng), m = mean(rng), cf = 1.96f;
        const float smo = std::sqrt(se * se + sb * sb);  // as the analyses store it
        ASSERT_EQ(bits(u_one_sample(se, sb)), bits(smo));
        ASSERT_EQ(bits(relative_expanded_measurement(cf, se, sb, m)),
                  bits((100.0f * (cf * smo)) / m));
        // The figure is the root over kSqrt2; the root of half the variance, equal on paper, could
        // round differently.
        ASSERT_EQ(bits(u_four_measurements(se, sb)), bits(smo / kSqrt2));
    }
}

TEST(Figures, ConstantsAreTheSinglePrecisionValues) {
    // Compared as bit patterns, because a constant one bit off could shift figures that the other
    // tests compare exactly.
    EXPECT_EQ(bits(kEn), 0x402DF854u);
    EXPECT_EQ(bits(kSqrt2), 0x3FB504F3u);
}

}  // namespace
}  // namespace veldrim::anova
