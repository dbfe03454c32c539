#include "anova/classical.hpp"

#include <cmath>
#include <limits>

// Every sum runs as a plain loop from +0 in index order, and every operation stays a separate
// float operation: the reports print enough digits for the order to show.

namespace veldrim::anova {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The chain that the raw values and their logarithms share: cell and site means, the
// within-site sums of squares, their mean squares and the sampling and analytical components.
struct WithinSites {
    float ssb;
    float sse;
    float msb;
    float mse;
    float sb;
    float se;
    float sm;
    float smo;
};

void cell_and_site_means(const SiteTable& x, const Design& d, CellTable& batch, SiteVector& labs) {
    const float reps = static_cast<float>(d.nreps);
    const float samples = static_cast<float>(d.nbatch);
    for (int i = 0; i < d.nlabs; ++i) {
        for (int j = 0; j < d.nbatch; ++j) {
            float a = 0.0f;
            for (int k = 0; k < d.nreps; ++k) a = a + x[i][j][k];
            batch[i][j] = a / reps;
        }
    }
    for (int i = 0; i < d.nlabs; ++i) {
        float a = 0.0f;
        for (int j = 0; j < d.nbatch; ++j) a = a + batch[i][j];
        labs[i] = a / samples;
    }
}

WithinSites within_sites(const SiteTable& x, const Design& d, const CellTable& batch,
                         const SiteVector& labs) {
    WithinSites r{};
    float s = 0.0f;
    for (int i = 0; i < d.nlabs; ++i) {
        for (int j = 0; j < d.nbatch; ++j) {
            const float dev = batch[i][j] - labs[i];
            s = s + dev * dev;
        }
    }
    r.ssb = static_cast<float>(d.nreps) * s;

    s = 0.0f;
    for (int i = 0; i < d.nlabs; ++i) {
        for (int j = 0; j < d.nbatch; ++j) {
            for (int k = 0; k < d.nreps; ++k) {
                const float dev = x[i][j][k] - batch[i][j];
                s = s + dev * dev;
            }
        }
    }
    r.sse = s;

    // Degrees of freedom stay integers until they divide.
    const int df_samples = d.nlabs * (d.nbatch - 1);
    const int df_analyses = d.nlabs * ((d.nreps - 1) * d.nbatch);
    r.msb = r.ssb / static_cast<float>(df_samples);
    r.mse = r.sse / static_cast<float>(df_analyses);

    r.se = std::sqrt(r.mse);
    const float a = clamp_at_zero(r.msb - r.mse) / static_cast<float>(d.nreps);
    r.sb = std::sqrt(a);
    r.sm = r.se * r.se + r.sb * r.sb;
    r.smo = std::sqrt(r.sm);
    return r;
}

}  // namespace

void classical_raw(const SiteTable& data, const Design& d, CellTable& batch, SiteVector& labs,
                   ClassicalRaw& out) {
    if (!design_fits(d)) {
        out = ClassicalRaw{kNaN,
                           kNaN,
                           kNaN,
                           kNaN,
                           {kNaN, kNaN, kNaN},
                           {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}};
        return;
    }
    cell_and_site_means(data, d, batch, labs);

    // The grand mean is the mean of the site means, not a sum over all values.
    float a = 0.0f;
    for (int i = 0; i < d.nlabs; ++i) a = a + labs[i];
    out.ybar = a / static_cast<float>(d.nlabs);

    float s = 0.0f;
    for (int i = 0; i < d.nlabs; ++i) {
        const float dev = labs[i] - out.ybar;
        s = s + dev * dev;
    }
    out.ssl = static_cast<float>(d.nbatch) * (static_cast<float>(d.nreps) * s);

    const WithinSites w = within_sites(data, d, batch, labs);
    out.ssb = w.ssb;
    out.sse = w.sse;

    const int df_sites = d.nlabs - 1;
    out.ms.msl = out.ssl / static_cast<float>(df_sites);
    out.ms.msb = w.msb;
    out.ms.mse = w.mse;

    Components& c = out.c;
    c.se = w.se;
    c.sb = w.sb;
    a = clamp_at_zero(out.ms.msl - out.ms.msb) / static_cast<float>(d.nbatch * d.nreps);
    c.sl = std::sqrt(a);
    c.sm = w.sm;
    c.smo = w.smo;
    c.sr = (c.sl * c.sl + c.sb * c.sb) + c.se * c.se;
    // The share rule, so that smp is the sum of the two shares the report prints beside it.
    c.smp = ((c.sb * c.sb) / c.sr) * 100.0f + ((c.se * c.se) / c.sr) * 100.0f;

    out.ybar = canonical_nan(out.ybar);
    out.ssl = canonical_nan(out.ssl);
    out.ssb = canonical_nan(out.ssb);
    out.sse = canonical_nan(out.sse);
    canonical_nan(out.ms);
    canonical_nan(c);
    c.total_sd = std::sqrt(c.sr);
}

ClassicalLog classical_log(const SiteTable& dataln, const Design& d, CellTable& batchln,
                           SiteVector& labsln) {
    if (!design_fits(d)) return ClassicalLog{kNaN, kNaN, kNaN};
    cell_and_site_means(dataln, d, batchln, labsln);
    const WithinSites w = within_sites(dataln, d, batchln, labsln);
    return ClassicalLog{canonical_nan(w.sb), canonical_nan(w.se), canonical_nan(w.smo)};
}

}  // namespace veldrim::anova
