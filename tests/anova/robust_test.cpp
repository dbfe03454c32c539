#include "anova/robust.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "anova/classical.hpp"
#include "anova_test_support.hpp"

namespace veldrim::anova {
namespace {

using testing::bits;
using testing::Site;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The value to five significant digits, the precision of the independently computed figures.
std::string five_digits(double v) {
    // One digit before the point and four after it, so 425.45 becomes 4.2545e+02, which fits the
    // buffer with room to spare.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4e", v);
    return buf;
}

// Both sides go through the same formatting, so a float result and a double literal match once
// they agree to five digits.
#define EXPECT_FIVE_DIGITS(actual, expected) \
    EXPECT_EQ(five_digits(actual), five_digits(expected)) << #actual

// Site 7 holds one wild analysis (40) and site 8 lies far above the others, so there is something
// to clip at each of the three stages.
const std::vector<Site> kEightSites = {
    {10, 11, 12, 12}, {20, 21, 19, 20}, {15, 15, 17, 16}, {30, 29, 33, 31},
    {12, 13, 12, 14}, {18, 18, 20, 19}, {25, 40, 24, 26}, {90, 91, 88, 89},
};

TEST(Robust, EightSiteExample) {
    auto t = testing::make_tables();
    testing::load(*t, kEightSites);
    testing::run_both(*t, testing::two_by_two(8));
    const RobustResult& r = t->robust;

    EXPECT_FIVE_DIGITS(r.ms.mse, 1.0288);
    EXPECT_FIVE_DIGITS(r.ms.msb, 4.5877);
    EXPECT_FIVE_DIGITS(r.ms.msl, 425.45);
    EXPECT_FIVE_DIGITS(r.am, 21.782);
    EXPECT_FIVE_DIGITS(r.c.se, 1.0143);
    EXPECT_FIVE_DIGITS(r.c.sb, 1.3340);
    EXPECT_FIVE_DIGITS(r.c.sl, 10.257);
    EXPECT_FIVE_DIGITS(r.c.sm, 2.8083);
    EXPECT_FIVE_DIGITS(r.c.smo, 1.6758);
    EXPECT_FIVE_DIGITS(r.c.sr, 108.02);
    EXPECT_FIVE_DIGITS(r.c.total_sd, 10.393);
    EXPECT_FIVE_DIGITS(r.c.smp, 2.5997);
    for (StageEnd e : r.ended) EXPECT_EQ(e, StageEnd::settled);
}

TEST(Robust, EightSiteExampleClipsWhereExpected) {
    auto t = testing::make_tables();
    testing::load(*t, kEightSites);
    testing::run_both(*t, testing::two_by_two(8));
    const RobustWork& w = t->work;
    const RobustResult& r = t->robust;

    // Stage 1: site 7, sample 1 (25, 40) has residuals of -7.5 and +7.5 about 32.5; the
    // clipped values are the bound c1 * scale, opposite, far inside 7.5.
    const float h1 = 1.0606601f * std::sqrt(r.ms.mse);
    // Work arrays hold residuals, not values, and count from 0, so [6][0] is site 7, sample 1.
    EXPECT_EQ(w.wrep[6][0][0], -w.wrep[6][0][1]);
    EXPECT_LT(w.wrep[6][0][1], 7.5f);
    EXPECT_NEAR(w.wrep[6][0][1], h1, 1e-5f * h1);
    // An unremarkable sample keeps its residuals: site 1, sample 1 (10, 11) about 10.5.
    EXPECT_EQ(w.wrep[0][0][0], -0.5f);
    EXPECT_EQ(w.wrep[0][0][1], 0.5f);

    // Stage 2: the site 7 sample values 32.5 and 25 lie -+3.75 about 28.75; clipped.
    const float h2 = 1.0606601f * std::sqrt(r.ms.msb / 2.0f);
    EXPECT_EQ(w.wbatch[6][0], -w.wbatch[6][1]);
    EXPECT_LT(std::fabs(w.wbatch[6][0]), 3.75f);
    EXPECT_NEAR(std::fabs(w.wbatch[6][0]), h2, 1e-5f * h2);
    EXPECT_NEAR(t->labs[6], 28.75f, 1e-5f);

    // Stage 3: site 8 (89.5) is clipped at c3 * scale above am.
    const float h3 = 1.5f * std::sqrt(7.0f / 8.0f) * std::sqrt(r.ms.msl / 4.0f);
    EXPECT_NEAR(t->labs[7], 89.5f, 1e-5f);
    EXPECT_LT(w.wlab[7], t->labs[7] - r.am);
    EXPECT_NEAR(w.wlab[7], h3, 1e-5f * h3);
}

// Two values lie at equal distances on either side of their mean, so clipping cuts both alike and
// the mean stays. Eight sites lack that symmetry, and the grand mean moves.
TEST(Robust, WithTwoByTwoOnlyTheGrandMeanMoves) {
    auto t = testing::make_tables();
    testing::load(*t, kEightSites);
    testing::run_classical(*t, testing::two_by_two(8));
    // A reference into the table that robust rewrites, so the classical means have to be copied
    // out before that call.
    const CellTable& cell_means = t->batch;
    float classical_batch[8][2];
    float classical_labs[8];
    for (int i = 0; i < 8; ++i) {
        classical_labs[i] = t->labs[i];
        for (int j = 0; j < 2; ++j) classical_batch[i][j] = cell_means[i][j];
    }
    robust(t->data, testing::two_by_two(8), t->batch, t->labs, t->classical.ms, t->work, t->robust);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 2; ++j) {
            EXPECT_NEAR(t->batch[i][j], classical_batch[i][j], 1e-5f * classical_batch[i][j]);
        }
        EXPECT_NEAR(t->labs[i], classical_labs[i], 1e-5f * classical_labs[i]);
    }
    // The classical mean is 910 / 32 = 28.44, pulled up by site 8, against a robust 21.78.
    EXPECT_GT(std::fabs(t->robust.am - t->classical.ybar), 1.0f);
}

// Ten sites, site n with all four values 9 + n, except that in the first s samples (sample 1
// and 2 of site 1, then of site 2, ...) the second analysis is one higher.
std::vector<Site> ten_sites_with_unequal_samples(int s) {
    std::vector<Site> sites;
    for (int n = 1; n <= 10; ++n) {
        const float v = static_cast<float>(9 + n);
        Site site = {v, v, v, v};
        for (int j = 0; j < 2; ++j) {
            // Numbers the samples from 0 across the sites: s = 7 covers both samples of sites 1 to
            // 3 and sample 1 of site 4. Index 2 * j + 1 is the second analysis of sample j.
            if (2 * (n - 1) + j < s) site[static_cast<std::size_t>(2 * j + 1)] = v + 1.0f;
        }
        sites.push_back(site);
    }
    return sites;
}

// Six unequal pairs give 12 clipped residuals with squares of 1.125 * mse, 13.5 * mse in total.
// Divided by 20 * 0.7785 = 15.57, this leaves 0.867 of the old mean square per pass, so it decays
// towards zero.
TEST(Robust, FewUnequalSamplesLetTheAnalyticalScaleShrinkToZero) {
    auto t = testing::make_tables();
    testing::load(*t, ten_sites_with_unequal_samples(6));
    testing::run_both(*t, testing::two_by_two(10));
    // A pair differing by 1 has squared residuals summing to 0.5: 6 * 0.5 over 20 degrees of
    // freedom is 0.15.
    EXPECT_FLOAT_EQ(t->classical.ms.mse, 0.15f);
    // Less than the smallest normal float, so the scale has decayed into the subnormal range or to
    // zero.
    EXPECT_LT(t->robust.ms.mse, 1.0e-40f);
    EXPECT_GE(t->robust.ms.mse, 0.0f);
    EXPECT_GT(t->robust.passes[0], 100);  // shrinks pass by pass
    EXPECT_NE(t->robust.ended[0], StageEnd::pass_limit);
}

// With a seventh pair the factor per pass is 15.75 / 15.57, just over 1, so the scale grows until
// the bound, 1.0607 * sqrt(0.22479) = 0.503, exceeds the residuals of 0.5 and nothing is clipped.
TEST(Robust, EnoughUnequalSamplesSettleUnclipped) {
    auto t = testing::make_tables();
    testing::load(*t, ten_sites_with_unequal_samples(7));
    testing::run_both(*t, testing::two_by_two(10));
    EXPECT_FLOAT_EQ(t->classical.ms.mse, 0.175f);
    EXPECT_FIVE_DIGITS(t->robust.ms.mse, 0.22479);
    EXPECT_FIVE_DIGITS(t->robust.ms.mse, 0.175 / 0.7785);
    EXPECT_EQ(t->robust.ended[0], StageEnd::settled);
}

TEST(Robust, AllValuesEqual) {
    auto t = testing::make_tables();
    testing::load(*t, std::vector<Site>(5, Site{4.5f, 4.5f, 4.5f, 4.5f}));
    testing::run_both(*t, testing::two_by_two(5));
    const RobustResult& r = t->robust;
    for (float v :
         {r.ms.mse, r.ms.msb, r.ms.msl, r.c.se, r.c.sb, r.c.sl, r.c.sm, r.c.smo, r.c.sr}) {
        EXPECT_EQ(bits(v), 0u);
    }
    // A share of a zero total is 0 / 0, while the variances themselves come out as +0.
    EXPECT_TRUE(std::isnan(r.c.smp));
    EXPECT_EQ(r.am, 4.5f);
    for (int s = 0; s < 3; ++s) {
        // A zero scale has to count as settled at once; waiting for a relative change would divide
        // zero by zero or go on.
        EXPECT_EQ(r.passes[s], 1);
        EXPECT_EQ(r.ended[s], StageEnd::settled);
    }
}

// Analyses agree within samples but the samples differ, so stage 1 ends with zero and stage 2 must
// still work from there.
TEST(Robust, EqualAnalysesEverywhereGiveZeroAnalyticalScale) {
    auto t = testing::make_tables();
    testing::load(*t, {{1, 1, 2, 2}, {5, 5, 4, 4}, {3, 3, 3.5f, 3.5f}, {8, 8, 6, 6}});
    testing::run_both(*t, testing::two_by_two(4));
    EXPECT_EQ(bits(t->robust.ms.mse), 0u);
    EXPECT_EQ(bits(t->robust.c.se), 0u);
    EXPECT_EQ(t->robust.passes[0], 1);
    EXPECT_GT(t->robust.c.sb, 0.0f);
}

TEST(Robust, TwoSitesKeepTheMeanOfTheSiteValues) {
    auto t = testing::make_tables();
    testing::load(*t, {{10, 11, 12, 13}, {30, 31, 29, 28}});
    testing::run_both(*t, testing::two_by_two(2));
    // Two site values are clipped symmetrically, so the result must equal their plain mean to the
    // last bit.
    EXPECT_EQ(bits(t->robust.am), bits(0.5f * (t->labs[0] + t->labs[1])));
    EXPECT_EQ(t->robust.ended[2], StageEnd::settled);
}

// Inputs that the stopping tests alone never end; each must end on a guard, quickly.
struct Runaway {
    const char* name;
    std::vector<Site> sites;
};

TEST(Robust, NaNInfiniteAndSingleSiteEndOnTheNaNScale) {
    const Runaway cases[] = {
        {"NaN value", {{1, 2, 3, 4}, {5, kNaN, 6, 7}, {2, 2, 3, 3}}},
        {"infinite value", {{1, 2, 3, 4}, {5, kInf, 6, 7}, {2, 2, 3, 3}}},
        {"minus infinity", {{1, 2, 3, 4}, {5, 6, -kInf, 7}, {2, 2, 3, 3}}},
        {"one site", {{1, 2, 3, 5}}},
    };
    for (const Runaway& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = testing::make_tables();
        testing::load(*t, c.sites);
        const int n = static_cast<int>(c.sites.size());
        testing::run_both(*t, testing::two_by_two(n));
        const RobustResult& r = t->robust;
        // Which stage meets the NaN scale depends on the input, so one such end among the three is
        // enough.
        bool some_nan_end = false;
        for (int s = 0; s < 3; ++s) {
            EXPECT_NE(r.ended[s], StageEnd::pass_limit);
            EXPECT_LT(r.passes[s], 10000);
            some_nan_end = some_nan_end || r.ended[s] == StageEnd::nan_scale;
        }
        EXPECT_TRUE(some_nan_end);
        for (float v : {r.am, r.ms.mse, r.ms.msb, r.ms.msl, r.c.se, r.c.sb, r.c.sl, r.c.sm, r.c.smo,
                        r.c.sr, r.c.smp}) {
            // Operations such as 0 / 0 may set the sign bit of a NaN on some processors. Requiring
            // the bits of kNaN keeps NaN results alike between builds.
            if (std::isnan(v)) {
                EXPECT_EQ(bits(v), bits(kNaN));
            }
        }
    }
}

TEST(Robust, OneSiteKeepsTheLowerStages) {
    auto t = testing::make_tables();
    testing::load(*t, {{1, 2, 3, 5}});
    testing::run_both(*t, testing::two_by_two(1));
    const RobustResult& r = t->robust;
    EXPECT_EQ(r.ended[2], StageEnd::nan_scale);  // c3 and I - 1 are 0
    EXPECT_EQ(r.passes[2], 1);
    EXPECT_TRUE(std::isnan(r.ms.msl));
    EXPECT_EQ(bits(r.c.sl), 0u);  // the NaN difference clamps to +0
    EXPECT_FALSE(std::isnan(r.c.se));
    EXPECT_FALSE(std::isnan(r.c.sb));
}

// Nothing is loaded; with a count of zero the means are 0 / 0, and the stages must still end
// before the pass limit.
TEST(Robust, NoSiteDoesNotCrash) {
    auto t = testing::make_tables();
    testing::run_both(*t, testing::two_by_two(0));
    EXPECT_TRUE(std::isnan(t->classical.ybar));
    EXPECT_TRUE(std::isnan(t->robust.am));
    for (int s = 0; s < 3; ++s) EXPECT_NE(t->robust.ended[s], StageEnd::pass_limit);
}

// Found by a search over random six-site files of small integers: stage 3's scale and grand
// mean alternate between neighbouring floats from pass 6 on, and the relative tolerance does
// not end it.
const std::vector<Site> kCyclingSites = {
    {4, 5, 5, 5}, {26, 24, 26, 27}, {6, 6, 7, 7}, {4, 4, 4, 4}, {38, 35, 26, 27}, {12, 13, 14, 14},
};

TEST(Robust, AlternatingStageEndsTwoPassesAfterItRepeats) {
    auto t = testing::make_tables();
    testing::load(*t, kCyclingSites);
    testing::run_both(*t, testing::two_by_two(6));
    const RobustResult r = t->robust;
    EXPECT_EQ(r.ended[0], StageEnd::settled);
    EXPECT_EQ(r.ended[1], StageEnd::settled);
    ASSERT_EQ(r.ended[2], StageEnd::cycle);
    ASSERT_EQ(r.passes[2], 8);

    // Stop stage 3 by its cap at passes 6, 7 and 8: 8 and 6 give the same state, 7 its
    // neighbour, and the cycle's results are those of its last pass.
    RobustResult capped[3];
    // Each cap needs fresh tables and a new classical run, because the robust analysis replaces
    // the means it starts from.
    for (int p = 6; p <= 8; ++p) {
        auto u = testing::make_tables();
        testing::load(*u, kCyclingSites);
        testing::run_classical(*u, testing::two_by_two(6));
        // One limit per stage: the first two keep the normal cap, so the input to stage 3 is the
        // same for each p.
        const int limits[3] = {kMaxPasses, kMaxPasses, p};
        detail::robust_limited(u->data, testing::two_by_two(6), u->batch, u->labs, u->classical.ms,
                               u->work, capped[p - 6], limits);
        EXPECT_EQ(capped[p - 6].passes[2], p);
    }
    EXPECT_EQ(capped[0].ended[2], StageEnd::pass_limit);
    EXPECT_EQ(capped[1].ended[2], StageEnd::pass_limit);
    // Pass 8 both reaches the cap and completes the repeat, and the cycle is what gets reported.
    EXPECT_EQ(capped[2].ended[2], StageEnd::cycle);
    for (const RobustResult& c : {capped[0], capped[2]}) {
        EXPECT_EQ(bits(c.ms.msl), bits(r.ms.msl));
        EXPECT_EQ(bits(c.am), bits(r.am));
        EXPECT_EQ(bits(c.c.sl), bits(r.c.sl));
        EXPECT_EQ(bits(c.c.sr), bits(r.c.sr));
    }
    EXPECT_NE(bits(capped[1].am), bits(r.am));
    EXPECT_NE(bits(capped[1].ms.msl), bits(r.ms.msl));
    // For floats of the same sign, adjacent values have adjacent bit patterns. Subtracting the
    // smaller from the larger keeps the unsigned difference from wrapping.
    const std::uint32_t step = bits(capped[1].am) > bits(r.am) ? bits(capped[1].am) - bits(r.am)
                                                               : bits(r.am) - bits(capped[1].am);
    EXPECT_EQ(step, 1u);  // neighbouring floats
}

// Site values spread like concentrations: a level per site, sampling and analytical noise,
// a few outliers, rounded to two decimals. Integer draws only, so that every platform makes
// the same data.
std::vector<Site> realistic_sites(int n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    auto uniform = [&rng]() { return static_cast<float>(rng() % 100001u) / 100000.0f; };  // 0..1
    auto round2 = [](float v) { return std::round(v * 100.0f) / 100.0f; };
    std::vector<Site> sites;
    for (int i = 0; i < n; ++i) {
        // Levels run from 5 to 100, and the product of two draws makes low ones more frequent.
        const float level = 5.0f + 95.0f * uniform() * uniform();
        // Up to 5 percent of the level, added to one sample and taken from the other, so noise
        // grows with the level.
        const float sample_shift = level * 0.1f * (uniform() - 0.5f);
        Site s;
        for (int j = 0; j < 2; ++j) {
            const float sample = level + (j == 0 ? sample_shift : -sample_shift);
            for (int k = 0; k < 2; ++k) {
                float v = sample + level * 0.05f * (uniform() - 0.5f);
                if (rng() % 50u == 0u) v *= 3.0f;  // a gross error now and then
                s[static_cast<std::size_t>(2 * j + k)] = round2(v);
            }
        }
        sites.push_back(s);
    }
    return sites;
}

// The work of a large file, counted in passes: each stage settles by its own test within a few
// dozen passes over the 2000 sites (the guard would allow a million), the same in every build.
TEST(Robust, TwoThousandSitesSettleInAFewPasses) {
    auto t = testing::make_tables();
    testing::load(*t, realistic_sites(kMaxSites, 77));
    testing::run_both(*t, testing::two_by_two(kMaxSites));
    const int expected_passes[3] = {26, 24, 20};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(t->robust.ended[s], StageEnd::settled) << "stage " << s + 1;
        EXPECT_EQ(t->robust.passes[s], expected_passes[s]) << "stage " << s + 1;
    }
    EXPECT_GT(t->robust.c.se, 0.0f);
    EXPECT_GT(t->robust.c.sl, t->robust.c.sb);
}

TEST(Robust, CountsBeyondTheWorkStorageGiveNaN) {
    auto t = testing::make_tables();
    // A marker value: if it survives, the call returned before writing any means to the table.
    t->batch[0][0] = 42.0f;
    const Design too_many{kMaxSites, 2, 3};  // 12000 values for median
    robust(t->data, too_many, t->batch, t->labs, t->classical.ms, t->work, t->robust);
    EXPECT_TRUE(std::isnan(t->robust.am));
    EXPECT_TRUE(std::isnan(t->robust.c.sr));
    EXPECT_EQ(t->batch[0][0], 42.0f);
}

// The bits of the 64-bit build; the 32-bit build must give the same.
TEST(Robust, SameBitsInEveryBuild) {
    struct Pinned {
        const char* name;
        std::vector<Site> sites;
        // Expected bits in the order of the initialisers below; as the struct is an aggregate,
        // moving a field would silently pair values with the wrong result.
        std::uint32_t mse, msb, msl, am, sr, smp;
    };
    // In the ten-site case just site 4 has unequal sample means, 13.5 against 13, and its sampling
    // mean square is expected to be exactly +0.
    const Pinned cases[] = {
        {"eight sites", kEightSites, 0x3F83AFEEu, 0x4092CEB3u, 0x43D4B912u, 0x41AE408Du,
         0x42D80BAEu, 0x4026617Du},
        {"cycling", kCyclingSites, 0x3ED37B99u, 0x401800D6u, 0x44304824u, 0x4164AAAAu, 0x43311503u,
         0x3F498838u},
        {"ten sites, s = 7", ten_sites_with_unequal_samples(7), 0x3E662FAEu, 0x00000000u,
         0x4223DCB3u, 0x416ACCCDu, 0x41277572u, 0x4009755Du},
        {"two thousand sites", realistic_sites(kMaxSites, 77), 0x3E2071F2u, 0x40797949u,
         0x44C48A75u, 0x41DCF62Au, 0x43C51139u, 0x3F03AE85u},
    };
    for (const Pinned& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = testing::make_tables();
        testing::load(*t, c.sites);
        testing::run_both(*t, testing::two_by_two(static_cast<int>(c.sites.size())));
        const RobustResult& r = t->robust;
        EXPECT_EQ(bits(r.ms.mse), c.mse);
        EXPECT_EQ(bits(r.ms.msb), c.msb);
        EXPECT_EQ(bits(r.ms.msl), c.msl);
        EXPECT_EQ(bits(r.am), c.am);
        EXPECT_EQ(bits(r.c.sr), c.sr);
        EXPECT_EQ(bits(r.c.smp), c.smp);
    }
}

}  // namespace
}  // namespace veldrim::anova
