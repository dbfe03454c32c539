#pragma once

#include <array>
#include <charconv>
#include <functional>
#include <string>
#include <vector>

// The three-site example: one variable, three sites, four values per site in row order (sample 1
// analysis 1, sample 1 analysis 2, sample 2 analysis 1, sample 2 analysis 2).

namespace veldrim::test {

inline constexpr const char* kThreeSiteValues[12] = {
    "1.20", "1.26", "1.35", "1.31", "2.10", "2.02", "1.94", "2.00", "0.95", "0.99", "1.05", "1.01"};

// The same values as the floats nearest to them, site by site.
inline std::vector<std::array<float, 4>> three_site_floats() {
    std::vector<std::array<float, 4>> sites(3);
    for (int n = 0; n < 12; ++n) {
        const std::string_view text = kThreeSiteValues[n];
        std::from_chars(text.data(), text.data() + text.size(),
                        sites[static_cast<std::size_t>(n / 4)][static_cast<std::size_t>(n % 4)]);
    }
    return sites;
}

// A data file of the example in `variables` columns under `header`: one row per value, the
// values separated by commas, the site code (1 to 3) last, LF line ends. `cell(v, n)` may
// replace value n of variable v.
inline std::string three_site_rows(const std::string& header, int variables,
                                   const std::function<std::string(int, int)>& cell = nullptr) {
    std::string text = header + "\n";
    for (int n = 0; n < 12; ++n) {
        for (int v = 0; v < variables; ++v) text += (cell ? cell(v, n) : kThreeSiteValues[n]) + ",";
        text += std::to_string(n / 4 + 1) + "\n";
    }
    return text;
}

// The example as a data file of one variable.
inline std::string three_site_file(const std::string& name = "Cu") {
    return three_site_rows(name + ",Site,", 1);
}

}  // namespace veldrim::test
