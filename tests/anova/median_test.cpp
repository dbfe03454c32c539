/*
 * Tests the median against a simple insertion sort, whose order also settles ties between zeros of
 * different sign and the place of NaN. Fixed cases pin such results by hand, random runs compare
 * both implementations bit for bit, and one test drives detail::select_middle directly with a
 * counting comparison to bound its work. A change to the reference's comparison therefore changes
 * what counts as correct.
 */
#include "anova/median.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "anova_test_support.hpp"

namespace veldrim::anova {
namespace {

using testing::bits;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The median by a straight insertion sort, a new value in front of the first value it does not
// exceed: kept naive on purpose, as the reference the fast median must match.
float reference_median(const std::vector<float>& v) {
    const int n = static_cast<int>(v.size());
    std::vector<float> ws(v.size());
    // The first element is read unconditionally, so the vector must not be empty; the random tests
    // draw sizes from 1 up.
    ws[0] = v[0];
    for (int i = 1; i < n; ++i) {
        const float tmp = v[static_cast<std::size_t>(i)];
        // The scan stops at the first value that tmp does not exceed. An equal value therefore
        // goes in front, and a NaN on either side of the comparison stops the scan too.
        int j = 0;
        while (j < i && tmp > ws[static_cast<std::size_t>(j)]) ++j;
        for (int m = i; m > j; --m)
            ws[static_cast<std::size_t>(m)] = ws[static_cast<std::size_t>(m - 1)];
        ws[static_cast<std::size_t>(j)] = tmp;
    }
    const int n2 = n / 2;
    // For n = 4 the middle pair is at 1 and 2; for n = 5 the single middle is at 2.
    if (2 * n2 == n) {
        // The sum is taken before halving, so two values of 3e38 give infinity rather than 3e38.
        const float sum = ws[static_cast<std::size_t>(n2 - 1)] + ws[static_cast<std::size_t>(n2)];
        return 0.5f * sum;
    }
    return ws[static_cast<std::size_t>(n2)];
}

float median_of(const std::vector<float>& v) {
    return median(v.data(), static_cast<int>(v.size()));
}

struct Case {
    const char* name;
    std::vector<float> values;
    float expected;
};

TEST(Median, CasesOfTheDefinition) {
    // With NaN the result depends on input order. {1, 2, NaN} sorts to NaN, 1, 2, and the middle
    // is 1; {NaN, 1, 2} sorts to 1, 2, NaN and gives 2; {3, NaN, 1, 2} sorts to 1, 2, NaN, 3, so
    // the middle pair sums to NaN.
    const Case cases[] = {
        {"one value", {7.25f}, 7.25f},
        {"two values", {1.0f, 2.5f}, 1.75f},
        {"sum overflows", {3.0e38f, 3.0e38f}, std::numeric_limits<float>::infinity()},
        {"odd count", {5, 1, 4, 2, 3}, 3.0f},
        {"even count", {4, 1, 3, 2}, 2.5f},
        {"equal pair", {2, 2}, 2.0f},
        {"+0 -0 +0", {0.0f, -0.0f, 0.0f}, -0.0f},
        {"+0 +0 -0", {0.0f, 0.0f, -0.0f}, 0.0f},
        {"-0 +0", {-0.0f, 0.0f}, 0.0f},
        {"NaN last", {1, 2, kNaN}, 1.0f},
        {"NaN first", {kNaN, 1, 2}, 2.0f},
        {"NaN inside", {3, kNaN, 1, 2}, kNaN},
        {"infinities", {-INFINITY, 5, INFINITY}, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float m = median_of(c.values);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(m)) << m;
        } else {
            EXPECT_EQ(bits(m), bits(c.expected)) << m;
        }
    }
}

TEST(Median, LeavesTheVectorAsItWas) {
    std::vector<float> v = {9, -0.0f, 3, 0.0f, 3, -7, kNaN, 1e30f};
    const std::vector<float> before = v;
    // Each prefix length is tried, odd and even, and the whole vector is compared by bits, since
    // NaN never equals itself.
    for (int n = 1; n <= static_cast<int>(v.size()); ++n) {
        median(v.data(), n);
        for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(bits(v[i]), bits(before[i]));
    }
}

TEST(Median, CountsOutsideTheWorkVectorGiveNaN) {
    const float v[1] = {1.0f};
    EXPECT_TRUE(std::isnan(median(v, 0)));
    EXPECT_TRUE(std::isnan(median(v, -3)));
}

// Values drawn from a small pool, so that equal values and zeros of both signs are frequent and
// the middle often falls inside a run of zeros.
std::vector<float> random_values(std::mt19937& rng, int n, bool with_nan) {
    // -1e-45 and 1e-45 become the nonzero floats closest to zero; flushing them to zero would
    // merge them with the zeros.
    static const float pool[] = {0.0f,  -0.0f,   0.0f,   -0.0f, 1.5f,      -1.5f,   2.0f,
                                 3.25f, -1e-45f, 1e-45f, 7.0f,  -INFINITY, INFINITY};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::uniform_int_distribution<int> nan_chance(0, 40);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v) x = (with_nan && nan_chance(rng) == 0) ? kNaN : pool[pick(rng)];
    return v;
}

TEST(Median, AgreesWithTheInsertionSortOnRandomInputs) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> size(1, 60);
    for (bool with_nan : {false, true}) {
        SCOPED_TRACE(with_nan ? "with NaN" : "without NaN");
        for (int run = 0; run < 20000; ++run) {
            const std::vector<float> v = random_values(rng, size(rng), with_nan);
            const float expected = reference_median(v);
            const float got = median_of(v);
            ASSERT_EQ(bits(got), bits(expected)) << "run " << run << " n " << v.size();
        }
    }
}

TEST(Median, AgreesWithTheInsertionSortAtFullCapacity) {
    std::mt19937 rng(99);
    for (bool with_nan : {false, true}) {
        for (int run = 0; run < 3; ++run) {
            // Covers full capacity, one below and two below, so both even and odd counts occur.
            // The runs are few because the reference takes quadratic time.
            const std::vector<float> v = random_values(rng, kMedianCapacity - run, with_nan);
            ASSERT_EQ(bits(median_of(v)), bits(reference_median(v)));
        }
    }
}

// The work of the selection, counted: some twenty comparisons per value at the most (an organ
// pipe takes about 13), where the insertion sort's worst case, descending input, takes n(n-1)/2,
// some 32 million at full capacity.
TEST(Median, SelectionTakesAFewComparisonsPerValue) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> spread(0.5f, 1000.0f);
    for (int n : {kMedianCapacity, kMedianCapacity - 1}) {
        std::vector<float> descending(static_cast<std::size_t>(n));
        std::vector<float> random(descending.size());
        std::vector<float> organ_pipe(descending.size());
        for (int i = 0; i < n; ++i) {
            descending[static_cast<std::size_t>(i)] = static_cast<float>(n - i);
            random[static_cast<std::size_t>(i)] = spread(rng);
            // Rises to the middle and falls again: for n = 6 it is 0, 1, 2, 3, 2, 1.
            organ_pipe[static_cast<std::size_t>(i)] = static_cast<float>(std::min(i, n - i));
        }
        std::vector<float> equal(descending.size(), 2.5f);
        const struct {
            const char* name;
            const std::vector<float>* values;
        } inputs[] = {{"descending", &descending},
                      {"random", &random},
                      {"organ pipe", &organ_pipe},
                      {"all equal", &equal}};
        for (const auto& [name, input] : inputs) {
            SCOPED_TRACE(name);
            // The selection gets a copy, so that the unchanged input can be sorted afterwards for
            // the expected values.
            std::vector<float> ws = *input;
            long long comparisons = 0;
            float lower = 0.0f;
            float upper = 0.0f;
            detail::select_middle(
                ws.data(), n,
                [&comparisons](float a, float b) {
                    ++comparisons;
                    return a < b;
                },
                lower, upper);
            EXPECT_LT(comparisons, 20LL * n) << "n " << n;
            std::vector<float> sorted = *input;
            std::sort(sorted.begin(), sorted.end());
            const std::size_t n2 = static_cast<std::size_t>(n / 2);
            EXPECT_EQ(bits(upper), bits(sorted[n2]));
            // With an odd count both outputs are the same middle value; with an even one they are
            // the pair at n2 - 1 and n2.
            EXPECT_EQ(bits(lower), bits(n % 2 == 0 ? sorted[n2 - 1] : sorted[n2]));
        }
    }
}

}  // namespace
}  // namespace veldrim::anova
