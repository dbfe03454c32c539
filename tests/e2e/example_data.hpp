#pragma once

#include <string>
#include <vector>

#include "tests/support/three_sites.hpp"

// Small data files for the end-to-end tests.

namespace veldrim::test {

// A data file: the header, then one row per value set, each row the values and the site code,
// separated by commas, every line ended by `line_end`.
std::string data_file(const std::string& header, const std::vector<std::vector<std::string>>& rows,
                      const std::string& line_end = "\n");

// A header of V1, V2, ... and Site with `commas` commas in all.
std::string header_with_commas(int commas);

}  // namespace veldrim::test
