#pragma once

#include "anova/median.hpp"
#include "anova/nested_design.hpp"

namespace veldrim::anova {

inline constexpr float kClip = 1.5f;     // c
inline constexpr float kBeta = 0.7785f;  // beta

// A stage may never meet its stopping test (NaN data, one site, a scale that alternates between
// two neighbouring floats); it then ends on one of these guards, far above what ordinary data
// need, so data that do settle give the same results with or without them.
inline constexpr int kMaxPasses = 1000000;

enum class StageEnd {
    settled,     // the stage's own stopping test
    nan_scale,   // the scale became NaN
    cycle,       // scale and locations equal, bit for bit, those of two passes before
    pass_limit,  // kMaxPasses passes made
};

// Work storage of the robust analysis; large, so the caller keeps it off the stack.
struct RobustWork {
    float ws[kMedianCapacity];
    SiteTable wrep;
    CellTable wbatch;
    SiteVector wlab;
    // Locations of the two passes before, for the guard against a stage that cycles.
    CellTable batch_prev1, batch_prev2;
    SiteVector labs_prev1, labs_prev2;
};

struct RobustResult {
    float am;  // robust grand mean
    MeanSquares ms;
    Components c;
    int passes[3];      // passes made by stages 1, 2 and 3
    StageEnd ended[3];  // how each stage ended
};

// Robust nested analysis of variance (Huber's proposal 2, c = 1.5) of the raw values.
// `batch` comes in holding the classical cell means and leaves holding the robust sample values;
// `labs` leaves holding the robust site values. `classical` gives the fallback scales.
// After the last pass `w.wrep`, `w.wbatch` and `w.wlab` hold the clipped residuals of stages 1, 2
// and 3. Counts that do not fit the work storage give NaN results and leave the tables alone.
void robust(const SiteTable& data, const Design& d, CellTable& batch, SiteVector& labs,
            const MeanSquares& classical, RobustWork& w, RobustResult& out);

namespace detail {
// As `robust`, with other caps on the passes of stages 1, 2 and 3 (tests stop a stage early).
void robust_limited(const SiteTable& data, const Design& d, CellTable& batch, SiteVector& labs,
                    const MeanSquares& classical, RobustWork& w, RobustResult& out,
                    const int (&pass_limits)[3]);
}  // namespace detail

}  // namespace veldrim::anova
