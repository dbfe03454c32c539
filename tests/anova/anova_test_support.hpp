#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "anova/classical.hpp"
#include "anova/robust.hpp"
#include "numeric/single_math.hpp"
#include "tests/support/float_bits.hpp"
#include "tests/support/three_sites.hpp"

namespace veldrim::anova::testing {

using veldrim::test::bits;
using veldrim::test::from_bits;
using veldrim::test::nearest;

// A float against the one nearest to a decimal, bit for bit.
#define EXPECT_FLOAT_BITS(actual, decimal) \
    EXPECT_EQ(bits(actual), bits(nearest(decimal))) << #actual << " = " << (actual)

// One site's four values in row order: sample 1 analysis 1, sample 1 analysis 2,
// sample 2 analysis 1, sample 2 analysis 2.
using Site = std::array<float, 4>;

// The three-site example.
inline std::vector<Site> three_sites() {
    return veldrim::test::three_site_floats();
}

// Everything one variable's turn needs; too large for the stack.
struct Tables {
    SiteTable data;
    SiteTable dataln;
    CellTable batch;
    CellTable batchln;
    SiteVector labs;
    SiteVector labsln;
    RobustWork work;
    ClassicalRaw classical;
    ClassicalLog log;
    RobustResult robust;
};

inline std::unique_ptr<Tables> make_tables() {
    return std::make_unique<Tables>();
}

inline Design two_by_two(int sites) {
    return Design{sites, 2, 2};
}

inline void load(Tables& t, const std::vector<Site>& sites) {
    for (std::size_t i = 0; i < sites.size(); ++i) {
        for (int row = 0; row < 4; ++row) {
            const float v = sites[i][static_cast<std::size_t>(row)];
            t.data[i][row / 2][row % 2] = v;
            t.dataln[i][row / 2][row % 2] = numeric::ln_single(v);
        }
    }
}

// The classical analysis of the raw values and of the logarithms, as a variable's turn runs it.
inline void run_classical(Tables& t, const Design& d) {
    classical_raw(t.data, d, t.batch, t.labs, t.classical);
    t.log = classical_log(t.dataln, d, t.batchln, t.labsln);
}

// The classical analysis, then the robust one starting from its cell means and mean squares.
inline void run_both(Tables& t, const Design& d) {
    run_classical(t, d);
    robust(t.data, d, t.batch, t.labs, t.classical.ms, t.work, t.robust);
}

}  // namespace veldrim::anova::testing
