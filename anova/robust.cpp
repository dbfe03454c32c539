#include "anova/robust.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// Three stages from the bottom of the design up, each a loop of passes of Huber's proposal 2:
// clip the residuals at a multiple of the scale, move the locations by the mean clipped residual,
// take the new scale from the clipped squares. Every sum is a plain loop in index order.

namespace veldrim::anova {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMadToSd = 1.483f;        // median absolute deviation to standard deviation
constexpr float kRelTolerance = 1.0e-7f;  // stage 3 only

// Written as two comparisons, not min/max: a NaN residual stays NaN, a NaN bound lets the
// residual through.
float clip(float r, float h) {
    const float m = h < r ? h : r;
    return -h > m ? -h : m;
}

bool same_bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The quotients under the roots of the clipping multipliers are float divisions of the counts.
float multiplier(int count) {
    return kClip * std::sqrt(static_cast<float>(count - 1) / static_cast<float>(count));
}

// Ends a stage after a pass: its own test first, then the guards. `state_repeats` tells
// whether scale and locations equal those of two passes before.
bool stage_over(bool settled, float as, int passes, int pass_limit, bool state_repeats,
                StageEnd& end) {
    if (settled) {
        end = StageEnd::settled;
    } else if (std::isnan(as)) {
        end = StageEnd::nan_scale;
    } else if (state_repeats) {
        end = StageEnd::cycle;
    } else if (passes >= pass_limit) {
        end = StageEnd::pass_limit;
    } else {
        return false;
    }
    return true;
}

// The locations of stage 1, the sample values, with room for the two states before.
struct SampleLocations {
    CellTable& current;
    CellTable* saved[2];
    int nlabs;
    int nbatch;

    // Plain element loops: a call per site would cost more than the pass itself.
    void save(int slot) {
        CellTable& to = *saved[slot];
        for (int i = 0; i < nlabs; ++i) {
            for (int j = 0; j < nbatch; ++j) to[i][j] = current[i][j];
        }
    }
    bool equal_to(int slot) const {
        const CellTable& b = *saved[slot];
        for (int i = 0; i < nlabs; ++i) {
            if (std::memcmp(current[i], b[i], sizeof(float) * static_cast<unsigned>(nbatch)) != 0) {
                return false;
            }
        }
        return true;
    }
};

// The locations of stage 2, the site values, with room for the two states before.
struct SiteLocations {
    SiteVector& current;
    SiteVector* saved[2];
    int nlabs;

    void save(int slot) {
        std::memcpy(*saved[slot], current, sizeof(float) * static_cast<unsigned>(nlabs));
    }
    bool equal_to(int slot) const {
        return std::memcmp(current, *saved[slot], sizeof(float) * static_cast<unsigned>(nlabs)) ==
               0;
    }
};

// The loop of passes that stages 1 and 2 share. `pass` moves the locations and returns the new
// scale; the stage ends on its own test (the scale unchanged) or on a guard. For the cycle
// guard the state of the pass before and of the one before that are kept in the locations' two
// slots, `newer` and `older`.
template <typename Locations, typename Pass>
float pass_until_settled(float as, Locations& locations, int pass_limit, int& passes, StageEnd& end,
                         Pass pass) {
    int older = 1;
    int newer = 0;
    locations.save(newer);
    float as_older = kNaN;
    float as_newer = as;

    passes = 0;
    for (;;) {
        const float as1 = as;
        as = pass(as);
        ++passes;
        const bool repeats = passes >= 2 && same_bits(as, as_older) && locations.equal_to(older);
        if (stage_over(as1 == as, as, passes, pass_limit, repeats, end)) break;
        locations.save(older);
        as_older = as;
        std::swap(older, newer);
        std::swap(as_older, as_newer);
    }
    return as;
}

// Stage 1: analyses about robust sample values; gives the robust mse.
float stage_analyses(const SiteTable& x, const Design& d, CellTable& batch, float classical_mse,
                     RobustWork& w, int pass_limit, int& passes, StageEnd& end) {
    const int I = d.nlabs;
    const int J = d.nbatch;
    const int K = d.nreps;

    int l = 0;
    for (int i = 0; i < I; ++i) {
        for (int j = 0; j < J; ++j) {
            for (int k = 0; k < K; ++k) w.ws[l++] = std::fabs(x[i][j][k] - batch[i][j]);
        }
    }
    float as = median(w.ws, I * J * K);
    if (as <= 0.0f) as = std::sqrt(classical_mse);
    const float c1 = multiplier(K);
    const float divisor =
        static_cast<float>(I) * ((static_cast<float>(K - 1) * kBeta) * static_cast<float>(J));

    SampleLocations locations{batch, {&w.batch_prev1, &w.batch_prev2}, I, J};
    as = pass_until_settled(as, locations, pass_limit, passes, end, [&](float scale) {
        float sum2 = 0.0f;
        // The bound is the same for every residual of a pass; a sample's sum stays in a
        // register, and its new value is set as soon as its residuals are clipped (nothing else
        // in the pass reads it).
        const float h = c1 * scale;
        for (int i = 0; i < I; ++i) {
            for (int j = 0; j < J; ++j) {
                const float b = batch[i][j];
                float wb = 0.0f;
                for (int k = 0; k < K; ++k) {
                    const float r = x[i][j][k] - b;
                    const float v = clip(r, h);
                    w.wrep[i][j][k] = v;
                    wb = wb + v;
                    sum2 = sum2 + v * v;
                }
                w.wbatch[i][j] = wb;
                batch[i][j] = b + wb / static_cast<float>(K);
            }
        }
        return std::sqrt(sum2 / divisor);
    });
    return as * as;
}

// Stage 2: sample values about robust site values; gives the robust msb.
float stage_samples(const Design& d, const CellTable& batch, SiteVector& labs, float classical_msb,
                    RobustWork& w, int pass_limit, int& passes, StageEnd& end) {
    const int I = d.nlabs;
    const int J = d.nbatch;
    const int K = d.nreps;

    for (int i = 0; i < I; ++i) {
        for (int j = 0; j < J; ++j) w.ws[j] = batch[i][j];
        labs[i] = median(w.ws, J);
    }
    for (int i = 0; i < I; ++i) {
        for (int j = 0; j < J; ++j) w.ws[i * J + j] = std::fabs(batch[i][j] - labs[i]);
    }
    float as = median(w.ws, I * J) * kMadToSd;
    if (as <= 0.0f) as = std::sqrt(classical_msb / static_cast<float>(K));
    const float c2 = multiplier(J);
    const float divisor = static_cast<float>(J - 1) * (static_cast<float>(I) * kBeta);

    SiteLocations locations{labs, {&w.labs_prev1, &w.labs_prev2}, I};
    as = pass_until_settled(as, locations, pass_limit, passes, end, [&](float scale) {
        float sum2 = 0.0f;
        const float h = c2 * scale;
        for (int i = 0; i < I; ++i) {
            const float l = labs[i];
            float wl = 0.0f;
            for (int j = 0; j < J; ++j) {
                const float r = batch[i][j] - l;
                const float v = clip(r, h);
                w.wbatch[i][j] = v;
                wl = wl + v;
                sum2 = sum2 + v * v;
            }
            w.wlab[i] = wl;
            labs[i] = l + wl / static_cast<float>(J);
        }
        return std::sqrt(sum2 / divisor);
    });
    return (static_cast<float>(K) * as) * as;
}

// Stage 3: site values about the robust grand mean; gives the robust msl.
float stage_sites(const Design& d, const SiteVector& labs, float classical_msl, RobustWork& w,
                  int pass_limit, float& am, int& passes, StageEnd& end) {
    const int I = d.nlabs;
    const int J = d.nbatch;
    const int K = d.nreps;

    am = median(labs, I);
    for (int i = 0; i < I; ++i) w.ws[i] = std::fabs(labs[i] - am);
    float as = median(w.ws, I) * kMadToSd;
    if (as <= 0.0f) as = std::sqrt(classical_msl / static_cast<float>(J * K));
    const float c3 = multiplier(I);
    const float divisor = kBeta * static_cast<float>(I - 1);

    // State two passes before and one pass before.
    float as_older = kNaN;
    float am_older = kNaN;
    float as_newer = as;
    float am_newer = am;

    passes = 0;
    for (;;) {
        float as1 = as;
        float sum1 = 0.0f;
        float sum2 = 0.0f;
        const float h = c3 * as;
        for (int i = 0; i < I; ++i) {
            const float r = labs[i] - am;
            const float v = clip(r, h);
            w.wlab[i] = v;
            sum1 = sum1 + v;
            sum2 = sum2 + v * v;
        }
        as = std::sqrt(sum2 / divisor);
        am = am + sum1 / static_cast<float>(I);
        if (std::fabs(as - as1) / as < kRelTolerance) as1 = as;
        ++passes;
        const bool repeats = passes >= 2 && same_bits(as, as_older) && same_bits(am, am_older);
        if (stage_over(as == as1, as, passes, pass_limit, repeats, end)) break;
        as_older = as_newer;
        am_older = am_newer;
        as_newer = as;
        am_newer = am;
    }
    return static_cast<float>(J) * ((as * as) * static_cast<float>(K));
}

}  // namespace

namespace detail {

void robust_limited(const SiteTable& data, const Design& d, CellTable& batch, SiteVector& labs,
                    const MeanSquares& classical, RobustWork& w, RobustResult& out,
                    const int (&pass_limits)[3]) {
    // Stage 1 hands I*J*K values to median through ws, stage 2 I*J.
    const long long cells = static_cast<long long>(d.nlabs) * d.nbatch;
    if (!design_fits(d) || cells * d.nreps > kMedianCapacity || cells > kMedianCapacity) {
        out = RobustResult{kNaN,
                           {kNaN, kNaN, kNaN},
                           {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN},
                           {0, 0, 0},
                           {StageEnd::nan_scale, StageEnd::nan_scale, StageEnd::nan_scale}};
        return;
    }
    int limit[3];
    for (int s = 0; s < 3; ++s) limit[s] = pass_limits[s] < 1 ? 1 : pass_limits[s];

    MeanSquares& ms = out.ms;
    ms.mse =
        stage_analyses(data, d, batch, classical.mse, w, limit[0], out.passes[0], out.ended[0]);
    // The fallbacks of stages 2 and 3 are the classical mean squares, not the robust ones.
    ms.msb = stage_samples(d, batch, labs, classical.msb, w, limit[1], out.passes[1], out.ended[1]);
    ms.msl = stage_sites(d, labs, classical.msl, w, limit[2], out.am, out.passes[2], out.ended[2]);

    const float K = static_cast<float>(d.nreps);
    const float JK = static_cast<float>(d.nbatch * d.nreps);
    Components& c = out.c;
    c.se = std::sqrt(ms.mse);
    c.sb = std::sqrt(clamp_at_zero(ms.msb - ms.mse) / K);
    c.sl = std::sqrt(clamp_at_zero(ms.msl - ms.msb) / JK);
    c.sm = c.se * c.se + c.sb * c.sb;
    c.smo = std::sqrt(c.sm);
    c.sr = c.se * c.se + (c.sl * c.sl + c.sb * c.sb);
    c.smp = 100.0f * (c.se * c.se / c.sr) + (c.sb * c.sb / c.sr) * 100.0f;

    out.am = canonical_nan(out.am);
    canonical_nan(out.ms);
    canonical_nan(c);
    c.total_sd = std::sqrt(c.sr);
}

}  // namespace detail

void robust(const SiteTable& data, const Design& d, CellTable& batch, SiteVector& labs,
            const MeanSquares& classical, RobustWork& w, RobustResult& out) {
    const int limits[3] = {kMaxPasses, kMaxPasses, kMaxPasses};
    detail::robust_limited(data, d, batch, labs, classical, w, out, limits);
}

}  // namespace veldrim::anova
