#pragma once

#include "intake/work_files.hpp"

namespace veldrim::app {
class Stream;
}

namespace veldrim::report {

inline constexpr int kHeadingTailLength = 20;
inline constexpr int kHeadingNameLength = 19;

using HeadingTail = char[kHeadingTailLength];  // e1

// The variable's part of the table's heading: a double quote and the name's characters that
// are neither blanks nor double quotes.
struct HeadingText {
    char ff[kHeadingNameLength];
    int ncf;
};

// e1: _RANOVA%","Variance"
void set_heading_tail(HeadingTail& e1);

void build_heading_text(const intake::NameField& field, HeadingText& heading);

// The four records: the heading, then the geochemical, sampling and analytical shares of the
// total variance, in per cent.
void write_percentage_table(app::Stream& table, const HeadingText& heading, const HeadingTail& e1,
                            float geochemical, float sampling, float analytical);

}  // namespace veldrim::report
