#pragma once

#include "anova/nested_design.hpp"

namespace veldrim::anova {

struct ClassicalRaw {
    float ybar;  // mean of the site means
    float ssl;
    float ssb;
    float sse;
    MeanSquares ms;
    Components c;
};

struct ClassicalLog {
    float sbln;
    float seln;
    float smoln;
};

// Classical nested analysis of variance of the raw values. Fills `batch` with the cell means and
// `labs` with the site means (the robust analysis starts from `batch`).
void classical_raw(const SiteTable& data, const Design& d, CellTable& batch, SiteVector& labs,
                   ClassicalRaw& out);

// The log twin: only the sampling and analytical chain, as far as sbln, seln, smoln.
ClassicalLog classical_log(const SiteTable& dataln, const Design& d, CellTable& batchln,
                           SiteVector& labsln);

}  // namespace veldrim::anova
