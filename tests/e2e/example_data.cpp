/*
 * Builds the text of data files in memory; three_site_file lays out its table as rows and hands
 * them to data_file, which joins them behind the header.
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
    // Each variable brings one comma and `Site,` the last, so the loop stops one short: commas = 3
    // gives `V1,V2,Site,`.
    for (int k = 1; k < commas; ++k) {
        header += 'V';
        header += std::to_string(k);
        header += ',';
    }
    return header + "Site,";
}

std::string three_site_file(const std::string& name) {
    const char* values[3][4] = {{"1.20", "1.26", "1.35", "1.31"},
                                {"2.10", "2.02", "1.94", "2.00"},
                                {"0.95", "0.99", "1.05", "1.01"}};
    std::vector<std::vector<std::string>> rows;
    for (int site = 0; site < 3; ++site)
        for (int k = 0; k < 4; ++k) rows.push_back({values[site][k], std::to_string(site + 1)});
    return data_file(name + ",Site,", rows);
}

}  // namespace veldrim::test
