/*
 * Builds the text of small comma-separated data files in memory; writing them to disk is left to
 * the caller.
 */
#include "tests/e2e/example_data.hpp"

namespace veldrim::test {

std::string data_file(const std::string& header, const std::vector<std::vector<std::string>>& rows,
                      const std::string& line_end) {
    std::string text = header + line_end;
    for (const auto& row : rows) {
        for (std::size_t k = 0; k < row.size(); ++k) text += (k == 0 ? "" : ",") + row[k];
        text += line_end;
    }
    return text;
}

std::string header_with_commas(int commas) {
    std::string header;
    // Starts at 1 because "Site," brings the last comma: 3 gives "V1,V2,Site,". Zero still yields
    // one comma.
    for (int k = 1; k < commas; ++k) {
        header += 'V';
        header += std::to_string(k);
        header += ',';
    }
    return header + "Site,";
}

}  // namespace veldrim::test
