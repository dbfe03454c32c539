#pragma once

#include <limits>

#include "model/limits.hpp"

// Storage shapes of the nested design: sites, samples per site, analyses per sample.
// Indices are 0-based here; site i, sample j, analysis k of the reports are [i-1][j-1][k-1].

namespace veldrim::anova {

inline constexpr int kMaxSites = model::kMaxSites;
// Room for designs of up to 10 samples per site and 5 analyses per sample; the program's design
// has 2 of each.
inline constexpr int kMaxSamples = 10;
inline constexpr int kMaxAnalyses = 5;

struct Design {
    int nlabs;   // sites
    int nbatch;  // samples per site
    int nreps;   // analyses per sample
};

using SiteTable = float[kMaxSites][kMaxSamples][kMaxAnalyses];  // data, dataln, wrep
using CellTable = float[kMaxSites][kMaxSamples];                // batch, wbatch
using SiteVector = float[kMaxSites];                            // labs, wlab

// The mean squares of the three levels: between sites, between samples, between analyses.
struct MeanSquares {
    float msl;
    float msb;
    float mse;
};

// Variance components as standard deviations: `sl` between sites (geochemical), `sb` between the
// samples of a site (sampling), `se` between the analyses of a sample (analytical); with the
// measurement variance `sm` (sampling and analysis together), its root `smo`, the total variance
// `sr`, its root the total standard deviation, and the measurement share `smp` in per cent.
struct Components {
    float sl;
    float sb;
    float se;
    float sm;
    float smo;
    float sr;
    float smp;
    float total_sd;
};

// A difference of mean squares as a variance: itself when positive, else +0 (also for -0 and
// NaN, so a NaN mean square gives a zero component rather than a NaN one).
inline float clamp_at_zero(float d) {
    return d > 0.0f ? d : 0.0f;
}

// Which NaN an operation yields depends on operand order, which the optimiser may swap for
// commutative operations; results leave the analyses with one NaN so every build gives the
// same bits.
inline float canonical_nan(float x) {
    return x != x ? std::numeric_limits<float>::quiet_NaN() : x;
}

inline void canonical_nan(MeanSquares& ms) {
    ms.msl = canonical_nan(ms.msl);
    ms.msb = canonical_nan(ms.msb);
    ms.mse = canonical_nan(ms.mse);
}

inline void canonical_nan(Components& c) {
    c.sl = canonical_nan(c.sl);
    c.sb = canonical_nan(c.sb);
    c.se = canonical_nan(c.se);
    c.sm = canonical_nan(c.sm);
    c.smo = canonical_nan(c.smo);
    c.sr = canonical_nan(c.sr);
    c.smp = canonical_nan(c.smp);
}

// Whether the counts fit the tables; the analyses leave the tables alone when they do not.
inline bool design_fits(const Design& d) {
    return d.nlabs >= 0 && d.nlabs <= kMaxSites && d.nbatch >= 0 && d.nbatch <= kMaxSamples &&
           d.nreps >= 0 && d.nreps <= kMaxAnalyses;
}

}  // namespace veldrim::anova
