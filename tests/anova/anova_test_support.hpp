#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "anova/classical.hpp"
#include "anova/robust.hpp"
#include "numeric/single_math.hpp"

namespace veldrim::anova::testing {

inline std::uint32_t bits(float x) {
    return std::bit_cast<std::uint32_t>(x);
}

// The float nearest to a decimal: nine significant digits name exactly one float.
inline float nearest(const char* decimal) {
    return std::strtof(decimal, nullptr);
}

// One site's four values in row order: sample 1 analysis 1, sample 1 analysis 2,
// sample 2 analysis 1, sample 2 analysis 2.
using Site = std::array<float, 4>;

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
