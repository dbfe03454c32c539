#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace veldrim::intake {

// A data file that the intake refuses, with the console lines (code page 737) that say why. The
// run shows them, pauses for ENTER and ends with exit status 1, before any report is written.
struct DataError {
    std::vector<std::string> lines;
};

[[noreturn]] inline void refuse(std::initializer_list<std::string_view> lines) {
    DataError error;
    for (std::string_view line : lines) error.lines.emplace_back(line);
    throw error;
}

}  // namespace veldrim::intake
