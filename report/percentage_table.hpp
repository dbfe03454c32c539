#pragma once

#include <string_view>

#include "model/limits.hpp"

namespace veldrim::records {
class Stream;
}

namespace veldrim::report {

inline constexpr int kHeadingNameLength = 1 + model::kShownNameLength;  // the quote and the name

// The variable's part of the table's heading: a double quote and the name's characters that
// are neither blanks nor double quotes.
struct HeadingText {
    char text[kHeadingNameLength];
    int length;
};

// What follows the name in the heading.
inline constexpr std::string_view kHeadingTail = "_RANOVA%\",\"Variance\"";

// From the 18 characters of the name field.
void build_heading_text(std::string_view name, HeadingText& heading);

// The four records: the heading, then the geochemical, sampling and analytical shares of the
// total variance, in per cent.
void write_percentage_table(records::Stream& table, const HeadingText& heading, float geochemical,
                            float sampling, float analytical);

}  // namespace veldrim::report
