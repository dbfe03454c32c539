#pragma once

#include <string_view>

#include "model/limits.hpp"

namespace veldrim::records {
class Stream;
}

namespace veldrim::report {

inline constexpr int kHeadingTailLength = 20;
inline constexpr int kHeadingNameLength = 1 + model::kShownNameLength;  // the quote and the name

using HeadingTail = char[kHeadingTailLength];

// The variable's part of the table's heading: a double quote and the name's characters that
// are neither blanks nor double quotes.
struct HeadingText {
    char text[kHeadingNameLength];
    int length;
};

// The heading's fixed tail: _RANOVA%","Variance"
void set_heading_tail(HeadingTail& tail);

// From the 18 characters of the name field.
void build_heading_text(std::string_view name, HeadingText& heading);

// The four records: the heading, then the geochemical, sampling and analytical shares of the
// total variance, in per cent.
void write_percentage_table(records::Stream& table, const HeadingText& heading, const HeadingTail& tail,
                            float geochemical, float sampling, float analytical);

}  // namespace veldrim::report
