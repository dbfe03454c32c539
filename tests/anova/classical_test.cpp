/*
 * Checks the classical analysis of variance on raw values and on logarithms, from a fully worked
 * example to degenerate data. Each test fills a heap-allocated Tables, runs classical_raw and,
 * except in the last test, classical_log, then reads the results in place. Comparisons go by bit
 * pattern where rounding matters, so a reordered formula that is equal on paper can fail here.
 */
#include "anova/classical.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "anova/figures.hpp"
#include "anova_test_support.hpp"

namespace veldrim::anova {
namespace {

using testing::bits;
using testing::nearest;
using testing::Site;

const std::vector<Site> kThreeSites = testing::three_sites();

TEST(ClassicalRaw, ThreeSiteExampleToTheLastBit) {
    auto t = testing::make_tables();
    testing::load(*t, kThreeSites);
    testing::run_classical(*t, testing::two_by_two(3));
    const ClassicalRaw& r = t->classical;

    EXPECT_FLOAT_BITS(r.ybar, "1.43166673");
    EXPECT_FLOAT_BITS(r.ssl, "2.19846606");
    EXPECT_FLOAT_BITS(r.ssb, "0.0216999594");
    EXPECT_FLOAT_BITS(r.sse, "0.00919998996");
    // Sums of squares over their degrees of freedom: 2 between sites, 3 between samples, 6 between
    // analyses, so 2.19846606 / 2 gives 1.09923303.
    EXPECT_FLOAT_BITS(r.ms.msl, "1.09923303");
    EXPECT_FLOAT_BITS(r.ms.msb, "0.0072333198");
    EXPECT_FLOAT_BITS(r.ms.mse, "0.0015333317");
    // The components follow from differences of mean squares: (1.09923 - 0.00723) / 4 is 0.27300,
    // the square of sl, and (0.00723 - 0.00153) / 2 is 0.00285, the square of sb.
    EXPECT_FLOAT_BITS(r.c.sl, "0.522493958");
    EXPECT_FLOAT_BITS(r.c.sb, "0.053385336");
    EXPECT_FLOAT_BITS(r.c.se, "0.039157778");
    EXPECT_FLOAT_BITS(r.c.sm, "0.00438332558");
    EXPECT_FLOAT_BITS(r.c.smo, "0.0662066862");
    EXPECT_FLOAT_BITS(r.c.sr, "0.277383268");
    EXPECT_FLOAT_BITS(r.c.total_sd, "0.526671886");
    EXPECT_FLOAT_BITS(r.c.smp, "1.58024144");

    // Cell means and site means are left for the robust analysis.
    EXPECT_EQ(bits(t->batch[0][0]), bits((1.20f + 1.26f) / 2.0f));
    // Averaged in two steps, cells first and then the site, because summing all four values at
    // once can round differently.
    EXPECT_EQ(bits(t->labs[2]), bits(((0.95f + 0.99f) / 2.0f + (1.05f + 1.01f) / 2.0f) / 2.0f));
}

TEST(ClassicalLog, ThreeSiteExampleToTheLastBit) {
    auto t = testing::make_tables();
    testing::load(*t, kThreeSites);
    testing::run_classical(*t, testing::two_by_two(3));

    EXPECT_FLOAT_BITS(t->log.sbln, "0.0397912227");
    EXPECT_FLOAT_BITS(t->log.seln, "0.0272808466");
    EXPECT_FLOAT_BITS(t->log.smoln, "0.0482450612");
}

// Data shapes with a known effect on the components.
struct EdgeCase {
    const char* name;
    std::vector<Site> sites;
    // A true flag demands a zero with all bits clear; a false one checks nothing, so it does not
    // claim a nonzero value.
    bool sse_zero, ssb_zero, sb_zero, sl_zero;
};

TEST(ClassicalRaw, ComponentsClampedAtZeroAndZeroSums) {
    // In the third case msb is 0.1875 / 3 = 0.0625 and mse is 9.375 / 6 = 1.5625, so their
    // difference is negative and sb must clamp to zero. In the fourth, all site means are 2, so
    // msl is 0 against an msb of 24 / 3 = 8, and sl clamps.
    const EdgeCase cases[] = {
        {"analyses agree", {{1, 1, 2, 2}, {3, 3, 5, 5}, {4, 4, 4, 4}}, true, false, false, false},
        {"cell means agree", {{1, 2, 2, 1}, {3, 5, 4, 4}, {7, 8, 8, 7}}, false, true, true, false},
        {"msb below mse",
         {{1, 3, 2, 2.5f}, {5, 3, 3, 5.5f}, {8, 6, 7, 7.5f}},
         false,
         false,
         true,
         false},
        {"msl below msb", {{1, 1, 3, 3}, {3, 3, 1, 1}, {0, 0, 4, 4}}, true, false, false, true},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = testing::make_tables();
        testing::load(*t, c.sites);
        testing::run_classical(*t, testing::two_by_two(3));
        const ClassicalRaw& r = t->classical;
        if (c.sse_zero) {
            EXPECT_EQ(bits(r.sse), 0u);
            EXPECT_EQ(bits(r.c.se), 0u);
        }
        if (c.ssb_zero) {
            EXPECT_EQ(bits(r.ssb), 0u);
        }
        if (c.sb_zero) {
            EXPECT_EQ(bits(r.c.sb), 0u);  // +0, never -0 or NaN
        }
        if (c.sl_zero) {
            EXPECT_EQ(bits(r.c.sl), 0u);
        }
        EXPECT_FALSE(std::isnan(r.c.sr));
    }
}

TEST(ClassicalRaw, OneSite) {
    auto t = testing::make_tables();
    testing::load(*t, {{1.0f, 1.5f, 2.0f, 2.25f}});
    testing::run_classical(*t, testing::two_by_two(1));
    const ClassicalRaw& r = t->classical;

    EXPECT_EQ(bits(r.ybar), bits(t->labs[0]));
    // The only site mean equals the grand mean, so nothing is left between sites. Zero degrees of
    // freedom make msl NaN, and sl must still come out as +0.
    EXPECT_EQ(bits(r.ssl), 0u);
    EXPECT_TRUE(std::isnan(r.ms.msl));  // 0 / 0
    EXPECT_EQ(bits(r.c.sl), 0u);
    EXPECT_EQ(bits(r.ms.msb), bits(r.ssb));         // divided by 1
    EXPECT_EQ(bits(r.ms.mse), bits(r.sse / 2.0f));  // divided by 2
    EXPECT_EQ(bits(r.c.sr), bits((0.0f + r.c.sb * r.c.sb) + r.c.se * r.c.se));
    EXPECT_EQ(bits(share_of(r.c.sl, r.c.sr)), 0u);
}

TEST(ClassicalRaw, AllValuesEqual) {
    auto t = testing::make_tables();
    testing::load(*t, {{3, 3, 3, 3}, {3, 3, 3, 3}, {3, 3, 3, 3}, {3, 3, 3, 3}});
    testing::run_classical(*t, testing::two_by_two(4));
    const ClassicalRaw& r = t->classical;
    for (float v : {r.ssl, r.ssb, r.sse, r.ms.msl, r.ms.msb, r.ms.mse, r.c.sl, r.c.sb, r.c.se,
                    r.c.sm, r.c.smo, r.c.sr}) {
        EXPECT_EQ(bits(v), 0u);
    }
    EXPECT_TRUE(std::isnan(r.c.smp));
    EXPECT_EQ(r.ybar, 3.0f);
}

TEST(ClassicalLog, ZeroOrNegativeValueSpoilsOnlyTheLogChain) {
    for (float bad : {0.0f, -0.0f, -2.0f}) {
        SCOPED_TRACE(bad);
        auto t = testing::make_tables();
        // The bad value sits in one analysis of the second site. The raw chain uses it as an
        // ordinary number, while its logarithm is no finite number and upsets the log results.
        testing::load(*t,
                      {{1.2f, 1.3f, 1.1f, 1.4f}, {2.0f, bad, 2.2f, 2.1f}, {3, 3.5f, 3.2f, 3.1f}});
        testing::run_classical(*t, testing::two_by_two(3));
        // One NaN for every build and optimisation level, whichever NaN the sums met first.
        EXPECT_EQ(bits(t->log.seln), bits(std::numeric_limits<float>::quiet_NaN()));
        EXPECT_EQ(bits(t->log.sbln), 0u);  // NaN difference clamps to +0
        EXPECT_EQ(bits(t->log.smoln), bits(std::numeric_limits<float>::quiet_NaN()));
        EXPECT_FALSE(std::isnan(t->classical.c.se));
        EXPECT_FALSE(std::isnan(t->classical.c.smp));
    }
}

TEST(ClassicalRaw, MeasurementShareIsTheSumOfThePrintedShares) {
    std::mt19937 rng(7);
    std::lognormal_distribution<float> level(1.0f, 1.0f);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    for (int run = 0; run < 200; ++run) {
        std::vector<Site> sites;
        for (int i = 0; i < 12; ++i) {
            const float m = level(rng);
            sites.push_back({m + 0.1f * noise(rng), m + 0.1f * noise(rng), m + 0.2f * noise(rng),
                             m + 0.2f * noise(rng)});
        }
        auto t = testing::make_tables();
        testing::load(*t, sites);
        testing::run_classical(*t, testing::two_by_two(12));
        const Components& c = t->classical.c;
        // The share must be the sum of the two rounded shares; sm over sr, equal on paper, can
        // differ in the last bit.
        ASSERT_EQ(bits(c.smp), bits(share_of(c.sb, c.sr) + share_of(c.se, c.sr)));
        ASSERT_EQ(bits(relative_expanded_measurement(2.0f, c.se, c.sb, t->classical.ybar)),
                  bits((100.0f * (2.0f * c.smo)) / t->classical.ybar));
    }
}

TEST(ClassicalRaw, CountsThatDoNotFitGiveNaNWithoutTouchingTheTables) {
    auto t = testing::make_tables();
    // A marker value: it survives only if the count is rejected before the cell means are written.
    t->batch[0][0] = 42.0f;
    classical_raw(t->data, Design{kMaxSites + 1, 2, 2}, t->batch, t->labs, t->classical);
    EXPECT_TRUE(std::isnan(t->classical.ybar));
    EXPECT_TRUE(std::isnan(t->classical.c.sr));
    EXPECT_EQ(t->batch[0][0], 42.0f);
}

}  // namespace
}  // namespace veldrim::anova
