#pragma once

#include <string_view>

#include "anova/classical.hpp"
#include "anova/robust.hpp"

namespace veldrim::records {
class Stream;
}

namespace veldrim::report {

// The two files that receive a variable's report block: the collective "resultsX.txt" and the
// variable's own report file.
struct ReportFiles {
    records::Stream& results;
    records::Stream& variable;
};

// Records 1 to 3: the name (the 18 characters of the name field), the number of sites, the
// coverage factor.
void write_heading(const ReportFiles& files, std::string_view name, int sites, float cf);

// Records 4 to 14.
void write_classical_section(const ReportFiles& files, const anova::ClassicalRaw& raw,
                             const anova::ClassicalLog& log, float cf, float cl);

// Records 15 and 16, before the robust analysis runs.
void write_robust_heading(const ReportFiles& files);

// Records 17 to 21.
void write_robust_table(const ReportFiles& files, const anova::RobustResult& robust, float cf,
                        float cl);

// Records 22 to 28.
void write_robust_figures(const ReportFiles& files, const anova::RobustResult& robust, float cf,
                          float cl);

// Records 29 and 30, which close the block in "resultsX.txt" only.
void write_block_end(records::Stream& results);

}  // namespace veldrim::report
